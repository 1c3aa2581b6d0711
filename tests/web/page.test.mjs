// The page as people meet it, in headless Chromium through playwright-core:
// accessible (axe-core) at desktop and phone widths in the states a user
// reaches, never wider than a 320-pixel window, no text under 12 pixels,
// nothing moving while it loads, the address in step with the results,
// focus kept by the print list's buttons, nothing its content security
// policy refuses. Screenshots of each state, light and dark, go to
// ARMORPEN_WEB_OUTPUT.
//
// Environment: as browser.test.mjs (ARMORPEN_WEB_SITE, ARMORPEN_NATIVE_BUILD
// for the table program, ARMORPEN_WEB_OUTPUT, CHROMIUM).

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchChromium } from './chromium.mjs';
import { serveSite } from '../../web/serve.mjs';

const site = process.env.ARMORPEN_WEB_SITE;
if (!site) throw new Error('ARMORPEN_WEB_SITE must be set');
const output = process.env.ARMORPEN_WEB_OUTPUT || mkdtempSync(join(tmpdir(), 'armorpen-web-'));
const screenshots = join(output, 'screenshots');
mkdirSync(screenshots, { recursive: true });
const TABLE_PROGRAM = join(process.env.ARMORPEN_NATIVE_BUILD || '', 'table/armorpen-table');
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const WIDTHS = [1280, 375, 320];
const FIELD_NAMES = ['diameter', 'weight', 'thickness', 'quality', 'obliquity', 'velocity', 'elongation'];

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

