// Prints the budget figures beside their references: the floor (a bare web view set up like ours,
// bench/floor.cpp) and, where installed, Chromium in app mode on the same page.
//   - start to the Launch button's pixels on screen: median of interleaved runs (BENCH_RUNS, >= 7);
//   - CPU of the whole process tree at rest on every view, and unfocused and minimised;
//   - PSS of the process tree at rest;
//   - binary size and the micro-benchmarks of the mod listing and version resolution.
// Usage: node bench/run.mjs [BUILD_DIR] [--versus OTHER_BUILD_DIR]   (default: build)
// With --versus, the shipped apps of both builds run in turns within the same run (A/B on a shared
// machine); the floor and the timer come from BUILD_DIR.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const args = process.argv.slice(2);
const versusAt = args.indexOf("--versus");
const versusDir = versusAt >= 0 ? args.splice(versusAt, 2)[1] : undefined;
if (versusAt >= 0 && !versusDir) throw new Error("--versus needs a build folder");
const buildDir = path.resolve(args[0] || "build");
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const runs = Math.max(7, Number(process.env.BENCH_RUNS || 9));
const watcher = path.join(buildDir, "bench", "velmorinth-pixel-watch");
const floorProgram = path.join(buildDir, "bench", "velmorinth-floor");

// The screen: the main window (1100x700) is centred, so the Launch button's right padding sits here.
const SCREEN = "1920x1080x24";
const WINDOW = { width: 1100, height: 700, x: 410, y: 190 };
const PIXEL = { x: 1475, y: 862 };
const LAUNCH_COLOUR = "56d361";  // oklch(77% .19 145) as WebKit and Chromium paint it
const REST_MS = 5000;
const IDLE_MS = 10000;
// Every page of the sidebar, reached through the command palette by its entry's label.
const VIEWS = ["Dashboard", "My Mods", "Profiles", "Browse Mods", "Publish Mod", "Mod Creator", "Settings"];

const delay = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", SCREEN, "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    });
    let text = "";
    xvfb.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve({ proc: xvfb, display: ":" + text.trim() });
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

const xvfb = await startXvfb();
const display = xvfb.display;
// A window manager, as on a desktop: minimising and focus need one.
const wm = spawn("openbox", ["--sm-disable"], { stdio: "ignore", env: { ...process.env, DISPLAY: display } });
await delay(500);

function xdotool(...a) {
  return execFileSync("xdotool", a, { encoding: "utf8", env: { ...process.env, DISPLAY: display } }).trim();
}

function makeHome() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-bench-"));
  fs.mkdirSync(path.join(home, ".minecraft", "mods"), { recursive: true });
  fs.mkdirSync(path.join(home, ".minecraft", "versions", "fabric-loader-0.16.9-1.21.4"), { recursive: true });
  fs.writeFileSync(path.join(home, ".minecraft", "mods", "sodium-0.6.0.jar"), "x".repeat(1024));
  return home;
}

// Starts `command` under the pixel watch; resolves with the pid (= process group) and the time
// from the start to the Launch button's colour at PIXEL.
function startWatched(command, env) {
  return new Promise((resolve, reject) => {
    const w = spawn(watcher, ["watch", String(PIXEL.x), String(PIXEL.y), LAUNCH_COLOUR, "20000", "--", ...command], {
      stdio: ["ignore", "pipe", "pipe"],
      env: { ...process.env, DISPLAY: display, ...env },
    });
    let out = "";
    let err = "";
    w.stdout.on("data", (d) => (out += d));
    w.stderr.on("data", (d) => (err += d));
    w.once("exit", (code) => {
      const m = out.match(/^([\d.]+) (\d+)/);
      if (code === 0 && m) resolve({ ms: Number(m[1]), pid: Number(m[2]) });
      else reject(new Error(`${path.basename(command[0])}: no Launch button on screen:\n${err.slice(-2000)}`));
    });
  });
}

async function stop(pid) {
  try { process.kill(-pid, "SIGKILL"); } catch {}
  await delay(300);
}

// ---- the programs under test ----

const home = makeHome();
const appEnv = { HOME: home, XDG_DATA_HOME: path.join(home, ".local/share"), XDG_CONFIG_HOME: path.join(home, ".config"),
  XDG_CACHE_HOME: path.join(home, ".cache") };
const subjects = [];
subjects.push({ label: "floor", command: [floorProgram], env: {}, reference: true });
for (const dir of [buildDir, ...(versusDir ? [path.resolve(versusDir)] : [])]) {
  const inRepo = path.relative(repo, dir);
  subjects.push({ label: inRepo.startsWith("..") ? dir : inRepo, command: [path.join(dir, "velmorinth")], env: appEnv, app: true });
}

