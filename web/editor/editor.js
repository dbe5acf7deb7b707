// The level editor: paint a design, see the planner's verdict as you paint, play it in the game,
// share it. The work is kept in IndexedDB after every edit; the planner runs in a Web Worker
// (planner-worker.js) so that painting never waits for it.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('grid');
  const view = new GridView(canvas);
  const messageBox = $('message');

  // --- The design and its history ------------------------------------------------------------
  let design = starterDesign();
  const undoStack = [];
  const redoStack = [];
  const HistoryLimit = 300;
  let kind = 2;
  let tool = 'paint';
  let mood = null;
  let moodNumber = 1;
  let verdict = null;         // the latest answer the planner gave
  let version = 0;            // counts the edits; the verdict answers edit verdictVersion
  let verdictVersion = -1;
  let editedAt = performance.now();
  const latencies = [];       // edit to verdict shown, ms

  function starterDesign() {
    const d = newDesign(16, 9, 'Untitled');
    return d;
  }

  function showMessage(text, note) {
    messageBox.textContent = text;
    messageBox.className = note ? 'note' : '';
    messageBox.style.display = text ? 'block' : 'none';
    if (text && !note) console.warn('editor: ' + text);
  }

  function remember() {
    undoStack.push(copyDesign(design));
    if (undoStack.length > HistoryLimit) undoStack.shift();
    redoStack.length = 0;
  }
  function replaceDesign(next, keepView) {
    remember();
    design = next;
    changed(!keepView);
  }
  function undo() {
    if (!undoStack.length) return;
    redoStack.push(design);
    design = undoStack.pop();
    changed(false);
  }
  function redo() {
    if (!redoStack.length) return;
    undoStack.push(design);
    design = redoStack.pop();
    changed(false);
  }
  // Everything that follows an edit: the fields, the picture, the verdict, the saved work.
  function changed(refit) {
    editedAt = performance.now();
    ++version;
    $('title').value = design.title;
    $('author').value = design.author;
    $('rows').value = design.rows;
    $('columns').value = design.columns;
    $('undo').disabled = !undoStack.length;
    $('redo').disabled = !redoStack.length;
    if (refit) view.fit(design);
    view.request();
    planner.certify(design, editedAt, version);
    save();
  }

  // --- The planner, in its worker ------------------------------------------------------------
  // One request at a time. A new design's verdict replaces one still waiting; one being searched
  // for longer than a moment is given up with its worker, so the newest edit is answered first.
  const planner = (function () {
    let worker = null;
    let busy = null;          // {id, request, resolve, certify, sentAt}
    let waitingCertify = null;
    const queue = [];
    let nextId = 1;
    const GiveUpAfterMs = 150;

    function spawn() {
      worker = new Worker('editor/planner-worker.js');
      worker.onmessage = (e) => {
        if (!busy || e.data.id !== busy.id) return;
        const done = busy;
        busy = null;
        done.resolve(e.data);
        pump();
      };
      worker.onerror = (e) => {
        showMessage('the planner could not start: ' + (e.message || 'unknown error'));
      };
    }
    function pump() {
      if (busy) return;
      const next = queue.shift() || waitingCertify;
      if (!next) return;
      if (next === waitingCertify) waitingCertify = null;
      busy = next;
      next.id = nextId++;
      next.sentAt = performance.now();
      worker.postMessage({ id: next.id, request: next.request });
    }
    spawn();
    return {
      call(request) {
        return new Promise((resolve) => {
          queue.push({ request, resolve });
          pump();
        });
      },
      certify(d, at, edit) {
        const request = certifyRequest(d);
        const item = { request, certify: true, resolve: (data) => shown(data, at, edit) };
        if (waitingCertify) waitingCertify.resolve({ superseded: true });
        waitingCertify = item;
        if (busy && busy.certify && performance.now() - busy.sentAt > GiveUpAfterMs) {
          worker.terminate();
          busy.resolve({ superseded: true });
          busy = null;
          spawn();
        }
        pump();
      },
    };
  })();

  function certifyRequest(d) {
    return { op: 'certify', design: { title: d.title, author: d.author, rows: d.rows, columns: d.columns, cells: cellsText(d) } };
  }
  function shown(data, at, edit) {
    if (data.superseded || edit !== version) return;
    verdict = data.answer;
    verdictVersion = edit;
    renderVerdict(data.ms);
    view.request();
    requestAnimationFrame(() => {
      const ms = performance.now() - at;
      latencies.push(ms);
      window.dispatchEvent(new CustomEvent('editor-verdict', { detail: { ms } }));
    });
  }

  function letters(plan) {
    return plan ? plan.split('').map((l) => ({ U: '↑', D: '↓', L: '←', R: '→' })[l]).join(' ') : '';
  }
  function renderVerdict(ms) {
    const box = $('verdict');
    const v = verdict;
    box.innerHTML = '';
    const h = document.createElement('h2');
    const list = document.createElement('dl');
    const add = (term, value) => {
      const dt = document.createElement('dt'), dd = document.createElement('dd');
      dt.textContent = term;
      dd.textContent = value;
      list.append(dt, dd);
    };
    if (v.problem) {
      h.className = 'no';
      h.textContent = 'Not a design yet';
      box.append(h);
      const p = document.createElement('p');
      p.id = 'why';
      p.textContent = v.problem;
      box.append(p);
      return;
    }
    const c = v.certified;
    h.className = c.winnable ? 'yes' : 'no';
    h.textContent = c.winnable ? 'Winnable' : 'Cannot be won';
    box.append(h);
    if (!c.winnable) {
      const p = document.createElement('p');
      p.id = 'why';
      p.textContent = v.why;
      box.append(p);
    } else {
      add('best run', c.bonusWalls + ' bonus walls, ' + c.coins + ' coins');
      add('fewest swipes', c.swipes + (c.proven ? ' (proven best)' : ' (not proven best)'));
      add('swipes', letters(c.plan));
      add('spare material', String(c.spareMaterial));
      add('wrong turns', c.wrongTurns + ' (' + c.deadlyTurns + ' into a dead end)');
      add('difficulty', String(c.difficulty));
    }
    add('dead ends', c.deadEnds + (c.complete ? '' : ' at least') + ' of ' + c.reachableStates + ' states' +
      (c.intoDeadEnd ? '; shortest way in: ' + letters(c.intoDeadEnd) : ''));
    add('planner', (v.planMilliseconds + v.analysisMilliseconds).toFixed(2) + ' ms in the worker (' + ms.toFixed(1) + ' ms with the call)');
    box.append(list);
    const share = document.createElement('div');
    share.innerHTML = '<dt>share</dt>';
    const field = document.createElement('input');
    field.id = 'share';
    field.readOnly = true;
    field.value = shareLink();
    field.addEventListener('focus', () => field.select());
    box.append(share, field);
  }

  // --- Links -----------------------------------------------------------------------------------
  function here(page) {
    return new URL(page, window.location.href);
  }
  function shareLink() {
    const url = here('editor.html');
    if (verdict && verdict.code) url.search = '?design=' + verdict.code;
    return url.href;
  }
  // The verdict of the design as it stands, once the planner has it.
  function current() {
    if (verdict && verdictVersion === version) return Promise.resolve(verdict);
    return planner.call(certifyRequest(design)).then((data) => data.answer);
  }
  async function playInGame(autoplay) {
    const v = await current();
    if (v.problem) return showMessage('This design cannot be played yet: ' + v.problem);
    await saved();
    const url = here('index.html');
    url.search = '?design=' + v.code + (autoplay ? '&autoplay=1' : '');
    window.location.href = url.href;
  }

  // --- Saving the work (IndexedDB) --------------------------------------------------------------
  const store = (function () {
    let db = null;
    const opened = new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open('rollbridge-editor', 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('work');
      request.onsuccess = () => resolve((db = request.result));
      request.onerror = () => resolve(null);
    });
    return {
      opened,
      get(key) {
        return opened.then((d) => d && new Promise((resolve) => {
          const r = d.transaction('work').objectStore('work').get(key);
          r.onsuccess = () => resolve(r.result);
          r.onerror = () => resolve(undefined);
        }));
      },
      put(key, value) {
        return opened.then((d) => d && new Promise((resolve, reject) => {
          const t = d.transaction('work', 'readwrite');
          t.objectStore('work').put(value, key);
          t.oncomplete = () => resolve(true);
          t.onerror = () => reject(t.error);
        }));
      },
    };
  })();
  let lastSave = Promise.resolve();
  let savedCount = 0;
  function save() {
    const work = { design: copyDesign(design), mood: moodNumber };
    lastSave = lastSave.then(() => store.put('current', work)).then(() => {
      ++savedCount;
    }, (e) => showMessage('cannot keep the work in IndexedDB: ' + (e && e.message ? e.message : e)));
  }
  function saved() {
    return lastSave;
  }

  // --- Painting ---------------------------------------------------------------------------------
  function setCell(cell, k) {
    const i = cell.row * design.columns + cell.column;
    if (design.cells[i] === k) return false;
    design.cells[i] = k;
    return true;
  }
  // The cells on the straight line between two, so that a quick drag leaves no holes.
  function line(a, b) {
    const out = [];
    const n = Math.max(Math.abs(b.row - a.row), Math.abs(b.column - a.column));
    for (let i = 0; i <= n; ++i) {
      const t = n ? i / n : 0;
      out.push({ row: Math.round(a.row + (b.row - a.row) * t), column: Math.round(a.column + (b.column - a.column) * t) });
    }
    return out;
  }
  let stroke = null;           // the pointer painting or selecting
  const pointers = new Map();  // every pointer down on the grid, for two-finger pan and zoom
  let pinch = null;

  function point(e) {
    const r = canvas.getBoundingClientRect();
    return { x: e.clientX - r.left, y: e.clientY - r.top };
  }
  canvas.addEventListener('pointerdown', (e) => {
    canvas.setPointerCapture(e.pointerId);
    const p = point(e);
    pointers.set(e.pointerId, p);
    if (pointers.size === 2) {
      // A second finger turns the gesture into pan and zoom; the first finger's strokes go back.
      if (stroke && stroke.changedAny) {
        design = stroke.before;
        changed(false);
        undoStack.pop();
      }
      stroke = null;
      const [a, b] = [...pointers.values()];
      pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y), x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
      return;
    }
    if (pointers.size > 2) return;
    const panning = tool === 'pan' || e.button === 1 || e.button === 2 || e.shiftKey;
    if (panning) {
      stroke = { pan: true, x: p.x, y: p.y };
      return;
    }
    const cell = view.cellAt(design, p.x, p.y);
    if (!cell) return;
    const paintKind = tool === 'erase' ? 0 : kind;
    if (tool === 'rect') {
      stroke = { rect: true, a: cell, b: cell };
      view.request();
      return;
    }
    stroke = { paint: true, kind: paintKind, last: cell, before: copyDesign(design), changedAny: false };
    if (setCell(cell, paintKind)) strokeChanged();
  });
  function strokeChanged() {
    if (!stroke.changedAny) {
      remember();
      undoStack[undoStack.length - 1] = stroke.before;
      stroke.changedAny = true;
    }
    changed(false);
  }
  canvas.addEventListener('pointermove', (e) => {
    if (!pointers.has(e.pointerId)) return;
    const p = point(e);
    pointers.set(e.pointerId, p);
    if (pinch && pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const distance = Math.hypot(a.x - b.x, a.y - b.y), x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
      view.x += x - pinch.x;
      view.y += y - pinch.y;
      if (pinch.distance > 0) view.zoom(distance / pinch.distance, x, y);
      pinch = { distance, x, y };
      view.request();
      return;
    }
    if (!stroke) return;
    if (stroke.pan) {
      view.x += p.x - stroke.x;
      view.y += p.y - stroke.y;
      stroke.x = p.x;
      stroke.y = p.y;
      view.request();
      return;
    }
    const cell = view.cellAt(design, p.x, p.y);
    if (!cell) return;
    if (stroke.rect) {
      stroke.b = cell;
      view.request();
      return;
    }
    let any = false;
    for (const c of line(stroke.last, cell)) any = setCell(c, stroke.kind) || any;
    stroke.last = cell;
    if (any) strokeChanged();
  });
  function endPointer(e) {
    if (!pointers.delete(e.pointerId)) return;
    if (pointers.size < 2) pinch = null;
    if (!stroke || pointers.size > 0) {
      if (pointers.size === 0) stroke = null;
      return;
    }
    if (stroke.rect) {
      const { a, b } = stroke;
      const next = copyDesign(design);
      const k = kind;
      for (let r = Math.min(a.row, b.row); r <= Math.max(a.row, b.row); ++r)
        for (let c = Math.min(a.column, b.column); c <= Math.max(a.column, b.column); ++c) next.cells[r * next.columns + c] = k;
      stroke = null;
      replaceDesign(next, true);
      return;
    }
    stroke = null;
    view.request();
  }
  canvas.addEventListener('pointerup', endPointer);
  canvas.addEventListener('pointercancel', endPointer);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const p = point(e);
    if (e.ctrlKey || !e.shiftKey) view.zoom(Math.exp(-e.deltaY * 0.0015), p.x, p.y);
    else view.x -= e.deltaY;
    view.request();
  }, { passive: false });

  // --- The controls -----------------------------------------------------------------------------
  function setTool(t) {
    tool = t;
    for (const name of ['paint', 'rect', 'erase', 'pan']) $('tool-' + name).setAttribute('aria-pressed', String(name === t));
    canvas.style.cursor = t === 'pan' ? 'grab' : 'crosshair';
  }
  function setKind(k) {
    kind = k;
    if (tool === 'erase' || tool === 'pan') setTool('paint');
    document.querySelectorAll('#palette button').forEach((b) => b.setAttribute('aria-pressed', String(Number(b.dataset.kind) === k)));
  }
  function buildPalette() {
    const box = $('palette');
    box.innerHTML = '';
    const styles = cellStyles(mood);
    KindNames.forEach((name, k) => {
      const b = document.createElement('button');
      b.dataset.kind = k;
      b.title = name + ' (' + Legend[k] + ')';
      b.setAttribute('role', 'radio');
      b.innerHTML = '<i></i><span></span>';
      b.querySelector('i').style.background = k === 7 ? bonusStyle(2) : styles[k];
      b.querySelector('span').textContent = name;
      b.addEventListener('click', () => setKind(k));
      box.append(b);
    });
    setKind(kind);
  }
  async function loadMood(n) {
    moodNumber = n;
    $('mood').value = String(n);
    try {
      mood = moodColours(await (await fetch('editor/moods/Level' + n + '.json')).json());
    } catch (e) {
      mood = moodColours(null);
    }
    buildPalette();
    view.request();
  }

  for (const name of ['paint', 'rect', 'erase', 'pan']) $('tool-' + name).addEventListener('click', () => setTool(name));
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  $('fit').addEventListener('click', () => {
    view.fit(design);
    view.request();
  });
  $('mood').addEventListener('change', () => {
    loadMood(Number($('mood').value));
    save();
  });
  $('resize').addEventListener('click', () => {
    const rows = Number($('rows').value), columns = Number($('columns').value);
    if (!(rows >= 1 && rows <= 512 && columns >= 1 && columns <= 64 && Number.isInteger(rows) && Number.isInteger(columns))) {
      showMessage('A design has 1 to 512 rows and 1 to 64 columns.');
      return;
    }
    if (rows !== design.rows || columns !== design.columns) replaceDesign(resized(design, rows, columns), false);
  });
  for (const field of ['title', 'author']) {
    $(field).addEventListener('change', () => {
      const value = $(field).value.trim();
      if (value === design[field]) return;
      const next = copyDesign(design);
      next[field] = value;
      replaceDesign(next, true);
    });
  }
  $('new').addEventListener('click', () => replaceDesign(starterDesign(), false));
  $('import').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', async () => {
    const file = $('file').files[0];
    $('file').value = '';
    if (file) importText(await file.text(), file.name);
  });
  async function importText(text, name) {
    const data = await planner.call({ op: 'parse', text, name });
    if (data.answer.problem) {
      showMessage('Cannot import ' + name + ': ' + data.answer.problem + '\nThe design you had is as it was.');
      return false;
    }
    showMessage('');
    replaceDesign(designFromCells(data.answer.design), false);
    return true;
  }
  $('export').addEventListener('click', async () => {
    const v = await current();
    if (v.problem) return showMessage('This design cannot be exported yet: ' + v.problem);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([v.file], { type: 'text/plain' }));
    a.download = (design.title.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '').toLowerCase() || 'design') + '.design';
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });
  $('play').addEventListener('click', () => playInGame(false));
  $('watch').addEventListener('click', () => playInGame(true));
  $('open').addEventListener('change', async () => {
    const choice = $('open').value;
    $('open').value = '';
    if (!choice) return;
    if (choice.startsWith('builtin:')) {
      const n = Number(choice.slice(8));
      const data = await planner.call({ op: 'builtin', n });
      replaceDesign(designFromCells(data.answer.design), false);
      await loadMood(n);
      save();
      return;
    }
    try {
      const response = await fetch('editor/levels/' + choice);
      if (!response.ok) throw new Error('HTTP ' + response.status);
      await importText(await response.text(), choice);
    } catch (e) {
      showMessage('Cannot open ' + choice + ': ' + e.message);
    }
  });
  async function listDesigns() {
    const open = $('open');
    for (let n = 1; n <= 5; ++n) open.add(new Option('Built-in level ' + n, 'builtin:' + n));
    try {
      const files = await (await fetch('editor/levels/index.json')).json();
      const packs = {};
      for (const f of files) (packs[f.split('/')[0]] = packs[f.split('/')[0]] || []).push(f);
      for (const [pack, list] of Object.entries(packs)) {
        const group = document.createElement('optgroup');
        group.label = pack;
        for (const f of list.sort()) group.append(new Option(f.slice(pack.length + 1).replace(/\.design$/, ''), f));
        open.append(group);
      }
    } catch (e) {
      showMessage('The shipped packs cannot be listed: ' + e.message);
    }
  }
  document.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement) return;
    const mod = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    if (mod && key === 'z') {
      e.preventDefault();
      if (e.shiftKey) redo();
      else undo();
    } else if (mod && key === 'y') {
      e.preventDefault();
      redo();
    } else if (!mod) {
      if (key === 'p') setTool('paint');
      else if (key === 'r') setTool('rect');
      else if (key === 'e') setTool('erase');
      else if (key === 'h') setTool('pan');
      else if (key === 'f') $('fit').click();
      else if (Legend.includes(e.key) && e.key.length === 1) setKind(Legend.indexOf(e.key));
    }
  });
  window.addEventListener('resize', () => view.request());
  window.addEventListener('pagehide', save);

  view.draw = () => view.render(design, mood || moodColours(null), verdict && !verdict.problem ? verdict : null, stroke && stroke.rect ? stroke : null);

  // --- Start: the kept work, then a shared design when the address carries one ----------------
  async function start() {
    if ((await store.opened) === null)
      showMessage('This browser gives the page no IndexedDB: the design lives only as long as the tab.');
    const kept = await store.get('current');
    if (kept && kept.design && kept.design.cells) {
      design = kept.design;
      design.cells = new Uint8Array(design.cells);
    }
    await loadMood(kept && kept.mood ? kept.mood : 1);
    view.fit(design);
    const code = new URLSearchParams(window.location.search).get('design');
    if (code !== null) {
      const data = await planner.call({ op: 'decode', code });
      if (data.answer.problem) {
        showMessage('This link\'s design cannot be opened: ' + data.answer.problem + '\nYour design is as you left it.');
        changed(true);
      } else {
        replaceDesign(designFromCells(data.answer.design), false);
        showMessage('Opened the shared design "' + design.title + '". Undo brings back the one you had.', true);
      }
      // A reload goes on with the work, not with the link again.
      history.replaceState(null, '', window.location.pathname);
    } else {
      changed(true);
    }
    listDesigns();
    window.dispatchEvent(new CustomEvent('editor-ready'));
  }

  // For tests and the curious.
  window.editor = {
    design: () => ({ title: design.title, author: design.author, rows: design.rows, columns: design.columns, cells: cellsText(design) }),
    verdict: () => (verdictVersion === version ? verdict : null),
    view: () => ({ scale: view.scale, x: view.x, y: view.y }),
    cellCentre: (row, column) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.left + view.cellX(design, column) + view.scale / 2, y: r.top + view.cellY(design, row) + view.scale / 2 };
    },
    latencies: () => latencies.slice(),
    // Milliseconds of one redraw of the grid as it stands, over `n` of them.
    timeDraw: (n) => {
      const started = performance.now();
      for (let i = 0; i < n; ++i) view.draw();
      return (performance.now() - started) / n;
    },
    // Shows the cell at the middle of the view, `scale` pixels a cell.
    focus: (row, column, scale) => {
      view.scale = scale;
      view.x = canvas.clientWidth / 2 - (design.columns - 1 - column + 0.5) * scale;
      view.y = canvas.clientHeight / 2 - (design.rows - 1 - row + 0.5) * scale;
      view.request();
    },
    saved: () => saved().then(() => savedCount),
    importText,
    message: () => (messageBox.style.display === 'none' ? '' : messageBox.textContent),
  };
  start();
})();
