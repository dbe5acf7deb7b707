// Serves the built site (build/web) over HTTP with the types a browser needs for WebAssembly.
//   node web/serve.mjs <folder> [host] [port]     (make serve; HOST=0.0.0.0 for a phone on the network)
// Also imported by the tests and the bench, which serve on 127.0.0.1 and a free port.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { networkInterfaces } from 'node:os';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Resolves with the server and the address it listens on. Paths outside the folder are refused.
export function serve(folder, host = '127.0.0.1', port = 0) {
  const root = resolve(folder);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = normalize(join(root, path === '/' ? 'index.html' : path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { status: 403 });
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), { status: 404 });
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': Types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        // A rebuilt game must reach the phone on the next reload.
        'Cache-Control': 'no-cache',
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      const status = e.status || (e.code === 'ENOENT' ? 404 : 500);
      res.writeHead(status, { 'Content-Type': 'text/plain' });
      res.end(status === 404 ? 'not found\n' : 'cannot serve this\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const a = server.address();
      done({ server, url: `http://${a.family === 'IPv6' ? `[${a.address}]` : a.address}:${a.port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder = 'build/web', host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  try {
    await stat(join(folder, 'rollbridge.wasm'));
  } catch {
    console.error(`serve: no game in ${folder} (run make web first)`);
    process.exit(1);
  }
  const { url } = await serve(folder, host, Number(port));
  console.log(`Rollbridge is served at ${url}`);
  if (host === '0.0.0.0' || host === '::') {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (!a.internal && a.family === 'IPv4') console.log(`  on this network: http://${a.address}:${port}/`);
  }
  console.log('Ctrl-C stops it.');
}
