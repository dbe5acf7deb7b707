// Headless Chromium (Debian's) under puppeteer-core, with the flags that work on a closed network,
// and the built site served on 127.0.0.1: what the web tests and the bench share.
import { mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const ChromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const here = dirname(fileURLToPath(import.meta.url));
// The built site, and the repository's content (the colours to look for).
export const Site = process.env.ROLLBRIDGE_SITE || join(here, '../../build/web');
export const Content = join(here, '../../content');

// Why the browser cannot run here, or null.
export function whyNoBrowser(site) {
  if (!existsSync(ChromiumPath)) return `no Chromium at ${ChromiumPath} (scripts/install-web-deps.sh installs it)`;
  if (!existsSync(join(site, 'site.json'))) return `no web build in ${site} (make web)`;
  return null;
}

export async function startBrowser(site, { width = 540, height = 960, scale = 1 } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'rollbridge-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL on the CPU: with no GPU, Chromium's software renderer must be allowed explicitly.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    `--window-size=${width},${height}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: ChromiumPath, headless: true, args, userDataDir: profile,
    defaultViewport: { width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: false },
  });
  const served = await serve(site);
  const { server, url } = served;
  return {
    browser, url, served,
    async close() {
      await browser.close();
      server.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A tab that closed lets go of the saves' lock a moment later. A game opened before that would start
// without saving and reload itself once the lock came free (in the middle of a test, on a slow
// machine), so a game opens once no tab of its profile holds a lock, unless the test opens it beside
// another on purpose (`beside: true`).
async function waitForLocksFree(session, owner) {
  const probe = await owner.newPage();
  await probe.goto(new URL('site.json', session.url).href);
  await probe.waitForFunction(
    () => !navigator.locks || navigator.locks.query().then((s) => s.held.length === 0),
    { polling: 50, timeout: 60000 });
  await probe.close();
}

// Opens the page and gathers every console error and page error into `errors`.
// `screen` may set the viewport (puppeteer's) and the safe-area insets (CSS pixels) first, name a
// browser context of its own (a profile with its own IndexedDB), ask a game that drives itself to
// run its steady frames ahead of real time (`ahead: true`, docs/web.md), and run a script of its
// own in the page before the page's (`beforePage`), or open it while another tab of the game is open
// (`beside: true`).
export async function openGame(session, query = '', errors = [], screen = {}) {
  const owner = screen.context || session.browser;
  if (!screen.beside) await waitForLocksFree(session, owner);
  const page = await owner.newPage();
  if (screen.viewport) await page.setViewport(screen.viewport);
  if (screen.insets) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: screen.insets });
  }
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => errors.push(`request: ${r.url()} ${r.failure()?.errorText}`));
  if (screen.ahead) {
    await page.evaluateOnNewDocument(() => {
      window.engineTest = { ahead: true };
    });
  }
  if (screen.beforePage) await page.evaluateOnNewDocument(screen.beforePage);
  await page.evaluateOnNewDocument(() => {
    window.__events = [];
    window.addEventListener('rollbridge', (e) => window.__events.push(e.detail));
  });
  await page.goto(session.url + query, { waitUntil: 'load' });
  return page;
}

// Waits until the game told the page `event` ('first-frame', 'autoplay-done'), or failed.
export async function waitForGame(page, event, timeout = 60000) {
  await page.waitForFunction(
    (ev) => window.__events.includes(ev) || window.__events.includes('failed'),
    { timeout, polling: 50 }, event);
  const failed = await page.evaluate(() => window.__events.includes('failed'));
  if (failed) throw new Error('the game failed: ' + (await page.$eval('#errors', (e) => e.textContent)));
}

// The canvas as the page shows it, one screenshot pixel per CSS pixel.
export async function canvasShot(page) {
  const canvas = await page.$('#canvas');
  return canvas.screenshot({ type: 'png' });
}

// The game's report (what --report writes on the desktop) as of its last frame.
export function report(page) {
  return page.evaluate(() => window.rollbridge.report());
}

// Resolves at the page's next animation frame: the game has run one more frame by then.
export function nextFrame(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
}

// A horizontal touch swipe through the DevTools protocol, from x0 to x1 at height y (CSS pixels): a
// flick of 0.1 s by its events' own times (the protocol takes its time to deliver each event, a
// player's finger does not), the finger's touch-down, move and lift sent one after the other.
// `beforeSwipe` runs first (a held game is let go there).
export async function swipe(page, x0, x1, y, beforeSwipe = async () => {}) {
  const client = await page.createCDPSession();
  const point = (x) => [{ x, y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
  await beforeSwipe();
  const t0 = Date.now() / 1000 - 0.2;
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(x0), timestamp: t0 });
  await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(x1), timestamp: t0 + 0.05 });
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: t0 + 0.1 });
  await client.detach();
}
