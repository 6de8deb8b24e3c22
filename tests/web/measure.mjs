// The web build's figures, by hand (not part of the suite): what the page loads (as sent
// and unpacked), the first frame against the bare reference page, and the browser's CPU
// and frame pacing with each page (the game's in play), in one run, rounds interleaved.
//
//   node tests/web/measure.mjs [--site build/web] [--rounds 5] [--seconds 10]
//                              [--renderer auto|software|accelerated]
//
// Pacing is counted three ways, each the same for both pages:
//   marks    the programs' own frame marks (Module.frameTimes: the bare page's after each
//            present, the game's at each frame's start), a gap within 1 ms of 16 or 17 ms
//   puts     every picture handed to the canvas (putImageData, which SDL's software
//            renderer presents with), watched from the page: a gap within 1 ms of 16/17 ms
//   shown    the browser's display frames (one requestAnimationFrame callback to the next):
//            on target when it lasted within 1 ms of 16/17 ms and exactly one new picture
//            came in it; none is a picture shown twice, two or more a picture never shown
// The accelerated renderer puts no pictures: its puts and shown read n/a.
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { launch, openPage, option, root, serve } from "./browser.mjs";

const site = path.resolve(option("site", path.join(root, "build/web")));
const rounds = Number(option("rounds", "5"));
const seconds = Number(option("seconds", "10"));
const renderer = option("renderer", "auto");
const TICKS = 100; // USER_HZ: /proc's CPU times are in 1/100 s

const kb = (n) => (n / 1024).toFixed(1) + " KB";

// Every process below `pid` (the browser's), by /proc's parent links.
function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
    } catch {
      // gone meanwhile
    }
  }
  const found = new Set([pid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [child, parent] of parents) {
      if (found.has(parent) && !found.has(child)) {
        found.add(child);
        grew = true;
      }
    }
  }
  return [...found];
}

// CPU seconds used so far by the processes below node itself (the browser it started),
// all of them and by chromium's process type (renderer: the page's own; gpu-process: the
// drawing, here on the processor; the browser and its helpers).
function browserCpu() {
  const byType = { all: 0 };
  for (const pid of descendants(process.pid)) {
    if (pid === process.pid) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      // utime, stime, cutime, cstime: fields 14-17 of stat, 12-15 after the name.
      const t = (Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14])) / TICKS;
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      const type = (cmdline.match(/--type=([a-z-]+)/) || [null, "browser"])[1];
      byType.all += t;
      byType[type] = (byType[type] || 0) + t;
    } catch {
      // gone meanwhile
    }
  }
  return byType;
}

function cpuSince(before, after, wall) {
  const out = {};
  for (const key of Object.keys(after)) out[key] = (after[key] - (before[key] || 0)) / wall;
  return out;
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

async function sizes(url) {
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  const client = await context.newCDPSession(page);
  await client.send("Network.enable");
  const requests = new Map();
  client.on("Network.responseReceived", (e) => {
    requests.set(e.requestId, {
      url: e.response.url,
      encoding: (e.response.headers["content-encoding"] || e.response.headers["Content-Encoding"] || "none"),
    });
  });
  client.on("Network.dataReceived", (e) => {
    const r = requests.get(e.requestId);
    if (r) r.decoded = (r.decoded || 0) + e.dataLength;
  });
  client.on("Network.loadingFinished", (e) => {
    const r = requests.get(e.requestId);
    if (r) r.transferred = e.encodedDataLength;
  });
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.frameTimes && Module.frameTimes.length > 10);
  await page.waitForTimeout(500);
  const accept = await page.evaluate(async () => {
    const r = await fetch("page.css", { cache: "no-store" });
    return r.headers.get("content-encoding");
  });
  await browser.close();
  let transferred = 0;
  let decoded = 0;
  console.log(`What the page loads (chromium's own Accept-Encoding on http://127.0.0.1 picked "${accept}"):`);
  for (const r of requests.values()) {
    transferred += r.transferred || 0;
    decoded += r.decoded || 0;
    console.log(`  ${path.basename(new URL(r.url).pathname) || "/"}: ${kb(r.transferred || 0)} sent (${r.encoding}), ${kb(r.decoded || 0)} unpacked`);
  }
  console.log(`  all: ${kb(transferred)} sent, ${kb(decoded)} unpacked`);
  console.log("The site's files: as built / gzip -9 / brotli 11:");
  for (const name of readdirSync(site).sort()) {
    if (/\.(gz|br)$/.test(name)) continue;
    const size = (suffix) => {
      try {
        return kb(statSync(path.join(site, name + suffix)).size);
      } catch {
        return "-";
      }
    };
    console.log(`  ${name}: ${size("")} / ${size(".gz")} / ${size(".br")}`);
  }
}

// Runs in each page before its own scripts: the time of every picture handed to a 2D
// canvas, and of every display frame with how many pictures had come by then.
function watchPictures() {
  const puts = [];
  const display = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    puts.push(performance.now());
    return put.apply(this, args);
  };
  // Counted after the page's own callbacks of the same display frame (a picture put in
  // one goes out with it): the next one is asked for once this display frame is over,
  // after the page has asked for its own.
  const channel = new MessageChannel();
  const frame = () => {
    display.push([performance.now(), puts.length]);
    channel.port2.postMessage(0);
  };
  channel.port1.onmessage = () => requestAnimationFrame(frame);
  requestAnimationFrame(frame);
  window.__pictures = { puts, display };
}

