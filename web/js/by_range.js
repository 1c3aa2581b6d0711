// The shot by range: the striking velocity and the thickest side and deck
// completely penetrated from the muzzle to a range, and the immune zone of
// a side and a deck. Every figure is the table program's own (its code
// compiled to wasm, as for the swept table): one thickness solve by range
// for each plate and one immune-zone run, read from the CSV they write,
// which the page also offers for download as the program writes it.

import { FIELDS } from './fields.js';
import { drawLineChart, runsOf } from './line_chart.js';
import { fillTable } from './table_element.js';
import { withDecimalPoint } from './entry_text.js';
import { UNIT_SYSTEMS, unitWords } from './units.js';
import { commandText, csvRecords, outputArguments, MAX_ROWS } from './sweep_table.js';

// The shot's inputs taken from the page's entries; the thickness, the
// obliquity and the striking velocity come from the range and the plates.
const SHOT_INPUTS = ['diameter', 'weight', 'quality', 'elongation'];

// The values the part starts from, in each unit system: a 3-inch gun's
// muzzle velocity, its shot's drag, ranges to beyond its maximum range,
// and a side and a deck it can be kept out by.
const DEFAULTS = {
  imperial: {
    muzzle: '2600', formFactor: '1', coefficient: '1.667', to: '13000', step: '250',
    sideThickness: '2', inclination: '0', horizontalAngle: '0', deckThickness: '0.6',
  },
  metric: {
    muzzle: '792.5', formFactor: '1', coefficient: '1172', to: '12000', step: '250',
    sideThickness: '50', inclination: '0', horizontalAngle: '0', deckThickness: '15',
  },
};
// The units of ranges and ballistic coefficients, as the table program
// takes them; velocities and thicknesses in the library's unit words.
const RANGE_UNIT = { imperial: 'yards', metric: 'metres' };
const COEFFICIENT_UNIT = { imperial: 'lb/in²', metric: 'kg/m²' };
const VELOCITY_UNIT = Object.fromEntries(UNIT_SYSTEMS.map((units) => [units, unitWords('velocity', units)[1]]));
const LENGTH_UNIT = Object.fromEntries(UNIT_SYSTEMS.map((units) => [units, unitWords('length', units)[1]]));

const point = (text) => withDecimalPoint(text.trim());

// The options of armorpen-table shared by the three runs: the shot of the
// entries `texts` in `units`, and `trajectory` = { muzzle, drag, source
// ('form-factor' or 'ballistic-coefficient'), scale } as typed.
function shotArguments(units, texts, trajectory) {
  const args = FIELDS.filter((field) => SHOT_INPUTS.includes(field.name))
    .flatMap((field) => [`--${field.name}`, point(texts[field.name])]);
  if (units === 'metric') args.push('--units', 'metric');
  args.push('--muzzle-velocity', point(trajectory.muzzle), '--drag', trajectory.drag,
    `--${trajectory.source}`, point(trajectory.scale));
  return args;
}

// The options of the three runs for the settings `s` = { units, texts,
// trajectory, to, step, side: { thickness, inclination, horizontalAngle },
// deck: { thickness } } and the CSV `output` choices:
//   { side, deck, immune }
// side and deck are thickness solves by range from 0 to `to` by `step`.
export function byRangeArguments(s, output = {}) {
  const shot = shotArguments(s.units, s.texts, s.trajectory);
  const range = ['--range', `0:${point(s.to)}:${point(s.step)}`];
  const sidePlate = ['--inclination', point(s.side.inclination), '--horizontal-angle', point(s.side.horizontalAngle)];
  const out = outputArguments(output);
  return {
    side: [...shot, ...range, '--plate', 'side', ...sidePlate, '--solve', 'thickness', '--max-rows', String(MAX_ROWS), ...out],
    deck: [...shot, ...range, '--plate', 'deck', '--solve', 'thickness', '--max-rows', String(MAX_ROWS), ...out],
    immune: [...shot, '--immune-zone', '--side-thickness', point(s.side.thickness), ...sidePlate,
      '--deck-thickness', point(s.deck.thickness), ...out],
  };
}

// A column of a header by its base name, in either unit system's name.
function columnOf(header, base) {
  const index = header.findIndex((name) => name === base || name.startsWith(`${base}_`) &&
    /^(_mm|_m_s|_m|_kg)$/.test(name.slice(base.length)));
  return index;
}

