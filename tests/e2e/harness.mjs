// End-to-end harness: the test build of the app under Xvfb + openbox, driven by WebKitWebDriver
// through selenium-webdriver, with a throw-away HOME and fake services on 127.0.0.1.
//
//   const app = await startApp({ settings: { modrinth_api_root: fake.base + "/v2" } });
//   const value = await invoke(app.driver, "get_mc_profile", {});
//   await screenshot(app.driver, "dashboard");
//   await app.stop();
//
// Every process started here (Xvfb, openbox, WebKitWebDriver, the app) is ended by its pid.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
const requireFromUi = createRequire(path.join(repoRoot, "ui", "package.json"));
const webdriver = requireFromUi("selenium-webdriver");

export const artifactsDir = path.join(repoRoot, "artifacts");
export const screenshotsDir = path.join(artifactsDir, "screenshots");
const logsDir = path.join(artifactsDir, "e2e-logs");

// The test build of the app: VELMORINTH_TEST_APP, else build/velmorinth-test.
export function appBinary() {
  const bin = process.env.VELMORINTH_TEST_APP || path.join(repoRoot, "build", "velmorinth-test");
  if (!fs.existsSync(bin)) throw new Error(`test build not found: ${bin} (set VELMORINTH_TEST_APP)`);
  return path.resolve(bin);
}

function delay(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Whether a process with this pid is still there.
export function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Ends one process by pid: TERM, then KILL if it is still there after a grace period.
export async function endPid(pid) {
  if (!pid || !alive(pid)) return;
  try {
    process.kill(pid, "SIGTERM");
  } catch {
    return;
  }
  for (let i = 0; i < 30 && alive(pid); i++) await delay(100);
  if (alive(pid)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      /* gone */
    }
  }
}

// Every process started here, so that an interrupted run still ends them.
const started = new Set();
export function track(pid) {
  if (pid) started.add(pid);
  return pid;
}
function killAllNow() {
  for (const pid of started) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      /* gone */
    }
  }
  started.clear();
}
process.once("exit", killAllNow);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(signal, () => {
    killAllNow();
    process.exit(128 + (signal === "SIGINT" ? 2 : signal === "SIGTERM" ? 15 : 1));
  });
}

