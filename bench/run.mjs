// Prints the budget figures: start to first rendered view (median), process-tree memory (PSS)
// at idle, binary size, and the micro-benchmarks of the mod listing and version resolution.
// Usage: node bench/run.mjs [BUILD_DIR] [--versus OTHER_BUILD_DIR]   (default: build)
// With --versus, both test builds are started in turns within the same run (A/B on a shared
// machine), and the start-up and memory figures are printed for each.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const args = process.argv.slice(2);
const versusAt = args.indexOf("--versus");
const versusDir = versusAt >= 0 ? args.splice(versusAt, 2)[1] : undefined;
if (versusAt >= 0 && !versusDir) throw new Error("--versus needs a build folder");
const buildDir = path.resolve(args[0] || "build");
const shipped = path.join(buildDir, "velmorinth");
const runs = Number(process.env.BENCH_RUNS || 15);
const apps = [buildDir, ...(versusDir ? [path.resolve(versusDir)] : [])].map((dir) => ({
  label: path.basename(dir),
  testApp: path.join(dir, "velmorinth-test"),
  times: [],
}));

const delay = (ms) => new Promise((r) => setTimeout(r, ms));

function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1400x900x24", "-nolisten", "tcp"], {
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

function makeHome() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-bench-"));
  fs.mkdirSync(path.join(home, ".minecraft", "mods"), { recursive: true });
  fs.mkdirSync(path.join(home, ".minecraft", "versions", "fabric-loader-0.16.9-1.21.4"), { recursive: true });
  fs.writeFileSync(path.join(home, ".minecraft", "mods", "sodium-0.6.0.jar"), "x".repeat(1024));
  return home;
}

// Starts a test build and resolves when it reports its first rendered view.
function startApp(testApp, display, home) {
  const startedUs = process.hrtime.bigint() / 1000n;  // CLOCK_MONOTONIC, like the app's report
  const app = spawn(testApp, [], {
    detached: true,
    stdio: ["ignore", "ignore", "pipe"],
    env: { ...process.env, DISPLAY: display, HOME: home, XDG_DATA_HOME: path.join(home, ".local/share") },
  });
  return new Promise((resolve, reject) => {
    let err = "";
    const timer = setTimeout(() => reject(new Error("no first render within 20 s:\n" + err)), 20000);
    app.stderr.on("data", (d) => {
      err += d;
      const m = err.match(/first-render monotonic_us=(\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ app, ms: Number(BigInt(m[1]) - startedUs) / 1000 });
      }
    });
    app.once("exit", (code) => reject(new Error(`app ended (${code}):\n${err}`)));
  });
}

async function stopApp(app) {
  app.removeAllListeners("exit");
  try { process.kill(-app.pid, "SIGKILL"); } catch {}
  await delay(200);
}

// Every process whose ancestry leads to `root`.
function processTree(root) {
  const parent = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(name), Number(fields[1]));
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

// WebKit processes of other programs share library pages with ours and so lower our PSS.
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

function processName(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return String(pid);
  }
}

function pssKiB(pid) {
  try {
    const m = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const xvfb = await startXvfb();
const home = makeHome();
const named = (app, text) => (apps.length > 1 ? `${app.label}: ${text}` : text);
try {
  // One warm-up start of each build fills the file cache.
  for (const a of apps) {
    const warm = await startApp(a.testApp, xvfb.display, home);
    await stopApp(warm.app);
  }
  for (let i = 0; i < runs; i++) {
    for (const a of apps) {
      const { app, ms } = await startApp(a.testApp, xvfb.display, home);
      a.times.push(ms);
      await stopApp(app);
    }
  }
  for (const a of apps) {
    const t = a.times;
    console.log(named(a, `start to first rendered view: median ${median(t).toFixed(1)} ms over ${runs} runs ` +
      `(min ${Math.min(...t).toFixed(1)}, max ${Math.max(...t).toFixed(1)}; budget 300 ms)`));
  }

  for (const a of apps) {
    const { app } = await startApp(a.testApp, xvfb.display, home);
    await delay(5000);  // idle
    const tree = processTree(app.pid);
    const each = tree.map((pid) => ({ name: processName(pid), kib: pssKiB(pid) }));
    const total = each.reduce((sum, p) => sum + p.kib, 0);
    const others = otherWebKitProcesses(tree);
    console.log(named(a, `process tree at idle: ${(total / 1024).toFixed(1)} MiB PSS in ${tree.length} processes ` +
      `(budget 220 MiB${others ? `; ${others} WebKit processes of other programs were sharing library pages` : ""})`));
    console.log(named(a, "  " + each.map((p) => `${p.name} ${(p.kib / 1024).toFixed(1)}`).join(", ") + " MiB"));
    await stopApp(app);
  }
} finally {
  xvfb.proc.kill("SIGKILL");
  fs.rmSync(home, { recursive: true, force: true });
}

const size = fs.statSync(shipped).size;
const stripped = path.join(os.tmpdir(), `velmorinth-stripped-${process.pid}`);
execFileSync("strip", ["-o", stripped, shipped]);
const strippedSize = fs.statSync(stripped).size;
fs.rmSync(stripped);
console.log(`binary with the embedded page: ${(strippedSize / 1e6).toFixed(2)} MB stripped ` +
  `(${(size / 1e6).toFixed(2)} MB as built; budget 5 MB)`);

const micro = path.join(buildDir, "bench", "velmorinth-bench");
if (fs.existsSync(micro)) {
  process.stdout.write(execFileSync(micro, ["--benchmark_min_time=0.5"], { encoding: "utf8" }));
}
