// Entries carried from one unit system to the other.
//
// Whether a value is accepted is only ever the library's decision: a value
// typed in millimetres or metres per second is converted to the model's
// units and judged by its input check, and the library states its limits
// in the units typed in. A value converted to the other system may land a
// hair beyond a limit in its seven-digit text (3500 feet/second is 1066.8
// m/s, which converts to a hair above 3500): then the entry is written as
// the nearest accepted value instead.

import { toDisplayUnits, toModelUnits } from './units.js';

// How far, in float steps of the typed value, the edge of acceptance is
// looked for around a converted value. A unit factor moves it by a few
// steps at most.
const MAX_STEPS = 64;

const f32 = new Float32Array(1);
const bits = new Uint32Array(f32.buffer);

// The float next to `value` (a float), upwards or downwards.
function nextFloat(value, upwards) {
  if (value === 0) return upwards ? 1.401298464324817e-45 : -1.401298464324817e-45;
  f32[0] = value;
  bits[0] += (value > 0) === upwards ? 1 : -1;
  return f32[0];
}

// The shortest decimal text that an entry reads back as the float `value`.
export function shortestEntryText(value) {
  for (let digits = 1; digits <= 9; ++digits) {
    const text = String(Number(value.toPrecision(digits)));
    if (Math.fround(Number(text)) === value) return text;
  }
  return String(value);
}

// `model` is the WebAssembly module; `format` writes a figure as the
// results screen does.
export function createUnitLimits(model, format) {
  // Whether the library accepts `value`, typed in `units`, for `field`
  // with the other entries `typed` (model units).
  function accepts(typed, field, value, units) {
    const inputs = { ...typed, [field.name]: toModelUnits(value, field.quantity, units) };
    return !model.checkAndEvaluate(inputs, units).problems.some((p) => p.field === field.name);
  }

  const readsAccepted = (typed, field, text, units) =>
    accepts(typed, field, model.readEntry(text), units);

  // The accepted value nearest to `start` (a float in `units`), walking
  // towards the accepted side (`inside`: +1 upwards, -1 downwards) when
  // `start` is refused; null when none lies within reach.
  function nearestAccepted(typed, field, start, units, inside) {
    let value = start;
    for (let step = 0; step <= MAX_STEPS; ++step) {
      if (accepts(typed, field, value, units)) return value;
      value = nextFloat(value, inside > 0);
    }
    return null;
  }

  // The text to show for a value in `units` converted from the model's
  // `modelValue`: the results screen's figure when it reads back as an
  // accepted entry; otherwise, for a value on the edge of a limit that
  // the seven-digit figure passes, the shortest text of the nearest
  // accepted value. `typed` holds the other entries in model units.
  function entryText(field, modelValue, units, typed) {
    const value = toDisplayUnits(modelValue, field.quantity, units);
    const text = format(value);
    const inModel = { ...typed, [field.name]: modelValue };
    if (!Number.isFinite(value) || !accepts(inModel, field, modelValue, 'imperial') ||
        readsAccepted(inModel, field, text, units)) {
      return text;
    }
    for (const inside of [-1, 1]) {
      const edge = nearestAccepted(inModel, field, value, units, inside);
      if (edge !== null) return shortestEntryText(edge);
    }
    return text;
  }

  return { entryText };
}