export function childPids(pid) {
  try {
    return execFileSync("ps", ["-o", "pid=", "--ppid", String(pid)], { encoding: "utf8" })
      .split("\n")
      .map((s) => parseInt(s.trim(), 10))
      .filter((n) => Number.isInteger(n));
  } catch {
    return [];
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Removes a throw-away HOME (or runtime folder): WebKit's helpers may still be writing their caches into it for a
// moment after they end, so a removal that meets new files tries again; a HOME left behind is
// reported, never a failure of the test.
export async function removeHome(home) {
  for (let attempt = 1; ; attempt++) {
    try {
      fs.rmSync(home, { recursive: true, force: true });
      return;
    } catch (e) {
      if (attempt === 25) return void console.error(`could not remove ${home}: ${e.message}`);
      await delay(200);
    }
  }
}

// A throw-away HOME with a small synthetic game directory (.minecraft with versions and mods).
export function makeHome({ mods = ["sodium-0.6.0.jar", "lithium-0.14.0.jar.disabled"] } = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-e2e-"));
  const mc = path.join(home, ".minecraft");
  const game = "1.21.4";
  const loader = `fabric-loader-0.16.9-${game}`;
  fs.mkdirSync(path.join(mc, "versions", game), { recursive: true });
  fs.writeFileSync(
    path.join(mc, "versions", game, `${game}.json`),
    JSON.stringify({ id: game, mainClass: "net.minecraft.client.main.Main", libraries: [], assetIndex: { id: "19" } }),
  );
  fs.writeFileSync(path.join(mc, "versions", game, `${game}.jar`), "");
  fs.mkdirSync(path.join(mc, "versions", loader), { recursive: true });
  fs.writeFileSync(
    path.join(mc, "versions", loader, `${loader}.json`),
    JSON.stringify({ id: loader, inheritsFrom: game, mainClass: "net.fabricmc.loader.impl.launch.knot.KnotClient", libraries: [] }),
  );
  for (const dir of ["libraries", "assets", "bin", "mods"]) fs.mkdirSync(path.join(mc, dir), { recursive: true });
  for (const name of mods) fs.writeFileSync(path.join(mc, "mods", name), `jar ${name}`);
  return home;
}

// The recording game of the native launch tests, set up in game directory G (made by makeHome): its
// class, compiled into `work`, as the loader's main class, found by coordinates in the libraries
// folder, and a copy of it as the client jar. A launch leaves G/launch-record.txt.
export function installRecordingGame(G, work) {
  const classes = path.join(work, "classes");
  fs.mkdirSync(classes, { recursive: true });
  execFileSync("javac", ["--release", "17", "-d", classes, path.join(repoRoot, "tests/fixtures/game/RecordingGame.java")]);
  const jar = path.join(G, "libraries/fixture/recording-game/1.0/recording-game-1.0.jar");
  fs.mkdirSync(path.dirname(jar), { recursive: true });
  execFileSync("jar", ["--create", "--file", jar, "-C", classes, "."]);
  fs.copyFileSync(jar, path.join(G, "versions/1.21.4/1.21.4.jar"));
  const loader = "fabric-loader-0.16.9-1.21.4";
  fs.writeFileSync(
    path.join(G, "versions", loader, `${loader}.json`),
    JSON.stringify({
      id: loader,
      inheritsFrom: "1.21.4",
      mainClass: "fixture.RecordingGame",
      libraries: [{ name: "fixture:recording-game:1.0" }],
    }),
  );
}

// A fake service on 127.0.0.1. `routes` maps "METHOD /path" (no query) to a handler
// (req, body, url) => ({ status, headers, body }) or to a plain JSON value. Every request is kept.
export async function startFake(routes = {}) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const body = Buffer.concat(chunks).toString("utf8");
      const url = new URL(req.url, "http://127.0.0.1");
      requests.push({ method: req.method, url: req.url, headers: req.headers, body });
      const route = routes[`${req.method} ${url.pathname}`];
      if (route === undefined) {
        res.writeHead(404, { "content-type": "text/plain" });
        res.end("not found");
        return;
      }
      const answer = typeof route === "function" ? route(req, body, url) : { status: 200, body: route };
      const payload = typeof answer.body === "string" || Buffer.isBuffer(answer.body) ? answer.body : JSON.stringify(answer.body);
      res.writeHead(answer.status ?? 200, { "content-type": "application/json", ...(answer.headers ?? {}) });
      res.end(payload);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    base,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}

function logStream(name) {
  fs.mkdirSync(logsDir, { recursive: true });
  return fs.openSync(path.join(logsDir, `${name}.log`), "w");
}

export async function startXvfb(logFd, screenSize) {
  // -displayfd picks a free display and reports its number once the server accepts clients.
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${screenSize}x24`, "-nolisten", "tcp"], {
    stdio: ["ignore", logFd, logFd, "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    let text = "";
    xvfb.stdio[3].on("data", (d) => {
      text += d.toString();
      if (text.includes("\n")) resolve(`:${text.trim()}`);
    });
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended early (${code})`)));
  });
  return { pid: xvfb.pid, display };
}

async function waitForDriver(port) {
  for (let i = 0; i < 100; i++) {
    const ok = await new Promise((resolve) => {
      const req = http.get({ host: "127.0.0.1", port, path: "/status", timeout: 1000 }, (res) => {
        res.resume();
        resolve(res.statusCode === 200);
      });
      req.on("error", () => resolve(false));
      req.on("timeout", () => {
        req.destroy();
        resolve(false);
      });
    });
    if (ok) return;
    await delay(100);
  }
  throw new Error("WebKitWebDriver did not start");
}

