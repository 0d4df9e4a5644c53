// The Debian package that `make package` builds (scripts/package.sh): its control data and files,
// its desktop entry, the installed layout's preset files as the app looks them up, and the
// installed app's window under Xvfb. VELMORINTH_DEB names the package, else build-release/*.deb.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { artifactsDir, childPids, endPid, repoRoot, screenshotsDir, startXvfb, track } from "../e2e/harness.mjs";

const appId = "com.velmorinth.app";
const resources = "usr/share/velmorinth/resources";
const presetFiles = ["fabric-api.jar", "velmorinth-v1.jar", "velmorinth-nativ-core.so", "libnative-velmorinth.so"];

function findDeb() {
  if (process.env.VELMORINTH_DEB) return path.resolve(process.env.VELMORINTH_DEB);
  const dir = path.join(repoRoot, "build-release");
  const debs = fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith(".deb")) : [];
  if (debs.length !== 1) throw new Error(`expected one package in ${dir} (run scripts/package.sh), found ${debs.length}`);
  return path.join(dir, debs[0]);
}

const run = (program, args, options = {}) => execFileSync(program, args, { encoding: "utf8", ...options });
const deb = findDeb();
const field = (name) => run("dpkg-deb", ["-f", deb, name]).trim();
let root;

before(() => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-deb-"));
  run("dpkg", ["-x", deb, root]);
});
after(() => fs.rmSync(root, { recursive: true, force: true }));

// "a (>= 1), b | c" as [[{name: "a", version: ">= 1"}], [{name: "b"}, {name: "c"}]].
function relations(text) {
  return text.split(",").map((group) =>
    group.split("|").map((alt) => {
      const m = alt.trim().match(/^(\S+)(?:\s*\((.+)\))?$/);
      return m[2] ? { name: m[1], version: m[2].replace(/\s+/g, " ") } : { name: m[1] };
    }),
  );
}

