// The page's two unit systems. The model works in inches, pounds,
// feet/second and ft-lbs per cubic inch; in metric units an entry is
// converted to those before the model runs, and the figures come from the
// model in metric units (as armorpen-table --units metric writes them).
// The conversions and the unit words are the library's.

import { model } from './model.js';

export const UNIT_SYSTEMS = ['imperial', 'metric'];

const UNITS = model.units();

// A value typed in `units` as the model takes it.
export function toModelUnits(value, quantity, units) {
  return model.toModelUnits(value, quantity, units);
}

// A model value (an entry, not a figure) in `units`.
export function toDisplayUnits(value, quantity, units) {
  return model.fromModelUnits(value, quantity, units);
}

// The unit words of the results screen, [singular, plural], in `units`.
export function unitWords(quantity, units) {
  const words = UNITS[quantity] ? UNITS[quantity][units] : null;
  if (!words || quantity === 'none') return ['', ''];
  return [words.singular, words.plural];
}