// A page at `width` pixels in `colorScheme`, with every script error and
// every refusal of the content security policy collected.
// `bypassCSP` lets a test put axe-core into the page.
async function openPage({ width = 1280, height = 900, colorScheme = 'light', query = '', bypassCSP = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, colorScheme, bypassCSP });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`refused by the content security policy: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  page.errors = errors;
  page.closeAll = () => context.close();
  await page.goto(baseUrl + query);
  await page.waitForSelector('body[data-ready="true"]');
  await chartDrawn(page, 'chart-obliquity');
  return page;
}

async function chartDrawn(page, svgId) {
  await page.waitForFunction((id) => document.getElementById(id).dataset.drawnFor === window.location.search, svgId);
}

// The states a user reaches, each from a freshly opened page.
const STATES = {
  initial: async () => {},
  'refused entry': async (page) => {
    await page.locator('#thickness').fill('0.003');
    await page.locator('#thickness').press('Tab');
  },
  metric: async (page) => {
    await page.locator('input[name="units"][value="metric"]').check();
    await chartDrawn(page, 'chart-obliquity');
  },
  'sheet in the print list': async (page) => {
    await page.locator('#add-sheet').click();
  },
  'table made': async (page) => {
    await page.locator('#sweep-input').selectOption('velocity');
    await page.locator('#sweep-make').click();
    await page.locator('#sweep-download').waitFor({ state: 'visible' });
  },
  'by range worked out': async (page) => {
    await page.locator('#range-make').click();
    await page.locator('#range-download-side').waitFor({ state: 'visible' });
    await page.locator('.by-range summary').click();
  },
  'thickness chart with its figures': async (page) => {
    await page.locator('#tab-thickness').click();
    await chartDrawn(page, 'chart-thickness');
    await page.locator('#panel-thickness summary').click();
  },
};

async function axeViolations(page) {
  await page.addScriptTag({ content: AXE_SOURCE });
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document, { resultTypes: ['violations'] })).violations);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// The smallest rendered text: the computed size of each element that holds
// text, scaled on the screen for the charts' SVG text.
async function smallestText(page) {
  return page.evaluate(() => {
    let smallest = { size: Infinity, text: '' };
    for (const element of document.querySelectorAll('body *')) {
      const own = [...element.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
      if (own.length === 0 || element.getClientRects().length === 0) continue;
      const style = getComputedStyle(element);
      if (style.visibility === 'hidden' || element.closest('[hidden], [aria-hidden="true"], .print-pages')) continue;
      let size = parseFloat(style.fontSize);
      if (element instanceof SVGElement) {
        const { a, b } = element.getScreenCTM();
        size *= Math.hypot(a, b);
      }
      if (size < smallest.size) smallest = { size, text: element.textContent.trim().slice(0, 40) };
    }
    return smallest;
  });
}

describe('each state at each width, light and dark', () => {
  for (const [state, reach] of Object.entries(STATES)) {
    for (const colorScheme of ['light', 'dark']) {
      test(`${state}, ${colorScheme}`, async () => {
        for (const width of WIDTHS) {
          const label = `${state}, ${colorScheme}, ${width} px`;
          const page = await openPage({ width, colorScheme, bypassCSP: true });
          await reach(page);
          assert.deepEqual(await axeViolations(page), [], label);
          const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
          assert.ok(overflow <= 0, `${label}: the page is ${overflow} pixels wider than the window`);
          const smallest = await smallestText(page);
          assert.ok(smallest.size >= 12, `${label}: "${smallest.text}" at ${smallest.size} px`);
          await page.screenshot({ path: join(screenshots, `${state.replace(/ /g, '-')}-${colorScheme}-${width}.png`), fullPage: true });
          assert.deepEqual(page.errors, [], label);
          await page.closeAll();
        }
      });
    }
  }
});

describe('loading', () => {
  test('the content security policy refuses nothing the page does', async () => {
    const page = await openPage({ width: 375 });
    for (const reach of Object.values(STATES)) await reach(page);
    await page.emulateMedia({ media: 'print' });
    await page.pdf({ path: join(output, 'csp-print.pdf') });
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('nothing moves while the page loads, even when the model comes late', async () => {
    for (const width of WIDTHS) {
      const context = await browser.newContext({ viewport: { width, height: 900 } });
      const page = await context.newPage();
      // The page is drawn long before the model arrives.
      await page.route(/armorpen-model\.wasm$/, async (route) => {
        await new Promise((resolve) => { setTimeout(resolve, 500); });
        await route.continue();
      });
      await page.addInitScript(() => {
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.layoutShift += entry.value;
        }).observe({ type: 'layout-shift', buffered: true });
      });
      await page.goto(baseUrl);
      await page.waitForSelector('body[data-ready="true"]');
      await chartDrawn(page, 'chart-obliquity');
      await page.waitForTimeout(300);
      const shift = await page.evaluate(() => window.layoutShift);
      assert.ok(shift < 0.01, `${width} px: cumulative layout shift ${shift}`);
      await context.close();
    }
  });

  test('the page without scripts holds the fields, values and notes the scripts show', async () => {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const bare = await context.newPage();
    await bare.goto(baseUrl);
    const fields = (page) => page.evaluate((names) => names.map((name) => ({
      label: document.querySelector(`label[for="${name}"]`)?.textContent.replace(/\s+/g, ' ').trim(),
      value: document.getElementById(name)?.value,
      limits: document.getElementById(`${name}-limits`)?.textContent,
    })), FIELD_NAMES);
    const before = await fields(bare);
    const page = await openPage();
    assert.deepEqual(before, await fields(page));
    assert.ok(before.every((f) => f.label && f.value && f.limits), JSON.stringify(before));
    // The summary of the initial values is there too, as the scripts write it.
    const summary = (p) => p.locator('#summary').innerText();
    assert.equal(await summary(bare), await summary(page));
    // And the results screen, its first figures in the page's HTML.
    const screen = (p) => p.locator('#screen').evaluate((e) => ({ html: e.innerHTML, text: e.dataset.text }));
    const bareScreen = await screen(bare);
    assert.deepEqual(bareScreen, await screen(page));
    assert.match(bareScreen.text, /Navy Ballistic Limit = 1583 feet\/second/);
    assert.equal(await bare.locator('[data-field="nbl"]').textContent(), '1583');
    await context.close();
    await page.closeAll();
  });
});

describe('the answer', () => {
  test('the summary states the figures of the results screen in plain words', async () => {
    const page = await openPage();
    const cases = [
      { entries: ['3', '15', '3', '1', '0', '1600', '25'], through: true },
      { entries: ['3', '15', '0.3', '1', '70', '800', '25'], through: false },
    ];
    for (const { entries, through } of cases) {
      for (const [i, name] of FIELD_NAMES.entries()) await page.locator(`#${name}`).fill(entries[i]);
      const figure = (field) => page.locator(`#screen [data-field="${field}"]`).textContent();
      const verdict = await page.locator('#verdict').textContent();
      assert.match(verdict, through ? /goes through/ : /does not go through/);
      assert.equal(await page.locator('#summary-nbl').textContent(), `${await figure('nbl')} feet/second`);
      const remaining = await page.locator('#summary-remaining').textContent();
      if (through) assert.equal(remaining, `${await figure('remaining_velocity')} feet/second`);
      else assert.match(remaining, /^none/);
    }
    await page.closeAll();
  });

  test('the results screen keeps its lines whole at 320 pixels, in a region the keyboard reaches', async () => {
    const page = await openPage({ width: 320 });
    const heights = await page.locator('#screen .line').evaluateAll((lines) => lines.map((l) => l.getBoundingClientRect().height));
    assert.ok(heights.every((h) => h === heights[0]), heights.join(' '));
    const screen = page.locator('#screen');
    assert.equal(await screen.getAttribute('tabindex'), '0');
    assert.ok(await screen.evaluate((e) => e.scrollWidth > e.clientWidth), 'the long lines scroll');
    await page.closeAll();
  });

  test('the limit chart\'s axis fits the figures it shows', async () => {
    const page = await openPage({ width: 375 });
    const place = await page.evaluate(() => {
      const frame = document.querySelector('#chart-obliquity .frame').getBBox();
      const mark = document.querySelector('#chart-obliquity [data-current] circle');
      return (frame.y + frame.height - Number(mark.getAttribute('cy'))) / frame.height;
    });
    assert.ok(place > 0.25 && place < 0.95, `the current point at ${place} of the axis`);
    await page.closeAll();
  });
});

