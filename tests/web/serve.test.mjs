// The web page's server (web/serve.mjs) answering conditional requests, on
// a small site folder of the test's own: a copy the browser holds gets Not
// Modified by the rules of HTTP (weak comparison for If-None-Match, and
// "*" for any current file).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serveSite } from '../../web/serve.mjs';

let site;
let server;
let baseUrl;

before(async () => {
  site = mkdtempSync(join(tmpdir(), 'armorpen-serve-'));
  writeFileSync(join(site, 'index.html'), '<!doctype html><title>t</title>\n'.repeat(50));
  writeFileSync(join(site, 'picture.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  ({ server, url: baseUrl } = await serveSite(site));
});

after(() => {
  server.closeAllConnections();
  server.close();
  rmSync(site, { recursive: true, force: true });
});

// One GET with exactly these request headers (no encoding offered unless
// asked): its status and headers.
function get(path, headers = {}) {
  return new Promise((resolve, reject) => {
    request(new URL(path, baseUrl), { headers }, (response) => {
      response.resume();
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers }));
    }).on('error', reject).end();
  });
}

test('If-None-Match: strong, weak and "*" name the current file; others do not', async () => {
  for (const [path, encoding] of [['index.html', 'br'], ['index.html', 'gzip'], ['index.html', null],
    ['picture.png', null]]) {
    const offered = encoding ? { 'Accept-Encoding': encoding } : {};
    const first = await get(path, offered);
    assert.equal(first.status, 200, path);
    const tag = first.headers.etag;
    assert.match(tag, /^"[^"]+"$/);
    const cases = [
      [tag, 304],
      [`W/${tag}`, 304],
      [`"elsewhere", W/${tag}`, 304],
      [`W/"elsewhere",${tag}`, 304],
      ['*', 304],
      [' * ', 304],
      ['"elsewhere"', 200],
      ['W/"elsewhere"', 200],
      [tag.slice(1, -1), 200],
      [`"${tag.slice(1, -1)}x"`, 200],
    ];
    for (const [noneMatch, status] of cases) {
      const answer = await get(path, { ...offered, 'If-None-Match': noneMatch });
      assert.equal(answer.status, status, `${path} (${encoding}) If-None-Match: ${noneMatch}`);
      assert.equal(answer.headers.etag, tag, `${path} (${encoding}) If-None-Match: ${noneMatch}`);
    }
  }
});

test('each encoding is an entity of its own', async () => {
  const plain = (await get('index.html')).headers.etag;
  const brotli = (await get('index.html', { 'Accept-Encoding': 'br' })).headers.etag;
  assert.notEqual(plain, brotli);
  assert.equal((await get('index.html', { 'Accept-Encoding': 'br', 'If-None-Match': `W/${plain}` })).status, 200);
  assert.equal((await get('index.html', { 'If-None-Match': brotli })).status, 200);
});

test('"*" does not make a missing file Not Modified', async () => {
  assert.equal((await get('absent.html', { 'If-None-Match': '*' })).status, 404);
});
