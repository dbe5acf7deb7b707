// The level editor in headless Chromium: a design painted with pointer events is certified as
// `rollbridge-studio plan --json` certifies its exported file, an edit that spoils it says why and
// undo brings the verdict back, the play-test's autoplay wins what the verdict promised, a share
// link carries the design and a damaged one is refused, and a reload keeps the work.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openGame, waitForGame, report } from './browser.mjs';
import { browserForTests } from './session.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const Studio = process.env.ROLLBRIDGE_STUDIO || join(here, '../../build/default/rollbridge-studio');
const session = browserForTests({ width: 1000, height: 800 });
const errors = [];
let page;
let painted;  // the design as painted, and its verdict

async function openEditor(context, query = '') {
  const p = await (context || session.browser).newPage();
  p.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  p.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  await p.evaluateOnNewDocument(() => {
    window.addEventListener('editor-ready', () => (window.__editorReady = true));
  });
  await p.goto(session.url + 'editor.html' + query, { waitUntil: 'load' });
  await p.waitForFunction(() => window.__editorReady === true, { timeout: 30000 });
  return p;
}
// The verdict of the design as it stands now.
async function verdict(p) {
  await p.waitForFunction(() => window.editor.verdict() !== null, { timeout: 30000, polling: 20 });
  return p.evaluate(() => window.editor.verdict());
}
async function centre(p, row, column) {
  return p.evaluate((r, c) => window.editor.cellCentre(r, c), row, column);
}
async function choose(p, selector) {
  await p.click(selector);
}
// A drag with the mouse through the centres of the cells from `a` to `b`.
async function drag(p, a, b) {
  const from = await centre(p, ...a);
  const to = await centre(p, ...b);
  await p.mouse.move(from.x, from.y);
  await p.mouse.down();
  await p.mouse.move(to.x, to.y, { steps: 6 });
  await p.mouse.up();
}

