// The web build's tests in a real browser: the site served on 127.0.0.1, Debian's
// chromium headless. Prints one line per test and "N passed, N failed"; exits 1 on any
// failure.
//
//   node tests/web/run.mjs [--site build/web] [--desktop build/ci] [--chromium PATH] [--only NAME] [--skip NAME]
import assert from "node:assert/strict";
import path from "node:path";
import { decodePng, pixelAt } from "./png.mjs";
import { launch, openPage, option, root, serve } from "./browser.mjs";
import { tests as gameTests } from "./game-tests.mjs";

const site = path.resolve(option("site", path.join(root, "build/web")));
const only = option("only", null);
const skip = option("skip", null);
// The desktop build whose verifier proves the browser's replays, and its dat/ folder.
const desktopBuild = path.resolve(option("desktop", path.join(root, "build/ci")));
const desktop = {
  verifier: option("verifier", path.join(desktopBuild, "morvane-replay")),
  dat: option("dat", path.join(desktopBuild, "dat")),
  // Makes a replay file of a game recorded on the desktop, as the game exports one.
  makeReplayFile: option("make-replay-file", path.join(desktopBuild, "tests/replays/make_replay_file")),
};

// The probe's page: the libraries on their own (web/probe/Probe.cpp). What it draws: the band's colour before any key
// and after one, the band's rows, and where its line of text lies.
const BAND_BEFORE = [40, 40, 120];
const BAND_AFTER = [120, 40, 40];
const TEXT_BOX = { x: 16, y: 408, w: 400, h: 28 };

const tests = [];
const test = (name, body) => tests.push({ name, body: ({ url, ...rest }) => body({ url: url + "probe.html", site: url, ...rest }) });

async function canvasImage(page) {
  return decodePng(await page.locator("#canvas").screenshot());
}

// Frames presented so far.
const frames = (page) => page.evaluate(() => (window.Module && Module.frameTimes ? Module.frameTimes.length : 0));

async function started(page) {
  await page.waitForLine(/^first frame at /);
  await page.waitForFunction(() => Module.frameTimes && Module.frameTimes.length >= 3);
}

