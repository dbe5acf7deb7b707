// The saves in IndexedDB: five levels played by themselves, then a reload, and the progress and
// the analytics queue come back as the game left them; a damaged file is kept aside and reported.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests, storePrefs } from './session.mjs';

const session = browserForTests({ width: 540, height: 960 });
const errors = [];

test('?autoplay=5 wins five levels, and a reload finds level 6 and the ten events', async () => {
  // The same steady frames as a real-time run, played ahead of the clock.
  const page = await openGame(session, '?autoplay=5', errors, { ahead: true });
  await waitForGame(page, 'autoplay-done', 5 * 60 * 1000);
  const played = (await report(page)).autoplay.played;
  assert.deepEqual(played.map((l) => [l.storedLevel, l.result, l.coinsPaid]),
    [[1, 'won', 78], [2, 'won', 78], [3, 'won', 78], [4, 'won', 78], [5, 'won', 78]]);
  // Every write has reached IndexedDB before the page goes.
  const saved = await page.evaluate(() => window.rollbridge.flushed());
  assert.equal(saved.error, null);
  assert.ok(saved.flushed >= 1);

  await page.goto(session.url, { waitUntil: 'load' });
  await waitForGame(page, 'first-frame');
  const r = await report(page);
  assert.equal(r.level.stored, 6);
  assert.equal(r.prefs.coin, 5 * 78);
  const queue = await page.evaluate(() => window.rollbridge.readFile('/rollbridge/analytics.jsonl'));
  const events = queue.trim().split('\n').map((line) => JSON.parse(line));
  assert.equal(events.length, 10);
  events.forEach((e, i) => {
    assert.equal(e.event, i % 2 === 0 ? 'level_started' : 'level_finished', `event ${i}`);
    assert.equal(e.levelNumber, String(Math.floor(i / 2) + 1), `event ${i}`);
    if (i % 2 === 1) assert.equal(e.levelComplete, true, `event ${i}`);
  });
  assert.deepEqual(errors, []);
});

test('a damaged prefs.json is kept aside, reported on the page, and the game starts from defaults', async () => {
  const context = await session.browser.createBrowserContext();
  const errors = [];
  await storePrefs(session, '?seconds=0.1', '{"level": 4, "coin": 1', errors, { context });

  const page = await openGame(session, '', errors, { context });
  await waitForGame(page, 'first-frame');
  assert.equal((await report(page)).level.stored, 1);
  const shown = await page.$eval('#errors', (e) => e.textContent);
  assert.match(shown, /preferences: .*prefs\.json/);
  assert.ok(errors.length > 0 && errors.every((e) => e.includes('preferences:')), 'and in the console, alone: ' + errors.join(' | '));
  await page.evaluate(() => window.rollbridge.flushed());
  // The kept copy is in IndexedDB too: the next visit still has it, whole.
  await page.goto(session.url, { waitUntil: 'load' });
  await waitForGame(page, 'first-frame');
  const kept = await page.evaluate(() => {
    const names = window.Module.FS.readdir('/rollbridge').filter((n) => n.startsWith('prefs.json.corrupt-'));
    return names.map((n) => window.rollbridge.readFile('/rollbridge/' + n));
  });
  assert.deepEqual(kept, ['{"level": 4, "coin": 1']);
  await context.close();
});
