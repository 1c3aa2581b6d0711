// Serves a built site folder on localhost: node serve.mjs DIR [PORT]
// Port 0 (the default) takes a free port. Prints the page's address on its
// first line of output, then serves until stopped.
//
// It answers as a static host would: text, scripts and the wasm compressed
// (Brotli or gzip, as the browser accepts), an entity tag on every file
// and Not Modified for a copy the browser holds, and cache rules by kind of
// file: the page, its manifest and the service worker are checked on every
// load; the files under the versioned folder (v/) never change, since a new
// site puts them in a new folder, and are kept for a year.

import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.md': 'text/markdown; charset=utf-8',
  '.csv': 'text/csv; charset=utf-8',
};
const COMPRESSIBLE = new Set(['.html', '.css', '.js', '.mjs', '.json', '.webmanifest', '.wasm', '.svg', '.md', '.csv']);
// The folder whose files are named by the site's version.
export const VERSIONED_FOLDER = 'v';
const KEPT_FOR_A_YEAR = 'public, max-age=31536000, immutable';
const CHECKED_EACH_TIME = 'no-cache';

// A file's bodies by encoding, made once per version of the file.
const bodies = new Map();

async function fileBodies(file) {
  const { mtimeMs, size } = await stat(file);
  const key = `${file}\0${mtimeMs}\0${size}`;
  let entry = bodies.get(file);
  if (entry?.key !== key) {
    const identity = await readFile(file);
    const tag = `"${createHash('sha256').update(identity).digest('base64url').slice(0, 22)}"`;
    entry = { key, tag, identity, compressed: new Map() };
    bodies.set(file, entry);
  }
  return entry;
}

function encodedBody(entry, encoding) {
  if (!entry.compressed.has(encoding)) {
    entry.compressed.set(encoding, encoding === 'br'
      ? brotliCompressSync(entry.identity, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } })
      : gzipSync(entry.identity, { level: 9 }));
  }
  return entry.compressed.get(encoding);
}

// The encoding to send: Brotli, else gzip, when the request accepts it.
function chooseEncoding(accepted = '') {
  const offered = accepted.split(',').map((part) => {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return { name, q: q ? Number(q.slice(2)) : 1 };
  }).filter(({ q }) => q > 0).map(({ name }) => name);
  return ['br', 'gzip'].find((name) => offered.includes(name)) ?? null;
}

// Whether an If-None-Match header names the current entity `tag`, so the
// answer is Not Modified: "*" names any entity; otherwise the entity tags
// are compared weakly (W/"x" matches "x" and W/"x"), as a GET asks for.
// Entity tags are taken whole, quotes and all, so a comma inside one does
// not split it.
function noneMatchHolds(header, tag) {
  if (header === undefined) return false;
  if (header.trim() === '*') return true;
  const opaque = tag.replace(/^W\//, '');
  return (header.match(/(?:W\/)?"[^"]*"/g) ?? []).some((listed) => listed.replace(/^W\//, '') === opaque);
}

export function serveSite(root, port = 0, host = '127.0.0.1') {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('Method not allowed\n');
      return;
    }
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside the site');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const entry = await fileBodies(file);
      const type = extname(file);
      const versioned = file.startsWith(join(base, VERSIONED_FOLDER) + sep);
      const headers = {
        'Content-Type': TYPES[type] ?? 'application/octet-stream',
        'Cache-Control': versioned ? KEPT_FOR_A_YEAR : CHECKED_EACH_TIME,
        ETag: entry.tag,
        'X-Content-Type-Options': 'nosniff',
      };
      const compressible = COMPRESSIBLE.has(type);
      if (compressible) headers.Vary = 'Accept-Encoding';
      const encoding = compressible ? chooseEncoding(request.headers['accept-encoding']) : null;
      // Each encoding of the file is an entity of its own.
      if (encoding) headers.ETag = entry.tag.replace(/"$/, `-${encoding}"`);
      if (noneMatchHolds(request.headers['if-none-match'], headers.ETag)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      const body = encoding ? encodedBody(entry, encoding) : entry.identity;
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': CHECKED_EACH_TIME });
      response.end('Not found\n');
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      resolvePromise({ server, url: `http://${host}:${actual}/` });
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const { url } = await serveSite(root, Number(port ?? 0));
  console.log(`armorpen web page: ${url}`);
}
