// Lays out the browser build's site from the linked program and the page's files:
//   node web/site.mjs <program folder> <icons folder> <site folder>
// - every file the page loads gets its content's hash in its name (rollbridge.1a2b3c4d5e.wasm),
//   so that a server may let browsers keep it for a year and a new build can never be mixed with
//   an old one: a page names exactly the files of its own build;
// - index.html names them, with the sizes the loading bar counts towards;
// - manifest.<hash>.webmanifest and the icons make it an installable app; sw.js, the service
//   worker, keeps this build's files for playing offline (its version is the build's hash);
// - each compressible file also lies beside itself as .br and .gz, which web/serve.mjs sends to a
//   browser that takes them;
// - site.json lists all of it for the tests and the bench; files of earlier builds are removed,
//   anything else in the site folder (another page and its files) is left as it is.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, readdirSync, rmSync, mkdirSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));

export const HashLength = 10;
const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, HashLength);
const named = (name, hash) => name.replace(/(\.[a-z]+)$/, `.${hash}$1`);

// The app's description for browsers that install it.
function manifestOf(icons) {
  return JSON.stringify({
    name: 'Rollbridge',
    short_name: 'Rollbridge',
    description: 'Roll the bridge out, swipe by swipe.',
    start_url: './',
    scope: './',
    display: 'standalone',
    orientation: 'portrait',
    background_color: '#000000',
    theme_color: '#000000',
    icons: icons.map((i) => ({ src: i.name, sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: 'any maskable' })),
  }, null, 2) + '\n';
}

// `pageDir` holds the page's files; `quality` is brotli's (a test's build need not be the smallest).
export function buildSite(programDir, iconsDir, siteDir, { pageDir = here, quality = 11 } = {}) {
  mkdirSync(siteDir, { recursive: true });
  const out = new Map();  // name in the site -> bytes
  const put = (logical, bytes) => {
    const name = named(logical, hashOf(bytes));
    out.set(name, bytes);
    return name;
  };
  const files = {};
  const sizes = {};
  for (const f of ['rollbridge.js', 'rollbridge.wasm', 'rollbridge.data']) {
    const bytes = readFileSync(join(programDir, f));
    files[f] = put(f, bytes);
    sizes[f] = bytes.length;
  }
  for (const f of ['page.js', 'boot.js']) files[f] = put(f, readFileSync(join(pageDir, f)));
  const icons = [192, 512].map((size) => {
    const name = put(`icon-${size}.png`, readFileSync(join(iconsDir, `icon-${size}.png`)));
    files[`icon-${size}.png`] = name;
    return { name, size };
  });
  files['manifest.webmanifest'] = put('manifest.webmanifest', Buffer.from(manifestOf(icons)));

  const workerSource = readFileSync(join(pageDir, 'sw.js'), 'utf8');
  const version = hashOf(Buffer.from(JSON.stringify(files) + workerSource));
  const load = { js: files['rollbridge.js'], wasm: files['rollbridge.wasm'], data: files['rollbridge.data'],
    sizes: { wasm: sizes['rollbridge.wasm'], data: sizes['rollbridge.data'] }, version };
  let page = readFileSync(join(pageDir, 'index.html'), 'utf8');
  for (const [logical, name] of Object.entries(files)) page = page.split(`"${logical}"`).join(`"${name}"`);
  page = page.replace('<!-- the build\'s files -->',
    `<script id="build" type="application/json">${JSON.stringify(load)}</script>`);
  out.set('index.html', Buffer.from(page));
  const worker = workerSource
    .replace("'__VERSION__'", JSON.stringify(version))
    .replace('[/* __FILES__ */]', JSON.stringify(Object.values(files)));
  out.set('sw.js', Buffer.from(worker));

  // Precompressed beside each file; PNG is compressed already.
  const compressed = new Map();
  for (const [name, bytes] of out) {
    if (name.endsWith('.png')) continue;
    compressed.set(name + '.br', brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }));
    compressed.set(name + '.gz', gzipSync(bytes, { level: quality >= 9 ? 9 : 1 }));
  }
  const all = new Map([...out, ...compressed]);
  // Earlier builds' files go; whatever else the site holds (other pages) is left alone.
  const ours = /^(rollbridge|page|boot|icon-\d+|manifest)\.[0-9a-f]{10}\.[a-z]+(\.br|\.gz)?$/;
  for (const name of readdirSync(siteDir)) {
    if (ours.test(name) && !all.has(name)) rmSync(join(siteDir, name), { force: true });
  }
  for (const [name, bytes] of all) {
    const path = join(siteDir, name);
    if (!existsSync(path) || !readFileSync(path).equals(bytes)) writeFileSync(path, bytes);
  }
  const listing = {
    version,
    files,
    bytes: Object.fromEntries([...out].map(([n, b]) => [n, {
      raw: b.length, br: compressed.get(n + '.br')?.length ?? b.length, gzip: compressed.get(n + '.gz')?.length ?? b.length,
    }])),
  };
  writeFileSync(join(siteDir, 'site.json'), JSON.stringify(listing, null, 2) + '\n');
  return listing;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const [programDir, iconsDir, siteDir] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node web/site.mjs <program folder> <icons folder> <site folder>');
    process.exit(2);
  }
  const { version, bytes } = buildSite(programDir, iconsDir, siteDir);
  const total = Object.values(bytes).reduce((s, b) => s + b.br, 0);
  console.log(`site: build ${version} in ${siteDir}, ${(total / 1e6).toFixed(2)} MB brotli-compressed`);
}
