// The lines of the results screen and of the printed result sheet, word for
// word as the console program writes them. A line is a list of parts: a
// text as it stands, or a figure { text, field } written in the number
// form (a blank or the minus sign before it, a blank after it). `field`
// names the figure for the page's data-field attribute; the sheet's
// figures carry none.

const BASE_FIRST_NOTES = [
  'BASE-FIRST PENETRATIONS OCCUR AT THE NAVY B.L. IF T/D UNDER 0.25 CALIBER AND',
  'OB > 67.5 DEG FOR T/D <= 0.1 CALIBER OR OB > 65 DEG FOR T/D < 0.25 CALIBER.',
  'THIS OCCURS ONLY IF THE STRIKING VELOCITY IS BETWEEN THE TRUE NBL & NBL(N.F.).',
];
const SHARPLY_POINTED_NOTE =
  'SHARPLY POINTED PROJECTILES DO NOT PUNCH OUT ARMOR MATERIAL DURING PENETRATION.';

// What each penetration mode means, as the mode block explains it.
const MODE_LINES = {
  noseFirstAtLowObliquity: [
    'ALL PENETRATIONS NOSE-FIRST AT OB <= 45 SO VR = EX = 0 & ENERGY NBL = TRUE NBL.',
    'REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (TRUE NBL)^2].',
  ],
  baseFirst: [
    'BASE-FIRST PENETRATION AT OB > 45 SO VR = EX = 0 & ENERGY NBL = TRUE NBL.',
    'REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (TRUE NBL)^2].',
  ],
  alwaysNoseFirst: [
    'NOSE-FIRST PENETRATION AT OB > 45 SO VR > 0 & EX > 0 & ENERGY NBL < TRUE NBL.',
    'REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (ENERGY NBL)^2].',
  ],
};
MODE_LINES.noseFirstByVelocity = MODE_LINES.alwaysNoseFirst;

// The modes whose block adds the energy limit line.
const SHOWS_ENERGY_LIMIT = new Set(['alwaysNoseFirst', 'noseFirstByVelocity']);
// The modes in which the nose-first limit is not a figure.
const ALWAYS_NOSE_FIRST = new Set(['noseFirstAtLowObliquity', 'alwaysNoseFirst']);

// The singular unit word when the value shown is at most 1, else the plural.
function unitWord(shown, [singular, plural]) {
  return shown <= 1 ? singular : plural;
}

// The figures of one run in the chosen units, each { value, text }. `format`
// is the library's formatFigure; `convert(value, quantity)` gives a model
// figure in the chosen units.
export function shownFigures(results, format, convert) {
  const figure = (value, quantity) => {
    const shown = convert(value, quantity);
    return { value: shown, text: format(shown) };
  };
  return {
    nbl: figure(results.nbl, 'velocity'),
    vsRounded: figure(results.vsRounded, 'velocity'),
    nblNoseFirst: figure(results.nblNoseFirst, 'velocity'),
    noseFirstRatio: figure(results.noseFirstRatio),
    velocityRatio: figure(results.velocityRatio),
    energyDensity: figure(results.energyDensity, 'energyDensity'),
    normalEnergyDensity: figure(results.normalEnergyDensity, 'energyDensity'),
    energyNbl: figure(results.energyNbl, 'velocity'),
    energyRatio: figure(results.energyRatio),
    exitAngle: figure(results.exitAngle),
    deflection: figure(results.deflection),
    remainingVelocity: figure(results.remainingVelocity, 'velocity'),
    obliquityRounded: figure(results.obliquityRounded),
  };
}

// The lines both reports share: the nose-first limit, the limit ratios.
function noseFirstLimitLine(mode, f, velocityUnits, field) {
  if (ALWAYS_NOSE_FIRST.has(mode)) {
    return ['Navy B.L. (Nose-First Penetration) =', ' NAVY B.L. (Always Nose-First)'];
  }
  return ['Navy B.L. (Nose-First Penetration) =', field(f.nblNoseFirst, 'nbl_nose_first'),
    velocityUnits[1]];
}

function limitRatiosLine(f, field) {
  return ['NBL(N.F.)/TRUE NBL RATIO =', field(f.noseFirstRatio, 'nose_first_ratio'),
    '--- VS/TRUE NBL RATIO =', field(f.velocityRatio, 'velocity_ratio')];
}

function modeBlock(mode, f, velocityUnits, field) {
  const lines = MODE_LINES[mode].map((line) => [line]);
  if (SHOWS_ENERGY_LIMIT.has(mode)) {
    lines.push(['ENERGY NBL =', field(f.energyNbl, 'energy_nbl'),
      `${velocityUnits[1]} -- ENERGY NBL/TRUE NBL RATIO =`, field(f.energyRatio, 'energy_ratio')]);
  }
  return lines;
}

