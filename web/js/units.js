// The page's two unit systems. The model works in inches, pounds,
// feet/second and ft-lbs per cubic inch; in metric units an entry is
// converted to those before the model runs and each figure is converted
// back, with the exact definitions of the units (as armorpen-table
// --units metric does): each conversion is computed in double from the
// stored float and stored as a float once.

const JOULES_PER_FOOT_POUND = 1.3558179483314004;
const CUBIC_CENTIMETRES_PER_CUBIC_INCH = 16.387064;

// Metric display units per model unit.
const METRIC_PER_MODEL_UNIT = {
  length: 25.4,
  weight: 0.45359237,
  velocity: 0.3048,
  energyDensity: JOULES_PER_FOOT_POUND / CUBIC_CENTIMETRES_PER_CUBIC_INCH,
};

export const UNIT_SYSTEMS = ['imperial', 'metric'];

// A value typed in `units` as the model takes it.
export function toModelUnits(value, quantity, units) {
  const factor = units === 'metric' ? METRIC_PER_MODEL_UNIT[quantity] : undefined;
  return factor === undefined ? value : Math.fround(value / factor);
}

// A model figure in `units`.
export function toDisplayUnits(value, quantity, units) {
  const factor = units === 'metric' ? METRIC_PER_MODEL_UNIT[quantity] : undefined;
  return factor === undefined ? value : Math.fround(value * factor);
}

// The unit words of the results screen, [singular, plural], in `units`.
// The metric words have no plural.
export function unitWords(quantity, units) {
  const metric = units === 'metric';
  switch (quantity) {
    case 'length': return metric ? ['mm', 'mm'] : ['inch', 'inches'];
    case 'weight': return metric ? ['kg', 'kg'] : ['pound', 'pounds'];
    case 'velocity': return metric ? ['m/s', 'm/s'] : ['foot/second', 'feet/second'];
    case 'energyDensity': return metric ? ['J/cm^3', 'J/cm^3'] : ['ft-lbs/in^3', 'ft-lbs/in^3'];
    case 'angle': return ['degree', 'degrees'];
    case 'percent': return ['percent', 'percent'];
    default: return ['', ''];
  }
}
