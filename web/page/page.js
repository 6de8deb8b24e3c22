// The page around the game's canvas: scaling to the window, full screen, keyboard focus,
// the sound hint, touch controls and the page's language. The program is loaded last,
// with the Module this script sets up.
//
// The game tells the page its settings through MorvanePage.setLanguage / setScale; the
// page keeps the last ones it was told (so that the next visit's page starts in them), and
// ?lang=ja|en and ?scale=integer|sharp|smooth in the address override both for one visit.
"use strict";

(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const STORE = "morvane.page";
  const SCALES = ["integer", "sharp", "smooth"];
  // The game's renderer setting, as SDL's render driver. "auto" takes WebGL where it has
  // a graphics processor and SDL's software renderer where WebGL itself draws on the
  // processor (SwiftShader, llvmpipe): there, two full-screen quads a frame cost some
  // five times the processor time of copying the finished frame to a 2D canvas.
  const RENDERERS = { auto: null, software: "software", accelerated: "opengles2" };
  const SOFTWARE_GL = /swiftshader|llvmpipe|softpipe|software/i;
  const LANGUAGES = ["ja", "en"];

  const TEXTS = {
    ja: {
      loading: "読み込み中…",
      soundHint: "クリックかキーを押すと音が出ます",
      fullscreen: "全画面",
      laneUp: "▲",
      laneDown: "▼",
      siren: "サイレン",
      livery: "黄色",
      failed: "ゲームを始められませんでした:",
      noWasm: "このブラウザでは遊べません (WebAssembly がありません)。",
      ended: "ゲームを終了しました。ページを読み込み直すと、また遊べます。",
      open: "リプレイを開く",
    },
    en: {
      loading: "Loading…",
      soundHint: "Click or press a key to start sound",
      fullscreen: "Full screen",
      laneUp: "▲",
      laneDown: "▼",
      siren: "Siren",
      livery: "Yellow",
      failed: "The game could not start:",
      noWasm: "This browser cannot run the game (no WebAssembly).",
      ended: "The game has ended. Reload the page to play again.",
      open: "Open a replay",
    },
  };

  // The game's keys for the touch controls: what a keyboard would send.
  const KEYS = {
    up: { key: "ArrowUp", code: "ArrowUp", keyCode: 38 },
    down: { key: "ArrowDown", code: "ArrowDown", keyCode: 40 },
    z: { key: "z", code: "KeyZ", keyCode: 90 },
    x: { key: "x", code: "KeyX", keyCode: 88 },
  };

  const script = document.currentScript;
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const soundHint = document.getElementById("sound-hint");
  const touch = document.getElementById("touch");
  const fullscreenButton = document.getElementById("fullscreen");
  const announcer = document.getElementById("announce");
  const opened = [];

  function readStore() {
    try {
      return JSON.parse(localStorage.getItem(STORE)) || {};
    } catch (e) {
      return {};
    }
  }

  function writeStore(settings) {
    try {
      localStorage.setItem(STORE, JSON.stringify(settings));
    } catch (e) {
      // Storage refused (private mode, quota): the settings last this visit only.
    }
  }

  const query = new URLSearchParams(location.search);
  const stored = readStore();
  const settings = {
    language: LANGUAGES.includes(stored.language) ? stored.language : "ja",
    scale: SCALES.includes(stored.scale) ? stored.scale : "integer",
  };
  if (LANGUAGES.includes(query.get("lang"))) settings.language = query.get("lang");
  if (SCALES.includes(query.get("scale"))) settings.scale = query.get("scale");
  settings.renderer = stored.renderer in RENDERERS ? stored.renderer : "auto";
  if (query.get("renderer") in RENDERERS) settings.renderer = query.get("renderer");

  // What WebGL draws with, or null without WebGL.
  function webglRenderer() {
    try {
      const gl = document.createElement("canvas").getContext("webgl");
      if (!gl) return null;
      const info = gl.getExtension("WEBGL_debug_renderer_info");
      const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      const lose = gl.getExtension("WEBGL_lose_context");
      if (lose) lose.loseContext();
      return name;
    } catch (e) {
      return null;
    }
  }

  // The render driver for the setting, and why.
  function chooseRenderer() {
    const named = RENDERERS[settings.renderer];
    if (named) return { driver: named, why: "setting " + settings.renderer };
    const gl = webglRenderer();
    if (gl === null) return { driver: "software", why: "no WebGL" };
    if (SOFTWARE_GL.test(gl)) return { driver: "software", why: "WebGL on the processor: " + gl };
    return { driver: "opengles2", why: "WebGL: " + gl };
  }

  function text(name) {
    return TEXTS[settings.language][name];
  }

  function showTexts() {
    document.documentElement.lang = settings.language;
    for (const element of document.querySelectorAll("[data-text]")) {
      element.textContent = text(element.dataset.text);
    }
  }

  // The canvas's box: "integer" the largest whole multiple of 640x480 in device pixels
  // (below one, the largest fit), "sharp" and "smooth" the largest fit with the aspect
  // kept; the rest of the window stays black. "integer" and "smooth" are the browser's
  // own scaling of the 640x480 canvas (hard edges, bilinear). "sharp" is two steps: the
  // program draws its frame blown up by the whole multiple at or above the box (hard
  // edges, frameScale() tells it which) and the browser scales that down to the box
  // (bilinear), so each edge softens by at most one pixel.
  let frameScale = 1;

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const fit = Math.min(width / WIDTH, height / HEIGHT);
    let scale = fit;
    if (settings.scale === "integer") {
      const whole = Math.floor(Math.min((width * ratio) / WIDTH, (height * ratio) / HEIGHT));
      if (whole >= 1) scale = whole / ratio;
    }
    canvas.style.width = WIDTH * scale + "px";
    canvas.style.height = HEIGHT * scale + "px";
    stage.dataset.scale = settings.scale;
    frameScale = settings.scale === "sharp" ? Math.max(1, Math.ceil(fit * ratio - 1e-9)) : 1;
  }

  function focusCanvas() {
    if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  }

  // Sound: a browser may hold an audio context back until the player clicks or presses a
  // key. Every context the program opens is watched, and while one is held back the hint
  // shows; a click or key resumes them all.
  const contexts = new Set();

  function updateSoundHint() {
    let held = false;
    for (const context of contexts) held = held || context.state === "suspended";
    soundHint.hidden = !held;
  }

  function resumeSound() {
    for (const context of contexts) {
      if (context.state === "suspended") context.resume().then(updateSoundHint, updateSoundHint);
    }
  }

  function watchAudioContexts() {
    const Native = window.AudioContext || window.webkitAudioContext;
    if (!Native) return;
    class WatchedAudioContext extends Native {
      constructor(...args) {
        super(...args);
        contexts.add(this);
        this.addEventListener("statechange", updateSoundHint);
        // The state settles after construction: look again once it has.
        setTimeout(updateSoundHint, 0);
        updateSoundHint();
      }
    }
    window.AudioContext = WatchedAudioContext;
    if (window.webkitAudioContext) window.webkitAudioContext = WatchedAudioContext;
  }

  // Touch controls, only where the screen is touched: each button holds its game key
  // down while it is pressed, as a keyboard would.
  function isTouchDevice() {
    return navigator.maxTouchPoints > 0 || "ontouchstart" in window;
  }

  function sendKey(type, name) {
    const k = KEYS[name];
    const event = new KeyboardEvent(type, { key: k.key, code: k.code, bubbles: true, cancelable: true });
    // keyCode is not settable through the constructor; the program reads it too.
    Object.defineProperty(event, "keyCode", { get: () => k.keyCode });
    Object.defineProperty(event, "which", { get: () => k.keyCode });
    canvas.dispatchEvent(event);
  }

  // The game reads the keys' state once a frame: a quick tap's release waits until the
  // press has been down for a few frames, or the game would never see it.
  const TOUCH_HOLD_MS = 60;

  function setUpTouch() {
    if (!isTouchDevice()) return;
    touch.hidden = false;
    for (const button of touch.querySelectorAll("button[data-key]")) {
      const name = button.dataset.key;
      let pressedAt = 0;
      let releasing = null;
      const release = (event) => {
        if (!button.classList.contains("held")) return;
        event.preventDefault();
        button.classList.remove("held");
        releasing = setTimeout(() => {
          releasing = null;
          sendKey("keyup", name);
        }, Math.max(0, pressedAt + TOUCH_HOLD_MS - performance.now()));
      };
      button.addEventListener("pointerdown", (event) => {
        event.preventDefault();
        resumeSound();
        if (button.classList.contains("held")) return;
        button.classList.add("held");
        pressedAt = performance.now();
        if (releasing !== null) {
          // Pressed again before the last tap's release reached the game: the key just
          // stays down, as the game would have seen it anyway.
          clearTimeout(releasing);
          releasing = null;
          return;
        }
        sendKey("keydown", name);
      });
      button.addEventListener("pointerup", release);
      button.addEventListener("pointercancel", release);
      button.addEventListener("pointerleave", release);
    }
  }

  function toggleFullscreen() {
    const current = document.fullscreenElement || document.webkitFullscreenElement;
    if (current) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
      if (request) Promise.resolve(request.call(stage)).catch(() => {});
    }
    focusCanvas();
  }

  // Every game kept: the game's writable folders (the replays, the last game's and the
  // library's, and the settings) live in the browser's storage (IndexedDB) between
  // visits. They are read in before the program starts, and written out after each
  // change the game makes there (its files are written aside and renamed into place, so
  // a rename or a removal is the moment), and when the page is hidden or left.
  const KEPT = ["/dat/replay", "/home/web_user/.config/morvane"];
  // Where the game puts the files it makes for the player (its exports): each is handed
  // to the browser as a download.
  const DOCUMENTS = "/home/web_user";
  const storage = { syncs: 0, syncing: false, again: false, failed: null, scheduled: false };

  function under(path, folder) {
    return path === folder || path.startsWith(folder + "/");
  }

  function syncKept() {
    storage.scheduled = false;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    FS.syncfs(false, (error) => {
      storage.syncing = false;
      storage.syncs += 1;
      if (error) {
        storage.failed = String(error);
        console.error("morvane: the replays could not be kept in the browser's storage: " + error);
      }
      if (storage.again) {
        storage.again = false;
        syncKept();
      }
    });
  }

  // The game names its files from its working folder ("dat/replay/..."), the file
  // system's callbacks as it was given them.
  function absolute(path) {
    if (path.startsWith("/")) return path;
    const cwd = FS.cwd();
    return (cwd.endsWith("/") ? cwd : cwd + "/") + path;
  }

  function scheduleSync(path) {
    if (!KEPT.some((folder) => under(absolute(path), folder)) || storage.scheduled) return;
    storage.scheduled = true;
    setTimeout(syncKept, 0);  // once for a burst of changes (an entry is two files)
  }

  function offerDownload(path) {
    const name = path.slice(path.lastIndexOf("/") + 1);
    const blob = new Blob([FS.readFile(path)], { type: "application/octet-stream" });
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function keepFiles() {
    if (typeof IDBFS === "undefined") return;  // a program that keeps nothing (the probe)
    addRunDependency("morvane-kept");
    for (const folder of KEPT) {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
    }
    FS.syncfs(true, (error) => {
      if (error) console.error("morvane: the kept replays could not be read: " + error);
      FS.trackingDelegate.onMovePath = (from, named) => {
        const to = absolute(named);
        scheduleSync(to);
        if (to.slice(0, to.lastIndexOf("/")) === DOCUMENTS && to.endsWith(".morvane")) {
          offerDownload(to);
        }
      };
      FS.trackingDelegate.onDeletePath = scheduleSync;
      removeRunDependency("morvane-kept");
    });
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") syncKept();
    });
    window.addEventListener("pagehide", syncKept);
  }

  // Files the player opens on the page (the picker or a drop): written into the
  // program's files, for the game to take (takeOpenedFile) and watch.
  const OPENED = "/tmp/opened";
  const OPEN_LIMIT = 32 << 20;  // far more than an hour of play
  let openedCount = 0;

  async function openFiles(files) {
    for (const file of files) {
      if (file.size > OPEN_LIMIT || typeof FS === "undefined") continue;
      const bytes = new Uint8Array(await file.arrayBuffer());
      const name = file.name.replace(/[^A-Za-z0-9._-]/g, "_").slice(-100) || "replay";
      FS.mkdirTree(OPENED);
      const path = `${OPENED}/${++openedCount}-${name}`;
      FS.writeFile(path, bytes);
      opened.push(path);
    }
    focusCanvas();
  }

  function setUpOpening() {
    const picker = document.getElementById("open-file");
    document.getElementById("open").addEventListener("click", () => picker.click());
    picker.addEventListener("change", () => {
      openFiles([...picker.files]);
      picker.value = "";
    });
    stage.addEventListener("dragover", (event) => {
      if (!event.dataTransfer || ![...event.dataTransfer.types].includes("Files")) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
      stage.classList.add("dropping");
    });
    stage.addEventListener("dragleave", () => stage.classList.remove("dropping"));
    stage.addEventListener("drop", (event) => {
      event.preventDefault();
      stage.classList.remove("dropping");
      openFiles([...event.dataTransfer.files]);
    });
  }

  function showError(message) {
    status.classList.add("error");
    status.textContent = text("failed") + "\n" + message;
  }

  // What the game calls (later, from its options) and the tests read.
  window.MorvanePage = {
    setLanguage(language) {
      if (!LANGUAGES.includes(language)) return false;
      settings.language = language;
      writeStore(settings);
      showTexts();
      return true;
    },
    setScale(scale) {
      if (!SCALES.includes(scale)) return false;
      settings.scale = scale;
      writeStore(settings);
      layout();
      return true;
    },
    // Takes effect at the next start of the program (the next visit).
    setRenderer(renderer) {
      if (!(renderer in RENDERERS)) return false;
      settings.renderer = renderer;
      writeStore(settings);
      return true;
    },
    settings() {
      return { language: settings.language, scale: settings.scale, renderer: settings.renderer };
    },
    // The render driver the program was started with, and why.
    renderer() {
      return { driver: renderer.driver, why: renderer.why };
    },
    // The whole multiple the program draws its 640x480 frame at, the canvas's size.
    frameScale() {
      return frameScale;
    },
    soundHeld() {
      return !soundHint.hidden;
    },
    toggleFullscreen() {
      toggleFullscreen();
    },
    isFullscreen() {
      return Boolean(document.fullscreenElement || document.webkitFullscreenElement);
    },
    // A line the game tells in words (a game's end and its score), for assistive
    // technology: the canvas itself says nothing.
    announce(line) {
      announcer.textContent = line;
    },
    showError(message) {
      showError(message);
    },
    // The next file the player opened on the page, as a path in the program's files.
    takeOpenedFile() {
      return opened.length ? opened.shift() : null;
    },
    // The browser's storage: how many times it was written, whether a write is under way
    // or due, the last failure.
    storage() {
      return {
        syncs: storage.syncs,
        busy: storage.syncing || storage.scheduled || storage.again,
        failed: storage.failed,
      };
    },
    ended() {
      status.classList.add("ended");
      status.textContent = text("ended");
    },
  };

  if (typeof WebAssembly !== "object") {
    showTexts();
    showError(text("noWasm"));
    return;
  }

  // The program first: it comes over the network while the page sets itself up.
  let renderer = null;
  window.Module = {
    canvas: canvas,
    preRun: [
      keepFiles,
      function () {
        if (!renderer) renderer = chooseRenderer();
        // The program's keys come from the canvas (which keeps the focus), and the video
        // driver is the browser's own.
        ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = "#canvas";
        ENV.SDL_VIDEODRIVER = "emscripten";
        ENV.SDL_RENDER_DRIVER = renderer.driver;
        // ?framelog: each frame's start kept in Module.frameTimes, as MORVANE_FRAME_LOG
        // keeps them in a file on the desktop.
        if (query.has("framelog")) ENV.MORVANE_FRAME_LOG = "page";
      },
    ],
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    setStatus: () => {},
    onRuntimeInitialized: () => {
      if (!status.classList.contains("error")) {
        delete status.dataset.text;  // a change of language no longer brings it back
        status.textContent = "";
      }
      focusCanvas();
    },
    onAbort: (what) => showError(String(what)),
  };
  const program = document.createElement("script");
  program.src = script.dataset.program;
  program.onerror = () => showError(script.dataset.program);
  document.body.appendChild(program);

  showTexts();
  layout();
  window.addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);
  document.addEventListener("webkitfullscreenchange", layout);
  fullscreenButton.addEventListener("click", toggleFullscreen);
  soundHint.addEventListener("click", () => {
    resumeSound();
    focusCanvas();
  });
  for (const type of ["pointerdown", "keydown"]) {
    document.addEventListener(type, resumeSound, true);
  }
  stage.addEventListener("pointerdown", (event) => {
    if (event.target === canvas || event.target === stage) focusCanvas();
  });
  watchAudioContexts();
  setUpTouch();
  setUpOpening();

  focusCanvas();

  // Once the program's script has run (and so asked for its code and data), while they
  // come: what costs tens of milliseconds the first time in a browser, asking WebGL what
  // it draws with (the renderer's choice) and making the sound's context, which the
  // program's sound takes up when it opens (Module.SDL2.audioContext).
  program.onload = () => {
    if (!renderer) renderer = chooseRenderer();
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const sdl = Module.SDL2 || (Module.SDL2 = {});
    if (!sdl.audioContext) sdl.audioContext = new Context();
  };
})();
