// The game itself on its page: what a player sees and does, every game kept, replays
// that prove on the desktop. Each test is { name, body({ url, browser, desktop }) };
// desktop names the desktop build's verifier and dat/ folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, symlinkSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { root } from "./browser.mjs";
import {
  announcedScore,
  announcement,
  assertLooksLike,
  canvas,
  difference,
  frameCount,
  keys,
  listFiles,
  openGame,
  openOnPage,
  press,
  readText,
  setTabHidden,
  storageSettled,
  vehicleLane,
  waitFrames,
} from "./game.mjs";

const REFERENCE = path.join(root, "tests/render/shell/reference");
const GOLDEN = path.join(root, "tests/replays");
const LIBRARY = "/dat/replay/library";

export const tests = [];
const test = (name, body) => tests.push({ name, body });

// Runs the desktop's verifier on a replay file in a folder of its own that sees the
// desktop build's dat/; answers the score it proved, or fails with what it said.
function proveOnDesktop(desktop, file) {
  const work = mkdtempSync(path.join(os.tmpdir(), "morvane-web-proof-"));
  try {
    mkdirSync(path.join(work, "dat/replay"), { recursive: true });
    for (const part of ["image", "mask", "sound"]) {
      symlinkSync(path.join(desktop.dat, part), path.join(work, "dat", part));
    }
    const run = (...args) => execFileSync(desktop.verifier, ["--dir", work, ...args, "--verify", file], { encoding: "utf8" });
    assert.match(run(), new RegExp(`^ok ${file.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`, "m"));
    const proof = JSON.parse(run("--json"));
    return proof;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// The replayed score in the verifier's JSON, wherever it puts it.
function provedScore(proof) {
  const found = [];
  const walk = (v) => {
    if (v && typeof v === "object") {
      for (const [k, w] of Object.entries(v)) {
        if (k === "score" && typeof w === "number") found.push(w);
        walk(w);
      }
    }
  };
  walk(proof);
  assert.ok(found.length > 0, `no score in ${JSON.stringify(proof)}`);
  return found[0];
}

test("the title's canvas is the desktop's title picture, pixel for pixel", async ({ url, browser }) => {
  // Both renderers the page may choose.
  for (const renderer of ["software", "accelerated"]) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await openGame(context, url, `&renderer=${renderer}`);
    await waitFrames(page, 10);
    assertLooksLike(await canvas(page), path.join(REFERENCE, "title_hint_ja.png"), renderer);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

test("a game played by keys reaches game over; reloaded, its records are there, and the replay exported from them verifies on the desktop with the score the page told", async ({ url, browser, desktop }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, acceptDownloads: true });
  let page = await openGame(context, url);
  const title = await canvas(page);
  await press(page, "z"); // スタート
  assert.ok(difference(await canvas(page), title).off > 10000, "the stage is drawn");
  // A whole game in real time: lanes changed and the livery switched now and then, and Z
  // for each stage's result window (in play it only turns the siren on or off).
  const moves = ["ArrowDown", "x", "ArrowUp", "ArrowUp", "x", "ArrowDown", "z"];
  const start = Date.now();
  for (let i = 0; !(await announcement(page)); ++i) {
    assert.ok(Date.now() - start < 300000, "no game over after 300 s");
    await press(page, moves[i % moves.length]);
    await page.waitForTimeout(250);
  }
  const told = await announcement(page);
  assert.match(told, /^げーむおーばー スコア:-?\d+$/);
  const score = announcedScore(told);
  await storageSettled(page);
  const kept = await listFiles(page, LIBRARY);
  assert.equal(kept.filter((f) => f.endsWith(".json")).length, 1, `the library: ${kept}`);
  assert.equal(kept.filter((f) => f.endsWith(".keys.zst")).length, 1, `the library: ${kept}`);

  // The next visit: the records are read back from the browser's storage.
  await page.close();
  page = await openGame(context, url);
  assert.deepEqual((await listFiles(page, LIBRARY)).sort(), kept.sort());
  assert.ok((await listFiles(page, "/dat/replay")).includes("replay_key.dat"), "the last game's keys");
  // スタート, リプレイ, きろく: the records screen, whose first line is the game; C exports
  // it as one replay file, which the page hands over as a download.
  await keys(page, "ArrowDown", "ArrowDown", "z");
  const download = page.waitForEvent("download");
  await press(page, "c");
  const file = await download;
  assert.match(file.suggestedFilename(), /^morvane-\d{8}-\d{6}-(minus)?\d+\.morvane$/);
  const saved = path.join(mkdtempSync(path.join(os.tmpdir(), "morvane-web-download-")), file.suggestedFilename());
  await file.saveAs(saved);
  try {
    assert.equal(provedScore(proveOnDesktop(desktop, saved)), score);
  } finally {
    rmSync(path.dirname(saved), { recursive: true, force: true });
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a game pauses while its tab is hidden or its window has lost the focus, and stays paused until the player goes on", async ({ url, browser }) => {
  // [what the player did, how the page is told, how it is told it is back]
  const cases = [
    ["the tab hidden", (page) => setTabHidden(page, true), (page) => setTabHidden(page, false)],
    ["the focus lost", (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent("blur"))),
      (page) => page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")))],
  ];
  for (const [what, leave, comeBack] of cases) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    const page = await openGame(context, url);
    await press(page, "z"); // スタート
    await waitFrames(page, 30);
    // The road moves in play: two shots half a second apart differ.
    const moving = async () => {
      const before = await canvas(page);
      await waitFrames(page, 30);
      return difference(before, await canvas(page)).off;
    };
    assert.ok((await moving()) > 1000, `${what}: the game runs`);
    const playing = await canvas(page);
    await leave(page);
    await waitFrames(page, 10);
    assert.ok(difference(await canvas(page), playing).off > 1000, `${what}: the pause window is drawn`);
    assert.equal(await moving(), 0, `${what}: the game stands still`);
    // Back on the page the pause window waits for the player, as on the desktop.
    await comeBack(page);
    await waitFrames(page, 10);
    assert.equal(await moving(), 0, `${what}, then back: still paused`);
    await press(page, "Escape");
    await waitFrames(page, 10);
    assert.ok((await moving()) > 1000, `${what}, going on: the game runs again`);
    assert.deepEqual(page.errors, [], what);
    await context.close();
  }
});

test("on a touch screen the game starts and changes lanes by the touch controls", async ({ url, browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, hasTouch: true, isMobile: true });
  const page = await openGame(context, url);
  const tap = async (key) => {
    await page.locator(`#touch [data-key="${key}"]`).tap();
    await waitFrames(page, 20);
  };
  await tap("z"); // スタート
  await waitFrames(page, 30);
  assert.equal(vehicleLane(await canvas(page)), 0, "the game starts in the top lane");
  // [button tapped, the lane after it]: the edges hold the vehicle in.
  const cases = [["down", 1], ["down", 2], ["down", 2], ["up", 1], ["up", 0], ["up", 0]];
  for (const [key, lane] of cases) {
    await tap(key);
    assert.equal(vehicleLane(await canvas(page)), lane, `after ${key}`);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a replay recorded on the desktop, opened on the page, plays to the desktop's score", async ({ url, browser, desktop }) => {
  const work = mkdtempSync(path.join(os.tmpdir(), "morvane-web-desktop-"));
  try {
    // The replay file kept in the tree, and one the desktop makes now of another game.
    const reckless = path.join(work, "reckless.morvane");
    execFileSync(desktop.makeReplayFile, [path.join(GOLDEN, "reckless"), reckless]);
    const cases = [
      [path.join(GOLDEN, "careful/careful.morvane"), "picker", "careful"],
      [reckless, "drop", "reckless"],
    ];
    for (const [file, how, game] of cases) {
      const played = Number(readFileSync(path.join(GOLDEN, game, "played_score.txt"), "utf8"));
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      const page = await openGame(context, url);
      await openOnPage(page, file, how);
      // G held: eight times as fast.
      await page.keyboard.down("g");
      await page.waitForFunction(() => document.getElementById("announce").textContent, null, { timeout: 240000 });
      await page.keyboard.up("g");
      const told = await announcement(page);
      assert.match(told, /^リプレイ げーむおーばー スコア:-?\d+$/, `${game} by ${how}`);
      assert.equal(announcedScore(told), played, `${game} by ${how}`);
      assert.deepEqual(page.errors, [], `${game} by ${how}`);
      await context.close();
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