test("the page loads and starts the program", async ({ url, browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await openPage(context, url);
  const renderer = await page.waitForLine(/^renderer /);
  await started(page);
  assert.match(renderer, /^renderer \S+, sound (open|off)$/);
  // The browser's C library has no converter for code page 932; our table made the bytes
  // of the line the probe draws: two bytes a kana, one a space or digit.
  await page.waitForLine(/^C library's CP932 converter: none$/);
  assert.equal(await page.waitForLine(/^code page 932: /), "code page 932: 38 bytes for 49 of UTF-8");
  assert.equal(await page.locator("#status").textContent(), "", "the loading text is gone");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the renderer follows the game's setting; auto draws on the processor where WebGL does", async ({ url, browser }) => {
  // Headless chromium without a GPU: WebGL is SwiftShader, on the processor.
  const cases = [
    ["", "software", /^WebGL on the processor: /],
    ["?renderer=auto", "software", /^WebGL on the processor: /],
    ["?renderer=accelerated", "opengles2", /^setting accelerated$/],
    ["?renderer=software", "software", /^setting software$/],
  ];
  for (const [query, driver, why] of cases) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await openPage(context, url + query);
    assert.equal(await page.waitForLine(/^renderer /), `renderer ${driver}, sound open`, query);
    const chosen = await page.evaluate(() => MorvanePage.renderer());
    assert.match(chosen.why, why, query);
    // Both renderers draw the same frame.
    await started(page);
    assert.deepEqual(pixelAt(await canvasImage(page), 630, 470), BAND_BEFORE, query);
    await context.close();
  }
});

test("the canvas draws the probe's picture, frame after frame", async ({ url, browser }) => {
  // 800x600 holds one whole 640x480: the screenshot is the frame itself.
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await openPage(context, url);
  await started(page);
  const first = await canvasImage(page);
  assert.equal(first.width, 640);
  assert.equal(first.height, 480);
  assert.deepEqual(pixelAt(first, 630, 470), BAND_BEFORE);
  // The title picture fills the top: many colours, not a cleared screen.
  const colours = new Set();
  for (let y = 0; y < 300; y += 7) for (let x = 0; x < 640; x += 7) colours.add(pixelAt(first, x, y).join());
  assert.ok(colours.size > 20, `${colours.size} colours in the title picture`);
  // The font drew the line of text: light pixels on the band.
  let light = 0;
  for (let y = TEXT_BOX.y; y < TEXT_BOX.y + TEXT_BOX.h; ++y) {
    for (let x = TEXT_BOX.x; x < TEXT_BOX.x + TEXT_BOX.w; ++x) if (pixelAt(first, x, y)[0] > 200) ++light;
  }
  assert.ok(light > 300, `${light} light pixels where the text is`);
  // The car moves: a later frame differs in its row.
  const before = await frames(page);
  await page.waitForFunction((n) => Module.frameTimes.length >= n + 10, before);
  const later = await canvasImage(page);
  let changed = 0;
  for (let y = 300; y < 400; y += 2) {
    for (let x = 0; x < 640; x += 2) if (pixelAt(first, x, y).join() !== pixelAt(later, x, y).join()) ++changed;
  }
  assert.ok(changed > 50, `${changed} pixels changed in the car's row`);
  await context.close();
});

test("a key reaches the program", async ({ url, browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await openPage(context, url);
  await started(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", "the canvas has the focus");
  await page.keyboard.press("z");
  await page.waitForLine(/^key Z$/);
  const before = await frames(page);
  await page.waitForFunction((n) => Module.frameTimes.length >= n + 2, before);
  assert.deepEqual(pixelAt(await canvasImage(page), 630, 470), BAND_AFTER);
  // Focus elsewhere and back by a click on the canvas: keys go to the program again.
  await page.locator("#fullscreen").focus();
  await page.locator("#canvas").click();
  await page.keyboard.press("ArrowUp");
  await page.waitForLine(/^key Up$/);
  await context.close();
});

test("the sound hint shows while the browser holds sound back, and goes on a click", async ({ url }) => {
  // A desktop browser's default: sound waits for the player's first click or key.
  const held = await launch(["--autoplay-policy=document-user-activation-required"]);
  try {
    for (const [lang, words] of [["ja", "クリックかキーを押すと音が出ます"], ["en", "Click or press a key to start sound"]]) {
      const page = await openPage(await held.newContext(), `${url}?lang=${lang}`);
      await page.waitForLine(/sound open/);
      const hint = page.locator("#sound-hint");
      await hint.waitFor({ state: "visible" });
      assert.equal(await hint.textContent(), words);
      await hint.click();
      await hint.waitFor({ state: "hidden" });
      assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "running");
      await page.context().close();
    }
    // A key does it too.
    const page = await openPage(await held.newContext(), url);
    await page.waitForLine(/sound open/);
    await page.locator("#sound-hint").waitFor({ state: "visible" });
    await page.keyboard.press("x");
    await page.locator("#sound-hint").waitFor({ state: "hidden" });
    await page.context().close();
  } finally {
    await held.close();
  }
  // Where the browser lets sound play at once, no hint ever shows.
  const free = await launch(["--autoplay-policy=no-user-gesture-required"]);
  try {
    const page = await openPage(await free.newContext(), url);
    await started(page);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "running");
    assert.equal(await page.locator("#sound-hint").isHidden(), true);
  } finally {
    await free.close();
  }
});

test("the fullscreen button fills the screen with the picture and back", async ({ url, browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await openPage(context, url);
  await started(page);
  const button = page.locator("#fullscreen");
  assert.equal(await button.textContent(), "全画面");
  await button.click();
  await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === "stage");
  assert.equal(await page.evaluate(() => document.activeElement.id), "canvas", "the focus went back to the canvas");
  await button.click();
  await page.waitForFunction(() => !document.fullscreenElement);
  await context.close();
});

test("the canvas is scaled to the window by the scale setting", async ({ url, browser }) => {
  // [window, setting, CSS size of the canvas, image-rendering, the frame's blow-up on it]
  const cases = [
    [[1400, 1000], "integer", [1280, 960], "pixelated", 1],
    [[1400, 1000], "smooth", [1333.33, 1000], "auto", 1],
    [[1400, 1000], "sharp", [1333.33, 1000], "auto", 3],
    [[1280, 960], "sharp", [1280, 960], "auto", 2],
    [[1900, 1000], "integer", [1280, 960], "pixelated", 1],
    [[500, 400], "integer", [500, 375], "pixelated", 1],
    [[500, 400], "sharp", [500, 375], "auto", 1],
    [[640, 480], "integer", [640, 480], "pixelated", 1],
  ];
  const colours = {};
  for (const [[width, height], scale, [w, h], rendering, blowUp] of cases) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await openPage(context, `${url}?scale=${scale}`);
    await started(page);
    // The program follows the page's blow-up at its next frame.
    await page.waitForFunction((k) => document.getElementById("canvas").width === 640 * k, blowUp);
    const box = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { w: r.width, h: r.height, x: r.x, y: r.y, rendering: getComputedStyle(c).imageRendering, ch: c.height };
    });
    const where = `${width}x${height} ${scale}`;
    assert.ok(Math.abs(box.w - w) < 0.5 && Math.abs(box.h - h) < 0.5, `${where}: ${box.w}x${box.h}`);
    assert.ok(Math.abs(box.x - (width - w) / 2) < 1 && Math.abs(box.y - (height - h) / 2) < 1, `${where}: centred`);
    assert.equal(box.rendering, rendering, where);
    assert.equal(box.ch, 480 * blowUp, where);
    if (width === 1400 && scale !== "integer") {
      const shot = decodePng(await page.locator("#canvas").screenshot());
      assert.deepEqual(pixelAt(shot, shot.width - 10, shot.height - 10), BAND_BEFORE, where);
      colours[scale] = new Set(Array.from({ length: shot.width * shot.height }, (_, i) => shot.rgba.readUInt32BE(i * 4))).size;
    }
    await context.close();
  }
  // Hard edges blown up and then bilinear down blend only along the edges: in the same
  // box, far fewer in-between colours than bilinear all the way.
  assert.ok(colours.sharp < 0.8 * colours.smooth, `colours: sharp ${colours.sharp}, smooth ${colours.smooth}`);
  // The setting the game gives is kept for the next visit, and follows a window resize.
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  const page = await openPage(context, url);
  assert.equal(await page.evaluate(() => MorvanePage.setScale("smooth")), true);
  await page.reload();
  assert.equal(await page.evaluate(() => MorvanePage.settings().scale), "smooth");
  await page.setViewportSize({ width: 700, height: 1000 });
  await page.waitForFunction(() => Math.abs(document.getElementById("canvas").getBoundingClientRect().width - 700) < 0.5);
  await context.close();
});

