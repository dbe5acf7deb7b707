// The saves in the browser (linked into rollbridge.js before Emscripten's runtime): the data folder
// /rollbridge is an IDBFS mount, loaded from IndexedDB before the game starts and flushed back
// whenever the game changed it (engine/app/web/WebSync tells, once per frame at most).
//
// `written` counts the changes the game made, `flushed` the last one that reached IndexedDB: a
// write counts as done when `flushed` has caught up with it. A failed flush is reported once, and
// the next change tries again with everything. When IndexedDB cannot be opened at all the game
// plays on from memory, as the desktop does with a folder it cannot write.
//
// A stored record that cannot be restored (under a folder that is not stored, without contents,
// of no kind a file system has) would stop the whole load, and so every later save: before the
// load, each such record is moved whole into the database `/rollbridge.kept` and reported, and the
// rest loads.
//
// One tab saves: it holds the Web Lock named after the folder for as long as it is open. Another
// tab of the game plays from memory, says so on the page, and waits for the lock; when the tab that
// saves closes, it reloads itself to take over, so that it starts from what was saved (its own
// progress was never saved, and must not overwrite what the other tab saved).
Module.engineStorage = (function () {
  const folder = '/rollbridge';
  const state = { written: 0, flushed: 0, loaded: false, error: null, saving: true };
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
    if (!state.loaded || !state.saving) return;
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

  // Emscripten's IDBFS keeps each file and folder as a record under its path in this store.
  const store = 'FILE_DATA';
  const keptName = folder + '.kept';

  // What is wrong with a record, or null when the file system can take it in.
  function problemOf(path, entry, folders) {
    if (typeof path !== 'string' || (path !== folder && !path.startsWith(folder + '/'))) return 'not in ' + folder;
    if (!entry || !(entry.timestamp instanceof Date)) return 'no time';
    const kind = (entry.mode >>> 0) & 0o170000;
    if (kind !== 0o040000 && kind !== 0o100000) return 'neither a file nor a folder';
    if (kind === 0o100000 && !ArrayBuffer.isView(entry.contents)) return 'a file without contents';
    const parent = path.slice(0, path.lastIndexOf('/'));
    if (path !== folder && parent !== folder && !folders.has(parent)) return 'its folder ' + parent + ' is not stored';
    return null;
  }

  // Moves the records that cannot be restored into the kept database; calls `done` in any case.
  function setAsideBadRecords(done) {
    let request;
    try {
      request = indexedDB.open(folder);
    } catch (e) {
      return done();
    }
    request.onupgradeneeded = function (e) {
      e.target.transaction.abort();  // nothing stored yet: leave the making to IDBFS
    };
    request.onerror = function (e) {
      e.preventDefault();
      done();
    };
    request.onsuccess = function () {
      const db = request.result;
      if (!db.objectStoreNames.contains(store)) {
        db.close();
        return done();
      }
      const records = new Map();
      const cursor = db.transaction([store], 'readonly').objectStore(store).openCursor();
      cursor.onerror = function (e) {
        e.preventDefault();
        db.close();
        done();
      };
      cursor.onsuccess = function () {
        const c = cursor.result;
        if (c) {
          records.set(c.key, c.value);
          return c.continue();
        }
        const folders = new Set();
        records.forEach(function (entry, path) {
          if (entry && ((entry.mode >>> 0) & 0o170000) === 0o040000) folders.add(path);
        });
        const bad = [];
        records.forEach(function (entry, path) {
          const why = problemOf(path, entry, folders);
          if (why) bad.push({ path: path, entry: entry, why: why });
        });
        if (!bad.length) {
          db.close();
          return done();
        }
        keep(bad, function (keptOk) {
          const t = db.transaction([store], 'readwrite');
          bad.forEach(function (b) {
            t.objectStore(store).delete(b.path);
          });
          t.oncomplete = t.onabort = function () {
            db.close();
            bad.forEach(function (b) {
              err_('storage: a saved record cannot be restored and ' +
                (keptOk ? 'is kept aside in IndexedDB "' + keptName + '"' : 'could not be kept aside') +
                ': ' + String(b.path) + ' (' + b.why + '); the rest is loaded');
            });
            done();
          };
        });
      };
    };
  }

  // Puts the records, as they were, into the kept database under their paths and the time.
  function keep(bad, then) {
    const request = indexedDB.open(keptName, 1);
    request.onupgradeneeded = function () {
      request.result.createObjectStore('records');
    };
    request.onerror = function (e) {
      e.preventDefault();
      then(false);
    };
    request.onsuccess = function () {
      const db = request.result;
      const t = db.transaction(['records'], 'readwrite');
      const at = new Date().toISOString();
      bad.forEach(function (b) {
        t.objectStore('records').put({ path: b.path, record: b.entry, why: b.why, at: at }, at + ' ' + String(b.path));
      });
      t.oncomplete = function () {
        db.close();
        then(true);
      };
      t.onerror = function (e) {
        e.preventDefault();
      };
      t.onabort = function () {
        db.close();
        then(false);
      };
    };
  }

  function notice(text) {
    const box = document.getElementById('notice');
    if (!box) return;
    box.textContent = text;
    box.style.display = text ? 'block' : 'none';
  }

  // Calls `then` once this tab knows whether it saves: with the lock held till the tab closes, or
  // without it (another tab has it) and waiting for it.
  function takeTheLock(then) {
    if (!navigator.locks) return then();  // a browser without Web Locks: every tab saves, as before
    navigator.locks.request(folder, { ifAvailable: true }, function (lock) {
      if (lock) {
        then();
        return new Promise(function () {});  // held until the tab closes
      }
      state.saving = false;
      notice('The game is open in another tab, which keeps the progress: this tab plays without ' +
        'saving until that one is closed.');
      navigator.locks.request(folder, function () {
        notice('The other tab has closed: this one takes over, from what was saved.');
        window.location.reload();
        return new Promise(function () {});
      });
      then();
      return undefined;
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('rollbridge-saves');
    takeTheLock(function () {
      if (!state.saving) {
        // Read as the other tab saved it; never written back.
        FS.syncfs(true, function (err) {
          if (err) report('cannot read the saves from IndexedDB', err);
          removeRunDependency('rollbridge-saves');
        });
        return;
      }
      setAsideBadRecords(function () {
      FS.syncfs(true, function (err) {
        if (err) report('cannot read the saves from IndexedDB', err);
        state.loaded = !err;
        removeRunDependency('rollbridge-saves');
      });
      });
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
    // Resolves once every change made so far is in IndexedDB (at once when nothing is pending, or
    // when this tab does not save).
    flushed: function () {
      return new Promise(function (resolve) {
        if (!state.saving) return resolve(Object.assign({}, state));
        waiters.push({ upTo: state.written, resolve: resolve });
        settle();
      });
    },
  };
})();
