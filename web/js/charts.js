// The two charts of the current inputs: the limit and the remaining
// velocity against obliquity, and the thickest plate defeated against
// striking velocity. Every point comes from the model module.

import { FIELDS } from './fields.js';
import { drawLineChart, runsOf } from './line_chart.js';
import { fillTable } from './table_element.js';
import { toDisplayUnits, unitWords } from './units.js';

const fieldNamed = (name) => FIELDS.find((f) => f.name === name);
// The limits of the entries, as the library states them.
const OBLIQUITY = fieldNamed('obliquity');
const VELOCITY = fieldNamed('velocity');
const THICKNESS = fieldNamed('thickness');

// An input's axis title with its unit: "Striking velocity (feet/second)".
const axisLabel = (field, units) => `${field.title} (${field.unit[units].plural})`;

// Striking velocities of the thickness chart, feet/second: every step up to
// the largest striking velocity.
const VELOCITY_STEP = 50;
const VELOCITY_MAX = VELOCITY.upper.value;
// Plates scanned per thickness chart at most; thicker ranges are scanned in
// coarser steps of whole thousandths of an inch.
const CANDIDATE_BUDGET = 20000;

export function chartVelocities() {
  const velocities = [];
  for (let v = VELOCITY_STEP; v <= VELOCITY_MAX; v += VELOCITY_STEP) velocities.push(v);
  return velocities;
}

// The thousandths of an inch between two plates the thickness chart scans.
export function thicknessStep(diameter) {
  return Math.max(1, Math.ceil((THICKNESS.upper.value * diameter * 1000) / CANDIDATE_BUDGET));
}

// `inputs` are in model units; the figures come from the model in `units`.
export function drawObliquityChart(svg, table, model, inputs, results, units) {
  const sweep = model.obliquitySweep(inputs, units);
  const shown = model.checkAndEvaluate(inputs, units).results;
  const velocity = (v) => toDisplayUnits(v, 'velocity', units);
  const limit = sweep.obliquity.map((ob, i) => [ob, sweep.nbl[i]]);
  const remaining = sweep.obliquity.map((ob, i) => [ob,
    sweep.complete[i] ? sweep.remainingVelocity[i] : null]);
  const velocityUnit = unitWords('velocity', units)[1];
  const current = [{ x: inputs.obliquity, y: shown.nbl, label: 'Navy Ballistic Limit of the current inputs' }];
  if (shown.complete) {
    current.push({ x: inputs.obliquity, y: shown.remainingVelocity, label: 'Remaining velocity of the current inputs' });
  }
  const [first, last] = [OBLIQUITY.lower.value, OBLIQUITY.upper.value];
  const obliquityLabel = axisLabel(OBLIQUITY, units);
  const { clipped } = drawLineChart(svg, {
    title: `Navy Ballistic Limit and remaining velocity (${velocityUnit}) against obliquity, ${first} to ${last} degrees`,
    xLabel: obliquityLabel,
    yLabel: `Velocity (${velocityUnit})`,
    xRange: [first, last],
    series: [
      { name: 'nbl', runs: runsOf(limit) },
      { name: 'remaining_velocity', runs: runsOf(remaining) },
    ],
    current,
    // No striking velocity above the entry's largest can reach a limit
    // above it.
    yCap: velocity(VELOCITY_MAX),
  });
  const format = (value) => model.formatFigure(value);
  fillTable(table, [obliquityLabel, `Navy Ballistic Limit (${velocityUnit})`, `Remaining velocity (${velocityUnit})`],
    sweep.obliquity.map((ob, i) => [String(ob), format(limit[i][1]),
      remaining[i][1] === null ? 'no complete penetration' : format(remaining[i][1])]));
  return {
    note: clipped
      ? `Limits above ${format(velocity(VELOCITY_MAX))} ${velocityUnit}, which no striking velocity reaches, lie above the chart; its figures list them.`
      : '',
  };
}

export function drawThicknessChart(svg, table, model, inputs, results, units) {
  const step = thicknessStep(inputs.diameter);
  // The plates come in `units`, shown as the table program shows a solved
  // thickness; the velocities are entries, converted.
  const curve = model.thicknessDefeated(inputs, chartVelocities(), step, units);
  const velocity = (v) => toDisplayUnits(v, 'velocity', units);
  const length = (t) => toDisplayUnits(t, 'length', units);
  const points = curve.velocity.map((v, i) => [velocity(v), Number.isNaN(curve.thickness[i]) ? null : curve.thickness[i]]);
  const velocityUnit = unitWords('velocity', units)[1];
  const lengthUnit = THICKNESS.unit[units].abbreviation;
  drawLineChart(svg, {
    title: `Thickest plate completely penetrated (${lengthUnit}) against striking velocity (${velocityUnit})`,
    xLabel: axisLabel(VELOCITY, units),
    yLabel: axisLabel(THICKNESS, units),
    xRange: [0, velocity(VELOCITY_MAX)],
    series: [{ name: 'thickness', runs: runsOf(points) }],
    current: [{ x: velocity(results.vsRounded), y: length(inputs.thickness), label: 'The current plate at the current striking velocity' }],
  });
  const format = (value) => model.formatFigure(value);
  fillTable(table, [axisLabel(VELOCITY, units), `Thickest plate penetrated (${lengthUnit})`],
    points.map(([v, t]) => [format(v), t === null ? 'none' : format(t)]));
  return step;
}
