// Driving the game on its page as a player does: keys held for longer than a frame (the
// game reads the keyboard's state once a frame), the frames it has drawn (the page's
// frame log, ?framelog), what it announced, and its canvas's pixels.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { decodePng, pixelAt } from "./png.mjs";
import { openPage } from "./browser.mjs";

// How long a key is held: a few frames, as a quick tap of a finger is.
const TAP_MS = 90;

// The game's page, its frames logged; clicked once, as a player's first click lets the
// browser play sound (and so takes the page's note about it off the picture).
export async function openGame(context, url, query = "") {
  const page = await openPage(context, `${url}?framelog${query}`);
  await page.waitForLine(/^first frame at /);
  await page.locator("#canvas").click();
  await page.locator("#sound-hint").waitFor({ state: "hidden" });
  await waitFrames(page, 3);
  return page;
}

export const frameCount = (page) => page.evaluate(() => (Module.frameTimes ? Module.frameTimes.length : 0));

export async function waitFrames(page, count) {
  const start = await frameCount(page);
  await page.waitForFunction((n) => Module.frameTimes && Module.frameTimes.length >= n, start + count);
}

export async function press(page, key, ms = TAP_MS) {
  await page.keyboard.down(key);
  await page.waitForTimeout(ms);
  await page.keyboard.up(key);
  await waitFrames(page, 2);
}

// Presses the keys in turn.
export async function keys(page, ...names) {
  for (const name of names) await press(page, name);
}

export async function canvas(page) {
  return decodePng(await page.locator("#canvas").screenshot());
}

// Pixels off by more than the desktop's picture tests allow (8 a channel), and the most
// any pixel is off by.
export function difference(a, b) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let off = 0;
  let most = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      const p = pixelAt(a, x, y);
      const q = pixelAt(b, x, y);
      const d = Math.max(Math.abs(p[0] - q[0]), Math.abs(p[1] - q[1]), Math.abs(p[2] - q[2]));
      if (d > 8) ++off;
      most = Math.max(most, d);
    }
  }
  return { off, most };
}

// The desktop's own tolerance: at most 0.02 % of the pixels (some 60) off by more than 8.
export function assertLooksLike(shot, referencePath, what) {
  const reference = decodePng(readFileSync(referencePath));
  const { off, most } = difference(shot, reference);
  assert.ok(off <= 0.0002 * shot.width * shot.height, `${what}: ${off} pixels off (at most ${most})`);
}

// The lane the player's vehicle is in (0 top, 1 middle, 2 bottom), by the red of the
// cross on its side: the vehicle stays at the left edge, its cross some 15-30 px in.
export function vehicleLane(shot) {
  const bands = [
    [100, 200],
    [200, 300],
    [300, 400],
  ];
  const reds = bands.map(([top, bottom]) => {
    let n = 0;
    for (let y = top; y < bottom; ++y) {
      for (let x = 40; x < 100; ++x) {
        const [r, g, b] = pixelAt(shot, x, y);
        if (r > 180 && g < 90 && b < 90) ++n;
      }
    }
    return n;
  });
  const most = Math.max(...reds);
  assert.ok(most > 20, `no vehicle found at the left edge (${reds})`);
  return reds.indexOf(most);
}

// What the game announced last (its end and score), and the score in it.
export const announcement = (page) => page.locator("#announce").textContent();

export function announcedScore(text) {
  const match = /(-?\d+)\s*$/.exec(text);
  assert.ok(match, `no score in "${text}"`);
  return Number(match[1]);
}

// Until the game's writes have reached the browser's storage.
export async function storageSettled(page) {
  await page.waitForFunction(() => {
    const s = MorvanePage.storage();
    return s.syncs > 0 && !s.busy;
  });
  assert.equal(await page.evaluate(() => MorvanePage.storage().failed), null);
}

// The program's files (a path in its file system) as the page holds them.
export const listFiles = (page, folder) =>
  page.evaluate((f) => {
    try {
      return FS.readdir(f).filter((n) => n !== "." && n !== "..");
    } catch (e) {
      return null;
    }
  }, folder);

export const readText = (page, path) =>
  page.evaluate((p) => {
    try {
      return FS.readFile(p, { encoding: "utf8" });
    } catch (e) {
      return null;
    }
  }, path);

// Opens a file on the page as a player does: "picker" through the page's open button,
// "drop" dragged onto the page and dropped there.
export async function openOnPage(page, file, how) {
  if (how === "picker") {
    const chooser = page.waitForEvent("filechooser");
    await page.locator("#open").click();
    await (await chooser).setFiles(file);
    return;
  }
  const transfer = await page.evaluateHandle(
    ([base64, name]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const data = new DataTransfer();
      data.items.add(new File([bytes], name));
      return data;
    },
    [readFileSync(file).toString("base64"), path.basename(file)],
  );
  for (const type of ["dragenter", "dragover", "drop"]) {
    await page.dispatchEvent("#stage", type, { dataTransfer: transfer });
  }
}

// The tab hidden or shown again, as the browser tells a page when the player switches
// tabs or minimises the window (a headless browser's tabs are never hidden themselves).
export async function setTabHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}
