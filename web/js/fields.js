// The seven inputs in the dialogue's order, with the names of the table
// program's options (which the URL uses too), the dialogue's initial
// values and what each measures.

export const FIELDS = [
  { name: 'diameter', label: 'Projectile diameter', quantity: 'length', initial: '3' },
  { name: 'weight', label: 'Projectile total weight', quantity: 'weight', initial: '15' },
  { name: 'thickness', label: 'Plate thickness', quantity: 'length', initial: '3' },
  { name: 'quality', label: 'Plate quality factor', quantity: 'none', initial: '1' },
  { name: 'obliquity', label: 'Obliquity', quantity: 'angle', initial: '0' },
  { name: 'velocity', label: 'Striking velocity', quantity: 'velocity', initial: '1500' },
  { name: 'elongation', label: 'Percent elongation of armor metal', quantity: 'percent', initial: '25' },
];

// The unit shown beside each field, in `units`.
export function fieldUnit(field, units) {
  const metric = units === 'metric';
  switch (field.quantity) {
    case 'length': return metric ? 'mm' : 'inches';
    case 'weight': return metric ? 'kg' : 'pounds';
    case 'velocity': return metric ? 'm/s' : 'feet/second';
    case 'angle': return 'degrees';
    case 'percent': return 'percent';
    default: return 'dimensionless';
  }
}

// The entry limits as the dialogue's prompts state them, in the units the
// entries are typed in; `velocityLimit` is the striking velocity's, stated
// from the library's verdicts (unit_limits.js).
export function fieldLimitNote(field, velocityLimit) {
  switch (field.name) {
    case 'thickness': return 'above 0.001 and at most 6 calibers of the diameter';
    case 'obliquity': return '80 degrees maximum';
    case 'velocity': return velocityLimit;
    case 'elongation': return '10% minimum';
    default: return 'greater than 0';
  }
}
