// Draws the page's icons into the site: node make_icons.mjs SITE_DIR
// One picture, a shot passing through a plate, described once as polygons
// on a 100-unit square, is written as icon.svg and as the PNG icons that
// the web app manifest lists (192 and 512 pixels, and a maskable 512 whose
// picture keeps inside the middle 80 %).

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const site = process.argv[2];
if (!site) {
  console.error('usage: node make_icons.mjs SITE_DIR');
  process.exit(2);
}

const BACKGROUND = [11, 92, 173];
const PLATE = [200, 208, 216];
const SHOT = [255, 255, 255];

// The shot: a body and a tangent-ogive nose, pointing right, as a polygon.
function shotOutline() {
  const [left, nose, tip, half, axis] = [14, 52, 74, 8, 50];
  const points = [[left, axis - half]];
  const steps = 24;
  for (let i = 0; i <= steps; ++i) {
    const t = i / steps;
    // The ogive's profile from the full radius at the shoulder to the tip.
    const x = nose + (tip - nose) * t;
    points.push([x, axis - half * Math.sqrt(1 - t * t) * (1 - 0.15 * t)]);
  }
  for (let i = steps; i >= 0; --i) {
    const [x, y] = points[i + 1];
    points.push([x, 2 * axis - y]);
  }
  points.push([left, axis + half]);
  return points;
}

// Shapes drawn in order, on a 100 by 100 square.
const SHAPES = [
  { colour: PLATE, points: [[60, 18], [70, 18], [70, 82], [60, 82]] },
  { colour: SHOT, points: shotOutline() },
];

function rgb([r, g, b]) {
  return `rgb(${r} ${g} ${b})`;
}

function svgIcon() {
  const shapes = SHAPES.map(({ colour, points }) =>
    `<polygon fill="${rgb(colour)}" points="${points.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(' ')}"/>`);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<rect width="100" height="100" rx="18" fill="${rgb(BACKGROUND)}"/>
${shapes.join('\n')}
</svg>
`;
}

function inside(points, x, y) {
  let crossings = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) crossings = !crossings;
  }
  return crossings;
}

function insideRoundedSquare(x, y, radius) {
  const cx = Math.min(Math.max(x, radius), 100 - radius);
  const cy = Math.min(Math.max(y, radius), 100 - radius);
  return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius;
}

// RGBA pixels of the icon at `size` pixels; `scale` shrinks the picture
// about the middle (the maskable icon's safe zone), `radius` rounds the
// corners of the ground (0 for a full square).
function raster(size, { scale = 1, radius = 18 } = {}) {
  const pixels = Buffer.alloc(size * size * 4);
  const samples = 4;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const x = ((px + (sx + 0.5) / samples) / size) * 100;
          const y = ((py + (sy + 0.5) / samples) / size) * 100;
          if (!insideRoundedSquare(x, y, radius)) continue;
          const [u, v] = [50 + (x - 50) / scale, 50 + (y - 50) / scale];
          let colour = BACKGROUND;
          for (const shape of SHAPES) if (inside(shape.points, u, v)) colour = shape.colour;
          sum[0] += colour[0];
          sum[1] += colour[1];
          sum[2] += colour[2];
          sum[3] += 255;
        }
      }
      const n = samples * samples;
      const at = (py * size + px) * 4;
      const alpha = sum[3] / n;
      for (let c = 0; c < 3; ++c) pixels[at + c] = alpha > 0 ? Math.round((sum[c] / n) * (255 / alpha)) : 0;
      pixels[at + 3] = Math.round(alpha);
    }
  }
  return pixels;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function png(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

writeFileSync(join(site, 'icon.svg'), svgIcon());
writeFileSync(join(site, 'icon-192.png'), png(192, raster(192)));
writeFileSync(join(site, 'icon-512.png'), png(512, raster(512)));
writeFileSync(join(site, 'icon-maskable-512.png'), png(512, raster(512, { scale: 0.8, radius: 0 })));
