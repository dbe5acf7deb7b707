// A level pack in the browser: ?pack= plays it, and its progress comes back apart from the main
// game's (a file of its own, so that its pages load beside saves.test.mjs's).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests } from './session.mjs';

const session = browserForTests({ width: 540, height: 960 });

test('?pack=Tutorial plays the pack, whose progress comes back apart from the main game\'s', async () => {
  const context = await session.browser.createBrowserContext();
  const errors = [];
  const page = await openGame(session, '?pack=Tutorial&autoplay=3', errors, { context, ahead: true });
  await waitForGame(page, 'autoplay-done', 10 * 60 * 1000);
  const r = await report(page);
  assert.deepEqual(r.autoplay.played.map((l) => [l.design, l.result, l.coinsPaid]),
    [[1, 'won', 78], [2, 'won', 78], [3, 'won', 78]]);
  assert.equal(r.pack.name, 'Tutorial');
  assert.equal((await page.evaluate(() => window.rollbridge.flushed())).error, null);

  // The pack's own file, in its folder of the saves, came through the reload...
  await page.goto(session.url + '?pack=Tutorial', { waitUntil: 'load' });
  await waitForGame(page, 'first-frame');
  const again = await report(page);
  assert.equal(again.pack.prefs.level, 4);
  assert.equal(again.pack.prefs.coin, 3 * 78);
  // ...and the main game's saves hold none of it.
  await page.goto(session.url, { waitUntil: 'load' });
  await waitForGame(page, 'first-frame');
  const main = await report(page);
  assert.equal(main.pack, undefined);
  assert.equal(main.level.stored, 1);
  assert.equal(main.prefs.coin, undefined);
  assert.deepEqual(errors, []);
  await context.close();
});
