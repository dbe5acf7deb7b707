// The page's details: each tab its own analytics session, and an error box that can be closed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests } from './session.mjs';

const session = browserForTests();

test('two tabs opened in the same second have sessions of their own', async () => {
  const errors = [];
  const pages = await Promise.all([0, 1].map(async () => {
    const context = await session.browser.createBrowserContext();
    const page = await openGame(session, '?autoplay=1', errors, { context, ahead: true });
    return { context, page };
  }));
  const ids = [];
  for (const { context, page } of pages) {
    await waitForGame(page, 'autoplay-done');
    const events = (await report(page)).analytics;
    assert.ok(events.length >= 2, JSON.stringify(events));
    assert.equal(new Set(events.map((e) => e.session)).size, 1);
    ids.push(events[0].session);
    await context.close();
  }
  ids.forEach((id) => assert.match(id, /^\d{8}-\d{6}-[0-9a-f]{8}$/));
  assert.notEqual(ids[0], ids[1]);
  assert.deepEqual(errors, []);
});

test('the error box can be closed, and the next error opens it again with that error alone', async () => {
  const errors = [];
  const page = await openGame(session, '?autoplay=many', errors);
  await page.waitForFunction(() => window.__events.includes('failed'), { polling: 50, timeout: 30000 });
  const box = () => page.$eval('#errors', (e) => ({ shown: e.style.display === 'block', text: e.querySelector('pre').textContent }));
  assert.match((await box()).text, /--levels/);
  await page.click('#errors-close');
  assert.deepEqual(await box(), { shown: false, text: '' });
  await page.evaluate(() => window.Module.printErr('something else went wrong'));
  await page.waitForFunction(() => document.getElementById('errors').style.display === 'block', { polling: 50 });
  assert.match((await box()).text, /^[^\n]*something else went wrong$/);
  await page.close();
  assert.ok(errors.length >= 2);
});

test('while loading, the page shows how much has arrived, with a bar', async () => {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  // A slow line (8 Mbit/s): the game's 1.3 MB take more than a second.
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 1e6, uploadThroughput: 1e6 });
  await page.goto(session.url, { waitUntil: 'domcontentloaded' });
  const seen = [];
  for (let i = 0; i < 200 && seen.length < 2; ++i) {
    const now = await page.evaluate(() => {
      const status = document.getElementById('status');
      const bar = document.querySelector('#progress > div');
      return status && bar ? { text: status.textContent, width: parseFloat(bar.style.width) } : null;
    });
    const m = now && /^Loading… ([\d.]+) of ([\d.]+) MB$/.exec(now.text);
    if (m && Number(m[1]) > 0 && Number(m[1]) < Number(m[2]) && (!seen.length || now.width > seen[0].width)) seen.push({ ...now, got: Number(m[1]) });
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.equal(seen.length, 2, 'the count and the bar grow while the files arrive');
  assert.ok(seen[1].got >= seen[0].got && seen[0].width > 0 && seen[1].width < 100, JSON.stringify(seen));
  await page.waitForFunction(() => !document.getElementById('status'), { polling: 100, timeout: 60000 });
  await context.close();
  assert.deepEqual(errors, []);
});
