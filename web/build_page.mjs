// Finishes the site's page:
//   node build_page.mjs SITE_DIR
// SITE_DIR holds the page (index.html) and, in v/staging, the files it
// loads: its style sheets, its scripts and the model module. Those move to
// a folder named by a digest of their contents, v/<digest>, which a server
// may let browsers keep for good (a changed file makes a new folder), and
// the page names that folder.
//
// The
// seven fields with their initial values and notes come from the page's
// own field table and the model, and so do the summary and the results
// screen of the initial values, so that the page stands complete, its
// first figures in its HTML, before its scripts and the model arrive, and
// nothing moves when they do. Every module the page imports is named on
// its script element, which preloads them all, and the model, in one round
// trip once the page has been painted: preloaded from the page's head they
// would be compiled before its first paint.

import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const site = process.argv[2];
if (!site) {
  console.error('usage: node build_page.mjs SITE_DIR');
  process.exit(2);
}

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}

const staging = join(site, 'v', 'staging');
const digest = createHash('sha256');
for (const path of filesUnder(staging).sort()) {
  digest.update(`${relative(staging, path).split(sep).join('/')}\0`).update(readFileSync(path));
}
const assetsPath = `v/${digest.digest('hex').slice(0, 16)}`;
const assets = join(site, ...assetsPath.split('/'));
renameSync(staging, assets);

// The page's modules load the model as the browser does, by fetching its
// wasm beside them: here that fetch reads the file.
const browserFetch = globalThis.fetch;
globalThis.fetch = async (resource, options) => {
  const url = new URL(resource instanceof Request ? resource.url : String(resource));
  if (url.protocol !== 'file:') return browserFetch(resource, options);
  return new Response(readFileSync(url), { headers: { 'Content-Type': 'application/wasm' } });
};

const siteModule = (path) => import(pathToFileURL(join(assets, path)).href);
const { model } = await siteModule('js/model.js');
const { FIELDS, fieldLimitNote, fieldUnit } = await siteModule('js/fields.js');
const { summaryTexts } = await siteModule('js/summary.js');
const { thicknessLimitLines } = await siteModule('js/thickness_limits.js');
const { lineMarkup, lineText } = await siteModule('js/report_lines.js');

const format = (value) => model.formatFigure(value);
const units = 'imperial';

function escape(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// The entries as the page first shows them: the initial values, written
// as the page writes them.
const initial = Object.fromEntries(FIELDS.map((f) => [f.name, Number(f.initial)]));

function fieldMarkup(field) {
  const id = field.name;
  const described = [`${id}-limits`, ...(id === 'thickness' ? ['thickness-limit-lines'] : []), `${id}-problem`];
  const limitLines = id === 'thickness'
    ? `\n  <span class="limit-lines" id="thickness-limit-lines">${
      thicknessLimitLines(model, initial.diameter, units).map(escape).join('<br>')}</span>`
    : '';
  return `<div class="field">
  <label for="${id}">${escape(field.label)} <span class="unit" id="${id}-unit">(${escape(fieldUnit(field, units))})</span></label>
  <input id="${id}" name="${id}" type="text" inputmode="decimal" autocomplete="off" spellcheck="false"
    value="${escape(format(initial[id]))}" aria-describedby="${described.join(' ')}">
  <span class="limits" id="${id}-limits">${escape(fieldLimitNote(field, units))}</span>${limitLines}
  <span class="problem" id="${id}-problem" aria-live="polite"></span>
</div>`;
}

const outcome = model.checkAndEvaluate(initial, units);
if (!outcome.accepted) throw new Error('the model refuses the initial values');
const summary = summaryTexts(outcome.results, units, format);

const modules = [
  ...readdirSync(join(assets, 'js')).filter((f) => f.endsWith('.js') && f !== 'main.js').sort().map((f) => `js/${f}`),
  'armorpen-model.mjs',
];

let page = readFileSync(join(site, 'index.html'), 'utf8');
function replace(marker, text) {
  if (!page.includes(marker)) throw new Error(`index.html lacks ${marker}`);
  page = page.replace(marker, () => text);
}
replace('<!-- fields -->', FIELDS.map(fieldMarkup).join('\n'));
replace('<script type="module" src="%ASSETS%/js/main.js">',
  `<script type="module" src="%ASSETS%/js/main.js" data-modules="${escape(modules.join(' '))}">`);
replace('<!-- sweep options -->', FIELDS.map((f, i) =>
  `<option value="${f.name}"${i === 0 ? ' selected' : ''}>${escape(f.label)}</option>`).join('\n'));
replace('<!-- drag options -->', model.dragFunctions().map((drag, i) =>
  `<option value="${escape(drag.name)}"${i === 0 ? ' selected' : ''}>${escape(drag.name)}: ${escape(drag.projectile)}</option>`).join('\n'));
const slot = (id) => `id="${id}">&#8203;<`;
replace(slot('verdict'), `id="verdict">${escape(summary.verdict)}<`);
for (const key of ['nbl', 'velocity', 'remaining', 'exit', 'mode']) {
  replace(slot(`summary-${key}`), `id="summary-${key}">${escape(summary[key])}<`);
}
// The results screen, line for line as the page's script writes it.
const screen = model.screenLines(outcome.inputs, units);
replace('aria-labelledby="screen-heading" tabindex="0"></div>', `aria-labelledby="screen-heading" tabindex="0" data-text="${escape(screen.map(lineText).join('\n'))}">${
  screen.map((line) => lineMarkup(line, escape)).join('')}</div>`);
for (const [name, value] of [['mode', outcome.results.mode], ['complete', String(outcome.results.complete)]]) {
  replace(`<data data-field="${name}" value="" hidden></data>`,
    `<data data-field="${name}" value="${escape(value)}" hidden>${escape(value)}</data>`);
}
replace(slot('compact-summary'), `id="compact-summary">${summary.compact.map(escape).join('<br>')}<`);
page = page.replaceAll('%ASSETS%', assetsPath);
writeFileSync(join(site, 'index.html'), page);
