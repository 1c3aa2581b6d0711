// Writes the site's service worker: node stamp_service_worker.mjs SITE_DIR
// Puts web/sw.js into SITE_DIR with the list of the site's files and a
// version made from their contents, so that a changed site replaces the
// copies an earlier one left in the browser.

import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const site = process.argv[2];
if (!site) {
  console.error('usage: node stamp_service_worker.mjs SITE_DIR');
  process.exit(2);
}

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}

const files = filesUnder(site)
  .map((path) => relative(site, path).split(sep).join('/'))
  .filter((file) => file !== 'sw.js')
  .sort();
const hash = createHash('sha256');
for (const file of files) hash.update(`${file}\0`).update(readFileSync(join(site, file)));
const version = hash.digest('hex').slice(0, 16);

const template = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'sw.js'), 'utf8');
const stamped = template
  .replace('/* site files */ []', JSON.stringify(files))
  .replace("/* site version */ 'unversioned'", JSON.stringify(version));
if (stamped.includes('unversioned') || !stamped.includes(version)) {
  console.error('stamp_service_worker: web/sw.js lacks its placeholders');
  process.exit(1);
}
writeFileSync(join(site, 'sw.js'), stamped);
