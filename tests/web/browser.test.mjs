// Browser tests of the web page: headless Chromium through playwright-core
// against the built site, compared with native programs built from the
// same sources (the console program, the table program and a reference
// program over the library's public interface).
//
// Environment:
//   ARMORPEN_WEB_SITE     the built site (scripts/web.sh build DIR)
//   ARMORPEN_NATIVE_BUILD a native build folder holding app/armorpen,
//                         table/armorpen-table, tests/web/armorpen-web-reference
//   ARMORPEN_WEB_OUTPUT   where screenshots and PDFs go (default: a temp folder)
//   CHROMIUM              the browser (default: chromium on the PATH)

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './chromium.mjs';
import { serveSite } from '../../web/serve.mjs';

const site = requiredEnv('ARMORPEN_WEB_SITE');
const nativeBuild = requiredEnv('ARMORPEN_NATIVE_BUILD');
const output = process.env.ARMORPEN_WEB_OUTPUT || mkdtempSync(join(tmpdir(), 'armorpen-web-'));
mkdirSync(output, { recursive: true });

const CONSOLE_PROGRAM = join(nativeBuild, 'app/armorpen');
const TABLE_PROGRAM = join(nativeBuild, 'table/armorpen-table');
const REFERENCE_PROGRAM = join(nativeBuild, 'tests/web/armorpen-web-reference');

const FIELD_NAMES = ['diameter', 'weight', 'thickness', 'quality', 'obliquity', 'velocity', 'elongation'];
const FIGURE_FIELDS = ['nbl', 'nbl_nose_first', 'nose_first_ratio', 'velocity_ratio', 'energy_density',
  'normal_energy_density', 'energy_nbl', 'energy_ratio', 'exit_angle', 'deflection', 'remaining_velocity'];

// Accepted entries, as typed: every penetration mode, complete and
// incomplete penetrations, the limit reached exactly and missed by one,
// both clamps, the edges of the entry limits, display rounding of the
// obliquity, a shell above 8 inches with a low elongation, blanks and an
// exponent in the entry text.
const CASES = [
  { name: 'initial values', entries: ['3', '15', '3', '1', '0', '1500', '25'] },
  { name: 'velocity at the limit', entries: ['3', '15', '3', '1', '0', '1583', '25'] },
  { name: 'velocity one below the limit', entries: ['3', '15', '3', '1', '0', '1582', '25'] },
  { name: 'always nose-first, complete', entries: ['3', '15', '1', '1', '60', '3000', '25'] },
  { name: 'always nose-first, incomplete', entries: ['3', '15', '1', '1', '60', '1000', '25'] },
  { name: 'base-first, complete', entries: ['3', '15', '0.3', '1', '70', '855', '25'] },
  { name: 'base-first, incomplete', entries: ['3', '15', '0.3', '1', '70', '800', '25'] },
  { name: 'nose-first by velocity', entries: ['3', '15', '0.3', '1', '70', '1200', '25'] },
  { name: 'both clamps and the edge limits', entries: ['3', '15', '18', '1', '80', '3500', '10'] },
  { name: 'six calibres of a small shot', entries: ['0.5', '1', '3', '1', '45', '2500', '25'] },
  { name: 'large shell, low elongation', entries: ['10', '500', '4', '0.9', '30', '2000', '15'] },
  { name: 'obliquity shown rounded', entries: ['3', '15', '3', '1', '1.05', '2000', '25'] },
  { name: 'blanks and an exponent', entries: [' 3 ', '1.5e1', '  2.5', '1.1', '50', '2.2E3', '30'] },
];

function requiredEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must be set`);
  return value;
}

// --- Native programs --------------------------------------------------------

function reference(entryLists) {
  const text = execFileSync(REFERENCE_PROGRAM, {
    input: entryLists.map((entries) => entries.join('\t')).join('\n') + '\n',
  }).toString();
  return text.trim().split('\n').map((line) => JSON.parse(line));
}

// Runs the console program over a piped session that enters each case and
// prints its result sheet; gives the console transcript and the printer
// output.
// `printerFile` ending in .pdf makes the program draw its pages as a PDF
// (on the paper `env` names), whose name is given as `printerPath`.
function consoleSession(entryLists, { printerFile = 'printer.txt', env = {} } = {}) {
  const printer = join(mkdtempSync(join(tmpdir(), 'armorpen-printer-')), printerFile);
  const script = [];
  entryLists.forEach((entries, index) => {
    script.push(...entries, 'y', 'n');
    // After a sheet on the top half: do not eject the half page.
    if (index % 2 === 0) script.push('n');
    script.push(index === entryLists.length - 1 ? 'n' : 'y');
  });
  const run = spawnSync(CONSOLE_PROGRAM, {
    input: script.join('\n') + '\n',
    env: { ...process.env, ...env, ARMORPEN_PRINTER: printer },
  });
  assert.equal(run.status, 0, `armorpen failed: ${run.stderr}`);
  return { console: run.stdout.toString(), printer: readFileSync(printer, 'utf8'), printerPath: printer };
}

// Rows of the table program as objects of column texts (CSV, so every
// figure keeps the program's own digits).
function tableRows(args) {
  const text = execFileSync(TABLE_PROGRAM, args).toString().trim().split('\n');
  const header = text[0].split(',');
  return text.slice(1).map((line) => Object.fromEntries(line.split(',').map((v, i) => [header[i], v])));
}

// --- The page ---------------------------------------------------------------

let browser;
let server;
let baseUrl;

before(async () => {
  ({ server, url: baseUrl } = await serveSite(site));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(query = '', viewport = { width: 1000, height: 1400 }) {
  const page = await browser.newPage({ viewport });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(baseUrl + query);
  await page.waitForSelector('body[data-ready="true"]');
  return page;
}

// Types the entries into the fields, leaving each field as a user does
// (Tab), so that the page records the calculation.
async function enter(page, entries) {
  for (let i = 0; i < FIELD_NAMES.length; ++i) {
    const field = page.locator(`#${FIELD_NAMES[i]}`);
    await field.fill(entries[i]);
    await field.press('Tab');
  }
}

async function shownFigures(page) {
  return page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('[data-field]')].map((e) => [e.dataset.field, e.textContent])));
}

async function screenLines(page) {
  return page.locator('#screen .line').evaluateAll((lines) =>
    lines.map((line) => line.textContent.replace('\u200b', '')));
}

async function fieldValues(page) {
  return page.evaluate((names) => names.map((n) => document.getElementById(n).value), FIELD_NAMES);
}

async function chartDrawn(page, svgId) {
  await page.waitForFunction((id) => {
    const svg = document.getElementById(id);
    return svg.dataset.drawnFor === window.location.search;
  }, svgId);
}

async function seriesPoints(page, svgId, series) {
  return page.locator(`#${svgId} [data-series="${series}"] [data-points]`).evaluateAll((marks) =>
    marks.reduce((sum, mark) => sum + Number(mark.dataset.points), 0));
}

// The data-field figures a results screen shows in this mode.
function expectedFields(mode, complete) {
  const fields = new Set(['nbl', 'nose_first_ratio', 'velocity_ratio', 'energy_density',
    'normal_energy_density', 'mode', 'complete']);
  if (mode === 'baseFirst' || mode === 'noseFirstByVelocity') fields.add('nbl_nose_first');
  if (mode === 'alwaysNoseFirst' || mode === 'noseFirstByVelocity') {
    fields.add('energy_nbl');
    fields.add('energy_ratio');
  }
  if (complete) ['exit_angle', 'deflection', 'remaining_velocity'].forEach((f) => fields.add(f));
  return fields;
}

// --- Tests ------------------------------------------------------------------