// Starts Xvfb, openbox, WebKitWebDriver and the app. Options:
//   home: HOME to use (default: a fresh makeHome(), removed by stop()); settings: VELMORINTH_TEST_SETTINGS object;
//   env: extra environment for the app; name: label for the log file; screen: the X screen's size
//   (default "1400x900"; a window can be made no larger).
// Returns { driver, home, display, pids, dialogAnswerFile, openLog, dialogLog, appLog, stop }.
export async function startApp({ home, settings = {}, env = {}, name = "app", screen = "1400x900" } = {}) {
  const binary = appBinary();
  const ownsHome = !home;
  if (ownsHome) home = makeHome();
  const runtimeDir = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-e2e-run-"));
  const logFd = logStream(name);
  const pids = {};
  const state = { stopped: false };
  const dialogAnswerFile = path.join(home, ".velmorinth-test-dialog-answer");
  const openLog = path.join(home, ".velmorinth-test-open.log");
  const dialogLog = path.join(home, ".velmorinth-test-dialog.log");
  fs.writeFileSync(dialogAnswerFile, "");

  let driver;
  const stop = async () => {
    if (state.stopped) return;
    state.stopped = true;
    if (driver) {
      await Promise.race([driver.quit().catch(() => {}), delay(5000)]);
    }
    if (pids.driver) for (const child of childPids(pids.driver)) await endPid(child);
    // The app's own helpers (WebKit's web and network processes) may still write into HOME.
    const helpers = pids.app ? childPids(pids.app) : [];
    for (const key of ["app", "driver", "openbox", "xvfb"]) {
      await endPid(pids[key]);
      started.delete(pids[key]);
    }
    for (const pid of helpers) await endPid(pid);
    fs.closeSync(logFd);
    await removeHome(runtimeDir);
    if (ownsHome) await removeHome(home);
  };

  try {
    const xvfb = await startXvfb(logFd, screen);
    pids.xvfb = track(xvfb.pid);
    const display = xvfb.display;
    const baseEnv = {
      PATH: process.env.PATH,
      LANG: "C.UTF-8",
      DISPLAY: display,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, ".config"),
      XDG_CACHE_HOME: path.join(home, ".cache"),
      XDG_RUNTIME_DIR: runtimeDir,
      NO_AT_BRIDGE: "1",
      GTK_A11Y: "none",
    };
    const openbox = spawn("openbox", ["--sm-disable"], { env: baseEnv, stdio: ["ignore", logFd, logFd] });
    pids.openbox = track(openbox.pid);

    const port = await freePort();
    const appEnv = {
      ...baseEnv,
      VELMORINTH_TEST_SETTINGS: JSON.stringify(settings),
      VELMORINTH_TEST_DIALOG_ANSWER: dialogAnswerFile,
      VELMORINTH_TEST_DIALOG_LOG: dialogLog,
      VELMORINTH_TEST_OPEN_LOG: openLog,
      ...env,
    };
    // The driver starts the app itself and hands it its own environment.
    const wd = spawn("WebKitWebDriver", [`--port=${port}`], { env: appEnv, stdio: ["ignore", logFd, logFd] });
    pids.driver = track(wd.pid);
    await waitForDriver(port);

    const capabilities = new webdriver.Capabilities();
    capabilities.set("browserName", "Velmorinth");
    capabilities.set("webkitgtk:browserOptions", { binary, args: [] });
    driver = await new webdriver.Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
    pids.app = track(childPids(pids.driver)[0]);

    await pageUp(driver);
    return {
      driver,
      home,
      display,
      pids,
      dialogAnswerFile,
      openLog,
      dialogLog,
      appLog: path.join(logsDir, `${name}.log`),
      stop,
    };
  } catch (e) {
    await stop();
    throw e;
  }
}

// The page is up when the bridge exists and the root element has live content (markup rendered at
// build time keeps data-start until the page has taken it over).
async function pageUp(driver) {
  await driver.wait(
    () =>
      driver.executeScript(
        "const root = document.getElementById('root');" +
          "return document.readyState === 'complete' && !!window.__VELMORINTH__ && !!root && " +
          "root.childElementCount > 0 && !root.hasAttribute('data-start')",
      ),
    30000,
    "the page did not come up",
  );
}