// The rows of a thickness solve by range: [{ range, velocity, obliquity,
// thickness, rejected }], numbers as the program wrote them (null where
// the row has none).
export function rangeRows(csv) {
  const [header, ...rows] = csvRecords(csv);
  const at = Object.fromEntries(['range', 'velocity', 'obliquity', 'solved_thickness', 'rejected']
    .map((name) => [name, columnOf(header, name)]));
  const number = (row, name) => (row[at[name]] === '' || row[at[name]] === undefined ? null : Number(row[at[name]]));
  return rows.map((row) => ({
    range: Number(row[at.range]),
    velocity: number(row, 'velocity'),
    obliquity: number(row, 'obliquity'),
    thickness: number(row, 'solved_thickness'),
    texts: { velocity: row[at.velocity], obliquity: row[at.obliquity], thickness: row[at.solved_thickness] },
    rejected: row[at.rejected] || '',
  }));
}

// The immune zone of an --immune-zone run: { immune, from, to,
// sidePenetratedTo, deckPenetratedFrom, deckOutside, sideOutside,
// rejected }, as the program wrote them.
export function immuneZone(csv) {
  const [header, row] = csvRecords(csv);
  const field = (base) => row[columnOf(header, base)] ?? '';
  return {
    immune: field('immune') === 'true',
    from: field('immune_from'),
    to: field('immune_to'),
    sidePenetratedTo: field('side_penetrated_to'),
    deckPenetratedFrom: field('deck_penetrated_from'),
    maximumRange: field('maximum_range'),
    sideOutside: field('side_outside_model'),
    deckOutside: field('deck_outside_model'),
    rejected: field('rejected'),
  };
}

// The immune zone in words.
export function immuneText(zone, units) {
  const unit = RANGE_UNIT[units];
  if (zone.rejected) return `Immune zone: not found: ${zone.rejected}.`;
  const side = zone.sidePenetratedTo === '' ? 'the side is never completely penetrated'
    : `the side is completely penetrated to ${zone.sidePenetratedTo} ${unit}`;
  const deck = zone.deckPenetratedFrom === '' ? `the deck is never completely penetrated up to the maximum range of ${zone.maximumRange} ${unit}`
    : `the deck from ${zone.deckPenetratedFrom} ${unit}`;
  // Ranges where a plate is struck at 80 degrees or more count as not
  // penetrated: the model says nothing there, and the text says so.
  const outside = [['side', zone.sideOutside], ['deck', zone.deckOutside]].filter(([, runs]) => runs)
    .map(([plate, runs]) => ` The ${plate} is struck at 80 degrees or more, outside the model, at ${
      runs.split(' ').map((run) => run.replace('-', ' to ')).join(', ')} ${unit}, which count as not penetrated.`).join('');
  if (!zone.immune) return `Immune zone: none: ${side}, ${deck}.${outside}`;
  return `Immune zone: ${zone.from} to ${zone.to} ${unit}: ${side}, ${deck}.${outside}`;
}

// The gaps of a plate's rows: runs of rows with no figure, each with the
// program's reason for its first row ("range beyond the maximum range of
// 12070 yards"; an obliquity of 80 degrees or more is outside the model).
export function gapRuns(rows) {
  const runs = [];
  for (const row of rows) {
    const kind = !row.rejected ? '' : /beyond/.test(row.rejected) ? 'beyond'
      : /outside the model/.test(row.rejected) ? 'obliquity' : row.rejected;
    const last = runs[runs.length - 1];
    if (kind && last && last.kind === kind && last.open) {
      last.to = row.range;
    } else if (kind) {
      runs.push({ kind, from: row.range, to: row.range, reason: row.rejected, open: true });
    }
    if (!kind && last) last.open = false;
  }
  return runs.map(({ kind, from, to, reason }) => ({ kind, from, to, reason }));
}

function gapText(plate, runs, units) {
  const unit = RANGE_UNIT[units];
  return runs.map(({ kind, from, to, reason }) => {
    const where = from === to ? `at ${from} ${unit}` : `from ${from} to ${to} ${unit}`;
    const why = kind === 'beyond' ? reason : kind === 'obliquity' ? 'struck at 80 degrees or more, outside the model' : reason;
    return `the ${plate} has no figure ${where} (${why})`;
  });
}

