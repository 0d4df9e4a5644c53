// Prints the budget figures: start to first rendered view (median), process-tree memory (PSS)
// at idle, binary size, and the micro-benchmarks of the mod listing and version resolution.
// Usage: node bench/run.mjs [BUILD_DIR]   (default: build)
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const buildDir = path.resolve(process.argv[2] || "build");
const testApp = path.join(buildDir, "velmorinth-test");
const shipped = path.join(buildDir, "velmorinth");
const runs = Number(process.env.BENCH_RUNS || 15);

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

// Starts the test build and resolves when it reports its first rendered view.
function startApp(display, home) {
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
try {
  // One warm-up start fills the file cache.
  const warm = await startApp(xvfb.display, home);
  await stopApp(warm.app);
  const times = [];
  for (let i = 0; i < runs; i++) {
    const { app, ms } = await startApp(xvfb.display, home);
    times.push(ms);
    await stopApp(app);
  }
  console.log(`start to first rendered view: median ${median(times).toFixed(1)} ms over ${runs} runs ` +
    `(min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}; budget 300 ms)`);

  const { app } = await startApp(xvfb.display, home);
  await delay(5000);  // idle
  const tree = processTree(app.pid);
  const total = tree.reduce((sum, pid) => sum + pssKiB(pid), 0);
  console.log(`process tree at idle: ${(total / 1024).toFixed(1)} MiB PSS in ${tree.length} processes (budget 220 MiB)`);
  await stopApp(app);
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
