// The page around the game: the canvas in the screen's own pixels, the phone's safe area handed to
// the game's fitting, and a bad address option shown on the page.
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

// A bad value, an option the page does not take and the desktop's own are each refused, shown on
// the page and in the console with the game's own message.
const refused = [
  { query: '?autoplay=many', shown: /--levels/ },
  { query: '?autoplya=5', shown: /unknown page option '\?autoplya' \(the page takes .*\?autoplay/ },
  { query: '?headless', shown: /\?headless is the desktop's --headless/ },
  { query: '?device=16x16384', shown: /--device expects an upright screen from 3:4 to 1:3/ },
  { query: '?device=2340x1080', shown: /--device expects an upright screen from 3:4 to 1:3/ },
  { query: '?pack=Nope', shown: /no pack "Nope": neither \/content\/Levels\/Nope nor a folder "Nope" is there/ },
];
for (const c of refused) {
  test(`the page refuses ${c.query} and says why`, async () => {
    const errors = [];
    const page = await openGame(session, c.query, errors);
    await page.waitForFunction(() => window.__events.includes('failed'), { polling: 50, timeout: 30000 });
    const shown = await page.$eval('#errors', (e) => (e.style.display === 'block' ? e.textContent : ''));
    assert.match(shown, c.shown);
    assert.ok(errors.some((e) => c.shown.test(e)), 'and in the console');
    await page.close();
  });
}

// ?scene= plays another scene of the game in the browser, as --scene does on the desktop.
for (const c of [{ scene: 'Rivals', part: 'rivals' }, { scene: 'Workshop', part: 'roll' }]) {
  test(`?scene=${c.scene} plays the ${c.scene} scene`, async () => {
    const errors = [];
    const game = await openGame(session, `?scene=${c.scene}&seconds=0.5`, errors);
    await waitForGame(game, 'finished');
    const r = await report(game);
    assert.ok(r[c.part], `the report has its ${c.part} part`);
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
