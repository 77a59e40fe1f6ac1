// By hand: reads our gain-map JPEGs with a reader that is not ours (gainmap-js, with jpeg-js
// to decode the two images) and rebuilds the HDR picture at full headroom, as an HDR display
// would. Nothing in the build or the tests uses it.
//
// In a folder READER outside the repository:
//   npm install @monogrid/gainmap-js jpeg-js
//   NODE_PATH=READER/node_modules node bench/gain_map_check.mjs OUT.jpg [capture]
//
// It prints the metadata the reader found and, with "capture", the rebuilt levels (1.0 = SDR
// white) of the parts of the bench's desktop capture (vantrel-bench-hdr-source ... capture).
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const require = createRequire(join(process.env.NODE_PATH ?? '.', 'x.js'));
const { extractGainmapFromJPEG } = await import(require.resolve('@monogrid/gainmap-js'));
const jpeg = require('jpeg-js');

const file = new Uint8Array(readFileSync(process.argv[2]));
const { sdr, gainMap, metadata } = await extractGainmapFromJPEG(file);
const base = jpeg.decode(sdr, { useTArray: true, formatAsRGBA: true });
const map = jpeg.decode(gainMap, { useTArray: true, formatAsRGBA: true });
console.log('metadata', JSON.stringify(metadata));
console.log(`primary ${base.width}x${base.height}, map ${map.width}x${map.height}`);

const decode = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
// The HDR rendition at full headroom, per the gain-map math, nearest map pixel.
function hdrAt(x, y) {
  const mx = Math.min(Math.floor((x * map.width) / base.width), map.width - 1);
  const my = Math.min(Math.floor((y * map.height) / base.height), map.height - 1);
  const out = [];
  for (let c = 0; c < 3; ++c) {
    const code = map.data[(my * map.width + mx) * 4 + c] / 255;
    const lo = metadata.gainMapMin[c];  // log2, as the reader gives them
    const hi = metadata.gainMapMax[c];
    const g = lo + (hi - lo) * code ** (1 / metadata.gamma[c]);
    const s = decode(base.data[(y * base.width + x) * 4 + c] / 255);
    out.push((s + metadata.offsetSdr[c]) * 2 ** g - metadata.offsetHdr[c]);
  }
  return out;
}
function mean(x0, y0, x1, y1) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      hdrAt(x, y).forEach((v, c) => (sum[c] += v));
      ++n;
    }
  }
  return sum.map((v) => +(v / n).toFixed(3));
}

if (process.argv[3] === 'capture') {
  const w = base.width;
  const h = base.height;
  const patch = Math.floor(h / 8);
  const y0 = Math.floor(h / 2) + 8;
  console.log('UI white (1, 1, 1)', mean(8, 2, Math.floor(w / 2), Math.floor(h / 60)));
  console.log('sun centre (20, 19.4, 18)', mean(Math.floor(0.85 * w) - 2, Math.floor(0.2 * h) - 2, Math.floor(0.85 * w) + 2, Math.floor(0.2 * h) + 2));
  console.log('BT.2020 green (-0.59, 1.13, -0.10)', mean(Math.floor(w / 10) + 8, y0, Math.floor(w / 10) + patch - 8, y0 + patch - 16));
  console.log('BT.2020 red 2x (3.32, -0.25, -0.04)', mean(Math.floor(w / 4) + 8, y0, Math.floor(w / 4) + patch - 8, y0 + patch - 16));
  // Fine texture: alternate pixels at 2x and 4x; the contrast kept, in stops (source: 1).
  let stops = 0;
  let n = 0;
  for (let y = y0; y < y0 + 64; ++y) {
    for (let x = Math.floor(w / 2) + 8; x < Math.floor(w / 2) + 200; x += 2) {
      stops += Math.abs(Math.log2(hdrAt(x, y)[1] / hdrAt(x + 1, y)[1]));
      ++n;
    }
  }
  console.log('fine texture contrast kept', (stops / n).toFixed(3));
}
