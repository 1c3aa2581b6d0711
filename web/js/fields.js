// The seven inputs in the dialogue's order, as the library describes them:
// the names of the table program's options (which the URL uses too), the
// labels, the units, the initial values and the limits.

import { model } from './model.js';

// { name, fieldName, label, title, quantity, unit, initial, inCalibres,
//   lower, upper, clamp } (see web/model_binding.cpp).
export const FIELDS = model.inputs();

// The unit shown beside each field, in `units`.
export function fieldUnit(field, units) {
  return field.unit[units].plural;
}

// The entry limits of `field` in the units the entries are typed in, for
// the other entries `typed` (model units; the thickness depends on the
// diameter).
export function fieldLimitNote(field, units, typed) {
  return model.limitText(field.name, units, typed);
}
