// The table below the charts: one input swept over a range at the values
// of the others, made by the table program's own code compiled to wasm
// (armorpen-table.mjs, loaded the first time a table is made), shown in
// part and offered whole as the CSV file that armorpen-table writes for
// the same options.

import { model } from './model.js';
import { FIELDS, fieldUnit } from './fields.js';
import { fillTable } from './table_element.js';
import { withDecimalPoint } from './entry_text.js';

// The most rows of one table, and of them the rows shown on the page.
export const MAX_ROWS = 10000;
const SHOWN_ROWS = 100;

// A range to start from for each input, in each unit system.
const DEFAULT_RANGES = {
  imperial: {
    diameter: ['1', '10', '1'], weight: ['5', '50', '5'], thickness: ['0.5', '6', '0.5'],
    quality: ['0.8', '1.2', '0.05'], obliquity: ['0', '80', '5'], velocity: ['500', '3500', '250'],
    elongation: ['10', '30', '5'],
  },
  metric: {
    diameter: ['25', '250', '25'], weight: ['2', '20', '2'], thickness: ['10', '150', '10'],
    quality: ['0.8', '1.2', '0.05'], obliquity: ['0', '80', '5'], velocity: ['150', '1050', '75'],
    elongation: ['10', '30', '5'],
  },
};

// The options of armorpen-table for the sweep of `swept` from..to by step,
// the other inputs as the texts `texts` in `units` (a decimal comma read as
// the page reads it), and the output's `columns` (a --columns list, empty
// for all), `delimiter` (',', ';' or 'tab') and `decimalComma`.
export function tableArguments(units, texts, swept, range, output = {}) {
  const [from, to, step] = range.map((text) => withDecimalPoint(text.trim()));
  const args = FIELDS.flatMap((field) => (field.name === swept
    ? [`--${field.name}`, `${from}:${to}:${step}`]
    : [`--${field.name}`, withDecimalPoint(texts[field.name].trim())]));
  if (units === 'metric') args.push('--units', 'metric');
  args.push('--max-rows', String(MAX_ROWS));
  args.push(...outputArguments(output));
  return args;
}

// The options of armorpen-table for the output choices: `columns` (a
// --columns list, empty for all), `delimiter` (',', ';' or 'tab') and
// `decimalComma`.
export function outputArguments({ columns = '', delimiter = ',', decimalComma = false } = {}) {
  const args = [];
  if (columns) args.push('--columns', columns);
  if (delimiter !== ',') args.push('--delimiter', delimiter);
  if (decimalComma) args.push('--decimal-comma');
  return args;
}

// The command line of armorpen-table with `args`, as a shell takes it.
export function commandText(args) {
  return `armorpen-table ${args.map((a) => (/^[\w.:+-]+$/.test(a) ? a : `'${a}'`)).join(' ')}`;
}

// The figures that answer first: whether the shot goes through, what is
// left of it, and the limit; the others follow in the table's order.
const ANSWER = ['complete', 'remaining_velocity', 'exit_angle', 'nbl'];
const METRIC_SUFFIXES = Object.values(model.units()).map((unit) => unit.metricColumnSuffix).filter(Boolean);

// The answer first: the input that varies, then the figures (those of
// ANSWER before the rest, the rejected column last), then the inputs that
// stay, from a table's header.
export function answerFirstColumns(header, swept) {
  const inputs = header.slice(0, FIELDS.length);
  const sweptIndex = FIELDS.findIndex((field) => field.name === swept);
  const figures = header.slice(FIELDS.length);
  const named = (base) => (name) => name === base || METRIC_SUFFIXES.some((suffix) => name === base + suffix);
  const answer = ANSWER.map((base) => figures.find(named(base))).filter(Boolean);
  return [inputs[sweptIndex], ...answer, ...figures.filter((name) => !answer.includes(name)),
    ...inputs.filter((_, i) => i !== sweptIndex)].join(',');
}

