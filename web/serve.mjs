// Serves the built site (build/web) over HTTP with the types a browser needs for WebAssembly.
//   node web/serve.mjs <folder> [host] [port]     (make serve; HOST=0.0.0.0 for a phone on the network)
// Also imported by the tests and the bench, which serve on 127.0.0.1 and a free port.
//
// - A file with a precompressed copy beside it (.br, .gz: web/site.mjs makes them) is sent as that
//   copy to a browser that takes it, with Content-Encoding and Vary: Accept-Encoding.
// - A name with its content's hash in it (rollbridge.1a2b3c4d5e.wasm) never changes: browsers may
//   keep it a year. The page, the service worker and anything else must be asked again each time,
//   and carry an ETag, so that asking again costs a 304 and no body when nothing changed.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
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
  '.webmanifest': 'application/manifest+json',
};
const Hashed = /\.[0-9a-f]{10}\.[a-z]+$/;
const Encodings = [['br', '.br'], ['gzip', '.gz']];

// What a browser accepts, by the encodings' names (q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// Resolves with the server, the address it listens on, and what it sent: `bytesSent()` counts every
// byte written to the browser's connections (headers and bodies) since the start or the last
// `resetBytes()`. `setFolder()` serves another folder from then on (a new build, in a test).
// Paths outside the folder are refused.
export function serve(folder, host = '127.0.0.1', port = 0) {
  let root = resolve(folder);
  const tags = new Map();  // file -> { size, mtime, etag }
  const sockets = new Set();
  let closedBytes = 0;
  let base = 0;

  async function etagOf(file, info) {
    const known = tags.get(file);
    if (known && known.size === info.size && known.mtime === info.mtimeMs) return known.etag;
    const etag = '"' + createHash('sha1').update(await readFile(file)).digest('hex').slice(0, 20) + '"';
    tags.set(file, { size: info.size, mtime: info.mtimeMs, etag });
    return etag;
  }

  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = normalize(join(root, path === '/' ? 'index.html' : path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { status: 403 });
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), { status: 404 });
      const headers = {
        'Content-Type': Types[extname(file)] || 'application/octet-stream',
        'Cache-Control': Hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        Vary: 'Accept-Encoding',
      };
      let sent = file;
      const takes = accepted(req.headers['accept-encoding']);
      for (const [name, suffix] of Encodings) {
        if (!takes.has(name)) continue;
        try {
          if ((await stat(file + suffix)).isFile()) {
            sent = file + suffix;
            headers['Content-Encoding'] = name;
            break;
          }
        } catch {
          // no such copy: the next, or the file itself
        }
      }
      const etag = await etagOf(sent, await stat(sent));
      headers.ETag = etag;
      const asked = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (asked.includes(etag)) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      const body = await readFile(sent);
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      const status = e.status || (e.code === 'ENOENT' ? 404 : 500);
      res.writeHead(status, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-cache' });
      res.end(status === 404 ? 'not found\n' : 'cannot serve this\n');
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      closedBytes += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  const bytesSent = () => closedBytes + [...sockets].reduce((s, k) => s + k.bytesWritten, 0) - base;
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const a = server.address();
      done({
        server,
        url: `http://${a.family === 'IPv6' ? `[${a.address}]` : a.address}:${a.port}/`,
        bytesSent,
        resetBytes() {
          base += bytesSent();
        },
        setFolder(other) {
          root = resolve(other);
        },
        // Stops serving at once (as a network that goes away), dropping every open connection.
        stop() {
          return new Promise((stopped) => {
            server.close(() => stopped());
            server.closeAllConnections();
          });
        },
        // Serves again on the same address.
        restart() {
          return new Promise((started) => server.listen(a.port, a.address, () => started()));
        },
      });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder = 'build/web', host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  try {
    await stat(join(folder, 'site.json'));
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