test("the page's texts follow the game's language, and are kept for the next visit", async ({ url, browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, hasTouch: true });
  const page = await openPage(context, url);
  const texts = () => page.evaluate(() => ({
    lang: document.documentElement.lang,
    fullscreen: document.getElementById("fullscreen").textContent,
    siren: document.querySelector('[data-key="z"]').textContent,
  }));
  assert.deepEqual(await texts(), { lang: "ja", fullscreen: "全画面", siren: "サイレン" });
  assert.equal(await page.evaluate(() => MorvanePage.setLanguage("en")), true);
  assert.deepEqual(await texts(), { lang: "en", fullscreen: "Full screen", siren: "Siren" });
  await page.reload();
  assert.deepEqual(await texts(), { lang: "en", fullscreen: "Full screen", siren: "Siren" });
  assert.equal(await page.evaluate(() => MorvanePage.setLanguage("fr")), false, "an unknown language is refused");
  await context.close();
});

test("touch controls show only on a touch screen and send the game's keys", async ({ url, browser }) => {
  const plain = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const desk = await openPage(plain, url);
  await started(desk);
  assert.equal(await desk.locator("#touch").isHidden(), true, "no touch controls on a desktop");
  await plain.close();

  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, hasTouch: true, isMobile: true });
  const page = await openPage(context, url);
  await started(page);
  assert.equal(await page.locator("#touch").isVisible(), true);
  for (const [key, line] of [["up", "key Up"], ["down", "key Down"], ["z", "key Z"], ["x", "key X"]]) {
    await page.locator(`#touch [data-key="${key}"]`).tap();
    await page.waitForLine(new RegExp(`^${line}$`));
  }
  await context.close();
});

test("the server sends the right types and the compressed copies", async ({ site: url }) => {
  const cases = [
    ["morvane.wasm", "application/wasm"],
    ["morvane.js", "text/javascript; charset=utf-8"],
    ["morvane.data", "application/octet-stream"],
    ["probe.wasm", "application/wasm"],
    ["", "text/html; charset=utf-8"],
  ];
  for (const [file, type] of cases) {
    for (const [accept, encoding] of [["gzip, deflate, br", "br"], ["gzip", "gzip"], ["identity", null]]) {
      const response = await fetch(url + file, { headers: { "Accept-Encoding": accept } });
      assert.equal(response.status, 200, file);
      assert.equal(response.headers.get("content-type"), type, file);
      assert.equal(response.headers.get("content-encoding"), encoding, `${file} for ${accept}`);
      await response.arrayBuffer();
    }
  }
  assert.equal((await fetch(url + "../../etc/passwd")).status, 404);
  assert.equal((await fetch(url + "missing.js")).status, 404);
});

async function main() {
  const server = await serve(site);
  const browser = await launch();
  let passed = 0;
  let failed = 0;
  try {
    for (const t of [...tests, ...gameTests]) {
      if (only && !t.name.includes(only)) continue;
      if (skip && t.name.includes(skip)) continue;
      const start = Date.now();
      try {
        await t.body({ url: server.url, browser, desktop });
        ++passed;
        console.log(`ok    ${t.name} (${Date.now() - start} ms)`);
      } catch (error) {
        ++failed;
        console.log(`FAIL  ${t.name}\n      ${String(error.stack || error).split("\n").join("\n      ")}`);
      }
    }
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