// Sets `items` in the page's storage and reloads the page, which then starts from them. The page
// stores the view it shows as it starts, just after it is up: a set made in that moment is written
// over, so it is made again until the reloaded page holds every item.
export async function reloadWithStorage(driver, items) {
  for (let attempt = 1; ; attempt++) {
    await driver.executeScript("for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, value)", items);
    await driver.navigate().refresh();
    await pageUp(driver);
    const kept = await driver.executeScript("return Object.entries(arguments[0]).every(([key, value]) => localStorage.getItem(key) === value)", items);
    if (kept) return;
    if (attempt === 3) throw new Error(`the page's storage does not keep ${JSON.stringify(items)}`);
  }
}

// Calls the bridge from the page: resolves { ok: true, value } or { ok: false, error }. The bridge
// rejects with the error text itself; any other rejection shows up as { notAString: … }.
export async function invoke(driver, cmd, args = {}) {
  return driver.executeAsyncScript(
    `const [cmd, args, done] = arguments;
     window.__VELMORINTH__.invoke(cmd, args).then(
       (value) => done({ ok: true, value: value === undefined ? null : value }),
       (e) => done({ ok: false, error: typeof e === "string" ? e : { notAString: e instanceof Error ? e.message : String(e) } }));`,
    cmd,
    args,
  );
}

// Polls `condition` until it returns a truthy value (which is returned); a throw counts as not yet.
export async function waitUntil(driver, condition, message, timeout = 20000) {
  return driver.wait(async () => {
    try {
      return await condition();
    } catch {
      return false;
    }
  }, timeout, message);
}

// Waits until no entering animation runs, so that a screenshot shows the settled view.
export async function animationsSettled(driver) {
  await waitUntil(
    driver,
    () =>
      driver.executeScript(
        "return document.getAnimations().every((a) => a.playState !== 'running' || a.effect.getComputedTiming().iterations === Infinity)",
      ),
    "the animations did not settle",
  );
}

// Saves a screenshot of the page to artifacts/screenshots/NAME.png and returns its path.
export async function screenshot(driver, name) {
  fs.mkdirSync(screenshotsDir, { recursive: true });
  const file = path.join(screenshotsDir, `${name}.png`);
  fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), "base64"));
  return file;
}

// Sets what the test build's file dialog answers next: a path, a list (multiple), or null (cancel).
export function setDialogAnswer(app, answer) {
  const lines = answer === null ? [] : Array.isArray(answer) ? answer : [answer];
  fs.writeFileSync(app.dialogAnswerFile, lines.join("\n"));
}

export function readLines(file) {
  return fs.existsSync(file) ? fs.readFileSync(file, "utf8").split("\n").filter(Boolean) : [];
}

export { webdriver };

// Settings that point the whole sign-in chain at a fake serving the services' usual paths.
export function signInSettings(base) {
  return {
    ms_authorize_endpoint: `${base}/oauth20_authorize.srf`,
    ms_token_endpoint: `${base}/oauth20_token.srf`,
    ms_redirect_uri: `${base}/oauth20_desktop.srf`,
    xbl_authenticate_endpoint: `${base}/user/authenticate`,
    xsts_authorize_endpoint: `${base}/xsts/authorize`,
    mc_login_endpoint: `${base}/authentication/login_with_xbox`,
    mc_profile_endpoint: `${base}/minecraft/profile`,
    login_timeout_seconds: 60,
  };
}

// The profile the faked sign-in services below hand out.
export const signInProfile = Object.freeze({
  username: "Steve",
  uuid: "069a79f444e94726a5befca90e38aaf5",
  access_token: "mc-e2e-4",
});

// The five services behind the sign-in window, as routes for startFake: the token exchange, Xbox
// Live, XSTS, the game's login and its profile, which is signInProfile.
export const signInRoutes = Object.freeze({
  "POST /oauth20_token.srf": { token_type: "bearer", access_token: "ms-e2e-1", refresh_token: "r" },
  "POST /user/authenticate": { Token: "xbl-e2e-2", DisplayClaims: { xui: [{ uhs: "uhs-e2e" }] } },
  "POST /xsts/authorize": { Token: "xsts-e2e-3", DisplayClaims: { xui: [{ uhs: "uhs-e2e" }] } },
  "POST /authentication/login_with_xbox": { access_token: signInProfile.access_token, token_type: "Bearer" },
  "GET /minecraft/profile": { id: signInProfile.uuid, name: signInProfile.username, skins: [] },
});

