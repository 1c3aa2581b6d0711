// The page: the seven entries, the results screen of the last accepted
// inputs, the charts, the URL state and the print list (main.js starts it
// once the page has been painted).

import { model } from './model.js';
import { FIELDS, fieldLimitNote, fieldUnit } from './fields.js';
import { toDisplayUnits, toModelUnits } from './units.js';
import { lineElement, lineText } from './report_lines.js';
import { queryFromState, stateFromQuery } from './url_state.js';
import { createPrintList } from './print_list.js';
import { paperOfLocale } from './print_layout.js';
import { createUnitLimits } from './unit_limits.js';
import { drawObliquityChart, drawThicknessChart } from './charts.js';
import { summaryTexts } from './summary.js';
import { thicknessLimitLines } from './thickness_limits.js';
import { createSweepTable } from './sweep_table.js';
import { createByRange } from './by_range.js';
import { withDecimalPoint } from './entry_text.js';

const CHART_DELAY_MS = 120;

const format = (value) => model.formatFigure(value);
const unitLimits = createUnitLimits(model, format);

const state = {
  units: 'imperial',
  // The last accepted calculation: { typed, inputs, results } in model units.
  accepted: null,
  // The typed values of the last computation, in model units.
  typed: null,
};

// --- Entries --------------------------------------------------------------

function initialText(field, units) {
  return format(toDisplayUnits(Number(field.initial), field.quantity, units));
}

// The fields themselves are in the page's HTML, written by the build from
// the same table, so that they stand before the model arrives.

function fieldInput(name) {
  return document.getElementById(name);
}

function entryTexts() {
  return Object.fromEntries(FIELDS.map((f) => [f.name, fieldInput(f.name).value]));
}

function showUnits() {
  for (const field of FIELDS) {
    document.getElementById(`${field.name}-unit`).textContent = `(${fieldUnit(field, state.units)})`;
    document.getElementById(`${field.name}-limits`).textContent = fieldLimitNote(field, state.units);
  }
  for (const radio of document.querySelectorAll('input[name="units"]')) {
    radio.checked = radio.value === state.units;
  }
}

function setEntries({ units, texts }) {
  state.units = units;
  sweepTable.setUnits(units);
  byRange.setUnits(units);
  for (const field of FIELDS) fieldInput(field.name).value = texts[field.name];
  showUnits();
}

// Marks each rejected entry with the library's reason (stated in the units
// typed in), and clears the rest.
function showProblems(problems) {
  const byField = new Map(problems.map((p) => [p.field, p.reason]));
  for (const field of FIELDS) {
    const reason = byField.get(field.name);
    const input = fieldInput(field.name);
    const message = document.getElementById(`${field.name}-problem`);
    input.setAttribute('aria-invalid', reason ? 'true' : 'false');
    message.textContent = reason
      ? `Not accepted: ${field.label.toLowerCase()} ${reason}.`
      : '';
  }
}

// The thickness limits for the diameter entered, as the dialogue shows
// them before its thickness question (in millimetres in metric units).
function showThicknessLimits(diameter) {
  const note = document.getElementById('thickness-limit-lines');
  const lines = thicknessLimitLines(model, diameter, state.units);
  note.replaceChildren(...lines.flatMap((line, i) => (i === 0 ? [line] : [document.createElement('br'), line])));
}

// --- Results --------------------------------------------------------------

// Sets an element's text only when it changes: text put back as it was
// would be painted anew (and, at load, make the page's first figures count
// as late as the script).
function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

function renderResults() {
  const { inputs } = state.accepted;
  const lines = model.screenLines(inputs, state.units);
  const screen = document.getElementById('screen');
  const text = lines.map(lineText).join('\n');
  // The page comes with the initial values' screen in its HTML.
  if (screen.dataset.text !== text || screen.childElementCount !== lines.length) {
    screen.replaceChildren(...lines.map(lineElement));
    screen.dataset.text = text;
  }
  // The answer in words, from the same figures in the same units.
  const results = model.checkAndEvaluate(inputs, state.units).results;
  const summary = summaryTexts(results, state.units, format);
  setText(document.getElementById('verdict'), summary.verdict);
  for (const key of ['nbl', 'velocity', 'remaining', 'exit', 'mode']) {
    setText(document.getElementById(`summary-${key}`), summary[key]);
  }
  const compact = document.getElementById('compact-summary');
  const [first, , second] = compact.childNodes;
  if (compact.childNodes.length !== 3 || first.textContent !== summary.compact[0] ||
      second.textContent !== summary.compact[1]) {
    compact.replaceChildren(summary.compact[0], document.createElement('br'), summary.compact[1]);
  }
  for (const [name, value] of [['mode', results.mode], ['complete', String(results.complete)]]) {
    const data = document.querySelector(`[data-field="${name}"]`);
    data.value = value;
    setText(data, value);
  }
}

