// The entry limits stated in the units the user types in.
//
// Whether a value is accepted is only ever the library's decision: a value
// typed in millimetres or metres per second is converted to the model's
// units and judged by its input check. In metric units a limit such as
// 3500 feet/second lands between two typeable values (1066.8 m/s converts
// to a hair above 3500 ft/s and is refused), so each limit is stated from
// the library's own verdicts on the values around the converted limit: "at
// most X" when X itself is accepted, "below X" when it is not.

import { toDisplayUnits, toModelUnits } from './units.js';

// The limits the library's public header states (stable within its major
// version). They only say where to look; the library decides.
const MAX_STRIKING_VELOCITY = 3500;
const MIN_THICKNESS_CALIBRES = Math.fround(0.001);
const MAX_THICKNESS_CALIBRES = 6;

// How far, in float steps of the typed value, the edge of acceptance is
// looked for around a converted limit. A unit factor moves it by a few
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
    return !model.checkAndEvaluate(inputs).problems.some((p) => p.field === field.name);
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

  // An upper (`side` = 'upper') or lower limit given by `modelLimit` (model
  // units), as { relation, text } in `units`: relation is "at most" or
  // "below" for an upper limit, "at least" or "above" for a lower one, so
  // that the statement holds for every entry written to seven digits.
  // Null when the library accepts nothing near the limit.
  function limit(typed, field, modelLimit, side, units) {
    const [inclusive, exclusive, inside] = side === 'upper' ? ['at most', 'below', -1] : ['at least', 'above', 1];
    const edge = nearestAccepted(typed, field, toDisplayUnits(modelLimit, field.quantity, units), units, inside);
    if (edge === null) return null;
    const text = format(edge);
    return { relation: readsAccepted(typed, field, text, units) ? inclusive : exclusive, text };
  }

  const phrase = (found, unit) => `${found.relation} ${found.text} ${unit}`;

  // The largest striking velocity in `units`.
  function velocityLimit(field, units, typed) {
    return limit(typed, field, MAX_STRIKING_VELOCITY, 'upper', units);
  }

  // The reason for a rejected entry of `field`, stated in `units`; the
  // library's own `reason` where the limit has no unit or the value is no
  // number. `typed` holds every entry in model units.
  function reason(field, units, typed, libraryReason) {
    // Only these two limits have a unit: the others are 0, degrees, calibres
    // and percent.
    const withUnit = field.name === 'velocity' || field.name === 'thickness';
    if (units !== 'metric' || !withUnit || !Number.isFinite(typed[field.name])) return libraryReason;
    if (field.name === 'velocity') {
      const found = velocityLimit(field, units, typed);
      if (found) return `must be greater than 0 and ${phrase(found, 'm/s')}`;
    } else {
      const d = typed.diameter;
      const thinnest = limit(typed, field, Math.fround(MIN_THICKNESS_CALIBRES * d), 'lower', units);
      const thickest = limit(typed, field, Math.fround(MAX_THICKNESS_CALIBRES * d), 'upper', units);
      if (thinnest && thickest) {
        return `must be above 0.001 and at most 6 calibres of the diameter (${thinnest.relation} ${thinnest.text} and ${phrase(thickest, 'mm')})`;
      }
    }
    // No metric statement could be made: the library's, marked as such.
    return `${libraryReason} (limits in imperial units)`;
  }

  // The entry limit shown under the striking velocity in `units`.
  function velocityNote(field, units, typed) {
    if (units !== 'metric') return `${MAX_STRIKING_VELOCITY} feet/second maximum`;
    const found = velocityLimit(field, units, typed);
    if (!found) return `${MAX_STRIKING_VELOCITY} feet/second maximum`;
    return found.relation === 'at most' ? `${found.text} m/s maximum` : `below ${found.text} m/s`;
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

  return { reason, velocityNote, entryText };
}
