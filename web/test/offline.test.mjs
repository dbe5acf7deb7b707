// The game as an app on a phone: installable (a manifest with its icons, a service worker),
// light on the network (precompressed files, a first visit of at most 1.5 MB and a repeat one of at
// most 50 KB, counted as the bytes the server sent), playable without a network after one visit,
// and a new build replaces the old one whole.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Site, openGame, waitForGame } from './browser.mjs';
import { browserForTests } from './session.mjs';
import { buildSite } from '../site.mjs';
import { decodePng } from './png.mjs';

const session = browserForTests({ width: 390, height: 844 });
const site = JSON.parse(readFileSync(join(Site, 'site.json'), 'utf8'));

// Once this build's worker controls the page and holds every file of the build.
async function kept(page, version) {
  await page.waitForFunction(async (v) => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null && (await caches.keys()).includes('rollbridge-' + v) &&
      (await (await caches.open('rollbridge-' + v)).keys()).length > 5;
  }, { polling: 100, timeout: 60000 }, version);
}

test('the manifest names the app, its icons and a standing phone, and Chromium finds it installable', async () => {
  const errors = [];
  const page = await openGame(session, '', errors);
  await waitForGame(page, 'first-frame');
  await kept(page, site.version);
  const manifest = JSON.parse(readFileSync(join(Site, site.files['manifest.webmanifest']), 'utf8'));
  assert.equal(manifest.name, 'Rollbridge');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
  for (const icon of manifest.icons) {
    const png = decodePng(readFileSync(join(Site, icon.src)));
    assert.equal(`${png.width}x${png.height}`, icon.sizes);
    // Drawn to its edges (a launcher's mask cuts the corners off): no pixel left transparent.
    assert.ok(png.rgba.every((v, i) => i % 4 !== 3 || v === 255), `${icon.src} is not opaque`);
  }
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.close();
  assert.deepEqual(errors, []);
});

test('a first visit takes at most 1.5 MB, a repeat one at most 50 KB, and with no network the game still starts', async () => {
  const context = await session.browser.createBrowserContext();
  const errors = [];
  const served = session.served;
  served.resetBytes();
  const page = await openGame(session, '', errors, { context });
  await waitForGame(page, 'first-frame');
  await kept(page, site.version);
  const first = served.bytesSent();
  assert.ok(first <= 1.5e6, `first visit: ${first} bytes`);

  served.resetBytes();
  await page.reload({ waitUntil: 'load' });
  await waitForGame(page, 'first-frame');
  const again = served.bytesSent();
  assert.ok(again <= 50e3, `repeat visit: ${again} bytes (first ${first})`);

  await served.stop();
  try {
    await page.reload({ waitUntil: 'load' });
    await waitForGame(page, 'first-frame');
    assert.equal((await page.evaluate(() => window.rollbridge.report())).level.stored, 1);
  } finally {
    await served.restart();
  }
  await context.close();
  assert.deepEqual(errors, []);
});

test('a new build replaces the old one whole: its files only, and the old one\'s cache is gone', async () => {
  // The next build: the same program with a changed page script, laid out as the build does.
  const work = mkdtempSync(join(tmpdir(), 'rollbridge-site-'));
  try {
    const program = join(work, 'program'), icons = join(work, 'icons'), page = join(work, 'page'), next = join(work, 'next');
    for (const d of [program, icons, page]) mkdirSync(d);
    for (const f of ['rollbridge.js', 'rollbridge.wasm', 'rollbridge.data']) cpSync(join(Site, site.files[f]), join(program, f));
    for (const f of ['icon-192.png', 'icon-512.png']) cpSync(join(Site, site.files[f]), join(icons, f));
    const web = join(dirname(fileURLToPath(import.meta.url)), '..');
    for (const f of ['index.html', 'page.js', 'boot.js', 'sw.js']) cpSync(join(web, f), join(page, f));
    writeFileSync(join(page, 'page.js'), readFileSync(join(page, 'page.js'), 'utf8') + '\n// the next build\n');
    const later = buildSite(program, icons, next, { pageDir: page, quality: 1 });
    assert.notEqual(later.version, site.version);

    const context = await session.browser.createBrowserContext();
    const errors = [];
    const old = await openGame(session, '', errors, { context });
    await waitForGame(old, 'first-frame');
    await kept(old, site.version);

    session.served.setFolder(next);
    try {
      const asked = [];
      old.on('request', (r) => asked.push(new URL(r.url()).pathname.slice(1)));
      await old.reload({ waitUntil: 'load' });
      await waitForGame(old, 'first-frame');
      await kept(old, later.version);
      await old.reload({ waitUntil: 'load' });
      await waitForGame(old, 'first-frame');
      const oldFiles = new Set(Object.values(site.files).filter((f) => !Object.values(later.files).includes(f)));
      assert.ok(asked.includes(later.files['page.js']), asked.join(' '));
      assert.deepEqual(asked.filter((f) => oldFiles.has(f)), []);
      assert.deepEqual(await old.evaluate(() => caches.keys()), ['rollbridge-' + later.version]);
    } finally {
      session.served.setFolder(Site);
    }
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