// The entries of the last accepted calculation, named as the fields are.
function acceptedInputsText() {
  const { texts, units } = state.accepted;
  return FIELDS.map((field) => {
    const unit = fieldUnit(field, units);
    return `${field.label.toLowerCase()} ${texts[field.name].trim()}${unit ? ` ${unit}` : ''}`;
  }).join(', ');
}

// Marks the results as those of the last accepted entries while an entry
// is refused, naming those entries.
function showState(accepted) {
  const status = document.getElementById('results-state');
  const stale = !accepted && state.accepted !== null;
  document.getElementById('results').classList.toggle('stale', stale);
  document.getElementById('compact-summary').classList.toggle('stale', stale);
  status.textContent = stale
    ? `Some entries are not accepted: the results below are those of the last accepted inputs, ${acceptedInputsText()}.`
    : '';
}

function compute() {
  const texts = entryTexts();
  const typed = {};
  for (const field of FIELDS) {
    const entered = model.readEntry(withDecimalPoint(texts[field.name]));
    typed[field.name] = toModelUnits(entered, field.quantity, state.units);
  }
  state.typed = typed;
  const outcome = model.checkAndEvaluate(typed, state.units);
  showProblems(outcome.problems);
  showThicknessLimits(typed.diameter);
  if (outcome.accepted) {
    // The result sheets are printed in the model's units.
    const results = state.units === 'imperial' ? outcome.results
      : model.checkAndEvaluate(typed, 'imperial').results;
    state.accepted = { typed, inputs: outcome.inputs, results, texts, units: state.units };
  }
  // A link whose entries are not accepted has no accepted calculation yet:
  // loadFromLocation then computes the initial values first.
  if (state.accepted) {
    renderResults();
    scheduleCharts();
    byRange.entriesChanged();
  }
  showState(outcome.accepted);
  return outcome.accepted;
}

// --- Charts ---------------------------------------------------------------

let chartTimer = 0;
let thicknessChartStale = true;

function chartKey() {
  return acceptedQuery();
}

function drawCharts() {
  const { inputs, results } = state.accepted;
  const key = chartKey();
  const obliquitySvg = document.getElementById('chart-obliquity');
  const { note } = drawObliquityChart(obliquitySvg, document.getElementById('data-obliquity'), model, inputs,
    results, state.units);
  document.getElementById('obliquity-note').textContent = note || '\u200b';
  obliquitySvg.dataset.drawnFor = key;
  thicknessChartStale = true;
  if (!document.getElementById('panel-thickness').hidden) drawThicknessIfStale();
}

function drawThicknessIfStale() {
  if (!thicknessChartStale) return;
  const { inputs, results } = state.accepted;
  const svg = document.getElementById('chart-thickness');
  const step = drawThicknessChart(svg, document.getElementById('data-thickness'), model, inputs, results, state.units);
  svg.dataset.drawnFor = chartKey();
  svg.dataset.step = String(step);
  document.getElementById('thickness-note').textContent = step === 1
    ? 'Plates are scanned in whole thousandths of an inch, as the table program solves them.'
    : `Plates are scanned in steps of ${format(step)} thousandths of an inch for this diameter.`;
  thicknessChartStale = false;
}

function scheduleCharts() {
  clearTimeout(chartTimer);
  chartTimer = setTimeout(drawCharts, CHART_DELAY_MS);
}

// Calls `redraw` when one of `boxes` takes a new width (not when it is
// first measured, nor when it is hidden).
function onNewWidth(boxes, redraw) {
  const widths = new Map();
  const observer = new ResizeObserver((entries) => {
    let changed = false;
    for (const { target, contentRect } of entries) {
      const width = Math.round(contentRect.width);
      if (widths.has(target) && widths.get(target) !== width && width > 0) changed = true;
      widths.set(target, width);
    }
    if (changed) redraw();
  });
  for (const box of boxes) observer.observe(box);
}

// A chart is drawn at its box's size: a new width draws it anew.
function redrawOnResize() {
  onNewWidth(['chart-obliquity', 'chart-thickness'].map((id) => document.getElementById(id)), () => {
    if (state.accepted) scheduleCharts();
  });
  // The by-range charts, drawn once asked for, are drawn anew at once.
  onNewWidth(byRange.charts, () => byRange.redraw());
}

