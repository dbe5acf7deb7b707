// Headless Chromium (Debian's) under puppeteer-core, with the flags that work on a closed network,
// and the built site served on 127.0.0.1: what the web tests and the bench share.
import { mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const ChromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Why the browser cannot run here, or null.
export function whyNoBrowser(site) {
  if (!existsSync(ChromiumPath)) return `no Chromium at ${ChromiumPath} (scripts/install-web-deps.sh installs it)`;
  if (!existsSync(join(site, 'rollbridge.wasm'))) return `no web build in ${site} (make web)`;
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
  const { server, url } = await serve(site);
  return {
    browser, url,
    async close() {
      await browser.close();
      server.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page and gathers every console error and page error into `errors`.
export async function openGame(session, query = '', errors = []) {
  const page = await session.browser.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => errors.push(`request: ${r.url()} ${r.failure()?.errorText}`));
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