// Chromium in app mode on the built page, served from 127.0.0.1, CPU painting, its own profile.
let server;
const chromiumPath = ["chromium", "chromium-browser"].map(whichOrNull).find(Boolean);
if (chromiumPath) {
  const dist = path.join(repo, "ui", "dist");
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png", ".svg": "image/svg+xml" };
  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(dist, name === "/" ? "index.html" : name);
    if (!file.startsWith(dist + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    res.end(fs.readFileSync(file));
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-bench-chromium-"));
  const sandbox = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  subjects.push({
    label: "chromium",
    reference: true,
    app: true,
    profile,
    env: {},
    command: [chromiumPath, `--app=http://127.0.0.1:${server.address().port}/`, `--user-data-dir=${profile}`,
      `--window-size=${WINDOW.width},${WINDOW.height}`, `--window-position=${WINDOW.x},${WINDOW.y}`,
      "--disable-gpu", "--test-type", "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--disable-sync",
      "--disable-background-networking", "--disable-component-update", "--password-store=basic", ...sandbox],
  });
}

function whichOrNull(name) {
  try {
    return execFileSync("which", [name], { encoding: "utf8" }).trim() || null;
  } catch {
    return null;
  }
}

// The window of a started program (the one showing the page).
function windowOf(pid) {
  const ids = xdotool("search", "--onlyvisible", "--pid", String(pid)).split("\n").filter(Boolean);
  if (!ids.length) throw new Error(`no window of ${pid}`);
  return ids[ids.length - 1];
}

async function keys(...a) {
  xdotool("key", "--delay", "40", ...a);
  await delay(300);
}

// A first start with a fresh profile shows the welcome steps over the page: go through them once,
// as a player does, so the following starts show the Dashboard.
async function passWelcome(s) {
  const started = spawn(s.command[0], s.command.slice(1), {
    detached: true, stdio: "ignore", env: { ...process.env, DISPLAY: display, ...s.env },
  });
  await delay(5000);
  xdotool("windowactivate", "--sync", windowOf(started.pid));
  for (let i = 0; i < 6; i++) await keys("Return");
  await delay(3000);  // web storage is written in the background
  await stop(started.pid);
}

// ---- process tree figures ----

function processTree(root) {
  const parent = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const tree = [];
  for (const pid of parent.keys()) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0) {
      if (p === root) { tree.push(pid); break; }
    }
  }
  return tree;
}

// The group's processes: the program and everything it started (WebKit's processes are its
// children; Chromium's zygotes are too).
function groupTree(pid) {
  const all = new Set(processTree(pid));
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[2]) === pid) all.add(Number(name));
    } catch {}
  }
  for (const p of [...all]) for (const c of processTree(p)) all.add(c);
  return [...all];
}

function cpuTicks(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return Number(f[11]) + Number(f[12]);  // utime + stime
  } catch {
    return 0;
  }
}

const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim()) || 100;

// Percent of one core used by the group's processes over `ms`.
async function idleCpu(pid, ms = IDLE_MS) {
  const before = new Map(groupTree(pid).map((p) => [p, cpuTicks(p)]));
  const t0 = process.hrtime.bigint();
  await delay(ms);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  let ticks = 0;
  for (const p of groupTree(pid)) ticks += cpuTicks(p) - (before.get(p) ?? 0);
  return (100 * ticks) / ticksPerSecond / seconds;
}

// WebKit processes of other programs share library pages with the measured ones and so lower
// their PSS: the figure notes how many ran.
function otherWebKitProcesses(tree) {
  let count = 0;
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name) || tree.includes(Number(name))) continue;
    try {
      if (/^WebKit/.test(fs.readFileSync(`/proc/${name}/comm`, "utf8"))) count++;
    } catch {}
  }
  return count;
}

// PSS of the group's processes, and their private memory, which other programs do not affect.
function memoryMiB(pid) {
  let pss = 0;
  let own = 0;
  for (const p of groupTree(pid)) {
    try {
      const rollup = fs.readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
      const field = (name) => Number(rollup.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))?.[1] ?? 0);
      pss += field("Pss");
      own += field("Private_Clean") + field("Private_Dirty");
    } catch {}
  }
  return { pss: pss / 1024, own: own / 1024 };
}

async function showView(name) {
  await keys("ctrl+k");
  xdotool("type", "--delay", "20", name);
  await delay(300);
  await keys("Return");
}

// ---- the run ----

