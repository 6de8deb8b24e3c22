// What the web tests and measurements share: the site served on 127.0.0.1 by our own
// server, and Debian's chromium, headless, driven by playwright-core.
import { spawn, execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");

export function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// The chromium on PATH, or the one MORVANE_CHROMIUM (or --chromium) names.
export function chromiumPath() {
  const named = option("chromium", process.env.MORVANE_CHROMIUM);
  if (named) return named;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no chromium on PATH (Debian's package: chromium)");
}

// Starts serve.py on a free port; resolves to { url, stop }.
export function serve(site) {
  if (!existsSync(path.join(site, "index.html"))) {
    throw new Error(`${site}/index.html is missing: build the site first (scripts/web --build-only)`);
  }
  const python = existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const child = spawn(python, [path.join(root, "web/tools/serve.py"), site, "--quiet"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let out = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error(`serve.py ended (${code}) before serving`)));
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const line = out.split("\n")[0];
      if (out.includes("\n")) resolve({ url: line.trim(), stop: () => child.kill() });
    });
  });
}

// The flags every run uses: no GPU, no network of the browser's own, a first run that
// asks nothing. Playwright gives each launch a fresh profile folder (--user-data-dir) and
// passes --no-sandbox itself where it must.
export const baseArgs = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [...baseArgs, ...extraArgs],
  });
}

// A page that keeps what the program printed; waitForLine(re) waits for a console line.
export async function openPage(context, url) {
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  const waiters = [];
  page.on("console", (message) => {
    const text = message.text();
    lines.push(text);
    for (const w of waiters.splice(0)) {
      if (w.re.test(text)) w.resolve(text);
      else waiters.push(w);
    }
  });
  page.on("pageerror", (error) => errors.push(error.message));
  page.lines = lines;
  page.errors = errors;
  page.waitForLine = (re, timeout = 15000) => {
    const found = lines.find((l) => re.test(l));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        reject(new Error(`no console line ${re} in ${timeout} ms; got: ${lines.join(" | ")}`));
      }, timeout);
      waiters.push({ re, resolve: (text) => { clearTimeout(timer); resolve(text); } });
    });
  };
  if (url) await page.goto(url);
  return page;
}
