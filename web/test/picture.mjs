// The game's picture as the page shows it, read as the desktop's render tests read theirs:
// addressed as the game addresses its screen (x to the right, y upwards from the bottom row),
// with the colours to look for taken from the content files.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { decodePng } from './png.mjs';

export class Picture {
  constructor(png) {
    Object.assign(this, decodePng(png));
  }
  at(x, y) {
    const i = 4 * ((this.height - 1 - y) * this.width + x);
    return [this.rgba[i], this.rgba[i + 1], this.rgba[i + 2]];
  }
  forEach([rx, ry, rw, rh], f) {
    const x0 = Math.max(0, Math.floor(rx)), y0 = Math.max(0, Math.floor(ry));
    const x1 = Math.min(this.width, Math.ceil(rx + rw)), y1 = Math.min(this.height, Math.ceil(ry + rh));
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) f(x, y, this.at(x, y));
  }
  count(rect, colour, tolerance) {
    let n = 0;
    this.forEach(rect, (x, y, p) => { n += near(p, colour, tolerance) ? 1 : 0; });
    return n;
  }
  whole() {
    return [0, 0, this.width, this.height];
  }
}

export function near(a, b, tolerance) {
  return Math.abs(a[0] - b[0]) <= tolerance && Math.abs(a[1] - b[1]) <= tolerance && Math.abs(a[2] - b[2]) <= tolerance;
}

const unit = (c) => [255 * c[0], 255 * c[1], 255 * c[2]];

export function content(folder, path) {
  return JSON.parse(readFileSync(join(folder, path + '.json'), 'utf8'));
}

// A level's sky as its mood makes it (see tests/e2e/RenderTest.cpp).
export function levelSky(folder, level) {
  const root = content(folder, `Prefabs/Level/Level${level}`).root;
  for (const c of root.components) {
    if (c.type !== 'LevelMood') continue;
    if (c.autoColorize === false) return { top: unit(c.skyTopColor), bottom: unit(c.skyBottomColor) };
    const m = c.moodMain.map(Math.fround);
    const v = Math.max(m[0], m[1], m[2]);
    const towardsWhite = (x) => v - (v - x) / 3.5;
    return { top: unit(m), bottom: unit(m.map(towardsWhite)) };
  }
  throw new Error(`level ${level} has no LevelMood`);
}

// The character's lit and shaded tones of its body and head; its pixels' count, centroid and bounds.
export function findCharacter(folder, picture) {
  const colours = [];
  for (const material of ['Materials/PlayerBody', 'Materials/PlayerHead']) {
    const c = content(folder, material).colors;
    colours.push(unit(c._Color), unit(c._ColorDimCurve));
  }
  let count = 0, sx = 0, sy = 0, x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  picture.forEach(picture.whole(), (x, y, p) => {
    if (!colours.some((k) => near(p, k, 3))) return;
    ++count;
    sx += x;
    sy += y;
    x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
  });
  return count ? { count, x: sx / count, y: sy / count, width: x1 - x0 + 1, height: y1 - y0 + 1 } : { count };
}
