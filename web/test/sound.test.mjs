// Sound on a phone: a browser that starts sound only after a gesture (as phones do) holds the
// game's audio until the first touch. The autoplay plays meanwhile without an error, and the
// first touch lets the sound go.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame } from './browser.mjs';
import { browserForTests } from './session.mjs';

const session = browserForTests({ width: 390, height: 844 });
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Headless Chromium counts every page as activated by the user, whatever --autoplay-policy says,
// so the policy a phone applies is put in front of Web Audio here: a context starts suspended and
// resumes only once a real touch, click or key has reached the page.
function gestureRequired() {
  const Native = window.AudioContext;
  let gesture = false;
  for (const type of ['touchend', 'click', 'keydown', 'mousedown', 'pointerup']) {
    window.addEventListener(type, (e) => {
      if (e.isTrusted) gesture = true;
    }, { capture: true });
  }
  const Held = function (options) {
    const ctx = new Native(options);
    ctx.suspend();
    const resume = ctx.resume.bind(ctx);
    ctx.resume = () => (gesture ? resume() : Promise.resolve());
    return ctx;
  };
  Held.prototype = Native.prototype;
  window.AudioContext = Held;
  window.webkitAudioContext = Held;
}

test('before a touch the autoplay plays with its sound held and no error; the first touch starts the sound', async () => {
  const errors = [];
  const page = await openGame(session, '?autoplay=1', errors, { viewport: phone, beforePage: gestureRequired });
  await waitForGame(page, 'first-frame');
  // Four seconds of the run: the menu, the first swipe, coins and their sounds.
  await page.evaluate(() => window.rollbridge.pauseAt(4));
  assert.equal((await page.evaluate(() => window.rollbridge.report())).run.state, 'InGame');
  const held = await page.evaluate(() => window.rollbridge.audio());
  assert.ok(held.length > 0 && held.every((s) => s === 'suspended'), `the policy holds the sound: ${held}`);
  assert.deepEqual(errors, []);

  await page.evaluate(() => window.rollbridge.resume());
  const client = await page.createCDPSession();
  const finger = [{ x: 195, y: 700, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: finger });
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await client.detach();
  await page.waitForFunction(() => window.rollbridge.audio().every((s) => s === 'running'), { polling: 50, timeout: 10000 });
  await page.close();
  assert.deepEqual(errors, []);
});