function exitBlock(results, f, velocityUnits, field) {
  if (!results.complete) return [['No complete penetration.  EX & VR are UNDEFINED.']];
  const degrees = ['degree', 'degrees'];
  return [
    [results.mode === 'baseFirst'
      ? 'Base-First Penetration occurred at given Striking Velocity.'
      : 'Nose-First Penetration occurred at given Striking Velocity.'],
    ['Exit Angle (EX) (assumed to be in same plane as OB) =', field(f.exitAngle, 'exit_angle'),
      unitWord(f.exitAngle.value, degrees)],
    ['Deflection Angle (OB - EX) =', field(f.deflection, 'deflection'),
      unitWord(f.deflection.value, degrees)],
    ['Remaining Velocity (VR) =', field(f.remainingVelocity, 'remaining_velocity'),
      unitWord(f.remainingVelocity.value, velocityUnits)],
  ];
}

// The results screen of one run. `f` are its shownFigures, `words(quantity)`
// the unit words [singular, plural] of the chosen units.
export function screenLines(results, f, words) {
  const field = (figure, name) => ({ text: figure.text, field: name });
  const velocity = words('velocity');
  const energy = words('energyDensity')[1];
  return [
    [''],
    ['Navy Ballistic Limit =', field(f.nbl, 'nbl'), velocity[1]],
    ['Energy/Unit Hole Volume      =', field(f.energyDensity, 'energy_density'),
      `${energy} (Actual Energy Density)`],
    ['Energy Density X COS(OB)^2   =', field(f.normalEnergyDensity, 'normal_energy_density'),
      `${energy} (Normal Energy Density)`],
    [''],
    ...BASE_FIRST_NOTES.map((line) => [line]),
    noseFirstLimitLine(results.mode, f, velocity, field),
    limitRatiosLine(f, field),
    [SHARPLY_POINTED_NOTE],
    ...modeBlock(results.mode, f, velocity, field),
    [''],
    ['Striking Velocity (VS) =', field(f.vsRounded), unitWord(f.vsRounded.value, velocity)],
    ['Obliquity Angle   (OB) =', field(f.obliquityRounded),
      unitWord(f.obliquityRounded.value, ['degree', 'degrees'])],
    [''],
    ...exitBlock(results, f, velocity, field),
    [''],
  ];
}

// An input rounded as the sheet shows it, to a multiple of 1/k:
// y = k x + 0.5 stored as a float, then floor(y) / k stored as a float.
function sheetRounded(value, k) {
  return Math.fround(Math.floor(Math.fround(k * value + 0.5)) / k);
}

// One printed result sheet, always in the model's units as the printer
// prints it. `inputs` are the inputs as the model used them, `format` the
// library's formatFigure. `onTopHalf` adds the page header and the
// separator block that follow a sheet on the top half of a page.
export function sheetLines(inputs, results, format, onTopHalf) {
  const fig = (value) => ({ value, text: format(value) });
  const f = shownFigures(results, format, (value) => value);
  const field = (figure) => ({ text: figure.text });
  const words = {
    inches: ['inch', 'inches'], pounds: ['pound', 'pounds'],
    velocity: ['foot/second', 'feet/second'], degrees: ['degree', 'degrees'],
  };
  const thickness = fig(sheetRounded(inputs.thickness, 1000));
  const diameter = fig(sheetRounded(inputs.diameter, 1000));
  const quality = fig(sheetRounded(inputs.quality, 1000));
  const weight = fig(sheetRounded(inputs.weight, 1000));
  const elongation = fig(sheetRounded(inputs.elongation, 10));

  const lines = [];
  if (onTopHalf) lines.push(['** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **'], ['']);
  lines.push(
    ['  **INPUTS:'],
    ['PLATE Actual Thickness =', field(thickness), unitWord(thickness.value, words.inches)],
    ['PLATE Quality Factor   =', field(quality), '--- Percent Elongation =', field(elongation)],
    // The trailing blank of the unit parts it from the dashes.
    ['PROJECTILE Diameter    =', field(diameter), unitWord(diameter.value, ['inch ', 'inches ']),
      '--- Total Weight =', field(weight), unitWord(weight.value, words.pounds)],
    ['Striking Velocity (VS) =', field(f.vsRounded), unitWord(f.vsRounded.value, words.velocity)],
    ['Obliquity Angle (OB)   =', field(f.obliquityRounded),
      unitWord(f.obliquityRounded.value, words.degrees)],
    [''],
    ['  **RESULTS:'],
    ['Navy Ballistic Limit       =', field(f.nbl), 'feet/second'],
    ['Energy/Unit Hole Volume    =', field(f.energyDensity),
      'ft-lbs/in^3 (Actual Energy Density)'],
    ['Energy Density X COS(OB)^2 =', field(f.normalEnergyDensity),
      'ft-lbs/in^3 (Normal Energy Density)'],
    noseFirstLimitLine(results.mode, f, words.velocity, field),
    limitRatiosLine(f, field),
    ...modeBlock(results.mode, f, words.velocity, field),
    [''],
    ...exitBlock(results, f, words.velocity, field),
  );
  if (onTopHalf) lines.push([''], ['** ** ** ** ** ** **'], ['']);
  return lines;
}

// A figure as the number form writes it: a blank or its minus sign before
// the digits, a blank after them.
export function numberFormParts(text) {
  return text.startsWith('-') ? ['', text, ' '] : [' ', text, ' '];
}

// A line as plain text.
export function lineText(parts) {
  return parts.map((part) => {
    if (typeof part === 'string') return part;
    const [before, digits, after] = numberFormParts(part.text);
    return before + digits + after;
  }).join('');
}
