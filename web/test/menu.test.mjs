// The main menu in the browser: the same picture the desktop's render tests check, read from the
// canvas as the page shows it (the canvas at 720 × 1560 CSS pixels: the game's own pixels).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Content, openGame, waitForGame, canvasShot, report } from './browser.mjs';
import { browserForTests } from './session.mjs';
import { Picture, levelSky, findCharacter } from './picture.mjs';

const session = browserForTests({ width: 720, height: 1560 });
const errors = [];

// The game stops at the asked game time and leaves that frame on the canvas.
async function menuAt(seconds) {
  const page = await openGame(session, `?device=1080x2340&seconds=${seconds}`, errors);
  await waitForGame(page, 'finished');
  const shot = new Picture(await canvasShot(page));
  const r = await report(page);
  await page.close();
  return { shot, r };
}

test('the main menu shows the sky, the character and the swipe caption', async () => {
  // The caption breathes between alphas 1 and 0.5 from 0.6 s on; at 1.6 s it is back at 1.
  const { shot: menu, r } = await menuAt(1.6);
  assert.deepEqual([menu.width, menu.height], [720, 1560]);
  assert.deepEqual(r.screen, [720, 1560]);

  const sky = levelSky(Content, 1);
  const top = [0, 1559, 720, 1], bottom = [0, 0, 720, 1];
  assert.ok(menu.count(top, sky.top, 2) >= 72, `top ${sky.top}, seen ${menu.at(719, 1559)}`);
  assert.equal(menu.count(bottom, sky.bottom, 2), 720, `bottom ${sky.bottom}, seen ${menu.at(0, 0)}`);
  assert.equal(menu.count(top, sky.bottom, 2), 0);
  assert.equal(menu.count(bottom, sky.top, 2), 0);

  const c = findCharacter(Content, menu);
  assert.ok(c.count >= 200, `character pixels: ${c.count}`);
  assert.ok(c.width <= 100 && c.height <= 100, `character ${c.width} × ${c.height}`);
  assert.ok(Math.abs(c.x - 360) <= 120 && Math.abs(c.y - 780) <= 260, `character at ${c.x}, ${c.y}`);

  const caption = r.texts.find((t) => t.text === 'SWIPE TO PLAY');
  assert.ok(caption, 'the caption is drawn: ' + r.texts.map((t) => t.text).join(' | '));
  const [x, y, w, h] = caption.rect;
  const colour = caption.color.slice(0, 3).map((v) => 255 * v);
  assert.ok(menu.count([x, y, w / 2, h], colour, 12) >= 500, 'the caption\'s left half');
  assert.ok(menu.count([x + w / 2, y, w / 2, h], colour, 12) >= 500, 'the caption\'s right half');

  // At 0.1 s the caption has only begun to fade in.
  const { shot: early } = await menuAt(0.1);
  assert.equal(early.count(caption.rect, colour, 12), 0);
  assert.deepEqual(errors, []);
});
