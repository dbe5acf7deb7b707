// The level editor's figures in headless Chromium (after make web): for each built-in design, the
// time from an edit to its verdict drawn on the page, over edits painted one cell at a time with
// the mouse, a redraw of the largest, and the length of its share code beside its design file; with --pictures DIR, screenshots of the editor for docs/editor.md.
//   node web/editor-bench.mjs [--edits N] [--pictures docs/pictures]
import { readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { Content, Site, startBrowser } from './test/browser.mjs';

const args = process.argv.slice(2);
const edits = Number(args[args.indexOf('--edits') + 1] || 0) || 20;
const pictures = args.includes('--pictures') ? args[args.indexOf('--pictures') + 1] : null;

const session = await startBrowser(Site, { width: 1280, height: 800 });
const page = await session.browser.newPage();
await page.evaluateOnNewDocument(() => window.addEventListener('editor-ready', () => (window.__editorReady = true)));
await page.goto(session.url + 'editor.html', { waitUntil: 'load' });
await page.waitForFunction(() => window.__editorReady === true);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];
async function open(value) {
  await page.select('#open', value);
  await page.waitForFunction(() => window.editor.verdict() !== null && window.editor.verdict().certified);
}
// Paints the cell and puts it back, each an edit that waits for its verdict.
async function edit(row, column) {
  const c = await page.evaluate((r, col) => window.editor.cellCentre(r, col), row, column);
  const before = (await page.evaluate(() => window.editor.latencies())).length;
  await page.mouse.click(c.x, c.y);
  await page.waitForFunction((n) => window.editor.latencies().length > n && window.editor.verdict() !== null, { polling: 'raf' }, before);
}

const rows = [];
for (let n = 1; n <= 5; ++n) {
  await open('builtin:' + n);
  const d = await page.evaluate(() => window.editor.design());
  await page.click('#palette button[data-kind="4"]');
  const first = (await page.evaluate(() => window.editor.latencies())).length;
  for (let i = 0; i < edits; ++i) {
    await edit(d.rows - 1, d.columns - 1);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.editor.verdict() !== null);
  }
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const ms = (await page.evaluate(() => window.editor.latencies())).slice(first);
  const v = await page.evaluate(() => window.editor.verdict());
  rows.push({ design: n, size: `${d.rows} x ${d.columns}`, edits: ms.length, medianMs: +median(ms).toFixed(1), p95Ms: +p95(ms).toFixed(1),
    plannerMs: +(v.planMilliseconds + v.analysisMilliseconds).toFixed(2), codeChars: v.code.length, fileBytes: v.file.length });
}
console.table(rows);

// A redraw, what panning and zooming cost a frame: built-in design 4 whole, and zoomed in.
await open('builtin:4');
await page.click('#fit');
const fitted = await page.evaluate(() => window.editor.timeDraw(200));
await page.evaluate(() => window.editor.focus(60, 10, 24));
const zoomed = await page.evaluate(() => window.editor.timeDraw(200));
console.log(`redraw of built-in design 4 at 1280 x 800: whole ${fitted.toFixed(2)} ms, zoomed to 24 pixels a cell ${zoomed.toFixed(2)} ms`);
// The same on a phone's screen with the processor slowed four times, as DevTools emulates a phone.
const small = await session.browser.newPage();
await small.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
await small.evaluateOnNewDocument(() => window.addEventListener('editor-ready', () => (window.__editorReady = true)));
await small.goto(session.url + 'editor.html', { waitUntil: 'load' });
await small.waitForFunction(() => window.__editorReady === true);
await small.select('#open', 'builtin:4');
await small.waitForFunction(() => window.editor.verdict() !== null && window.editor.verdict().rows === 154);
const throttle = await small.createCDPSession();
await throttle.send('Emulation.setCPUThrottlingRate', { rate: 4 });
const phoneFitted = await small.evaluate(() => window.editor.timeDraw(100));
await small.evaluate(() => window.editor.focus(60, 10, 24));
const phoneZoomed = await small.evaluate(() => window.editor.timeDraw(100));
await throttle.send('Emulation.setCPUThrottlingRate', { rate: 1 });
console.log(`... on a 390 x 844 phone at 3x, processor slowed 4x: whole ${phoneFitted.toFixed(2)} ms, zoomed ${phoneZoomed.toFixed(2)} ms`);
await small.close();

if (pictures) {
  await page.setViewport({ width: 1280, height: 800 });
  await open('builtin:4');
  await page.click('#fit');
  await new Promise((done) => setTimeout(done, 200));
  await writeFile(join(pictures, 'editor-builtin-4.png'), await page.screenshot({ type: 'png' }));
  // The shipped design with the most dead ends.
  const pack = JSON.parse(await readFile(join(Content, 'Levels/Endless/pack.json'), 'utf8'));
  const [name] = Object.entries(pack.designs).sort((a, b) => b[1].deadEnds - a[1].deadEnds)[0];
  await open('Endless/' + name);
  await page.select('#mood', '5');
  await page.evaluate(() => window.editor.focus(window.editor.verdict().deadEndCell[0], window.editor.verdict().deadEndCell[1], 14));
  await new Promise((done) => setTimeout(done, 300));
  await writeFile(join(pictures, 'editor-dead-ends.png'), await page.screenshot({ type: 'png' }));
  const phone = await session.browser.newPage();
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await phone.evaluateOnNewDocument(() => window.addEventListener('editor-ready', () => (window.__editorReady = true)));
  await phone.goto(session.url + 'editor.html', { waitUntil: 'load' });
  await phone.waitForFunction(() => window.__editorReady === true);
  await phone.select('#open', 'Tutorial/03-detour.design');
  await phone.waitForFunction(() => window.editor.verdict() !== null && window.editor.verdict().certified);
  await new Promise((done) => setTimeout(done, 300));
  await writeFile(join(pictures, 'editor-phone.png'), await phone.screenshot({ type: 'png' }));
}
await session.close();
