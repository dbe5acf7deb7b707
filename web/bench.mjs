// The browser build's figures, measured in headless Chromium on this machine (software WebGL):
//   node web/bench.mjs [--runs N] [--seconds S]        (make web first)
// - the site's files, raw and as sent (brotli, as web/serve.mjs sends them to Chromium);
// - the bytes the server sent for a first visit (a fresh profile, until the service worker holds
//   the build) and for a repeat one (a reload) (goals: 1.5 MB and 50 KB);
// - from navigation to the first drawn main menu, each load in a fresh browser context (goal: 2 s);
// - frame time during an autoplayed run at 720 × 1560, as the page's animation frames come
//   (median and 95th percentile; goal: median within 16.7 ms), and the game's own work in a frame;
// - draw calls per frame, in the main menu and during the run.
// Speed is measured here, never asserted in a test.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { Site, startBrowser, whyNoBrowser, openGame, waitForGame } from './test/browser.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 ? Number(argv[i + 1]) : fallback;
};
const runs = option('--runs', 5);
const seconds = option('--seconds', 20);

const why = whyNoBrowser(Site);
if (why) {
  console.error(`bench: ${why}`);
  process.exit(1);
}

const quantile = (values, q) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

// The site's files.
const site = JSON.parse(readFileSync(join(Site, 'site.json'), 'utf8'));
let raw = 0, sent = 0;
for (const [f, b] of Object.entries(site.bytes)) {
  raw += b.raw;
  sent += b.br;
}
console.log(`site: ${mb(raw)}, brotli ${mb(sent)}`);
for (const f of ['rollbridge.wasm', 'rollbridge.js', 'rollbridge.data']) {
  const b = site.bytes[site.files[f]];
  console.log(`  ${f}: ${mb(b.raw)}, brotli ${mb(b.br)}, gzip ${mb(b.gzip)}`);
}

const session = await startBrowser(Site, { width: 720, height: 1560 });
const result = { site: { bytes: raw, brotli: sent } };
try {
  // What a visit costs the network, counted by the server: a first visit in a fresh profile until
  // the service worker holds the build, then a reload.
  {
    const context = await session.browser.createBrowserContext();
    session.served.resetBytes();
    const page = await openGame(session, '?device=1080x2340', [], { context });
    await waitForGame(page, 'first-frame');
    await page.waitForFunction(async (v) => (await caches.keys()).includes('rollbridge-' + v) &&
      navigator.serviceWorker.controller !== null, { polling: 100, timeout: 60000 }, site.version);
    const first = session.served.bytesSent();
    session.served.resetBytes();
    await page.reload({ waitUntil: 'load' });
    await waitForGame(page, 'first-frame');
    const repeat = session.served.bytesSent();
    await context.close();
    result.visitBytes = { first, repeat };
    console.log(`a first visit: ${mb(first)} (goal 1.5 MB); a repeat visit: ${(repeat / 1e3).toFixed(1)} KB (goal 50 KB)`);
  }

  // Navigation to the first drawn main menu: performance.now() counts from the navigation.
  const loads = [];
  let menuDrawCalls = [];
  for (let i = 0; i < runs; ++i) {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(session.url + '?device=1080x2340', { waitUntil: 'load' });
    await page.waitForFunction(() => window.rollbridge.timing.firstFrame !== undefined, { polling: 10, timeout: 60000 });
    // Drawn: the frame after the first one has been composited.
    const shown = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done(window.rollbridge.timing.firstFrame))));
    loads.push(shown);
    if (i === 0) {
      for (let f = 0; f < 30; ++f) {
        menuDrawCalls.push(await page.evaluate(() => new Promise((done) =>
          requestAnimationFrame(() => done(window.Module._engine_draw_calls())))));
      }
    }
    await context.close();
  }
  result.firstMenuMs = { median: quantile(loads, 0.5), all: loads };
  console.log(`first drawn main menu: median ${quantile(loads, 0.5).toFixed(0)} ms over ${runs} loads ` +
    `(${loads.map((t) => t.toFixed(0)).join(', ')}; goal 2000 ms)`);

  // Frame times and draw calls during an autoplayed run.
  const page = await session.browser.newPage();
  await page.goto(session.url + '?device=1080x2340&autoplay=1', { waitUntil: 'load' });
  await page.waitForFunction(() => {
    try {
      return window.rollbridge.report().run?.state === 'InGame';
    } catch {
      return false;  // the game has not started yet
    }
  }, { polling: 100, timeout: 60000 });
  const sample = await page.evaluate((s) => new Promise((done) => {
    const times = [], calls = [], work = [];
    let last = -1;
    const end = performance.now() + s * 1000;
    const tick = (t) => {
      if (last >= 0) times.push(t - last);
      last = t;
      calls.push(window.Module._engine_draw_calls());
      work.push(window.Module._engine_frame_work_ms());
      if (t < end) requestAnimationFrame(tick);
      else done({ times, calls, work });
    };
    requestAnimationFrame(tick);
  }), seconds);
  await page.close();
  result.frameMs = { median: quantile(sample.times, 0.5), p95: quantile(sample.times, 0.95), frames: sample.times.length };
  result.frameWorkMs = { median: quantile(sample.work, 0.5), p95: quantile(sample.work, 0.95) };
  result.drawCalls = {
    menu: { min: Math.min(...menuDrawCalls), median: quantile(menuDrawCalls, 0.5), max: Math.max(...menuDrawCalls) },
    run: { min: Math.min(...sample.calls), median: quantile(sample.calls, 0.5), max: Math.max(...sample.calls) },
  };
  console.log(`frame time during an autoplayed run at 720 x 1560: median ${result.frameMs.median.toFixed(1)} ms, ` +
    `p95 ${result.frameMs.p95.toFixed(1)} ms over ${sample.times.length} frames (goal: median 16.7 ms); ` +
    `the game's own work in a frame (simulate and issue the drawing): median ${result.frameWorkMs.median.toFixed(1)} ms, ` +
    `p95 ${result.frameWorkMs.p95.toFixed(1)} ms`);
  console.log(`draw calls per frame: main menu ${JSON.stringify(result.drawCalls.menu)}, run ${JSON.stringify(result.drawCalls.run)}`);
} finally {
  await session.close();
}
console.log(JSON.stringify(result));