// The records of a CSV text (fields quoted only where they must be),
// separated by `separator`.
export function csvRecords(text, separator = ',') {
  const records = [];
  let record = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === separator) {
      record.push(field);
      field = '';
    } else if (c === '\n') {
      record.push(field);
      records.push(record);
      record = [];
      field = '';
    } else if (c !== '\r') {
      field += c;
    }
  }
  if (field !== '' || record.length > 0) records.push([...record, field]);
  return records;
}

// `settings()` gives the calculation the table starts from: { units,
// texts } of the last accepted entries; `loadTableProgram()` the table
// module.
export function createSweepTable(settings, loadTableProgram) {
  const form = document.getElementById('sweep');
  const input = document.getElementById('sweep-input');
  const range = ['from', 'to', 'step'].map((part) => document.getElementById(`sweep-${part}`));
  const status = document.getElementById('sweep-state');
  const command = document.getElementById('sweep-command');
  const table = document.getElementById('sweep-table');
  const tableBox = document.getElementById('sweep-table-box');
  const download = document.getElementById('sweep-download');
  const columns = document.getElementById('sweep-columns');
  const delimiter = document.getElementById('sweep-delimiter');
  const decimalComma = document.getElementById('sweep-decimal-comma');
  let units = null;
  let downloadUrl = null;
  let program = null;

  // The range of the input chosen, in the units the entries are typed in.
  function showRange() {
    const field = FIELDS.find((f) => f.name === input.value);
    const unit = fieldUnit(field, units);
    for (const [i, box] of range.entries()) {
      box.value = DEFAULT_RANGES[units][field.name][i];
      document.getElementById(`${box.id}-unit`).textContent = unit === 'dimensionless' ? '' : unit;
    }
  }

  // Follows the page's units: the ranges start again in the new units.
  function setUnits(newUnits) {
    if (newUnits === units) return;
    // Column names carry metric units: a choice made in the other units
    // would name no column.
    if (units !== null) columns.value = '';
    units = newUnits;
    showRange();
  }

  async function make() {
    const { units: tableUnits, texts } = settings();
    const rangeTexts = range.map((box) => box.value);
    status.textContent = 'Making the table…';
    program ??= await loadTableProgram();
    // Without a choice of columns the answer comes first: the order is
    // made from the header of the table with every column.
    let chosen = columns.value.trim();
    if (!chosen) {
      const whole = program.runTable(tableArguments(tableUnits, texts, input.value, rangeTexts));
      if (whole.status === 0 || whole.status === 3) chosen = answerFirstColumns(csvRecords(whole.out)[0], input.value);
    }
    const output = { columns: chosen, delimiter: delimiter.value, decimalComma: decimalComma.checked };
    const args = tableArguments(tableUnits, texts, input.value, rangeTexts, output);
    const { status: exitStatus, out, err } = program.runTable(args);
    command.textContent = commandText(args);
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    if (exitStatus !== 0 && exitStatus !== 3) {
      // Refused options: the program's own words, and no table.
      status.textContent = err.trim().replace(/^armorpen-table: /, 'Not made: ');
      table.replaceChildren();
      tableBox.hidden = true;
      download.hidden = true;
      return;
    }
    const separator = { ',': ',', ';': ';', tab: '\t' }[delimiter.value];
    // A decimal comma with commas chosen: the program separates by semicolons.
    const records = csvRecords(out, decimalComma.checked && separator === ',' ? ';' : separator);
    const rows = records.length - 1;
    fillTable(table, records[0], records.slice(1, 1 + SHOWN_ROWS));
    tableBox.hidden = false;
    const shown = rows > SHOWN_ROWS ? `the first ${SHOWN_ROWS} of ${rows} rows (the download holds all of them)` : `${rows} ${rows === 1 ? 'row' : 'rows'}`;
    status.textContent = `The table: ${shown}.${err ? ` ${err.trim().replace(/^armorpen-table: /, '')}.` : ''}`;
    downloadUrl = URL.createObjectURL(new Blob([out], { type: 'text/csv' }));
    download.href = downloadUrl;
    download.hidden = false;
  }

  input.addEventListener('change', showRange);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    make().catch((error) => { status.textContent = `The table could not be made: ${error.message}`; });
  });
  return { setUnits };
}
