// The page: the seven entries, the results screen of the last accepted
// inputs, the charts, the URL state and the print list.

import { model } from './model.js';
import { FIELDS, fieldLimitNote, fieldUnit } from './fields.js';
import { toDisplayUnits, toModelUnits } from './units.js';
import { lineElement, lineText } from './report_lines.js';
import { queryFromState, stateFromQuery } from './url_state.js';
import { createPrintList } from './print_list.js';
import { paperOfLocale } from './print_layout.js';
import { createUnitLimits } from './unit_limits.js';
import { drawObliquityChart, drawThicknessChart } from './charts.js';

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

function buildFields() {
  const container = document.getElementById('fields');
  for (const field of FIELDS) {
    const row = document.createElement('div');
    row.className = 'field';
    row.innerHTML = `
      <label for="${field.name}">${field.label}
        <span class="unit" id="${field.name}-unit"></span></label>
      <input id="${field.name}" name="${field.name}" type="text" inputmode="decimal"
        autocomplete="off" spellcheck="false" aria-describedby="${field.name}-limits ${field.name}-problem">
      <span class="limits" id="${field.name}-limits"></span>
      <span class="problem" id="${field.name}-problem" aria-live="polite"></span>`;
    if (field.name === 'thickness') {
      // The dialogue's two limit lines for the diameter entered.
      const lines = document.createElement('span');
      lines.id = 'thickness-limit-lines';
      lines.className = 'limit-lines';
      row.querySelector('.limits').after(lines);
      row.querySelector('input').setAttribute('aria-describedby',
        'thickness-limits thickness-limit-lines thickness-problem');
    }
    container.append(row);
  }
}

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
  if (!(diameter > 0) || !Number.isFinite(diameter)) {
    note.replaceChildren();
    return;
  }
  const metric = state.units === 'metric';
  const { thinnest, thickest } = model.statedThickness(diameter, state.units);
  note.replaceChildren(
    `MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = ${thickest} ${metric ? 'MM' : 'INCHES'}`,
    document.createElement('br'),
    `MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = ${thinnest} ${metric ? 'MM' : 'INCH'}`);
}

// --- Results --------------------------------------------------------------

function renderResults() {
  const { inputs, results } = state.accepted;
  const lines = model.screenLines(inputs, state.units);
  const screen = document.getElementById('screen');
  screen.replaceChildren(...lines.map(lineElement));
  screen.dataset.text = lines.map(lineText).join('\n');
  document.querySelector('[data-field="mode"]').textContent = results.mode;
  document.querySelector('[data-field="complete"]').textContent = String(results.complete);
}

function compute() {
  const texts = entryTexts();
  const typed = {};
  for (const field of FIELDS) {
    const entered = model.readEntry(texts[field.name]);
    typed[field.name] = toModelUnits(entered, field.quantity, state.units);
  }
  state.typed = typed;
  const outcome = model.checkAndEvaluate(typed, state.units);
  showProblems(outcome.problems);
  showThicknessLimits(typed.diameter);
  const status = document.getElementById('results-state');
  if (outcome.accepted) {
    // The result sheets are printed in the model's units.
    const results = state.units === 'imperial' ? outcome.results
      : model.checkAndEvaluate(typed, 'imperial').results;
    state.accepted = { typed, inputs: outcome.inputs, results, texts, units: state.units };
    status.textContent = '';
  } else {
    status.textContent = 'Some entries are not accepted: the results are those of the last accepted entries.';
  }
  // A link whose entries are not accepted has no accepted calculation yet:
  // loadFromLocation then computes the initial values first.
  if (state.accepted) {
    renderResults();
    scheduleCharts();
  }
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
  drawObliquityChart(obliquitySvg, document.getElementById('data-obliquity'), model, inputs, results, state.units);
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

// Records the calculation shown as a new history entry, when the entries
// are the accepted ones and differ from the URL's.
function recordInHistory() {
  const query = queryFromState({ units: state.units, texts: entryTexts() });
  if (!state.accepted || query !== acceptedQuery()) return;
  if (query !== window.location.search) window.history.pushState(null, '', query);
}

function acceptedQuery() {
  return queryFromState({ units: state.accepted.units, texts: state.accepted.texts });
}

function loadFromLocation() {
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

buildFields();
setUpTabs();
// The paper of the user's locale until another is chosen.
const paperChoice = document.getElementById('paper');
paperChoice.value = paperOfLocale(navigator.languages?.length ? navigator.languages : [navigator.language]);
const printList = createPrintList(document.getElementById('sheet-list'),
  document.getElementById('print-pages'), model,
  [document.getElementById('print'), document.getElementById('clear-sheets')],
  document.getElementById('page-style'), paperChoice.value);
paperChoice.addEventListener('change', () => printList.setPaper(paperChoice.value));

document.getElementById('inputs').addEventListener('input', (event) => {
  if (event.target.name !== 'units') compute();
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
document.getElementById('clear-sheets').addEventListener('click', () => printList.clear());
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
