// The page at rest in the real web view: the Dashboard's endless decoration plays a few cycles
// after the view appears or the pointer moves, then rests; it stops while another window has the
// focus and plays again when the window gets it back; with reduced motion it never plays.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { makeHome, removeHome, startApp, waitUntil } from "./harness.mjs";

let app;
let driver;
let other;

before(async () => {
  app = await startApp({ name: "idle" });
  driver = app.driver;
  await driver.executeScript(`localStorage.setItem("vm:onboarding.complete", "true"); localStorage.removeItem("app:currentPage");`);
  await driver.navigate().refresh();
  await waitUntil(driver, () => driver.executeScript("return !!document.querySelector('.animate-glow-wave')"), "no Dashboard");
});

after(async () => {
  if (other && other.exitCode === null) other.kill("SIGKILL");
  await app?.stop();
});

// Names of the animations that run now (a transition counts as "transition").
const running = () =>
  driver.executeScript(
    "return document.getAnimations().filter((a) => a.playState === 'running').map((a) => a.animationName || 'transition')",
  );
const dotOpacity = () =>
  driver.executeScript("return getComputedStyle(document.querySelector('.animate-glow-wave')).opacity");
// At rest: nothing runs and the page has let its decorations rest (lib/motion.ts).
const atRest = async () =>
  (await running()).length === 0 &&
  (await driver.executeScript("return !document.documentElement.hasAttribute('data-motion')"));

test("the Dashboard comes to rest with the profile dot at full opacity", async () => {
  await waitUntil(driver, atRest, "animations still run on the Dashboard", 10000);
  assert.equal(await dotOpacity(), "1");
});

test("moving the pointer plays the wave again, which then rests", async () => {
  await driver.actions().move({ x: 400, y: 300 }).perform();
  await waitUntil(driver, async () => (await running()).includes("vm-glow-wave"), "the wave did not play", 3000);
  await waitUntil(driver, atRest, "the wave did not come to rest", 10000);
  assert.equal(await dotOpacity(), "1");
});

test("nothing plays while another window has the focus; the wave plays when the focus is back", async () => {
  // Any other window takes the focus: ImageMagick's viewer (installed with the test tools) will do.
  other = spawn("display", ["-geometry", "+10+10", "-size", "200x100", "xc:gray"], {
    env: { PATH: process.env.PATH, DISPLAY: app.display },
    stdio: "ignore",
  });
  await waitUntil(
    driver,
    () => driver.executeScript("return !document.hasFocus() && document.documentElement.hasAttribute('data-inactive')"),
    "the page did not see the focus go",
    10000,
  );
  assert.deepEqual(await running(), []);

  other.kill("SIGTERM");
  await waitUntil(
    driver,
    async () => (await running()).includes("vm-glow-wave"),
    "the wave did not play when the focus came back",
    10000,
  );
});

test("with reduced motion asked for in the desktop's settings, the decorations never play", async () => {
  const home = makeHome();
  fs.mkdirSync(path.join(home, ".config", "gtk-3.0"), { recursive: true });
  fs.writeFileSync(path.join(home, ".config", "gtk-3.0", "settings.ini"), "[Settings]\ngtk-enable-animations=0\n");
  const calm = await startApp({ home, name: "idle-reduced-motion" });
  try {
    const d = calm.driver;
    assert.equal(await d.executeScript("return matchMedia('(prefers-reduced-motion: reduce)').matches"), true);
    // The onboarding overlay of a first start shows the glowing tile at its resting frame.
    await waitUntil(d, () => d.executeScript("return !!document.querySelector('.animate-pulse-glow')"), "no onboarding tile");
    await d.actions().move({ x: 300, y: 200 }).perform();
    const names = await d.executeScript("return document.getAnimations().map((a) => a.animationName)");
    assert.ok(!names.includes("vm-pulse-glow"), `animations: ${names}`);
    assert.match(
      await d.executeScript("return getComputedStyle(document.querySelector('.animate-pulse-glow')).boxShadow"),
      /20px/,
    );
  } finally {
    await calm.stop();
    await removeHome(home);
  }
});
