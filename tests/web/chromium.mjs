// The browser of the page tests: Chromium from the PATH (or the CHROMIUM
// setting), started headless by playwright-core with the flags that keep it
// off the network, which this machine's tests do not have.

import { execFileSync } from 'node:child_process';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

function findOnPath(program) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, program);
    try {
      execFileSync('test', ['-x', candidate]);
      return candidate;
    } catch { /* next */ }
  }
  throw new Error(`${program} is not on the PATH`);
}

export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || findOnPath('chromium'),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}
