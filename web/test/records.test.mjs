// Saves in IndexedDB that a file system cannot take: each such record is kept aside and reported,
// the rest loads, and saving goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests, writePrefs } from './session.mjs';

const session = browserForTests({ width: 540, height: 960 });
test('records that cannot be restored are kept aside and reported; the rest loads, and saving goes on', async () => {
  const context = await session.browser.createBrowserContext();
  const errors = [];
  // A first visit saves level 4, and beside it two records IDBFS cannot restore: a file under a
  // folder that is not stored, and one without its contents.
  const first = await openGame(session, '?seconds=0.1', errors, { context });
  await waitForGame(first, 'finished');
  await writePrefs(first, '{"level": 4}\n');
  await first.evaluate(() => new Promise((done, fail) => {
    const request = indexedDB.open('/rollbridge');
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const t = request.result.transaction(['FILE_DATA'], 'readwrite');
      const files = t.objectStore('FILE_DATA');
      files.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array([123, 125]) }, '/rollbridge/gone/prefs.json');
      files.put({ timestamp: new Date(), mode: 0o100666 }, '/rollbridge/empty.json');
      t.oncomplete = () => {
        request.result.close();
        done();
      };
      t.onerror = () => fail(t.error);
    };
  }));
  await first.close();

  const page = await openGame(session, '', errors, { context });
  await waitForGame(page, 'first-frame');
  assert.equal((await report(page)).level.stored, 4);
  const shown = await page.$eval('#errors', (e) => e.textContent);
  assert.match(shown, /storage: a saved record cannot be restored and is kept aside .*\/rollbridge\/gone\/prefs\.json \(its folder \/rollbridge\/gone is not stored\)/);
  assert.match(shown, /\/rollbridge\/empty\.json \(a file without contents\)/);
  assert.equal(errors.length, 2, errors.join(' | '));
  // Saving goes on: a change reaches IndexedDB and the next visit has it, with nothing to report.
  const saved = await writePrefs(page, '{"level": 5}\n');
  assert.equal(saved.error, null);
  const kept = await page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open('/rollbridge.kept');
    request.onsuccess = () => {
      const all = request.result.transaction(['records']).objectStore('records').getAll();
      all.onsuccess = () => done(all.result.map((r) => [r.path, r.why]).sort());
    };
  }));
  assert.deepEqual(kept, [['/rollbridge/empty.json', 'a file without contents'],
    ['/rollbridge/gone/prefs.json', 'its folder /rollbridge/gone is not stored']]);
  await page.goto(session.url, { waitUntil: 'load' });
  await waitForGame(page, 'first-frame');
  assert.equal((await report(page)).level.stored, 5);
  assert.equal(errors.length, 2, errors.join(' | '));
  await context.close();
});
