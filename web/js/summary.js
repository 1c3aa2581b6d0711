// The answer of one run in plain words, for the top of the results:
// whether the shot goes through, the limit and the striking velocity, for
// a complete penetration the remaining velocity and the exit angle, and
// what the penetration mode means, as the results screen's mode lines say
// it. Only texts: the page and the build that writes the page's first
// state both fill them in.

import { unitWords } from './units.js';

// The unit word for a figure as the screen chooses it: the singular when
// the figure shown is at most 1.
function withUnit(figure, [singular, plural]) {
  return `${figure.text} ${figure.value <= 1 ? singular : plural}`;
}

const SHORT_VELOCITY_UNIT = { imperial: 'ft/s', metric: 'm/s' };
const UNDEFINED = 'none: no complete penetration';

function modeText(mode, f, velocity) {
  switch (mode) {
    case 'noseFirstAtLowObliquity':
      return 'Nose first. At an obliquity of 45 degrees or less every penetration is nose first, ' +
        'and the energy limit is the Navy Ballistic Limit.';
    case 'alwaysNoseFirst':
      return 'Nose first. Above 45 degrees this plate is holed nose first at any striking velocity; ' +
        `the energy limit is ${withUnit(f.energyNbl, velocity)}.`;
    case 'noseFirstByVelocity':
      return 'Nose first. This thin plate at this obliquity is holed base first only between the ' +
        `Navy Ballistic Limit and the nose-first limit of ${withUnit(f.nblNoseFirst, velocity)}, ` +
        `which the striking velocity reaches; the energy limit is ${withUnit(f.energyNbl, velocity)}.`;
    case 'baseFirst':
      return 'Base first. This thin plate at this obliquity is holed base first at striking ' +
        `velocities from the Navy Ballistic Limit up to the nose-first limit of ${withUnit(f.nblNoseFirst, velocity)}.`;
    default:
      return mode;
  }
}

// `results` are the run's figures in `units`, as the model gives them;
// `format` writes a figure as the results screen does. Gives
//   { verdict, nbl, velocity, remaining, exit, mode, compact }
export function summaryTexts(results, units, format) {
  const figure = (value) => ({ value, text: format(value) });
  const f = Object.fromEntries(['nbl', 'vsRounded', 'nblNoseFirst', 'energyNbl', 'exitAngle', 'deflection',
    'remainingVelocity'].map((name) => [name, figure(results[name])]));
  const velocity = unitWords('velocity', units);
  const degrees = ['degree', 'degrees'];
  const short = SHORT_VELOCITY_UNIT[units] ?? SHORT_VELOCITY_UNIT.imperial;
  const through = results.complete;
  return {
    verdict: through ? 'The shot goes through the plate.' : 'The shot does not go through the plate.',
    // The limit takes the plural whatever its value, as on the screen.
    nbl: `${f.nbl.text} ${velocity[1]}`,
    velocity: withUnit(f.vsRounded, velocity),
    remaining: through ? withUnit(f.remainingVelocity, velocity) : UNDEFINED,
    exit: through
      ? `${withUnit(f.exitAngle, degrees)}, deflected by ${withUnit(f.deflection, degrees)}`
      : UNDEFINED,
    mode: modeText(results.mode, f, velocity),
    compact: [through ? 'Goes through the plate' : 'Does not go through the plate',
      `NBL ${f.nbl.text} ${short}${through ? ` · VR ${f.remainingVelocity.text} ${short}` : ''}`],
  };
}
