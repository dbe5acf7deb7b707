// A touch swipe in the browser: the DevTools protocol's touch events on the canvas, fed to the game
// as the first finger; to the right, it starts the run and moves the character right on the screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Content, openGame, waitForGame, canvasShot, report, swipe } from './browser.mjs';
import { browserForTests, storePrefs } from './session.mjs';
import { Picture, findCharacter } from './picture.mjs';

const session = browserForTests({ width: 720, height: 1560 });
const errors = [];

test('a touch swipe to the right starts the run and moves the character right on the screen', async () => {
  // Design 4, whose first move is open to the right: stored in IndexedDB by a first visit.
  await storePrefs(session, '?device=1080x2340&seconds=0.1', '{"level": 4}\n', errors);

  const page = await openGame(session, '?device=1080x2340', errors);
  await waitForGame(page, 'first-frame');
  assert.equal((await report(page)).level.stored, 4);
  // Pictures at game times, as the desktop's test takes its screenshots: the game holds still.
  await page.evaluate(() => window.rollbridge.pauseAt(1.0));
  const before = findCharacter(Content, new Picture(await canvasShot(page)));
  assert.ok(before.count >= 200, `character pixels before: ${before.count}`);
  assert.ok(Math.abs(before.x - 360) <= 120);

  // 300 CSS pixels (game pixels here) to the right, quick: a swipe is over within 0.3 s.
  await swipe(page, 200, 500, 900, () => page.evaluate(() => window.rollbridge.resume()));
  const swiped = (await report(page)).seconds;
  // The camera turns after the character a little late, so the move shows on the screen.
  await page.evaluate((t) => window.rollbridge.pauseAt(t), swiped + 0.3);
  const after = findCharacter(Content, new Picture(await canvasShot(page)));
  assert.ok(after.count >= 200, `character pixels after: ${after.count}`);
  assert.ok(after.x - before.x >= 30, `before ${before.x}, after ${after.x}`);
  const r = await report(page);
  assert.equal(r.run.state, 'InGame');
  // The character went towards -z, the screen's right as the camera looks along +x.
  assert.ok(r.run.player.position[2] < 2.5, JSON.stringify(r.run));
  assert.deepEqual(errors, []);
});
