// A lost WebGL context (phones drop them when short of memory): the page says so while it is
// lost, the game runs on, and once it is restored the game draws again, the GPU's objects made
// again. Lost and restored through WEBGL_lose_context.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Content, openGame, waitForGame, canvasShot, report, nextFrame } from './browser.mjs';
import { browserForTests } from './session.mjs';
import { Picture, levelSky } from './picture.mjs';

const session = browserForTests({ width: 720, height: 1560 });

test('a lost context is said on the page, the game runs on, and once restored the menu is drawn again', async () => {
  const errors = [];
  const page = await openGame(session, '?device=1080x2340', errors);
  await waitForGame(page, 'first-frame');
  await page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    window.__loser = gl.getExtension('WEBGL_lose_context');
    window.__loser.loseContext();
  });
  await page.waitForFunction(() => window.__events.includes('context-lost'), { polling: 50, timeout: 10000 });
  const lost = await page.$eval('#lost', (e) => (e.style.display === 'block' ? e.textContent : ''));
  assert.match(lost, /The screen was lost/);
  const at = (await report(page)).seconds;
  for (let i = 0; i < 5; ++i) await nextFrame(page);
  assert.ok((await report(page)).seconds > at, 'the game runs on while the screen is lost');

  await page.evaluate(() => window.__loser.restoreContext());
  await page.waitForFunction(() => window.__events.includes('context-restored'), { polling: 50, timeout: 10000 });
  for (let i = 0; i < 3; ++i) await nextFrame(page);
  assert.equal(await page.$eval('#lost', (e) => e.style.display), 'none');
  // Drawn again: the sky's colours along the top and bottom rows, the interface on top.
  const shot = new Picture(await canvasShot(page));
  const sky = levelSky(Content, 1);
  assert.equal(shot.count([0, 0, 720, 1], sky.bottom, 2), 720, `bottom ${sky.bottom}, seen ${shot.at(0, 0)}`);
  assert.ok(shot.count([0, 1559, 720, 1], sky.top, 2) >= 72, `top ${sky.top}, seen ${shot.at(719, 1559)}`);
  assert.ok((await report(page)).drawCalls >= 2);
  await page.close();
  assert.deepEqual(errors, []);
});
