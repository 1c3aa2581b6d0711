// The two limit lines the dialogue writes before its thickness question,
// for the diameter entered, in the units the entries are typed in (in
// millimetres in metric units), with the library's figures. None for a
// diameter that is no size.

export function thicknessLimitLines(model, diameter, units) {
  if (!(diameter > 0) || !Number.isFinite(diameter)) return [];
  const metric = units === 'metric';
  const { thinnest, thickest } = model.statedThickness(diameter, units);
  return [
    `MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = ${thickest} ${metric ? 'MM' : 'INCHES'}`,
    `MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = ${thinnest} ${metric ? 'MM' : 'INCH'}`,
  ];
}
