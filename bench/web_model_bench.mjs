// Time of the web page's model calls in WebAssembly, run by node:
//   node bench/web_model_bench.mjs SITE_DIR
// SITE_DIR is a site written by scripts/web.sh build. Prints the median of
// several rounds for one evaluation, the obliquity chart (81 runs) and the
// thickness chart of a 3-inch shot (18 000 plates scanned, 70 velocities),
// all in imperial units as the page computes them. ARMORPEN_BENCH_TINY=1
// runs each once, only to show that the bench still runs.

import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const site = process.argv[2];
if (!site) {
  console.error('usage: node bench/web_model_bench.mjs SITE_DIR');
  process.exit(2);
}
// The model lies in the site's one folder of versioned files, v/<digest>/.
const versioned = join(site, 'v');
const assets = existsSync(join(site, 'armorpen-model.mjs')) ? site
  : join(versioned, readdirSync(versioned).find((name) => existsSync(join(versioned, name, 'armorpen-model.mjs'))) ?? '');
const { default: load } = await import(pathToFileURL(join(assets, 'armorpen-model.mjs')).href);
const model = await load({ wasmBinary: readFileSync(join(assets, 'armorpen-model.wasm')) });

const inputs = { diameter: 3, weight: 15, thickness: 1, quality: 1, obliquity: 30, velocity: 2500, elongation: 25 };
const velocities = Array.from({ length: 70 }, (_, i) => 50 * (i + 1));

const tiny = process.env.ARMORPEN_BENCH_TINY === '1';
const units = 'imperial';

function median(round, rounds = tiny ? 1 : 15) {
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    const start = performance.now();
    round();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(rounds / 2)];
}

const evaluations = tiny ? 10 : 10000;
const perEvaluation = median(() => {
  for (let i = 0; i < evaluations; ++i) model.checkAndEvaluate(inputs, units);
}) / evaluations;
console.log(`checkAndEvaluate      ${(perEvaluation * 1000).toFixed(2)} us`);
console.log(`obliquity chart       ${median(() => model.obliquitySweep(inputs, units)).toFixed(2)} ms`);
console.log(`thickness chart       ${median(() => model.thicknessDefeated(inputs, velocities, 1, units)).toFixed(2)} ms`);
