// What the web test files share on top of browser.mjs (which the bench uses too, without node:test):
// one browser for a file's tests, and a first visit that leaves saves in IndexedDB.
import { before, after } from 'node:test';
import { Site, startBrowser, openGame, waitForGame } from './browser.mjs';

// The file's browser, started before its first test and closed after its last; the object it
// returns is the session (browser, url, close) from the first test on.
export function browserForTests(size) {
  const session = {};
  before(async () => {
    Object.assign(session, await startBrowser(Site, size));
  });
  after(async () => {
    await session.close?.();
  });
  return session;
}

// A first visit, `query` played to its end, that writes `text` as the saves' prefs.json and
// waits until IndexedDB holds it; the next page opened on the same profile starts from it.
export async function storePrefs(session, query, text, errors, screen = {}) {
  const first = await openGame(session, query, errors, screen);
  await waitForGame(first, 'finished');
  await writePrefs(first, text);
  await first.close();
}

// Writes `text` as the saves' prefs.json, as the game does, and resolves with the saves' state once
// IndexedDB holds it (at once, unflushed, in a tab that does not save).
export function writePrefs(page, text) {
  return page.evaluate(async (prefs) => {
    window.Module.FS.writeFile('/rollbridge/prefs.json', prefs);
    window.Module.engineStorage.changed();
    return window.rollbridge.flushed();
  }, text);
}