describe('honest states', () => {
  test('a refused entry marks the results as those of the last accepted inputs, which the address holds', async () => {
    const page = await openPage();
    const obliquity = page.locator('#obliquity');
    const inAddress = (name) => page.evaluate((n) => new URLSearchParams(window.location.search).get(n), name);
    await obliquity.fill('');
    await obliquity.pressSequentially('9');
    assert.equal(await inAddress('obliquity'), '9');
    const figures = await page.locator('#screen').innerText();
    await obliquity.pressSequentially('5');
    assert.equal(await obliquity.getAttribute('aria-invalid'), 'true');
    assert.equal(await inAddress('obliquity'), '9');
    assert.equal(await page.locator('#screen').innerText(), figures);
    assert.ok(await page.locator('#results').evaluate((e) => e.classList.contains('stale')));
    assert.match(await page.locator('#results-state').textContent(), /last accepted inputs.*obliquity 9 degrees/);
    await obliquity.press('Backspace');
    assert.equal(await page.locator('#results-state').textContent(), '');
    assert.ok(!(await page.locator('#results').evaluate((e) => e.classList.contains('stale'))));
    await page.closeAll();
  });

  test('focus stays on the print list after Remove and Clear', async () => {
    const page = await openPage();
    const focused = () => page.evaluate(() => document.activeElement.textContent);
    for (let i = 0; i < 3; ++i) await page.locator('#add-sheet').click();
    await page.getByRole('button', { name: 'Remove sheet 2' }).click();
    assert.equal(await focused(), 'Remove sheet 2');  // the sheet that was third
    await page.getByRole('button', { name: 'Remove sheet 2' }).click();
    assert.equal(await focused(), 'Remove sheet 1');
    await page.getByRole('button', { name: 'Remove sheet 1' }).click();
    assert.equal(await focused(), 'Add result sheet to print list');
    await page.locator('#add-sheet').click();
    await page.locator('#clear-sheets').click();
    assert.equal(await focused(), 'Add result sheet to print list');
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
});

// The words of the command shown beside the swept table, unquoted.
async function shownCommand(page) {
  const text = await page.locator('#sweep-command').textContent();
  const words = [...text.matchAll(/'([^']*)'|(\S+)/g)].map((m) => m[1] ?? m[2]);
  assert.equal(words.shift(), 'armorpen-table');
  return words;
}

describe('the table in the browser', () => {
  // Each table: the entries typed (imperial unless `units`), the input
  // swept and its range. Together: every unit system, rows the model
  // refuses (their reasons hold commas and quotes), a swept clamp (80
  // degrees) and entries written with blanks and an exponent.
  const TABLES = [
    { entries: ['3', '15', '3', '1', '0', '1500', '25'], swept: 'velocity', range: ['500', '3500', '250'] },
    { entries: ['3', '15', '0.3', '1', '70', '1200', '25'], swept: 'obliquity', range: ['60', '80', '2.5'] },
    { entries: ['3', '15', '3', '1', '30', '2000', '25'], swept: 'thickness', range: ['0.001', '0.02', '0.003'] },
    { units: 'metric', entries: ['76.2', '6.8', '25', '1', '45', '700', '25'], swept: 'diameter', range: ['20', '200', '30'] },
    { entries: [' 3 ', '1.5e1', '2.5', '1.1', '50', '2.2E3', '30'], swept: 'elongation', range: ['10', '30', '4'] },
  ];

  for (const { units = 'imperial', entries, swept, range } of TABLES) {
    test(`the CSV of ${swept} from ${range.join(' by ').replace(' by ', ' to ')} (${units}) is armorpen-table's`, async () => {
      const page = await openPage({ query: units === 'metric' ? '?units=metric' : '' });
      for (const [i, name] of FIELD_NAMES.entries()) {
        await page.locator(`#${name}`).fill(entries[i]);
        await page.locator(`#${name}`).press('Tab');
      }
      await page.locator('#sweep-input').selectOption(swept);
      for (const [i, part] of ['from', 'to', 'step'].entries()) await page.locator(`#sweep-${part}`).fill(range[i]);
      await page.locator('#sweep-make').click();
      await page.locator('#sweep-download').waitFor({ state: 'visible' });
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#sweep-download').click()]);
      const csv = readFileSync(await download.path());

      // The command shown beside the table is the typed entries' sweep,
      // with the answer's columns first.
      const args = await shownCommand(page);
      const inputs = FIELD_NAMES.flatMap((name, i) =>
        [`--${name}`, name === swept ? range.join(':') : entries[i].trim()]);
      assert.deepEqual(args.filter((arg, i) => FIELD_NAMES.includes(arg.slice(2)) || FIELD_NAMES.includes(args[i - 1]?.slice(2))), inputs);
      const run = spawnSync(TABLE_PROGRAM, args);
      assert.ok(run.status === 0 || run.status === 3, `armorpen-table ${args.join(' ')}: ${run.stderr}`);
      assert.ok(csv.equals(run.stdout), `armorpen-table ${args.join(' ')}:\n${run.stdout}\nthe page:\n${csv}`);
      // The table shown has the CSV's header and rows: the swept input,
      // then the figures, then the inputs that stay.
      const header = await page.locator('#sweep-table th').allTextContents();
      assert.equal(header.join(','), run.stdout.toString().split('\n')[0]);
      assert.match(header[0], new RegExp(`^${swept}`));
      const metric = units === 'metric' ? '_m_s' : '';
      assert.deepEqual(header.slice(1, 6), ['complete', `remaining_velocity${metric}`, 'exit_angle', `nbl${metric}`, 'mode']);
      assert.equal(header.length, 21);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  // The spreadsheet choices, and the columns chosen as --columns takes them.
  const CHOICES = [
    { delimiter: ';', options: ['--delimiter', ';'], separator: ';' },
    { decimalComma: true, options: ['--decimal-comma'], separator: ';' },
    { delimiter: 'tab', decimalComma: true, options: ['--delimiter', 'tab', '--decimal-comma'], separator: '\t' },
    { columns: 'velocity,remaining_velocity,complete', options: ['--columns', 'velocity,remaining_velocity,complete'], separator: ',' },
  ];
  for (const { delimiter, decimalComma, columns, options, separator } of CHOICES) {
    test(`the download takes ${options.join(' ')}, as armorpen-table writes it`, async () => {
      const page = await openPage();
      await page.locator('#sweep-input').selectOption('velocity');
      // A decimal comma typed in the range, as a phone in a comma locale types it.
      await page.locator('#sweep-step').fill('237,5');
      if (columns) await page.locator('#sweep-columns').fill(columns);
      if (delimiter) await page.locator('#sweep-delimiter').selectOption(delimiter);
      if (decimalComma) await page.locator('#sweep-decimal-comma').check();
      await page.locator('#sweep-make').click();
      await page.locator('#sweep-download').waitFor({ state: 'visible' });
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#sweep-download').click()]);
      const csv = readFileSync(await download.path());
      const args = await shownCommand(page);
      assert.ok(args.join(' ').includes(options.join(' ')), args.join(' '));
      assert.equal(args[args.indexOf('--velocity') + 1], '500:3500:237.5');
      const run = spawnSync(TABLE_PROGRAM, args);
      assert.equal(run.status, 0, run.stderr.toString());
      assert.ok(csv.equals(run.stdout), `armorpen-table ${args.join(' ')}:\n${run.stdout}\nthe page:\n${csv}`);
      const lines = run.stdout.toString().split('\n');
      const header = await page.locator('#sweep-table th').allTextContents();
      assert.equal(header.join(separator), lines[0]);
      const first = await page.locator('#sweep-table tr:nth-child(2) td').allTextContents();
      assert.equal(first.join(separator), lines[1]);
      if (decimalComma) assert.match(lines[2], /^737,5[;\t]/);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  test('a range the table program refuses is named in its words, and nothing is offered', async () => {
    // A text that is no number, and a number the program writes back.
    for (const from of ['fast', '-1250.5']) {
      const page = await openPage();
      await page.locator('#sweep-input').selectOption('velocity');
      await page.locator('#sweep-from').fill(from);
      await page.locator('#sweep-make').click();
      await page.waitForFunction(() => /Not made/.test(document.getElementById('sweep-state').textContent));
      const run = spawnSync(TABLE_PROGRAM, ['--velocity', `${from}:3500:250`]);
      assert.equal(run.status, 2);
      const reason = run.stderr.toString().trim().replace(/^armorpen-table: /, '');
      const shown = await page.locator('#sweep-state').textContent();
      assert.ok(shown.includes(reason), `${from}: "${shown}" lacks "${reason}"`);
      assert.equal(await page.locator('#sweep-download').isVisible(), false);
      await page.closeAll();
    }
  });
});

describe('by range in the browser', () => {
  // The fields of the by-range part, by the table program's option each
  // feeds.
  const RANGE_FIELDS = {
    muzzle: '#range-muzzle', scale: '#range-scale', to: '#range-to', step: '#range-step',
    side: '#range-side-thickness', inclination: '#range-inclination', horizontal: '#range-horizontal-angle',
    deck: '#range-deck-thickness',
  };

  // Fills the part, works it out and gives the three CSV downloads (side,
  // deck, immune zone) with the commands shown beside them.
  async function workOut(page, { entries, drag, source, range = {}, output = {} }) {
    if (entries) {
      for (const [i, name] of FIELD_NAMES.entries()) {
        await page.locator(`#${name}`).fill(entries[i]);
        await page.locator(`#${name}`).press('Tab');
      }
    }
    if (drag) await page.locator('#range-drag').selectOption(drag);
    if (source) await page.locator('#range-source').selectOption(source);
    for (const [key, text] of Object.entries(range)) await page.locator(RANGE_FIELDS[key]).fill(text);
    if (output.delimiter) await page.locator('#range-delimiter').selectOption(output.delimiter);
    if (output.decimalComma) await page.locator('#range-decimal-comma').check();
    await page.locator('#range-make').click();
    await page.locator('#range-download-immune').waitFor({ state: 'visible' });
    const csv = {};
    for (const name of ['side', 'deck', 'immune']) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator(`#range-download-${name}`).click()]);
      csv[name] = readFileSync(await download.path());
    }
    const commands = await page.locator('#range-commands code').allTextContents();
    const args = commands.map((text) => {
      const words = [...text.matchAll(/'([^']*)'|(\S+)/g)].map((m) => m[1] ?? m[2]);
      assert.equal(words.shift(), 'armorpen-table');
      return words;
    });
    return { csv, args: { side: args[0], deck: args[1], immune: args[2] } };
  }

  const option = (args, name) => args[args.indexOf(name) + 1];

  // Together: both unit systems, a form factor and a ballistic coefficient,
  // ranges beyond the maximum range (rows refused), a deck struck at 80
  // degrees or more, a turned and inclined side, decimal commas typed, the
  // CSV choices, and a shot with no immune zone.
  const CASES = [
    { name: 'the initial shot, G1 and a form factor, to beyond the maximum range', immune: true },
    {
      name: 'metric, G7 and a ballistic coefficient, an inclined and turned side, decimal commas typed',
      units: 'metric', entries: ['76.2', '6.8', '25', '1', '0', '700', '25'], drag: 'G7', source: 'ballistic-coefficient',
      range: { muzzle: '792,5', scale: '1100', to: '11000', step: '500', side: '40', inclination: '10', horizontal: '-20,5', deck: '12' },
      expect: { '--muzzle-velocity': '792.5', '--ballistic-coefficient': '1100', '--horizontal-angle': '-20.5' },
    },
    {
      name: 'G5 and a form factor, semicolons and decimal commas in the files',
      drag: 'G5', range: { scale: '0,8', to: '14000', step: '1000' }, output: { delimiter: ';', decimalComma: true },
      expect: { '--form-factor': '0.8', '--drag': 'G5' },
    },
    {
      name: 'G2 and a form factor of 0.7 to 16000 yards',
      drag: 'G2', range: { scale: '0.7', to: '16000', step: '2000' },
    },
    {
      name: 'a transonic 3-inch shot, G2 and a form factor of 0.7, every 50 yards to 12000',
      drag: 'G2', range: { muzzle: '1250', scale: '0.7', to: '12000', step: '50' },
    },
    { name: 'thin plates: no immune zone', range: { side: '0.1', deck: '0.1' }, immune: false },
  ];

  for (const { name, units = 'imperial', immune, expect = {}, ...settings } of CASES) {
    test(`${name}: the files and the immune zone are armorpen-table's`, async () => {
      const page = await openPage({ query: units === 'metric' ? '?units=metric' : '' });
      const { csv, args } = await workOut(page, settings);
      for (const [plate, command] of Object.entries(args)) {
        for (const [key, value] of Object.entries(expect)) {
          // A deck is horizontal: it takes no side's angles.
          if (plate === 'deck' && ['--inclination', '--horizontal-angle'].includes(key)) continue;
          assert.equal(option(command, key), value, `${plate}: ${key}`);
        }
        assert.equal(command.includes('--units'), units === 'metric', plate);
        const run = spawnSync(TABLE_PROGRAM, command);
        // 3: every row refused (a deck struck at 80 degrees or more throughout).
        assert.ok(run.status === 0 || run.status === 3, `armorpen-table ${command.join(' ')}: ${run.stderr}`);
        assert.ok(csv[plate].equals(run.stdout), `armorpen-table ${command.join(' ')}:\n${run.stdout}\nthe page:\n${csv[plate]}`);
      }
      assert.equal(option(args.side, '--plate'), 'side');
      assert.equal(option(args.deck, '--plate'), 'deck');

      // The immune zone stated is the program's, and so is the band drawn.
      const plain = args.immune.filter((arg, i) => !['--delimiter', '--decimal-comma'].includes(arg) &&
        args.immune[i - 1] !== '--delimiter');
      const [header, row] = spawnSync(TABLE_PROGRAM, plain).stdout.toString().trim().split('\n').map((line) => line.split(','));
      const zone = Object.fromEntries(header.map((column, i) => [column.replace(/_m$/, ''), row[i]]));
      const text = await page.locator('#range-immune').textContent();
      const band = page.locator('#chart-range-thickness [data-band]');
      if (immune !== undefined) assert.equal(zone.immune, String(immune));
      if (zone.immune === 'true') {
        const unit = units === 'metric' ? 'metres' : 'yards';
        assert.ok(text.startsWith(`Immune zone: ${zone.immune_from} to ${zone.immune_to} ${unit}`), text);
        assert.deepEqual([await band.getAttribute('data-from'), await band.getAttribute('data-to')],
          [zone.immune_from, zone.immune_to]);
      } else {
        assert.ok(text.startsWith('Immune zone: none'), text);
        assert.equal(await band.count(), 0);
      }
      if (zone.deck_outside_model) assert.match(text, /deck is struck at 80 degrees or more/);

      // Each line has a gap where the program refused rows, and the page
      // names the refusals.
      const plainSide = args.side.filter((arg, i) => !['--delimiter', '--decimal-comma'].includes(arg) &&
        args.side[i - 1] !== '--delimiter');
      const [sideHeader, ...rows] = spawnSync(TABLE_PROGRAM, plainSide).stdout.toString().trim().split('\n');
      // solved_thickness (or solved_thickness_mm) is the first column, before any quoted text.
      assert.match(sideHeader, /^solved_thickness/);
      const pieces = rows.map((line) => line.split(',')[0] !== '').join('').split('false').filter(Boolean).length;
      assert.equal(await page.locator('#chart-range-thickness [data-series="side"] [data-points]').count(), pieces);
      const gaps = await page.locator('#range-gaps').textContent();
      const beyond = rows.find((line) => /beyond the maximum range/.test(line));
      if (beyond) assert.ok(gaps.includes(beyond.slice(beyond.indexOf('range beyond'))), gaps);
      assert.deepEqual(page.errors, []);
      await page.closeAll();
    });
  }

  test('figures worked out for a shot since changed say so until worked out again', async () => {
    const page = await openPage();
    await workOut(page, {});
    const status = page.locator('#range-state');
    assert.doesNotMatch(await status.textContent(), /entered before/);
    await page.locator('#diameter').fill('4');
    await page.locator('#diameter').press('Tab');
    assert.match(await status.textContent(), /entered before/);
    const { args } = await workOut(page, {});
    assert.equal(option(args.side, '--diameter'), '4');
    assert.doesNotMatch(await status.textContent(), /entered before/);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

  test('options the table program refuses are named in its words, and nothing is offered', async () => {
    const page = await openPage();
    await page.locator('#range-muzzle').fill('fast');
    await page.locator('#range-make').click();
    await page.waitForFunction(() => /Not made/.test(document.getElementById('range-state').textContent));
    const run = spawnSync(TABLE_PROGRAM, ['--muzzle-velocity', 'fast', '--range', '0:100:50', '--form-factor', '1']);
    assert.equal(run.status, 2);
    const reason = run.stderr.toString().trim().replace(/^armorpen-table: /, '');
    const shown = await page.locator('#range-state').textContent();
    assert.ok(shown.includes(reason), `"${shown}" lacks "${reason}"`);
    assert.equal(await page.locator('#range-download-side').isVisible(), false);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
});
