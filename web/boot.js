// Loads the game: fetches its program and its data with a bar showing how much has arrived, then
// starts rollbridge.js on them, and once the game runs has the service worker keep this build for
// playing offline. The names and sizes are the build's own (web/site.mjs writes them into the page).
// Loaded after page.js, which made `Module`.
'use strict';

(function () {
  const build = JSON.parse(document.getElementById('build').textContent);
  const statusLine = document.getElementById('status');
  const bar = document.getElementById('progress');
  const fill = bar.firstElementChild;
  const total = build.sizes.wasm + build.sizes.data;
  const arrived = { wasm: 0, data: 0 };
  const mb = (bytes) => (bytes / 1e6).toFixed(1);
  function show() {
    const got = arrived.wasm + arrived.data;
    fill.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(Math.round((100 * got) / total)));
    statusLine.textContent = 'Loading… ' + mb(got) + ' of ' + mb(total) + ' MB';
  }
  show();

  function checked(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      return response;
    });
  }
  // The body as it arrives (after the transfer's compression is undone: the sizes are the files').
  function counted(response, key) {
    const reader = response.body.getReader();
    const chunks = [];
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return;
        chunks.push(part.value);
        arrived[key] += part.value.length;
        show();
        return next();
      });
    }
    return next().then(function () {
      const bytes = new Uint8Array(arrived[key]);
      let at = 0;
      chunks.forEach(function (c) {
        bytes.set(c, at);
        at += c.length;
      });
      return bytes.buffer;
    });
  }
  function failed(e) {
    statusLine.textContent = 'The game could not be loaded.';
    Module.printErr('cannot load the game: ' + (e && e.message ? e.message : String(e)));
  }

  const data = checked(build.data).then(function (response) {
    return counted(response, 'data');
  });
  Module.locateFile = function (path) {
    if (path.endsWith('.wasm')) return build.wasm;
    if (path.endsWith('.data')) return build.data;
    return path;
  };
  // Compiled as it arrives (and from the browser's code cache on later visits), counted on a copy.
  const compiled = checked(build.wasm).then(function (response) {
    counted(response.clone(), 'wasm');
    return WebAssembly.compileStreaming(response);
  });
  Module.instantiateWasm = function (imports, done) {
    compiled.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        done(instance, module);
      });
    }).catch(failed);
    return {};
  };
  Promise.all([compiled, data]).then(function (both) {
    Module.getPreloadedPackage = function () {
      return both[1];
    };
    bar.remove();
    statusLine.textContent = 'Starting…';
    const script = document.createElement('script');
    script.src = build.js;
    document.body.appendChild(script);
  }, failed);

  // Kept for offline play once the game has started, so that the worker's copies come from what
  // has just arrived rather than competing with it.
  window.addEventListener('rollbridge', function register(e) {
    if (e.detail !== 'first-frame' || !('serviceWorker' in navigator)) return;
    window.removeEventListener('rollbridge', register);
    // Asked at each start whether a new build is served (a worker that changed replaces this one).
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      return registration.update();
    }).catch(function (err) {
      console.warn('offline play is not available: ' + err.message);
    });
  });
})();