const results = new Map(subjects.map((s) => [s.label, { times: [], idle: {}, pss: 0 }]));
try {
  for (const s of subjects) if (s.app) await passWelcome(s);
  // One warm-up start of each fills the file cache.
  for (const s of subjects) await stop((await startWatched(s.command, s.env)).pid);

  for (let i = 0; i < runs; i++) {
    for (const s of subjects) {
      const { ms, pid } = await startWatched(s.command, s.env);
      results.get(s.label).times.push(ms);
      await stop(pid);
    }
  }

  for (const s of subjects) {
    const r = results.get(s.label);
    const { pid } = await startWatched(s.command, s.env);
    const win = windowOf(pid);
    xdotool("windowactivate", "--sync", win);
    xdotool("mousemove", "0", "0");
    await delay(REST_MS);
    ({ pss: r.pss, own: r.own } = memoryMiB(pid));
    r.sharing = otherWebKitProcesses(groupTree(pid));
    r.idle.Dashboard = await idleCpu(pid);
    if (s.app && !s.reference) {
      for (const view of VIEWS.slice(1)) {
        await showView(view);
        await delay(REST_MS);
        r.idle[view] = await idleCpu(pid);
      }
      await showView("Dashboard");
    }
    // Another window takes the focus, as when the player switches to the game.
    const holder = spawn(watcher, ["hold-focus"], { stdio: ["ignore", "pipe", "ignore"], env: { ...process.env, DISPLAY: display } });
    await new Promise((resolve) => holder.stdout.once("data", resolve));
    await delay(REST_MS);
    r.idle.unfocused = await idleCpu(pid);
    holder.kill("SIGKILL");
    xdotool("windowminimize", "--sync", win);
    await delay(REST_MS);
    r.idle.minimised = await idleCpu(pid);
    await stop(pid);
  }
} finally {
  xvfb.proc.kill("SIGKILL");
  wm.kill("SIGKILL");
  server?.close();
  fs.rmSync(home, { recursive: true, force: true });
  for (const s of subjects) if (s.profile) fs.rmSync(s.profile, { recursive: true, force: true });
}

// ---- the figures, one line each, with the goal beside it ----

const floor = results.get("floor");
const chromium = results.get("chromium");
const word = (ok) => (ok ? "pass" : "FAIL");
const ms = (x) => `${x.toFixed(0)} ms`;
const pct = (x) => `${x.toFixed(2)} %`;
const mib = (x) => `${x.toFixed(1)} MiB`;
console.log(`references (${runs} interleaved runs): floor start ${ms(median(floor.times))}, idle ${pct(floor.idle.Dashboard)}, ` +
  `PSS ${mib(floor.pss)} (private ${mib(floor.own)})` +
  (chromium ? `; chromium start ${ms(median(chromium.times))}, idle on the Dashboard ${pct(chromium.idle.Dashboard)}, ` +
    `PSS ${mib(chromium.pss)}` : "; chromium not installed: its ratios are left out"));
for (const s of subjects.filter((x) => !x.reference)) {
  const r = results.get(s.label);
  const name = (text) => `${s.label}: ${text}`;
  const start = median(r.times);
  const toFloor = start / median(floor.times);
  console.log(name(`start to Launch button pixels: median ${ms(start)} (min ${ms(Math.min(...r.times))}, ` +
    `max ${ms(Math.max(...r.times))}) = ${toFloor.toFixed(2)} × floor` +
    (chromium ? `, ${(start / median(chromium.times)).toFixed(2)} × chromium` : "") +
    `; goal ≤ 1.15 × floor: ${word(toFloor <= 1.15)}`));
  for (const [view, value] of Object.entries(r.idle)) {
    const limit = view === "unfocused" || view === "minimised" ? 0.5 : 1;
    const where = view === "unfocused" || view === "minimised" ? `window ${view}` : `on ${view}`;
    console.log(name(`CPU at rest ${where}: ${pct(value)} of a core` +
      (chromium?.idle[view] !== undefined ? ` (chromium ${pct(chromium.idle[view])})` : "") +
      `; goal < ${limit} %: ${word(value < limit)}`));
  }
  const overFloor = r.pss - floor.pss;
  const toChromium = chromium ? r.pss / chromium.pss : undefined;
  console.log(name(`PSS at rest: ${mib(r.pss)} = floor + ${mib(overFloor)} (private memory floor + ` +
    `${mib(r.own - floor.own)})` +
    (chromium ? `, ${toChromium.toFixed(2)} × chromium` : "") +
    `; goal ≤ floor + 25 MiB${chromium ? " and ≤ 0.5 × chromium" : ""}: ` +
    word(overFloor <= 25 && (toChromium === undefined || toChromium <= 0.5)) +
    (r.sharing || floor.sharing ? ` (WebKit processes of other programs shared library pages: ${r.sharing} here, ` +
      `${floor.sharing} beside the floor)` : "")));
}

const shipped = path.join(buildDir, "velmorinth");
const stripped = path.join(os.tmpdir(), `velmorinth-stripped-${process.pid}`);
execFileSync("strip", ["-o", stripped, shipped]);
const strippedSize = fs.statSync(stripped).size;
fs.rmSync(stripped);
console.log(`binary with the embedded page: ${(strippedSize / 1e6).toFixed(2)} MB stripped; goal < 5 MB: ${word(strippedSize < 5e6)}`);

const micro = path.join(buildDir, "bench", "velmorinth-bench");
if (fs.existsSync(micro)) {
  process.stdout.write(execFileSync(micro, ["--benchmark_min_time=0.5"], { encoding: "utf8" }));
}