test("control data: the package's name, version, maker, description and dependencies", () => {
  assert.equal(path.basename(deb), `velmorinth-app_0.1.0_${run("dpkg", ["--print-architecture"]).trim()}.deb`);
  assert.equal(field("Package"), "velmorinth-app");
  assert.equal(field("Version"), "0.1.0");
  assert.equal(field("Maintainer"), "Velmorinth");
  assert.equal(field("Description"), "Velmorinth Desktop App");

  const depends = relations(field("Depends"));
  // libcurl is opened at run time, so it must be declared by hand, alone in its group.
  assert.deepEqual(depends.find((group) => group.some((alt) => alt.name === "libcurl4")), [
    { name: "libcurl4", version: ">= 7.85.0" },
  ]);
  const names = depends.flat().map((alt) => alt.name);
  const linked = ["libc6", "libstdc++6", "libglib2.0-0", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libbrotli1"];
  for (const name of [...linked, "ca-certificates"]) {
    assert.ok(names.includes(name), `Depends lacks ${name}: ${field("Depends")}`);
  }
  assert.deepEqual(relations(field("Recommends")), [
    [{ name: "fonts-inter" }],
    [{ name: "fonts-jetbrains-mono" }],
    [{ name: "openjdk-17-jre" }, { name: "java17-runtime" }],
  ]);
});

test("files: the app, its preset files, its desktop entry and its icons at their sizes", () => {
  const files = run("dpkg-deb", ["-c", deb])
    .split("\n")
    .filter((line) => line.startsWith("-"))
    .map((line) => line.split(/\s+/).slice(5).join(" ").replace(/^\.\//, ""));
  const icons = { "32x32": 32, "128x128": 128, "256x256": 256 };
  const expected = [
    "usr/bin/velmorinth",
    `usr/share/applications/${appId}.desktop`,
    ...Object.keys(icons).map((size) => `usr/share/icons/hicolor/${size}/apps/${appId}.png`),
    // fabric-api.jar is there only when the build was given one.
    ...presetFiles.filter((name) => name !== "fabric-api.jar").map((name) => `${resources}/${name}`),
  ];
  assert.deepEqual(files.filter((f) => f !== `${resources}/fabric-api.jar`).sort(), expected.sort());

  assert.ok(fs.statSync(path.join(root, "usr/bin/velmorinth")).mode & 0o111, "the app is not executable");
  for (const [size, px] of Object.entries(icons)) {
    const png = fs.readFileSync(path.join(root, `usr/share/icons/hicolor/${size}/apps/${appId}.png`));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [px, px], `icon ${size}`);
  }
});

function desktopEntry() {
  const text = fs.readFileSync(path.join(root, `usr/share/applications/${appId}.desktop`), "utf8");
  return Object.fromEntries(
    text.split("\n").filter((line) => line.includes("=")).map((line) => [line.slice(0, line.indexOf("=")), line.slice(line.indexOf("=") + 1)]),
  );
}

test("desktop entry: valid, and names the app, its comment, command, icon and category", () => {
  // desktop-file-validate exits non-zero on errors and prints warnings and hints: none of either.
  assert.equal(run("desktop-file-validate", [path.join(root, `usr/share/applications/${appId}.desktop`)]), "");
  const entry = desktopEntry();
  assert.equal(entry.Type, "Application");
  assert.equal(entry.Name, "Velmorinth");
  assert.equal(entry.Comment, "Velmorinth Desktop App");
  assert.equal(entry.Exec, "velmorinth");
  assert.equal(entry.Icon, appId);
  assert.equal(entry.Categories, "Game;");
});

test("installed layout: the app's lookup finds the preset files and installs them", () => {
  // The invoke tool makes the app's resource lookup from where it lies: beside the installed app.
  const invoke = path.join(root, "usr/bin/velmorinth-invoke");
  fs.copyFileSync(process.env.VELMORINTH_INVOKE || path.join(repoRoot, "build", "velmorinth-invoke"), invoke);
  fs.chmodSync(invoke, 0o755);
  // The package carries no fabric-api.jar unless the build was given one: a stand-in completes the set.
  const fabricApi = path.join(root, resources, "fabric-api.jar");
  if (!fs.existsSync(fabricApi)) fs.writeFileSync(fabricApi, "fabric-api stand-in");

  const home = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-deb-home-"));
  try {
    fs.mkdirSync(path.join(home, ".minecraft", "mods"), { recursive: true });
    const env = { PATH: process.env.PATH, HOME: home, XDG_DATA_HOME: path.join(home, ".local", "share") };
    const answer = (name) => JSON.parse(run(invoke, [name, "{}"], { env }));
    assert.equal(answer("install_preset_mod"), "Velmorinth Engine");
    for (const name of presetFiles) {
      const shipped = fs.readFileSync(path.join(root, resources, name));
      assert.deepEqual(fs.readFileSync(path.join(home, ".local/share/Velmorinth/mods", name)), shipped, `store: ${name}`);
      assert.deepEqual(fs.readFileSync(path.join(home, ".minecraft/mods", name)), shipped, `mods: ${name}`);
    }
    assert.deepEqual(answer("check_preset_health"), { fabric_api_installed: true, needs_repair: false, preset_installed: true });
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
});

// Polls `probe` every 200 ms until it returns a truthy value; gives up after `limit` ms.
async function until(probe, what, limit = 60000) {
  for (const end = Date.now() + limit; Date.now() < end; ) {
    const value = probe();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  throw new Error(`gave up waiting: ${what}`);
}

test("installed app: starts under Xvfb and shows its window, whose class the desktop entry names", async () => {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-deb-home-"));
  fs.mkdirSync(path.join(artifactsDir, "package-logs"), { recursive: true });
  const logFd = fs.openSync(path.join(artifactsDir, "package-logs", "app.log"), "w");
  const pids = [];
  try {
    const xvfb = await startXvfb(logFd, "1400x900");
    pids.push(track(xvfb.pid));
    const env = {
      PATH: process.env.PATH,
      LANG: "C.UTF-8",
      DISPLAY: xvfb.display,
      HOME: home,
      XDG_RUNTIME_DIR: home,
      NO_AT_BRIDGE: "1",
    };
    const x = (program, ...args) => run(program, args, { env });
    pids.push(track(spawn("openbox", ["--sm-disable"], { env, stdio: ["ignore", logFd, logFd] }).pid));
    const app = spawn(path.join(root, "usr/bin/velmorinth"), [], { env, stdio: ["ignore", logFd, logFd] });
    pids.push(track(app.pid));
    let exited = null;
    app.once("exit", (code, signal) => (exited = signal ?? code));

    // A client window of xwininfo's tree: 0x… "Velmorinth": ("velmorinth" "Velmorinth")  1100x700+…
    const shown = await until(() => {
      if (exited !== null) throw new Error(`the app ended (${exited}); see artifacts/package-logs/app.log`);
      return x("xwininfo", "-root", "-tree").match(/(0x[0-9a-f]+) "Velmorinth": \("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+)/);
    }, "the app's window");
    const [, id, instance, , width, height] = shown;
    assert.deepEqual([Number(width), Number(height)], [1100, 700]);
    assert.match(x("xwininfo", "-id", id), /Map State: IsViewable/);
    // The instance name, which is also the app id a Wayland compositor sees (the program name).
    assert.equal(desktopEntry().StartupWMClass, instance);

    // The page is painted once the window holds more than the few colours of an empty view.
    fs.mkdirSync(screenshotsDir, { recursive: true });
    const shot = path.join(screenshotsDir, "package-window.png");
    await until(() => {
      x("import", "-window", id, shot);
      return Number(x("identify", "-format", "%k", shot)) > 200;
    }, "the page on screen");
  } finally {
    const helpers = pids.length > 2 ? childPids(pids[2]) : [];
    for (const pid of [...pids].reverse()) await endPid(pid);
    for (const pid of helpers) await endPid(pid);
    fs.closeSync(logFd);
    fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
});