function setUpTabs() {
  const tabs = [...document.querySelectorAll('[role="tab"]')];
  const select = (tab) => {
    for (const other of tabs) {
      const selected = other === tab;
      other.setAttribute('aria-selected', String(selected));
      other.tabIndex = selected ? 0 : -1;
      document.getElementById(other.getAttribute('aria-controls')).hidden = !selected;
    }
    if (tab.id === 'tab-thickness' && state.accepted) drawThicknessIfStale();
  };
  tabs.forEach((tab, index) => {
    tab.addEventListener('click', () => select(tab));
    tab.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
      if (!step) return;
      const next = tabs[(index + step + tabs.length) % tabs.length];
      select(next);
      next.focus();
      event.preventDefault();
    });
  });
}

// --- URL and history ------------------------------------------------------

// The address always holds the calculation shown. While a field is being
// typed in, each accepted value replaces the address of one history entry
// of its own; leaving the field (or Enter) settles that entry, so that each
// field left with a new accepted value is one step of history.
let typingEntry = false;

function showInAddress() {
  if (!state.accepted) return;
  const query = acceptedQuery();
  if (query === window.location.search) return;
  if (typingEntry) {
    window.history.replaceState(null, '', query);
  } else {
    window.history.pushState(null, '', query);
    typingEntry = true;
  }
}

function recordInHistory() {
  showInAddress();
  typingEntry = false;
}

function acceptedQuery() {
  return queryFromState({ units: state.accepted.units, texts: state.accepted.texts });
}

function loadFromLocation() {
  typingEntry = false;
  setEntries(stateFromQuery(window.location.search, initialText));
  state.accepted = null;
  if (!compute()) {
    // A link with entries that are not accepted: show its entries with
    // their reasons, and the results of the initial values.
    const texts = entryTexts();
    setEntries({ units: state.units, texts: Object.fromEntries(FIELDS.map((f) => [f.name, initialText(f, state.units)])) });
    compute();
    setEntries({ units: state.units, texts });
    compute();
  } else if (window.location.search !== acceptedQuery()) {
    // The whole calculation in the URL, so that it can be copied as a link.
    window.history.replaceState(null, '', acceptedQuery());
  }
}

// Changes the units: each entry is converted and shown in the new units
// (an accepted entry on the edge of a limit stays accepted).
function switchUnits(units) {
  if (units === state.units) return;
  const texts = entryTexts();
  for (const field of FIELDS) {
    const value = state.typed[field.name];
    if (Number.isFinite(value)) texts[field.name] = unitLimits.entryText(field, value, units, state.typed);
  }
  setEntries({ units, texts });
  compute();
  recordInHistory();
}

// --- Start ----------------------------------------------------------------

// The table program's module, loaded once, when a table is first made.
let tableProgram = null;
const loadTableProgram = () => (tableProgram ??= import('../armorpen-table.mjs').then((module) => module.default()));
const sweepTable = createSweepTable(
  () => ({ units: state.accepted.units, texts: state.accepted.texts }), loadTableProgram);
const byRange = createByRange(
  () => ({ units: state.accepted.units, texts: state.accepted.texts }), loadTableProgram);

setUpTabs();
redrawOnResize();
// The paper of the user's locale until another is chosen.
const paperChoice = document.getElementById('paper');
paperChoice.value = paperOfLocale(navigator.languages?.length ? navigator.languages : [navigator.language]);
const printList = createPrintList(document.getElementById('sheet-list'),
  document.getElementById('print-pages'), model,
  [document.getElementById('print'), document.getElementById('clear-sheets')],
  document.getElementById('page-style'), paperChoice.value, document.getElementById('add-sheet'),
  FIELDS.map((field) => field.name));
paperChoice.addEventListener('change', () => printList.setPaper(paperChoice.value));

document.getElementById('inputs').addEventListener('input', (event) => {
  if (event.target.name !== 'units' && compute()) showInAddress();
});
document.getElementById('inputs').addEventListener('change', (event) => {
  if (event.target.name === 'units') switchUnits(event.target.value);
  else recordInHistory();
});
document.getElementById('inputs').addEventListener('submit', (event) => {
  event.preventDefault();
  recordInHistory();
});
document.getElementById('add-sheet').addEventListener('click', () => {
  printList.add(state.accepted.inputs);
});
// The list's buttons go when they empty it: focus goes back to the button
// that fills it.
document.getElementById('clear-sheets').addEventListener('click', () => {
  printList.clear();
  document.getElementById('add-sheet').focus();
});
document.getElementById('print').addEventListener('click', () => window.print());
window.addEventListener('popstate', loadFromLocation);


loadFromLocation();
document.body.dataset.ready = 'true';

// Keeps the page's files for a reload without the network. The page works
// without it; a browser that refuses it says why in its console.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.warn(`The page will not reload offline: ${error.message}`);
  });
}
