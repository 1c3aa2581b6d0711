// The two limit lines the dialogue writes before its thickness question,
// for the diameter entered, in the units the entries are typed in (in
// millimetres in metric units). None for a diameter that is no size.

import { toDisplayUnits } from './units.js';

export function thicknessLimitLines(diameter, units, format) {
  if (!(diameter > 0) || !Number.isFinite(diameter)) return [];
  const metric = units === 'metric';
  const largest = toDisplayUnits(Math.fround(6 * diameter), 'length', units);
  const smallest = toDisplayUnits(Math.fround(Math.fround(0.001) * diameter), 'length', units);
  return [
    `MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = ${format(largest)} ${metric ? 'MM' : 'INCHES'}`,
    `MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = ${format(smallest)} ${metric ? 'MM' : 'INCH'}`,
  ];
}