test('a design painted with the mouse and a finger gets the verdict plan --json gives its exported file', async () => {
  page = await openEditor();
  await page.evaluate(() => document.getElementById('new').click());
  // The start by touch, a corridor of material dragged with the mouse, a gap, and the bonus run
  // as a rectangle: one column, from row 1 up.
  await choose(page, '#palette button[data-kind="1"]');
  const s = await centre(page, 1, 4);
  await page.touchscreen.tap(s.x, s.y);
  await choose(page, '#palette button[data-kind="2"]');
  await drag(page, [2, 4], [5, 4]);
  await choose(page, '#palette button[data-kind="3"]');
  await drag(page, [6, 4], [6, 4]);
  await choose(page, '#palette button[data-kind="7"]');
  await choose(page, '#tool-rect');
  await drag(page, [7, 4], [12, 4]);
  const design = await page.evaluate(() => window.editor.design());
  const column = (r) => design.cells.slice(r * design.columns, (r + 1) * design.columns);
  assert.deepEqual([1, 2, 5, 6, 7, 12, 13].map((r) => column(r)[4]), ['S', 'o', 'o', '~', 'x', 'x', '.']);
  const v = await verdict(page);
  assert.equal(v.certified.winnable, true, JSON.stringify(v));

  // The exported file, as a download.
  const folder = await mkdtemp(join(tmpdir(), 'rollbridge-editor-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click('#export');
  let files = [];
  for (let i = 0; i < 100 && !files.some((f) => f.endsWith('.design')); ++i) {
    await new Promise((done) => setTimeout(done, 50));
    files = await readdir(folder);
  }
  const file = join(folder, files.find((f) => f.endsWith('.design')));
  const bytes = await readFile(file, 'utf8');
  assert.equal(bytes, v.file);
  const rows = bytes.split('\n').filter((l) => l && !l.startsWith('#') && !l.includes(':'));
  assert.equal(rows.join(''), design.cells);
  if (existsSync(Studio)) {
    const plan = JSON.parse(execFileSync(Studio, ['plan', '--json', file], { encoding: 'utf8' }));
    assert.deepEqual(v.certified, plan.designs[0].certified);
    assert.deepEqual([v.rows, v.columns, v.deadEndCell], [plan.designs[0].rows, plan.designs[0].columns, plan.designs[0].deadEndCell]);
  } else {
    assert.fail(`no ${Studio} to compare with (make build)`);
  }
  await rm(folder, { recursive: true, force: true });
  painted = { design, verdict: v };
  assert.deepEqual(errors, []);
});

test('an edit that makes it unwinnable says why, and undo brings the verdict back', async () => {
  const cases = [
    // [tool, kind, from, to, why]
    ['#tool-erase', null, [6, 4], [6, 4], /bonus run cannot be reached/],
    ['#tool-paint', 3, [2, 4], [5, 4], /not enough material/],
    ['#tool-erase', null, [1, 4], [1, 4], /no start cell/],
  ];
  for (const [tool, kind, from, to, why] of cases) {
    if (kind !== null) await choose(page, `#palette button[data-kind="${kind}"]`);
    await choose(page, tool);
    await drag(page, from, to);
    const v = await verdict(page);
    assert.ok(v.problem || !v.certified.winnable, JSON.stringify(v));
    assert.match(await page.$eval('#why', (e) => e.textContent), why);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    assert.deepEqual((await verdict(page)).certified, painted.verdict.certified);
    assert.deepEqual(await page.evaluate(() => window.editor.design()), painted.design);
  }
  assert.deepEqual(errors, []);
});

test('a shipped pack\'s design opens with the figures its pack records, its dead ends marked, and undo goes back', async () => {
  // The pack's design with the most dead ends.
  const designs = Object.entries(JSON.parse(await readFile(join(here, '../../content/Levels/Endless/pack.json'), 'utf8')).designs);
  const [name, recorded] = designs.sort((a, b) => b[1].deadEnds - a[1].deadEnds)[0];
  await page.select('#open', 'Endless/' + name);
  await page.waitForFunction(() => window.editor.design().rows !== 16, { timeout: 30000 });
  const v = await verdict(page);
  assert.deepEqual(v.certified, recorded);
  assert.ok(v.certified.deadEnds > 0);
  assert.ok(v.deadEndCells.some((c) => c[0] === v.deadEndCell[0] && c[1] === v.deadEndCell[1]), JSON.stringify(v.deadEndCells));
  await page.click('#undo');
  assert.deepEqual(await page.evaluate(() => window.editor.design()), painted.design);
  assert.deepEqual((await verdict(page)).deadEndCells, []);
});

test('a reload keeps the work, and the kept work comes back after a damaged link is refused', async () => {
  await page.evaluate(() => window.editor.saved());
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.__editorReady === true, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.editor.design()), painted.design);

  const code = painted.verdict.code;
  assert.match(code, /^[A-Za-z0-9_-]+$/);
  const damaged = [code.slice(0, 8) + (code[8] === 'A' ? 'B' : 'A') + code.slice(9), code.slice(0, -3), code + '!'];
  for (const link of damaged) {
    await page.goto(session.url + 'editor.html?design=' + encodeURIComponent(link), { waitUntil: 'load' });
    await page.waitForFunction(() => window.__editorReady === true, { timeout: 30000 });
    assert.match(await page.evaluate(() => window.editor.message()), /link's design cannot be opened: the design code/);
    assert.deepEqual(await page.evaluate(() => window.editor.design()), painted.design);
  }
  assert.deepEqual(errors, []);
});

test('a share link opens the design in another browser\'s editor, and in the game', async () => {
  const context = await session.browser.createBrowserContext();
  const other = await openEditor(context, '?design=' + painted.verdict.code);
  assert.deepEqual(await other.evaluate(() => window.editor.design()), { ...painted.design });
  assert.deepEqual((await verdict(other)).certified, painted.verdict.certified);

  // The game refuses a damaged code with the reason, and plays nothing.
  const gameErrors = [];
  const game = await openGame({ browser: context, url: session.url }, '?design=' + painted.verdict.code.slice(0, -2), gameErrors, { context });
  await game.waitForFunction(() => document.getElementById('errors').textContent.length > 0, { timeout: 30000 });
  assert.match(await game.$eval('#errors', (e) => e.textContent), /design code/);
  await context.close();
});

test('the play-test\'s autoplay wins the painted design with the coins the verdict promised, and back in the editor the design is there', async () => {
  await page.evaluate(() => document.getElementById('watch').click());
  await page.waitForNavigation({ waitUntil: 'load' });
  assert.match(page.url(), /index\.html\?design=[A-Za-z0-9_-]+&autoplay=1$/);
  await page.evaluateOnNewDocument(() => {});
  await page.waitForFunction(() => window.rollbridge && window.Module && window.Module._engine_report, { timeout: 60000 });
  await page.waitForFunction(() => {
    try {
      return (window.rollbridge.report().autoplay?.played?.length || 0) >= 1;
    } catch (e) {
      return false;
    }
  }, { timeout: 5 * 60 * 1000, polling: 200 });
  const r = await report(page);
  assert.deepEqual(r.autoplay.played.map((l) => [l.result, l.coinsPaid]), [['won', painted.verdict.certified.coins]]);
  assert.equal(r.pack.name, 'shared');
  await page.goBack({ waitUntil: 'load' });
  await page.waitForFunction(() => window.__editorReady === true, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.editor.design()), painted.design);
  assert.deepEqual(errors, []);
  await page.close();
});