// A gap within 1 ms of a 16 or 17 ms frame (the game's frame timer's steps).
const onTargetGap = (g) => g >= 15 && g <= 18;

// Of the gaps between times: the share on target, and the longest.
function gapsOnTarget(times) {
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  if (gaps.length === 0) return { share: NaN, longest: NaN, n: 0 };
  return { share: gaps.filter(onTargetGap).length / gaps.length, longest: Math.max(...gaps), n: gaps.length };
}

// Of the display frames: the share on target, the frames that showed no new picture
// (the last one shown again) and the pictures never shown (more than one in a frame).
function shownOnTarget(display) {
  let on = 0;
  let repeated = 0;
  let lost = 0;
  for (let i = 1; i < display.length; ++i) {
    const length = display[i][0] - display[i - 1][0];
    const pictures = display[i][1] - display[i - 1][1];
    if (pictures === 0) ++repeated;
    if (pictures > 1) lost += pictures - 1;
    if (pictures === 1 && onTargetGap(length)) ++on;
  }
  const n = display.length - 1;
  if (n <= 0 || display[display.length - 1][1] === display[0][1]) return { share: NaN, repeated: 0, lost: 0, n };
  return { share: on / n, repeated, lost, n };
}

const percent = (x) => (Number.isNaN(x) ? "n/a" : (x * 100).toFixed(1) + "%");

// One page in a browser of its own: the first frame's time, then CPU and pacing in play.
async function run(url, label) {
  const browser = await launch(["--autoplay-policy=no-user-gesture-required"]);
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    await context.addInitScript(watchPictures);
    const page = await openPage(context);
    await page.goto(url);
    const line = await page.waitForLine(/^first frame at /, 20000);
    const firstFrame = Number(line.match(/([\d.]+) ms/)[1]);
    const load = await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
    if (label === "game") {
      // In play: スタート on the title, the measured stretch well inside the game's first
      // stage.
      await page.locator("#canvas").click();
      await page.keyboard.down("z");
      await page.waitForTimeout(100);
      await page.keyboard.up("z");
    }
    // Settle, then the measured stretch.
    await page.waitForTimeout(1000);
    const cpu0 = browserCpu();
    const t0 = Date.now();
    const from = await page.evaluate(() => performance.now());
    await page.waitForTimeout(seconds * 1000);
    const cpus = cpuSince(cpu0, browserCpu(), (Date.now() - t0) / 1000);
    const cpu = cpus.all;
    const seen = await page.evaluate((t) => {
      const w = window.__pictures;
      return {
        marks: Module.frameTimes.filter((x) => x >= t),
        puts: w.puts.filter((x) => x >= t),
        display: w.display.filter((d) => d[0] >= t),
      };
    }, from);
    const marks = gapsOnTarget(seen.marks);
    const puts = gapsOnTarget(seen.puts);
    const shown = shownOnTarget(seen.display);
    const split = Object.entries(cpus).filter(([k]) => k !== "all").map(([k, v]) => `${k} ${v.toFixed(3)}`).join(", ");
    return {
      label, firstFrame, sinceLoad: firstFrame - load, cpu, split, fps: seen.marks.length / seconds,
      onTarget: marks.share, marks, puts, shown,
    };
  } finally {
    await browser.close();
  }
}

async function main() {
  const server = await serve(site);
  try {
    await sizes(server.url + "?framelog");
    const results = { bare: [], game: [] };
    for (let r = 0; r < rounds; ++r) {
      for (const [label, page] of [["bare", `bare.html?renderer=${renderer}`], ["game", `?framelog&renderer=${renderer}`]]) {
        const result = await run(server.url + page, label);
        results[label].push(result);
        console.log(
          `round ${r + 1} ${label}: first frame ${result.firstFrame.toFixed(0)} ms after navigation ` +
            `(${result.sinceLoad.toFixed(0)} ms after load), browser CPU ${result.cpu.toFixed(3)} core (${result.split}), ` +
            `${result.fps.toFixed(1)} frames/s; on target: marks ${percent(result.marks.share)} ` +
            `(longest ${result.marks.longest.toFixed(1)} ms), puts ${percent(result.puts.share)} ` +
            `(longest ${result.puts.longest.toFixed(1)} ms), shown ${percent(result.shown.share)} ` +
            `(${result.shown.repeated} shown twice, ${result.shown.lost} never shown, of ${result.shown.n})`,
        );
      }
    }
    for (const label of ["bare", "game"]) {
      const rs = results[label];
      console.log(
        `${label} (median of ${rounds}): first frame ${median(rs.map((r) => r.firstFrame)).toFixed(0)} ms, ` +
          `CPU ${median(rs.map((r) => r.cpu)).toFixed(3)} core; on target: marks ${percent(median(rs.map((r) => r.marks.share)))}, ` +
          `puts ${percent(median(rs.map((r) => r.puts.share)))}, shown ${percent(median(rs.map((r) => r.shown.share)))}`,
      );
    }
    const ratio = (f) => median(results.game.map(f)) / median(results.bare.map(f));
    console.log(`game / bare: first frame ${ratio((r) => r.firstFrame).toFixed(2)}x, CPU ${ratio((r) => r.cpu).toFixed(2)}x`);
  } finally {
    server.stop();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
