// Two tabs of the game in one browser: the first saves; the second plays from memory, says so,
// and writes nothing over what the first saves; when the first closes, the second takes over from
// what was saved.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests, storePrefs, writePrefs } from './session.mjs';

const session = browserForTests();

const storage = (page) => page.evaluate(() => window.rollbridge.storage());
const notice = (page) => page.$eval('#notice', (e) => (e.style.display === 'block' ? e.textContent : ''));
const save = writePrefs;

test('one tab saves, a second plays from memory and takes over, from what was saved, when the first closes', async () => {
  const context = await session.browser.createBrowserContext();
  const errors = [];
  await storePrefs(session, '?seconds=0.1', '{"level": 2}\n', errors, { context });

  const first = await openGame(session, '', errors, { context });
  await waitForGame(first, 'first-frame');
  const second = await openGame(session, '', errors, { context, beside: true });
  await waitForGame(second, 'first-frame');
  assert.equal((await storage(first)).saving, true);
  assert.equal(await notice(first), '');
  assert.equal((await storage(second)).saving, false);
  assert.match(await notice(second), /open in another tab.*plays without saving/);
  assert.equal((await report(second)).level.stored, 2);

  // The first wins two levels; the second's stale copy is never written over them.
  assert.equal((await save(first, '{"level": 4, "coin": 156}\n')).error, null);
  await save(second, '{"level": 2}\n');
  const reloaded = second.waitForNavigation({ waitUntil: 'load' });
  await first.close({ runBeforeUnload: false });
  await reloaded;
  await waitForGame(second, 'first-frame');
  assert.equal((await storage(second)).saving, true);
  const r = await report(second);
  assert.equal(r.level.stored, 4);
  assert.equal(r.prefs.coin, 156);
  assert.equal(await notice(second), '');
  assert.equal((await save(second, '{"level": 5, "coin": 156}\n')).flushed >= 1, true);
  await context.close();
  assert.deepEqual(errors, []);
});
