// The page around the game: the canvas in the screen's own pixels, the phone's safe area handed to
// the game's fitting, and a hidden tab. The address options are options.test.mjs's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report, nextFrame } from './browser.mjs';
import { browserForTests } from './session.mjs';

const session = browserForTests();

const cases = [
  {
    name: 'a phone: the game sees its screen, drawn in the screen\'s own pixels',
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    device: '1170x2532', canvas: { css: [390, 844], buffer: [1170, 2532] }, safeArea: null,
  },
  {
    name: 'a phone with a notch and a home bar: the part between them is the safe area',
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    insets: { top: 47, bottom: 34 },
    device: '1170x2532', canvas: { css: [390, 844], buffer: [1170, 2532] }, safeArea: [0, 102, 1170, 2289],
  },
  {
    name: 'a desktop window: the default phone, as large as fits, with bars',
    viewport: { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
    device: '1080x2340', canvas: { css: [332, 720], buffer: [332, 720] }, safeArea: null,
  },
];

for (const c of cases) {
  test(c.name, async () => {
    const errors = [];
    const game = await openGame(session, '', errors, { viewport: c.viewport, insets: c.insets });
    await waitForGame(game, 'first-frame');
    const args = await game.evaluate(() => window.rollbridge.args);
    assert.equal(args[args.indexOf('--device') + 1], c.device);
    const safe = args.indexOf('--safe-area');
    assert.deepEqual(safe < 0 ? null : args[safe + 1].split(',').map(Number), c.safeArea);
    const canvas = await game.$eval('#canvas', (e) => ({ css: [e.clientWidth, e.clientHeight], buffer: [e.width, e.height] }));
    assert.deepEqual(canvas, c.canvas);
    // The game's interface fits the safe area it was given.
    const [w, h] = c.device.split('x').map(Number);
    const [sx, sy, sw, sh] = c.safeArea || [0, 0, w, h];
    const fitted = (await report(game)).ui.safeArea;
    [[fitted.anchorMin[0], sx / w], [fitted.anchorMin[1], sy / h], [fitted.anchorMax[0], (sx + sw) / w],
      [fitted.anchorMax[1], (sy + sh) / h]].forEach(([seen, wanted]) => assert.ok(Math.abs(seen - wanted) < 1e-3,
      `safe area anchors ${JSON.stringify(fitted)}`));
    await game.close();
    assert.deepEqual(errors, []);
  });
}

test('a hidden tab pauses the game and its sound, and the time away does not count', async () => {
  const errors = [];
  const game = await openGame(session, '', errors);
  await waitForGame(game, 'first-frame');
  const other = await session.browser.newPage();
  await other.bringToFront();
  assert.equal(await game.evaluate(() => document.hidden), true);
  const { seconds: hiddenAt, frames: hiddenFrames } = await report(game);
  for (let i = 0; i < 60; ++i) await nextFrame(other);
  assert.equal((await report(game)).seconds, hiddenAt);
  assert.ok((await game.evaluate(() => window.rollbridge.audio())).every((s) => s === 'suspended'));

  await game.bringToFront();
  for (let i = 0; i < 5; ++i) await nextFrame(game);
  const back = await report(game);
  const moved = back.seconds - hiddenAt;
  // The frames since, each counting for 0.1 s at most: the sixty frames away are not there.
  assert.ok(moved > 0 && moved <= (back.frames - hiddenFrames) * 0.1 + 1e-6, `game time moved ${moved} s`);
  await other.close();
  await game.close();
  assert.deepEqual(errors, []);
});
