// The model module, loaded once for every part of the page that needs it.

import loadArmorpenModel from '../armorpen-model.mjs';

export const model = await loadArmorpenModel();