describe('figures and texts', () => {
  test('the cases cover every mode, complete and incomplete', () => {
    const refs = reference(CASES.map((c) => c.entries));
    assert.ok(refs.every((r) => r.accepted));
    assert.deepEqual(new Set(refs.map((r) => r.mode)),
      new Set(['noseFirstAtLowObliquity', 'alwaysNoseFirst', 'noseFirstByVelocity', 'baseFirst']));
    assert.deepEqual(new Set(refs.map((r) => r.complete)), new Set(['true', 'false']));
  });

  test('typed entries give the native library figures and the console screen', async () => {
    const refs = reference(CASES.map((c) => c.entries));
    const session = consoleSession(CASES.map((c) => c.entries));
    const consoleLines = session.console.split('\n');
    const reportStarts = consoleLines.flatMap((line, i) => (line.startsWith('Navy Ballistic Limit =') ? [i] : []));
    assert.equal(reportStarts.length, CASES.length);

    const page = await openPage();
    for (const [index, { name, entries }] of CASES.entries()) {
      await enter(page, entries);
      const ref = refs[index];
      const shown = await shownFigures(page);
      assert.deepEqual(new Set(Object.keys(shown)), expectedFields(ref.mode, ref.complete === 'true'), name);
      assert.equal(shown.mode, ref.mode, name);
      assert.equal(shown.complete, ref.complete, name);
      for (const field of FIGURE_FIELDS) {
        if (field in shown) assert.equal(shown[field], ref.figures[field], `${name}: ${field}`);
      }
      // The results screen line for line, from the blank line before the
      // limit to the blank line that ends the report.
      const lines = await screenLines(page);
      const start = reportStarts[index] - 1;
      assert.deepEqual(lines, consoleLines.slice(start, start + lines.length), name);
      assert.match(consoleLines[start + lines.length], /^Print Copy of Results/, name);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a rejected entry is marked with the library reason and the results stay', async () => {
    const page = await openPage();
    await enter(page, CASES[3].entries);
    const before = await shownFigures(page);
    const rejected = [
      { field: 'thickness', text: '0.003', at: 2 },
      { field: 'weight', text: '-5', at: 1 },
      { field: 'obliquity', text: 'abc', at: 4 },
      { field: 'velocity', text: '', at: 5 },
    ];
    for (const { field, text, at } of rejected) {
      const entries = [...CASES[3].entries];
      entries[at] = text;
      const [ref] = reference([entries]);
      assert.equal(ref.accepted, false);
      await page.locator(`#${field}`).fill(text);
      const message = await page.locator(`#${field}-problem`).textContent();
      assert.ok(message.includes(ref.problems[0].reason), `${field}: ${message}`);
      assert.equal(await page.locator(`#${field}`).getAttribute('aria-invalid'), 'true');
      assert.match(await page.locator('#results-state').textContent(), /last accepted/);
      assert.deepEqual(await shownFigures(page), before, field);
      await page.locator(`#${field}`).fill(CASES[3].entries[at]);
      assert.equal(await page.locator(`#${field}-problem`).textContent(), '');
      assert.equal(await page.locator(`#${field}`).getAttribute('aria-invalid'), 'false');
    }
    await page.close();
  });
});

describe('decimal commas', () => {
  // One comma and no point is a decimal comma, in every field and either
  // unit system; anything else is judged as typed.
  const ENTRIES = [
    { units: 'metric', field: 'velocity', comma: '610,5', point: '610.5' },
    { units: 'metric', field: 'diameter', comma: '76,2', point: '76.2' },
    { units: 'imperial', field: 'quality', comma: '1,15', point: '1.15' },
    { units: 'imperial', field: 'thickness', comma: ',5', point: '.5' },
  ];
  for (const { units, field, comma, point } of ENTRIES) {
    test(`${field} ${comma} (${units}) gives the figures of ${point}`, async () => {
      const page = await openPage(units === 'metric' ? '?units=metric' : '');
      await page.locator(`#${field}`).fill(point);
      const expected = await shownFigures(page);
      const screen = await screenLines(page);
      await page.locator(`#${field}`).fill('1');
      await page.locator(`#${field}`).fill(comma);
      assert.equal(await page.locator(`#${field}`).getAttribute('aria-invalid'), 'false');
      assert.deepEqual(await shownFigures(page), expected);
      assert.deepEqual(await screenLines(page), screen);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('a comma beside a point, or two commas, is not a number', async () => {
    const page = await openPage();
    for (const text of ['1,500.5', '1,500,5']) {
      await page.locator('#velocity').fill(text);
      assert.equal(await page.locator('#velocity').getAttribute('aria-invalid'), 'true', text);
    }
    await page.close();
  });
});

describe('rows', () => {
  // The rows at the edges every surface is compared on: the page's model
  // gives armorpen-table's record for the same inputs, field by field, and
  // a value the table program refuses on its own is refused with the same
  // input name and reason.
  const EDGE_ROWS = readFileSync(new URL('../support/edge_rows.tsv', import.meta.url), 'utf8')
    .split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
      const [units, solved, ...given] = line.split('\t');
      return { line, units, solved: solved === 'none' ? '' : solved,
        given: Object.fromEntries(given.map((g) => g.split('='))) };
    });

  test('the model\'s table rows are the table program\'s', async () => {
    const page = await openPage();
    const rows = await page.evaluate(async (edges) => {
      const script = [...document.scripts].find((s) => s.type === 'module' && s.src);
      const { model } = await import(new URL('model.js', script.src).href);
      const initial = Object.fromEntries(model.inputs().map((i) => [i.name, i.initial]));
      return edges.map(({ units, solved, given }) => model.tableRow(
        { ...initial, ...Object.fromEntries(Object.entries(given).map(([n, v]) => [n, Number(v)])) },
        units, solved));
    }, EDGE_ROWS);
    EDGE_ROWS.forEach(({ line, units, solved, given }, i) => {
      const args = ['--units', units, ...(solved ? ['--solve', solved] : []),
        ...Object.entries(given).flatMap(([n, v]) => [`--${n}`, v])];
      const run = spawnSync(TABLE_PROGRAM, args);
      const row = rows[i];
      if (run.status === 2) {
        assert.equal(row.accepted, false, line);
        const { field, reason } = row.problems[0];
        assert.equal(run.stderr.toString(), `armorpen-table: --${field}: ${given[field]} ${reason}\n`, line);
        return;
      }
      const [header, record] = run.stdout.toString().trim().split('\n').map((l) => l.split(','));
      assert.deepEqual(row.columns.map(([name]) => name), header, line);
      assert.deepEqual(row.columns.map(([, text]) => text ?? ''), record, line);
    });
    await page.close();
  });
});

describe('URL and history', () => {
  test('the URL holds the entries and reproduces the calculation', async () => {
    const page = await openPage();
    const { entries } = CASES[7];
    await enter(page, entries);
    const params = new URL(page.url()).searchParams;
    assert.deepEqual(FIELD_NAMES.map((n) => params.get(n)), entries);
    const figures = await shownFigures(page);
    const copy = await openPage(new URL(page.url()).search);
    assert.deepEqual(await fieldValues(copy), entries);
    assert.deepEqual(await shownFigures(copy), figures);
    await copy.close();
    await page.close();
  });

  test('a link with an entry that is not accepted shows its reason and the initial values\' results', async () => {
    const initial = await openPage();
    const figures = await shownFigures(initial);
    await initial.close();
    for (const query of ['?velocity=4000', '?weight=1e39', '?thickness=0.003']) {
      const page = await openPage(query);
      const field = query.slice(1, query.indexOf('='));
      assert.equal(await page.locator(`#${field}`).inputValue(), query.slice(query.indexOf('=') + 1), query);
      assert.equal(await page.locator(`#${field}`).getAttribute('aria-invalid'), 'true', query);
      assert.match(await page.locator(`#${field}-problem`).textContent(), /^Not accepted: /, query);
      assert.match(await page.locator('#results-state').textContent(), /last accepted/, query);
      assert.deepEqual(await shownFigures(page), figures, query);
      assert.deepEqual(page.errors, [], query);
      await page.close();
    }
  });

  test('Back and Forward return to the earlier and later calculations', async () => {
    const page = await openPage();
    const { entries } = CASES[3];
    await enter(page, entries);
    const first = await shownFigures(page);
    // Each field left with a new accepted value is one step of history.
    await page.locator('#velocity').fill('1000');
    await page.locator('#velocity').press('Tab');
    const second = await shownFigures(page);
    await page.locator('#obliquity').fill('50');
    await page.locator('#obliquity').press('Tab');
    const third = await shownFigures(page);
    assert.notDeepEqual(first, second);
    assert.notDeepEqual(second, third);

    const shownAfter = async (move, velocity, obliquity) => {
      await move();
      await page.waitForFunction(([v, o]) => document.getElementById('velocity').value === v &&
        document.getElementById('obliquity').value === o, [velocity, obliquity]);
      return shownFigures(page);
    };
    assert.deepEqual(await shownAfter(() => page.goBack(), '1000', entries[4]), second);
    assert.deepEqual(await shownAfter(() => page.goBack(), entries[5], entries[4]), first);
    assert.deepEqual(await fieldValues(page), entries);
    assert.deepEqual(await shownAfter(() => page.goForward(), '1000', entries[4]), second);
    assert.deepEqual(await shownAfter(() => page.goForward(), '1000', '50'), third);
    await page.close();
  });
});

describe('units', () => {
  const metricColumns = {
    nbl: 'nbl_m_s', nbl_nose_first: 'nbl_nose_first_m_s', energy_density: 'energy_density_j_cm3',
    normal_energy_density: 'normal_energy_density_j_cm3', energy_nbl: 'energy_nbl_m_s',
    remaining_velocity: 'remaining_velocity_m_s',
  };

  test('the metric switch converts the entries and figures as the table program does', async () => {
    const page = await openPage();
    await enter(page, CASES[3].entries);
    await page.locator('input[name="units"][value="metric"]').check();
    await page.waitForFunction(() => new URL(window.location.href).searchParams.get('units') === 'metric');
    const entries = await fieldValues(page);
    assert.equal(entries[0], '76.2');
    const options = FIELD_NAMES.flatMap((n, i) => [`--${n}`, entries[i]]);
    const [row] = tableRows(['--units', 'metric', ...options]);
    const shown = await shownFigures(page);
    for (const field of FIGURE_FIELDS) {
      if (field in shown) assert.equal(shown[field], row[metricColumns[field] ?? field], field);
    }
    assert.match((await screenLines(page))[1], /^Navy Ballistic Limit = \S+ m\/s$/);
    // Back to imperial: the entries of the case again.
    await page.locator('input[name="units"][value="imperial"]').check();
    assert.deepEqual(await fieldValues(page), CASES[3].entries);
    await page.close();
  });
});

describe('limits in the units typed in', () => {
  // Whether the table program, over the same library, accepts the entries
  // (name -> text) in `units`.
  const tableAccepts = (units, entries) => spawnSync(TABLE_PROGRAM,
    ['--units', units, ...Object.entries(entries).flatMap(([n, v]) => [`--${n}`, v])]).status === 0;

  // Rejected entries in each unit system, with what the message must say.
  const REJECTED = [
    { units: 'imperial', field: 'velocity', text: '3501', says: 'at most 3500 feet/second' },
    { units: 'imperial', field: 'thickness', text: '18.1', says: 'at most 18 inches)' },
    { units: 'metric', field: 'velocity', text: '1066.8', says: /and (below|at most) ([\d.]+) m\/s$/ },
    { units: 'metric', field: 'velocity', text: '-3', says: /and (below|at most) ([\d.]+) m\/s$/ },
    { units: 'metric', field: 'thickness', text: '460', says: /and (below|at most) ([\d.]+) mm\)$/ },
    { units: 'metric', field: 'thickness', text: '0.07', says: /\((above|at least) ([\d.]+) and/ },
    { units: 'metric', field: 'weight', text: '0', says: 'must be greater than 0' },
    { units: 'metric', field: 'velocity', text: 'fast', says: 'is not a number' },
  ];

  // A limit stated as "relation figure" must hold for the figure itself,
  // as the table program judges it.
  function assertLimitHolds(units, field, [, relation, figure], label) {
    const acceptedAtFigure = tableAccepts(units, { diameter: units === 'metric' ? '76.2' : '3', [field]: figure });
    const inclusive = relation === 'at most' || relation === 'at least';
    assert.equal(acceptedAtFigure, inclusive, `${label}: ${relation} ${figure}`);
  }

  test('a rejected value\'s reason states the limits in the units typed in', async () => {
    for (const units of ['imperial', 'metric']) {
      const page = await openPage(units === 'metric' ? '?units=metric' : '');
      const initial = await fieldValues(page);
      for (const { field, text, says } of REJECTED.filter((r) => r.units === units)) {
        const label = `${units} ${field} ${text}`;
        await page.locator(`#${field}`).fill(text);
        assert.equal(await page.locator(`#${field}`).getAttribute('aria-invalid'), 'true', label);
        const message = (await page.locator(`#${field}-problem`).textContent()).replace(/\.$/, '');
        assert.ok(!/imperial/.test(message), `${label}: ${message}`);
        if (typeof says === 'string') {
          assert.ok(message.includes(says), `${label}: ${message}`);
        } else {
          const match = says.exec(message);
          assert.ok(match, `${label}: ${message}`);
          assert.ok(!/feet|inch/.test(message), `${label}: ${message}`);
          assertLimitHolds(units, field, match, label);
        }
        // The library's verdict on the value, which the page keeps.
        const entries = Object.fromEntries(FIELD_NAMES.map((n, i) => [n, initial[i]]));
        assert.equal(tableAccepts(units, { ...entries, [field]: text }), false, label);
        await page.locator(`#${field}`).fill(initial[FIELD_NAMES.indexOf(field)]);
        assert.equal(await page.locator(`#${field}-problem`).textContent(), '', label);
      }
      // The velocity limit under its field, in the same units.
      const note = await page.locator('#velocity-limits').textContent();
      if (units === 'imperial') {
        assert.equal(note, 'greater than 0 and at most 3500 feet/second');
      } else {
        const match = /^greater than 0 and (below|at most) ([\d.]+) m\/s$/.exec(note);
        assert.ok(match, note);
        assertLimitHolds(units, 'velocity', match, note);
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });

  test('switching units keeps an entry on a limit accepted', async () => {
    const page = await openPage();
    const { entries } = CASES[8];
    await enter(page, entries);
    const imperial = await shownFigures(page);
    await page.locator('input[name="units"][value="metric"]').check();
    const metric = await fieldValues(page);
    assert.equal(await page.locator('[aria-invalid="true"]').count(), 0, metric.join(' '));
    assert.ok(tableAccepts('metric', Object.fromEntries(FIELD_NAMES.map((n, i) => [n, metric[i]]))));
    await page.locator('input[name="units"][value="imperial"]').check();
    assert.deepEqual(await fieldValues(page), entries);
    assert.deepEqual(await shownFigures(page), imperial);
    await page.close();
  });
});

describe('charts', () => {
  test('the obliquity chart has a point per degree and the remaining velocity where complete', async () => {
    const entries = ['3', '15', '2', '1', '20', '2500', '25'];
    const page = await openPage();
    await enter(page, entries);
    await chartDrawn(page, 'chart-obliquity');
    const options = FIELD_NAMES.flatMap((n, i) => (n === 'obliquity' ? [] : [`--${n}`, entries[i]]));
    const rows = tableRows([...options, '--obliquity', '0:80:1']);
    assert.equal(await seriesPoints(page, 'chart-obliquity', 'nbl'), 81);
    const complete = rows.filter((r) => r.complete === 'true').length;
    assert.ok(complete > 0 && complete < 81);
    assert.equal(await seriesPoints(page, 'chart-obliquity', 'remaining_velocity'), complete);
    assert.equal(await page.locator('#chart-obliquity [data-current]').count(), 2);
    const table = await page.locator('#data-obliquity tr').evaluateAll((trs) =>
      trs.slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(table.map((r) => r[1]), rows.map((r) => r.nbl));
    await page.close();
  });

  test('the thickness chart is the table program\'s thickness solve', async () => {
    const page = await openPage();
    await enter(page, CASES[4].entries);
    await page.locator('#tab-thickness').click();
    await chartDrawn(page, 'chart-thickness');
    const options = FIELD_NAMES.flatMap((n, i) =>
      (n === 'thickness' || n === 'velocity' ? [] : [`--${n}`, CASES[4].entries[i]]));
    const rows = tableRows([...options, '--solve', 'thickness', '--velocity', '50:3500:50']);
    const solved = rows.filter((r) => r.solved_thickness !== '');
    assert.equal(await seriesPoints(page, 'chart-thickness', 'thickness'), solved.length);
    const table = await page.locator('#data-thickness tr').evaluateAll((trs) =>
      trs.slice(1).map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(table.map((r) => r[1]), rows.map((r) => r.solved_thickness || 'none'));
    await page.close();
  });

  test('a figure that is not a finite number is named on the chart, not drawn', async () => {
    // Accepted entries whose Navy Ballistic Limit is NAN on the console.
    const entries = ['3.4028235e38', '15', '3.4028235e38', '1', '0', '1500', '25'];
    const page = await openPage();
    const problems = [];
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    await enter(page, entries);
    await chartDrawn(page, 'chart-obliquity');
    const attributes = await page.locator('#chart-obliquity circle, #chart-obliquity polyline').evaluateAll((marks) =>
      marks.map((m) => ['cx', 'cy', 'points'].map((a) => m.getAttribute(a) || '').join(' ')));
    assert.ok(attributes.every((text) => !/NaN|Infinity/.test(text)), attributes.join('; '));
    const notes = await page.locator('#chart-obliquity [data-undefined]').allTextContents();
    assert.ok(notes.some((note) => /Navy Ballistic Limit.*undefined/.test(note)), notes.join('; '));
    assert.match(await page.locator('#chart-obliquity').getAttribute('aria-label'), /undefined/);
    assert.deepEqual(problems, []);
    await page.close();
  });
});

describe('print', () => {
  test('sheets carry the printed report text, two to a page, each in its half', async () => {
    const chosen = CASES.map((c) => c.entries);
    const session = consoleSession(chosen);
    const page = await openPage();
    for (const entries of chosen) {
      await enter(page, entries);
      await page.locator('#add-sheet').click();
    }
    const printed = await page.locator('#print-pages .print-page').evaluateAll((pages) =>
      pages.map((p) => [...p.querySelectorAll('.half')].map((h) => `${h.textContent}\n`).join('') + '\f\n').join(''));
    assert.equal(printed, session.printer);

    await page.emulateMedia({ media: 'print' });
    const pdf = join(output, 'print-list.pdf');
    await page.pdf({ path: pdf, preferCSSPageSize: true });
    await page.close();

    const pages = pdfWords(pdf);
    assert.equal(pages.length, Math.ceil(chosen.length / 2));
    pages.forEach(({ height, words }, index) => {
      const half = height / 2;
      const starts = words.flatMap((w, i) => (w.text === '**INPUTS:' ? [i] : []));
      const sheets = Math.min(2, chosen.length - 2 * index);
      assert.equal(starts.length, sheets, `page ${index + 1}`);
      const [top, bottom = words.length] = starts;
      assert.ok(words.slice(0, bottom).every((w) => w.yMax <= half), `page ${index + 1}: top sheet in the top half`);
      assert.ok(words[top].yMin < height / 8, `page ${index + 1}: top sheet starts at the top`);
      if (sheets === 2) {
        assert.ok(words.slice(bottom).every((w) => w.yMin >= half && w.yMax <= height),
          `page ${index + 1}: bottom sheet in the bottom half`);
        assert.ok(words[bottom].yMin < half + height / 8, `page ${index + 1}: bottom sheet starts at the middle`);
      }
    });
    // The words of the report, line by line down each page, as printed.
    const printedWords = session.printer.split(/\s+/).filter(Boolean);
    const downThePage = (p) => [...p.words].sort((a, b) => a.yMin - b.yMin || a.xMin - b.xMin);
    assert.deepEqual(pages.flatMap((p) => downThePage(p).map((w) => w.text)), printedWords);
  });
});

describe('the print list across a reload', () => {
  test('the sheets stay in the list, and a cleared list stays empty', async () => {
    const page = await openPage();
    for (const entries of [CASES[0].entries, CASES[3].entries]) {
      await enter(page, entries);
      await page.locator('#add-sheet').click();
    }
    const sheets = () => page.locator('#sheet-list .sheet').allTextContents();
    const before = await sheets();
    assert.equal(before.length, 2);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await sheets(), before);
    assert.equal(await page.locator('#print').isDisabled(), false);
    await page.locator('#clear-sheets').click();
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.deepEqual(await sheets(), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a kept list that is not one of sheets is left out', async () => {
    const page = await openPage();
    for (const kept of ['not json', '{"a":1}', '[{"diameter":"3"}, null, 7]']) {
      await page.evaluate((text) => localStorage.setItem('armorpen-print-list', text), kept);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      assert.equal(await page.locator('#sheet-list li').count(), 0, kept);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('paper', () => {
  test('the paper defaults to the locale\'s: Letter in Letter countries, A4 elsewhere', async () => {
    const locales = { 'en-US': 'letter', 'en-CA': 'letter', 'es-MX': 'letter', 'fr-CA': 'letter',
      'en-GB': 'a4', 'de-DE': 'a4', 'fr-FR': 'a4', 'ja-JP': 'a4' };
    for (const [locale, paper] of Object.entries(locales)) {
      const context = await browser.newContext({ locale });
      const page = await context.newPage();
      await page.goto(baseUrl);
      await page.waitForSelector('body[data-ready="true"]');
      assert.equal(await page.locator('#paper').inputValue(), paper, locale);
      await context.close();
    }
  });

  // Three sheets: a page with both halves and a page with its top half.
  const chosen = CASES.slice(0, 3).map((c) => c.entries);
  const PAPER_SIZES = { a4: { width: 595.276, height: 841.89 }, letter: { width: 612, height: 792 } };

  for (const [paper, size] of Object.entries(PAPER_SIZES)) {
    test(`on ${paper} paper each sheet stands in its half where the program prints it`, async () => {
      const page = await openPage();
      for (const entries of chosen) {
        await enter(page, entries);
        await page.locator('#add-sheet').click();
      }
      await page.locator('#paper').selectOption(paper);
      await page.emulateMedia({ media: 'print' });
      const pdf = join(output, `print-list-${paper}.pdf`);
      await page.pdf({ path: pdf, preferCSSPageSize: true });
      await page.close();

      const pages = pdfWords(pdf);
      assert.equal(pages.length, 2);
      const native = pdfWords(consoleSession(chosen,
        { printerFile: 'sheets.pdf', env: { ARMORPEN_PAPER: paper } }).printerPath);
      assert.equal(native.length, pages.length);
      const slack = 1;
      pages.forEach(({ width, height, words }, index) => {
        const label = `${paper} page ${index + 1}`;
        assert.ok(Math.abs(width - size.width) < 0.5 && Math.abs(height - size.height) < 0.5,
          `${label}: ${width} x ${height}`);
        // Half-inch margins; 18 points clear on each side of the cut.
        const starts = words.flatMap((w, i) => (w.text === '**INPUTS:' ? [i] : []));
        const [, bottom = words.length] = starts;
        for (const [i, w] of words.entries()) {
          const [from, to] = i < bottom ? [36, height / 2 - 18] : [height / 2 + 18, height - 36];
          assert.ok(w.yMin >= from - slack && w.yMax <= to + slack && w.xMin >= 36 - slack,
            `${label}: ${w.text} at ${w.xMin}, ${w.yMin}..${w.yMax}`);
        }
        // Word for word where the program's own PDF on this paper puts it.
        const theirs = native[index].words;
        assert.deepEqual(words.map((w) => w.text), theirs.map((w) => w.text), label);
        const off = words.map((w, i) => Math.max(Math.abs(w.xMin - theirs[i].xMin), Math.abs(w.yMin - theirs[i].yMin)));
        assert.ok(Math.max(...off) < 1.5, `${label}: ${Math.max(...off)} points from the program's page`);
      });
    });
  }
});

// Pages of the PDF, each { width, height, words: [{ text, xMin, yMin, yMax }] },
// by pdftotext -bbox.
function pdfWords(pdf) {
  const html = execFileSync('pdftotext', ['-bbox', pdf, '-']).toString();
  return html.split('<page ').slice(1).map((chunk) => {
    const width = Number(/width="([\d.]+)"/.exec(chunk)[1]);
    const height = Number(/height="([\d.]+)"/.exec(chunk)[1]);
    const words = [...chunk.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)<\/word>/g)]
      .map((m) => ({ xMin: Number(m[1]), yMin: Number(m[2]), yMax: Number(m[3]), text: decodeEntities(m[4]) }));
    return { width, height, words };
  });
}

function decodeEntities(text) {
  return text.replace(/&amp;/g, '&').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'");
}

describe('offline', () => {
  test('the page loads only from its own folder and computes offline once loaded', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(baseUrl);
    await page.waitForSelector('body[data-ready="true"]');
    await context.setOffline(true);
    await enter(page, CASES[3].entries);
    const [ref] = reference([CASES[3].entries]);
    assert.equal((await shownFigures(page)).remaining_velocity, ref.figures.remaining_velocity);
    await page.locator('#tab-thickness').click();
    await chartDrawn(page, 'chart-thickness');
    const foreign = requests.filter((url) => !url.startsWith(baseUrl) && !url.startsWith('data:'));
    assert.deepEqual(foreign, []);
    await context.close();
  });
});

describe('reload offline', () => {
  test('once loaded, the page reloads and computes with the network cut', { timeout: 90000 }, async () => {
    // A server of its own, stopped for the reload: no file can come from
    // the network, whatever the browser's offline emulation covers.
    const own = await serveSite(site);
    const stopServer = () => new Promise((resolve) => {
      own.server.closeAllConnections();
      own.server.close(() => resolve());
    });
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      const { entries } = CASES[5];
      const query = `?${FIELD_NAMES.map((n, i) => `${n}=${entries[i]}`).join('&')}`;
      await page.goto(own.url + query);
      await page.waitForSelector('body[data-ready="true"]');
      const kept = await page.evaluate(async () => {
        const registration = await Promise.race([navigator.serviceWorker.ready,
          new Promise((resolve) => { setTimeout(resolve, 10000, null); })]);
        if (!registration) return { scope: null, files: [] };
        const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('armorpen-')));
        return { scope: registration.scope, files: (await cache.keys()).map((r) => r.url) };
      });
      assert.equal(kept.scope, own.url, 'the service worker is ready');
      // Only the page's own files are kept.
      assert.ok(kept.files.every((url) => url.startsWith(own.url)), kept.files.join(' '));
      assert.ok(kept.files.some((url) => url.endsWith('.wasm')), kept.files.join(' '));

      await stopServer();
      await context.setOffline(true);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      assert.deepEqual(await fieldValues(page), entries);
      const [ref] = reference([entries]);
      const shown = await shownFigures(page);
      for (const field of FIGURE_FIELDS) {
        if (field in shown) assert.equal(shown[field], ref.figures[field], field);
      }
      // A new calculation works too.
      await page.locator('#velocity').fill('900');
      assert.notEqual((await shownFigures(page)).velocity_ratio, shown.velocity_ratio);
      assert.deepEqual(errors, []);
    } finally {
      await stopServer();
      await context.close();
    }
  });
});

describe('access', () => {
  test('every input has a label and the page works with the keyboard alone', async () => {
    const page = await openPage();
    const unlabelled = await page.evaluate(() => [...document.querySelectorAll('input')]
      .filter((i) => !i.labels || i.labels.length === 0).map((i) => i.id || i.name));
    assert.deepEqual(unlabelled, []);
    // From the top: Tab to the diameter, type a value, Tab on.
    await page.keyboard.press('Tab');
    while (await page.evaluate(() => document.activeElement.id) !== 'diameter') {
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press('Control+A');
    await page.keyboard.type('4');
    await page.keyboard.press('Tab');
    assert.equal(new URL(page.url()).searchParams.get('diameter'), '4');
    // The chart tabs switch with the arrow keys.
    await page.locator('#tab-obliquity').focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#tab-thickness').getAttribute('aria-selected'), 'true');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-thickness');
    assert.equal(await page.locator('#panel-thickness').isVisible(), true);
    // The print-list button answers Enter.
    await page.locator('#add-sheet').focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#sheet-list li').count(), 1);
    await page.screenshot({ path: join(output, 'page.png'), fullPage: true });
    await page.close();
  });

  test('readable at 320 pixels wide', async () => {
    const page = await openPage('', { width: 320, height: 900 });
    await chartDrawn(page, 'chart-obliquity');
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} pixels wider than the window`);
    await page.screenshot({ path: join(output, 'page-320.png'), fullPage: true });
    await page.close();
  });
});