// `settings()` gives the entries the part starts from: { units, texts } of
// the last accepted entries; `loadTableProgram()` the table module.
export function createByRange(settings, loadTableProgram) {
  const byId = (id) => document.getElementById(id);
  const form = byId('by-range');
  const boxes = {
    muzzle: byId('range-muzzle'), formFactor: byId('range-scale'), to: byId('range-to'), step: byId('range-step'),
    sideThickness: byId('range-side-thickness'), inclination: byId('range-inclination'),
    horizontalAngle: byId('range-horizontal-angle'), deckThickness: byId('range-deck-thickness'),
  };
  const drag = byId('range-drag');
  const source = byId('range-source');
  const delimiter = byId('range-delimiter');
  const decimalComma = byId('range-decimal-comma');
  const status = byId('range-state');
  const immune = byId('range-immune');
  const gaps = byId('range-gaps');
  const commands = byId('range-commands');
  const downloads = ['side', 'deck', 'immune'].map((name) => [name, byId(`range-download-${name}`)]);
  const velocityChart = byId('chart-range-velocity');
  const thicknessChart = byId('chart-range-thickness');
  const figures = byId('data-range');
  let units = null;
  let program = null;
  const urls = [];
  let last = null;
  let madeStatus = '';

  function showUnits() {
    const d = DEFAULTS[units];
    for (const [key, box] of Object.entries(boxes)) box.value = key === 'formFactor' ? (source.value === 'form-factor' ? d.formFactor : d.coefficient) : d[key];
    for (const id of ['range-to-unit', 'range-step-unit']) byId(id).textContent = RANGE_UNIT[units];
    byId('range-muzzle-unit').textContent = VELOCITY_UNIT[units];
    for (const id of ['range-side-thickness-unit', 'range-deck-thickness-unit']) byId(id).textContent = LENGTH_UNIT[units];
    showScaleUnit();
  }

  // The scale's field is named after the choice, with the coefficient's unit.
  function showScaleUnit() {
    byId('range-scale-label').textContent = source.selectedOptions[0].textContent;
    byId('range-scale-unit').textContent = source.value === 'form-factor' ? '' : COEFFICIENT_UNIT[units];
  }

  function setUnits(newUnits) {
    if (newUnits === units) return;
    units = newUnits;
    showUnits();
  }

  function typedSettings() {
    const { units: entryUnits, texts } = settings();
    return {
      units: entryUnits,
      texts,
      trajectory: { muzzle: boxes.muzzle.value, drag: drag.value, source: source.value, scale: boxes.formFactor.value },
      to: boxes.to.value,
      step: boxes.step.value,
      side: { thickness: boxes.sideThickness.value, inclination: boxes.inclination.value, horizontalAngle: boxes.horizontalAngle.value },
      deck: { thickness: boxes.deckThickness.value },
    };
  }

  function clearDownloads() {
    while (urls.length) URL.revokeObjectURL(urls.pop());
    for (const [, link] of downloads) link.hidden = true;
  }

  function draw(result) {
    const { s, side, deck, zone } = result;
    const rangeUnit = RANGE_UNIT[s.units];
    const lengthUnit = LENGTH_UNIT[s.units];
    const velocityUnit = VELOCITY_UNIT[s.units];
    const xRange = [0, Math.max(...side.map((row) => row.range), 1)];
    const velocityPoints = side.map((row) => [row.range, row.velocity]);
    drawLineChart(velocityChart, {
      title: `Striking velocity (${velocityUnit}) against range (${rangeUnit})`,
      xLabel: `Range (${rangeUnit})`,
      yLabel: `Velocity (${velocityUnit})`,
      xRange,
      series: [{ name: 'velocity', runs: runsOf(velocityPoints) }],
    });
    const band = zone.immune ? [{ from: Number(zone.from), to: Number(zone.to), label: 'Immune zone' }] : [];
    drawLineChart(thicknessChart, {
      title: `Thickest side and deck completely penetrated (${lengthUnit}) against range (${rangeUnit}), ${
        zone.immune ? `immune zone ${zone.from} to ${zone.to} ${rangeUnit}` : 'no immune zone'}`,
      xLabel: `Range (${rangeUnit})`,
      yLabel: `Thickest plate (${lengthUnit})`,
      xRange,
      series: [
        { name: 'side', runs: runsOf(side.map((row) => [row.range, row.thickness])) },
        { name: 'deck', runs: runsOf(deck.map((row) => [row.range, row.thickness])) },
      ],
      levels: [
        { y: Number(point(s.side.thickness)), label: `The side, ${point(s.side.thickness)} ${lengthUnit}` },
        { y: Number(point(s.deck.thickness)), label: `The deck, ${point(s.deck.thickness)} ${lengthUnit}` },
      ],
      bands: band,
    });
    velocityChart.dataset.drawn = 'true';
    thicknessChart.dataset.drawn = 'true';
    const none = (text) => (text === '' || text === undefined ? '-' : text);
    fillTable(figures, [`Range (${rangeUnit})`, `Striking velocity (${velocityUnit})`, 'Side obliquity (degrees)',
      `Thickest side (${lengthUnit})`, 'Deck obliquity (degrees)', `Thickest deck (${lengthUnit})`],
    side.map((row, i) => [String(row.range), none(row.texts.velocity), none(row.texts.obliquity),
      none(row.texts.thickness), none(deck[i]?.texts.obliquity), none(deck[i]?.texts.thickness)]));
  }

  async function make() {
    const s = typedSettings();
    status.textContent = 'Working out the ranges…';
    clearDownloads();
    program ??= await loadTableProgram();
    // The runs hold the page until they end: the words above are painted first.
    await new Promise((resolve) => { requestAnimationFrame(() => setTimeout(resolve, 0)); });
    const plain = byRangeArguments(s);
    const runs = Object.fromEntries(Object.entries(plain).map(([name, args]) => [name, program.runTable(args)]));
    const refused = Object.values(runs).find((run) => run.status !== 0 && run.status !== 3);
    if (refused) {
      // Refused options: the program's own words, and no figures.
      status.textContent = refused.err.trim().replace(/^armorpen-table: /, 'Not made: ');
      commands.replaceChildren();
      last = null;
      for (const chart of [velocityChart, thicknessChart]) {
        chart.replaceChildren();
        delete chart.dataset.drawn;
      }
      figures.replaceChildren();
      immune.textContent = 'Immune zone: not worked out.';
      for (const key of ['immune', 'from', 'to']) delete immune.dataset[key];
      gaps.textContent = '\u200b';
      delete form.dataset.madeFor;
      return;
    }
    const side = rangeRows(runs.side.out);
    const deck = rangeRows(runs.deck.out);
    const zone = immuneZone(runs.immune.out);
    last = { s, side, deck, zone };
    draw(last);
    immune.textContent = immuneText(zone, s.units);
    immune.dataset.immune = String(zone.immune);
    immune.dataset.from = zone.from;
    immune.dataset.to = zone.to;
    const gapLines = [...gapText('side', gapRuns(side), s.units), ...gapText('deck', gapRuns(deck), s.units)];
    gaps.textContent = gapLines.length
      ? `Gaps in the lines: ${gapLines.join('; ')}.`
      : 'Every range has its figures.';
    // The downloads: the same runs, with the CSV choices.
    const output = { delimiter: delimiter.value, decimalComma: decimalComma.checked };
    const chosen = byRangeArguments(s, output);
    const plainOutput = output.delimiter === ',' && !output.decimalComma;
    const texts = plainOutput ? runs : Object.fromEntries(Object.entries(chosen).map(([name, args]) => [name, program.runTable(args)]));
    commands.replaceChildren(...Object.values(chosen).map((args) => {
      const code = document.createElement('code');
      code.textContent = commandText(args);
      const line = document.createElement('p');
      line.append(code);
      return line;
    }));
    for (const [name, link] of downloads) {
      const url = URL.createObjectURL(new Blob([texts[name].out], { type: 'text/csv' }));
      urls.push(url);
      link.href = url;
      link.hidden = false;
    }
    const refusedRows = side.filter((row) => row.rejected).length + deck.filter((row) => row.rejected).length;
    madeStatus = `${side.length} ranges from 0 to ${side[side.length - 1]?.range ?? 0} ${RANGE_UNIT[s.units]}${
      refusedRows ? `, ${refusedRows} rows without a figure` : ''}.`;
    status.textContent = madeStatus;
    form.dataset.madeFor = JSON.stringify(plain);
  }

  source.addEventListener('change', () => {
    boxes.formFactor.value = DEFAULTS[units][source.value === 'form-factor' ? 'formFactor' : 'coefficient'];
    showScaleUnit();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    make().catch((error) => { status.textContent = `The ranges could not be worked out: ${error.message}`; });
  });
  // The entries above changed: figures worked out for others say so.
  function entriesChanged() {
    if (!last) return;
    const { units: entryUnits, texts } = settings();
    const same = entryUnits === last.s.units && SHOT_INPUTS.every((name) => texts[name] === last.s.texts[name]);
    status.textContent = same ? madeStatus
      : `${madeStatus} These are the figures of the shot entered before; work out the ranges again for the entries above.`;
  }

  return {
    setUnits,
    entriesChanged,
    // A chart is drawn at its box's size: a new width draws it anew.
    redraw() { if (last) draw(last); },
    charts: [velocityChart, thicknessChart],
  };
}