// A second click on the spot of a press within half a second belongs to that press; a player's next
// press there comes later.
export const nextPressOnTheSpot = () => new Promise((resolve) => setTimeout(resolve, 600));

// Waits until Launch is free again and answers it: a launch under way marks it aria-disabled, never
// `disabled` (which would drop the keyboard focus), so `until.elementIsEnabled` cannot tell.
export async function launchFree(driver) {
  const launch = await driver.wait(webdriver.until.elementLocated(webdriver.By.xpath("//button[normalize-space(.)='Launch']")), 10000, "no Launch button");
  await driver.wait(async () => (await launch.getAttribute("aria-disabled")) === "false", 10000, "Launch stays busy");
  return launch;
}

// Real clicks from the X server, with xdotool on the app's display.
const xdotoolOn = (app) => (...args) => execFileSync("xdotool", args, { env: { ...process.env, DISPLAY: app.display }, encoding: "utf8" });

// Brings `element` into view and moves the pointer to its centre; answers that spot on the screen.
// The page's coordinates map to the screen through the app window's place; the pointer is known to
// be there once the page has seen it arrive at that point.
export async function pointAt(app, element) {
  const xdotool = xdotoolOn(app);
  const target = await app.driver.executeScript(
    `arguments[0].scrollIntoView({ block: "nearest" });
     const r = arguments[0].getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2, scale: window.devicePixelRatio };`,
    element,
  );
  // The app's largest window on screen: a tooltip it shows is a window of its own.
  const geometry = xdotool("search", "--onlyvisible", "--pid", String(app.pids.app))
    .split("\n")
    .filter(Boolean)
    .map((win) => Object.fromEntries(xdotool("getwindowgeometry", "--shell", win).split("\n").filter(Boolean).map((line) => line.split("="))))
    .reduce((best, g) => (!best || g.WIDTH * g.HEIGHT > best.WIDTH * best.HEIGHT ? g : best), null);
  if (!geometry) throw new Error("the app's window was not found on the display");
  const [x, y] = [Number(geometry.X), Number(geometry.Y)];
  const screenX = x + Math.round(target.x * target.scale);
  const screenY = y + Math.round(target.y * target.scale);
  await app.driver.executeScript(
    `window.__pointerSeen = null;
     if (!window.__pointerWatched) {
       window.__pointerWatched = true;
       addEventListener("mousemove", (e) => (window.__pointerSeen = [e.clientX, e.clientY]), true);
     }`,
  );
  // A move beside the spot first: a pointer already on it sends no motion. WebKit holds back
  // motion while the page is busy and may drop all but the latest, so move again until it arrives.
  const arrived = async () => {
    const seen = await app.driver.executeScript("return window.__pointerSeen");
    return !!seen && Math.abs(seen[0] * target.scale - (screenX - x)) < 1 && Math.abs(seen[1] * target.scale - (screenY - y)) < 1;
  };
  for (let attempt = 0; ; attempt++) {
    xdotool("mousemove", String(screenX + 3), String(screenY));
    xdotool("mousemove", String(screenX), String(screenY));
    try {
      await waitUntil(app.driver, arrived, "", 1000);
      return { screenX, screenY };
    } catch {
      if (attempt === 9) throw new Error(`the pointer did not arrive at ${target.x},${target.y} of the page`);
    }
  }
}

// Presses the left button on `element`'s centre `count` times, `gapMs` apart.
export async function xclick(app, element, { count = 1, gapMs = 100 } = {}) {
  await pointAt(app, element);
  xdotoolOn(app)("click", "--repeat", String(count), "--delay", String(gapMs), "1");
}

// One click on each element's centre in turn, `gapMs` apart, as a player aiming at one control
// after another; the spots are found first, so nothing but the clicks falls between them.
export async function xclickEach(app, elements, gapMs) {
  const spots = [];
  for (const element of elements) spots.push(await pointAt(app, element));
  const steps = spots.flatMap(({ screenX, screenY }, i) => [...(i ? ["sleep", String(gapMs / 1000)] : []), "mousemove", String(screenX), String(screenY), "click", "1"]);
  xdotoolOn(app)(...steps);
}
