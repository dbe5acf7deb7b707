// Cuts a TrueType font down to the glyphs the game can draw, for the browser build's data file:
//   node web/subset-font.mjs <font.ttf> <out.ttf> <folder or file with texts>...
// The glyphs kept are every printable ASCII character's and every other character found in the
// given files (the content's texts and the game's sources, where all its words come from), with
// the parts their composite glyphs are made of. Glyph numbers stay as they are, so that the
// advances, the kerning and the character map need no rewriting: the outlines of the glyphs left
// out are emptied, and what only a hinting or shaping engine reads (the renderer reads neither)
// goes. What the renderer reads keeps its bytes: the same text is laid out to the same pixel.
import { readFileSync, writeFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

// Read by nothing that draws here: shaping (GSUB), maths layout, hinting programs, glyph names
// (post keeps its header only) and a font tool's own stamp.
const Dropped = new Set(['GSUB', 'MATH', 'FFTM', 'fpgm', 'prep', 'cvt ', 'gasp', 'hdmx', 'LTSH', 'VDMX']);

export function charactersOf(paths) {
  const chars = new Set();
  for (let c = 0x20; c < 0x7f; ++c) chars.add(c);
  const visit = (p) => {
    const info = statSync(p);
    if (info.isDirectory()) {
      for (const name of readdirSync(p)) visit(join(p, name));
      return;
    }
    if (!/\.(json|txt|cpp|h)$/.test(p)) return;
    for (const ch of readFileSync(p, 'utf8')) {
      const c = ch.codePointAt(0);
      if (c >= 0xa0) chars.add(c);
    }
  };
  paths.forEach(visit);
  return chars;
}

function tables(font) {
  const count = font.readUInt16BE(4);
  const out = new Map();
  for (let i = 0; i < count; ++i) {
    const at = 12 + 16 * i;
    out.set(font.toString('latin1', at, at + 4), { offset: font.readUInt32BE(at + 8), length: font.readUInt32BE(at + 12) });
  }
  return out;
}

// The glyph of each character through the Windows Unicode map (formats 4 and 12).
function glyphsOf(font, cmap, chars) {
  const count = font.readUInt16BE(cmap.offset + 2);
  const found = new Set();
  for (let i = 0; i < count; ++i) {
    const rec = cmap.offset + 4 + 8 * i;
    const platform = font.readUInt16BE(rec), encoding = font.readUInt16BE(rec + 2);
    if (!(platform === 3 && (encoding === 1 || encoding === 10)) && platform !== 0) continue;
    const sub = cmap.offset + font.readUInt32BE(rec + 4);
    const format = font.readUInt16BE(sub);
    if (format === 4) {
      const segs = font.readUInt16BE(sub + 6) / 2;
      const ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
      for (const c of chars) {
        if (c > 0xffff) continue;
        for (let s = 0; s < segs; ++s) {
          if (c > font.readUInt16BE(ends + 2 * s)) continue;
          const start = font.readUInt16BE(starts + 2 * s);
          if (c < start) break;
          const delta = font.readInt16BE(deltas + 2 * s), range = font.readUInt16BE(ranges + 2 * s);
          let g;
          if (range === 0) g = (c + delta) & 0xffff;
          else {
            g = font.readUInt16BE(ranges + 2 * s + range + 2 * (c - start));
            if (g !== 0) g = (g + delta) & 0xffff;
          }
          if (g !== 0) found.add(g);
          break;
        }
      }
    } else if (format === 12) {
      const groups = font.readUInt32BE(sub + 12);
      for (const c of chars) {
        for (let k = 0; k < groups; ++k) {
          const g = sub + 16 + 12 * k;
          const first = font.readUInt32BE(g), last = font.readUInt32BE(g + 4);
          if (c >= first && c <= last) found.add(font.readUInt32BE(g + 8) + (c - first));
        }
      }
    }
  }
  return found;
}

export function subset(font, chars) {
  const t = tables(font);
  for (const need of ['head', 'maxp', 'loca', 'glyf', 'cmap']) {
    if (!t.has(need)) throw new Error(`subset-font: no ${need} table`);
  }
  const head = t.get('head').offset;
  const longLoca = font.readInt16BE(head + 50) === 1;
  const glyphCount = font.readUInt16BE(t.get('maxp').offset + 4);
  const loca = t.get('loca').offset, glyf = t.get('glyf').offset;
  const place = (g) => (longLoca ? font.readUInt32BE(loca + 4 * g) : 2 * font.readUInt16BE(loca + 2 * g));

  const keep = new Set([0, ...glyphsOf(font, t.get('cmap'), chars)]);
  // A composite glyph is drawn from others: keep those too.
  const pending = [...keep];
  while (pending.length) {
    const g = pending.pop();
    const start = place(g), end = place(g + 1);
    if (end - start < 10 || font.readInt16BE(glyf + start) >= 0) continue;
    let at = glyf + start + 10;
    for (;;) {
      const flags = font.readUInt16BE(at), part = font.readUInt16BE(at + 2);
      if (!keep.has(part)) {
        keep.add(part);
        pending.push(part);
      }
      at += 4 + (flags & 0x0001 ? 4 : 2) + (flags & 0x0008 ? 2 : flags & 0x0040 ? 4 : flags & 0x0080 ? 8 : 0);
      if (!(flags & 0x0020)) break;
    }
  }

  const parts = [];
  const offsets = Buffer.alloc(4 * (glyphCount + 1));
  let size = 0;
  for (let g = 0; g < glyphCount; ++g) {
    offsets.writeUInt32BE(size, 4 * g);
    if (!keep.has(g)) continue;
    const data = font.subarray(glyf + place(g), glyf + place(g + 1));
    const padded = Buffer.alloc((data.length + 3) & ~3);
    data.copy(padded);
    parts.push(padded);
    size += padded.length;
  }
  offsets.writeUInt32BE(size, 4 * glyphCount);

  const out = new Map();
  for (const [tag, { offset, length }] of t) {
    if (Dropped.has(tag)) continue;
    let body = Buffer.from(font.subarray(offset, offset + length));
    if (tag === 'glyf') body = Buffer.concat(parts);
    else if (tag === 'loca') body = offsets;
    else if (tag === 'head') body.writeInt16BE(1, 50);  // long offsets from here on
    else if (tag === 'post') {
      body = Buffer.from(body.subarray(0, 32));
      body.writeUInt32BE(0x00030000, 0);
    }
    out.set(tag, body);
  }
  return { font: assemble(font.readUInt32BE(0), out), glyphs: keep.size };
}

function checksum(b) {
  let sum = 0;
  for (let i = 0; i < b.length; i += 4) sum = (sum + (b[i] << 24 | (b[i + 1] || 0) << 16 | (b[i + 2] || 0) << 8 | (b[i + 3] || 0))) >>> 0;
  return sum;
}

function assemble(version, tableMap) {
  const tags = [...tableMap.keys()].sort();
  const n = tags.length;
  const headerSize = 12 + 16 * n;
  let pow = 1, log = 0;
  while (pow * 2 <= n) pow *= 2, ++log;
  const header = Buffer.alloc(headerSize);
  header.writeUInt32BE(version, 0);
  header.writeUInt16BE(n, 4);
  header.writeUInt16BE(pow * 16, 6);
  header.writeUInt16BE(log, 8);
  header.writeUInt16BE(n * 16 - pow * 16, 10);
  const bodies = [];
  let offset = headerSize;
  let headAt = 0;
  tags.forEach((tag, i) => {
    const body = tableMap.get(tag);
    if (tag === 'head') {
      body.writeUInt32BE(0, 8);
      headAt = offset;
    }
    const at = 12 + 16 * i;
    header.write(tag, at, 'latin1');
    header.writeUInt32BE(checksum(body), at + 4);
    header.writeUInt32BE(offset, at + 8);
    header.writeUInt32BE(body.length, at + 12);
    const padded = Buffer.alloc((body.length + 3) & ~3);
    body.copy(padded);
    bodies.push(padded);
    offset += padded.length;
  });
  const whole = Buffer.concat([header, ...bodies]);
  whole.writeUInt32BE((0xb1b0afba - checksum(whole)) >>> 0, headAt + 8);
  return whole;
}

if (process.argv[1] && process.argv[1].endsWith('subset-font.mjs')) {
  const [input, output, ...texts] = process.argv.slice(2);
  if (!input || !output) {
    console.error('usage: node subset-font.mjs <font.ttf> <out.ttf> <folder or file with texts>...');
    process.exit(2);
  }
  const source = readFileSync(input);
  const { font, glyphs } = subset(source, charactersOf(texts));
  writeFileSync(output, font);
  console.log(`subset-font: ${input}: ${glyphs} glyphs, ${source.length} -> ${font.length} bytes`);
}
