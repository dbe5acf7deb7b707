// The saves in the browser (linked into rollbridge.js before Emscripten's runtime): the data folder
// /rollbridge is an IDBFS mount, loaded from IndexedDB before the game starts and flushed back
// whenever the game changed it (engine/app/web/WebSync tells, once per frame at most).
//
// `written` counts the changes the game made, `flushed` the last one that reached IndexedDB: a
// write counts as done when `flushed` has caught up with it. A failed flush is reported once, and
// the next change tries again with everything. When IndexedDB cannot be opened at all the game
// plays on from memory, as the desktop does with a folder it cannot write.
Module.engineStorage = (function () {
  const folder = '/rollbridge';
  const state = { written: 0, flushed: 0, loaded: false, error: null };
  let busy = false;
  let again = false;
  let reported = false;
  const waiters = [];

  function report(what, err) {
    state.error = what + ': ' + (err && err.message ? err.message : String(err));
    if (!reported) {
      reported = true;
      err_('storage: ' + state.error);
    }
  }
  // Emscripten's err() exists once the runtime is set up.
  function err_(text) {
    (Module.printErr || console.error)(text);
  }

  function settle() {
    for (let i = waiters.length - 1; i >= 0; --i) {
      if (state.flushed >= waiters[i].upTo) {
        waiters[i].resolve(state);
        waiters.splice(i, 1);
      }
    }
  }

  function flush() {
    if (!state.loaded) return;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    const upTo = state.written;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) {
        report('cannot save to IndexedDB', err);
      } else {
        state.flushed = upTo;
        state.error = null;
        reported = false;
      }
      settle();
      if (again) {
        again = false;
        flush();
      }
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('rollbridge-saves');
    FS.syncfs(true, function (err) {
      if (err) report('cannot read the saves from IndexedDB', err);
      state.loaded = !err;
      removeRunDependency('rollbridge-saves');
    });
  });

  // A tab that is hidden or closed may not come back: flush what is pending.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && state.written > state.flushed) flush();
  });
  window.addEventListener('pagehide', function () {
    if (state.written > state.flushed) flush();
  });

  return {
    changed: function () {
      state.written += 1;
      flush();
    },
    state: function () {
      return Object.assign({}, state);
    },
    // Resolves once every change made so far is in IndexedDB (at once when nothing is pending).
    flushed: function () {
      return new Promise(function (resolve) {
        waiters.push({ upTo: state.written, resolve: resolve });
        settle();
      });
    },
  };
})();
