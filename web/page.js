// The page around the game: lays the canvas out, turns the address's options into the game's
// command line, starts the sound on the first touch, click or key, and shows every error on the
// page as well as in the console. Loaded before rollbridge.js, which reads `Module`.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const statusLine = document.getElementById('status');
  const errorBox = document.getElementById('errors');
  const errorText = document.getElementById('errors-text');
  // The box can be closed, so that it does not cover the game for ever; the next error opens it.
  document.getElementById('errors-close').addEventListener('click', function () {
    errorBox.style.display = 'none';
    errorText.textContent = '';
  });
  const params = new URLSearchParams(window.location.search);

  function showError(text) {
    console.error(text);
    errorBox.style.display = 'block';
    errorText.textContent += (errorText.textContent ? '\n' : '') + text;
  }
  window.addEventListener('error', function (e) {
    showError(e.message || String(e.error));
  });
  window.addEventListener('unhandledrejection', function (e) {
    showError('unhandled: ' + (e.reason && e.reason.message ? e.reason.message : String(e.reason)));
  });

  // The phone screen the game sees. A window of a shape the game lays out (upright, from 3:4 to
  // 1:3, as the game's --device takes) is the phone itself, in its own pixels; any other (a
  // desktop's landscape window) shows the game's default phone. ?device=WxH chooses one, and the
  // game checks it.
  const ratio = window.devicePixelRatio || 1;
  let device = params.get('device');
  const ownDevice = !device;
  if (ownDevice) {
    const w = Math.round(window.innerWidth * ratio);
    const h = Math.round(window.innerHeight * ratio);
    device = 3 * h >= 4 * w && h <= 3 * w ? w + 'x' + h : '1080x2340';
  }
  const size = /^(\d+)x(\d+)$/.exec(device);
  const deviceWidth = size ? Number(size[1]) : 1080;
  const deviceHeight = size ? Number(size[2]) : 2340;

  // The canvas keeps the device's shape, as large as the window allows; the page's black is the bars.
  function layout() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const scale = Math.min(vw / deviceWidth, vh / deviceHeight);
    const w = Math.max(1, Math.floor(deviceWidth * scale));
    const h = Math.max(1, Math.floor(deviceHeight * scale));
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = Math.floor((vw - w) / 2) + 'px';
    canvas.style.top = Math.floor((vh - h) / 2) + 'px';
  }
  layout();
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);

  // The part of the canvas free of the notch and rounded corners, in device pixels from the
  // bottom left, from the page's safe-area insets.
  function safeArea() {
    const s = getComputedStyle(document.getElementById('insets'));
    const inset = {
      top: parseFloat(s.paddingTop) || 0, right: parseFloat(s.paddingRight) || 0,
      bottom: parseFloat(s.paddingBottom) || 0, left: parseFloat(s.paddingLeft) || 0,
    };
    const r = canvas.getBoundingClientRect();
    const left = Math.max(r.left, inset.left);
    const right = Math.min(r.right, window.innerWidth - inset.right);
    const top = Math.max(r.top, inset.top);
    const bottom = Math.min(r.bottom, window.innerHeight - inset.bottom);
    if (left <= r.left && right >= r.right && top <= r.top && bottom >= r.bottom) return null;
    const k = deviceWidth / r.width;
    const x = Math.round((left - r.left) * k);
    const y = Math.round((r.bottom - bottom) * k);
    const w = Math.min(deviceWidth - x, Math.round((right - left) * k));
    const h = Math.min(deviceHeight - y, Math.round((bottom - top) * k));
    return w > 0 && h > 0 ? [x, y, w, h].join(',') : null;
  }

  // What the page measured, then the address's options as they stand ("?seed=3"): the game reads
  // those through its own table of options, and refuses, naming it, one it does not take.
  const args = ownDevice ? ['--device', device] : [];
  const safe = safeArea();
  if (safe) args.push('--safe-area', safe);
  params.forEach(function (value, name) {
    args.push('?' + name + (value ? '=' + value : ''));
  });

  // Browsers start sound only from a touch, click or key. Emscripten's OpenAL listens for a touch's
  // start, which Chrome does not count; every context is resumed from the events that do count,
  // and paused with the game while the tab is hidden.
  // A test page that runs the game ahead of real time (docs/web.md) keeps its sound off: sound
  // cannot run ahead of the clock.
  const silent = Boolean(window.engineTest && window.engineTest.ahead);
  const audioContexts = [];
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    const Tracked = function (options) {
      const ctx = new NativeAudioContext(options);
      audioContexts.push(ctx);
      if (silent) ctx.suspend();
      return ctx;
    };
    Tracked.prototype = NativeAudioContext.prototype;
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  let userStartedAudio = false;
  function startAudio() {
    if (silent) return;
    userStartedAudio = true;
    audioContexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume();
    });
  }
  ['pointerup', 'touchend', 'mousedown', 'keydown', 'click'].forEach(function (type) {
    window.addEventListener(type, startAudio, { capture: true, passive: true });
  });
  document.addEventListener('visibilitychange', function () {
    audioContexts.forEach(function (ctx) {
      if (document.hidden) ctx.suspend();
      else if (userStartedAudio) ctx.resume();
    });
  });

  const timing = { start: performance.now() };
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) {
      console.log(text);
    },
    printErr: showError,
    onAbort: function (what) {
      showError('the game stopped: ' + what);
    },
    onGameEvent: function (event) {
      if (event === 'first-frame') {
        timing.firstFrame = performance.now();
        statusLine.remove();
      } else if (event === 'autoplay-done') {
        timing.autoplayDone = performance.now();
      } else if (event === 'failed') {
        statusLine.textContent = '';
      } else if (event === 'context-lost' || event === 'context-restored') {
        document.getElementById('lost').style.display = event === 'context-lost' ? 'block' : 'none';
      }
      window.dispatchEvent(new CustomEvent('rollbridge', { detail: event }));
    },
  };

  // For tests and the curious: the run's report (what --report writes), the saves' state, timing.
  window.rollbridge = {
    args: args,
    timing: timing,
    report: function () {
      return JSON.parse(Module.UTF8ToString(Module._engine_report()));
    },
    storage: function () {
      return Module.engineStorage.state();
    },
    flushed: function () {
      return Module.engineStorage.flushed();
    },
    audio: function () {
      return audioContexts.map(function (ctx) {
        return ctx.state;
      });
    },
    // Holds the game at a game time, its frame left on the canvas; resolves once it is there.
    pauseAt: function (seconds) {
      return new Promise(function (done) {
        window.addEventListener('rollbridge', function wait(e) {
          if (e.detail !== 'paused') return;
          window.removeEventListener('rollbridge', wait);
          done();
        });
        Module._engine_pause_at(seconds);
      });
    },
    resume: function () {
      Module._engine_resume();
    },
    readFile: function (path) {
      try {
        return Module.FS.readFile(path, { encoding: 'utf8' });
      } catch (e) {
        return null;
      }
    },
  };
})();
