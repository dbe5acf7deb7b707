// The page's address options: a bad one refused, shown on the page and in the console with the
// game's own message, and ?scene= playing another scene (a file of its own, so that these pages
// load beside page.test.mjs's).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests } from './session.mjs';

const session = browserForTests();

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
