// Sharp on high-density screens: the frame is drawn in the canvas's own pixels, the interface laid
// out in the game's 720-pixel-wide screen as ever; and when the browser grants a smaller drawing
// buffer than asked, the whole frame fills what was granted.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Content, openGame, waitForGame, report } from './browser.mjs';
import { browserForTests } from './session.mjs';
import { levelSky } from './picture.mjs';

const session = browserForTests({ width: 390, height: 844 });

// The drawing buffer's size as asked and as granted, and five pixels along its top and bottom rows,
// read right after the game drew them.
function readBuffer(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2');
    const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    const row = (y) => Array.from({ length: 5 }, (_, i) => {
      const px = new Uint8Array(4);
      gl.readPixels(Math.floor(((i + 0.5) * w) / 5), y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      return [px[0], px[1], px[2]];
    });
    done({ asked: [canvas.width, canvas.height], granted: [w, h], top: row(h - 1), bottom: row(0) });
  })));
}

// A 390 x 844 phone at 3x is drawn in its 1170 x 2532 pixels; at 12x it asks 4680 x 10128, and a
// browser grants less, of another shape.
const cases = [
  { name: 'a phone at 3x is drawn in its own pixels', scale: 3, asked: [1170, 2532], smaller: false },
  { name: 'a drawing buffer smaller than asked is filled by the whole frame', scale: 12, asked: [4680, 10128], smaller: true },
];
for (const c of cases) {
  test(c.name, async () => {
    const errors = [];
    const viewport = { width: 390, height: 844, deviceScaleFactor: c.scale, isMobile: true, hasTouch: true };
    const game = await openGame(session, '', errors, { viewport });
    await waitForGame(game, 'first-frame');
    const seen = await readBuffer(game);
    assert.deepEqual(seen.asked, c.asked);
    assert.equal(seen.granted[0] * seen.granted[1] < c.asked[0] * c.asked[1], c.smaller, JSON.stringify(seen));
    const r = await report(game);
    assert.deepEqual(r.drawn, seen.granted);
    assert.equal(r.screen[0], 720);
    // The whole frame: its sky's top colour along the top row (but where the interface covers it),
    // its bottom colour along the bottom. A frame cut off at the top shows neither up there.
    const sky = levelSky(Content, 1);
    const near = (rgb, want) => rgb.every((v, i) => Math.abs(v - want[i]) <= 3);
    assert.ok(seen.top.filter((p) => near(p, sky.top)).length >= 3, `top row ${JSON.stringify(seen.top)}, sky ${sky.top}`);
    assert.ok(seen.bottom.every((p) => near(p, sky.bottom)), `bottom ${JSON.stringify(seen.bottom)}, sky ${sky.bottom}`);
    await game.close();
    assert.deepEqual(errors, []);
  });
}
