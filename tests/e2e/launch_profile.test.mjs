// Launch with an activated profile in the real app, on the recording game of tests/fixtures/game:
// the page switches the profile's mods before the game starts and never switches a file onto a
// name another file already holds, so a mod kept beside its other form loses neither file; a file
// whose name is not UTF-8 is left alone; a copy of Performance switches what Performance switches.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { animationsSettled, installRecordingGame, launchFree, makeHome, nextPressOnTheSpot, reloadWithStorage, removeHome, screenshot, startApp, webdriver } from "./harness.mjs";

const { By, until } = webdriver;

// Name and content of each file in the mods folder before the launch.
const FOLDER = {
  // on, outside Performance: would be switched off over the older copy the player keeps off
  "journeymap.jar": "journeymap 6.0 (on)",
  "journeymap.jar.disabled": "journeymap 5.9 (kept off)",
  // off, in Performance: would be switched on over the copy that is on
  "sodium-fabric.jar": "sodium 0.6 (on)",
  "sodium-fabric.jar.disabled": "sodium 0.5 (kept off)",
  // plain switches, to show the profile was applied
  "iris.jar": "iris",
  "lithium.jar.disabled": "lithium",
};

// A mod whose name holds the byte 0xE9, which is not UTF-8: the page sees it with U+FFFD.
const NOT_UTF8 = Buffer.from("caf\xE9.jar", "latin1");

// A path of a name given as bytes.
const bytePath = (dir, name) => Buffer.concat([Buffer.from(dir + path.sep), name]);

// The mods folder by name and content; a name is read byte by byte (latin1), so one that is not UTF-8 compares exactly.
const folderBytes = (dir) =>
  Object.fromEntries(
    fs.readdirSync(dir, { encoding: "buffer" }).map((name) => [name.toString("latin1"), fs.readFileSync(bytePath(dir, name))]),
  );
const bytes = (entries) => Object.fromEntries(Object.entries(entries).map(([name, content]) => [name, Buffer.from(content)]));

let app;
let work;
let home;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-e2e-launch-"));
  home = makeHome({ mods: [] });
  installRecordingGame(path.join(home, ".minecraft"), work);
  for (const [name, content] of Object.entries(FOLDER)) fs.writeFileSync(path.join(home, ".minecraft", "mods", name), content);
  fs.writeFileSync(bytePath(path.join(home, ".minecraft", "mods"), NOT_UTF8), "cafe (on)");
  app = await startApp({ name: "launch_profile", home });
});

after(async () => {
  await app?.stop();
  fs.rmSync(work, { recursive: true, force: true });
  // WebKit's helpers may still be writing their caches into HOME.
  if (home) await removeHome(home);
});

const find = (xpath) => app.driver.wait(until.elementLocated(By.xpath(xpath)), 10000, `not found: ${xpath}`);

// Clicks once the element takes the click; an entering menu can refuse it for a moment.
async function click(xpath) {
  await app.driver.wait(async () => {
    try {
      await (await find(xpath)).click();
      return true;
    } catch {
      return false;
    }
  }, 10000, `could not click: ${xpath}`);
}

// Presses Launch and waits until the recording game has started and the button is back. The press
// holds its spot a moment after its launch: a later press of Launch waits that moment out.
async function launchAndWait(record) {
  await (await launchFree(app.driver)).click();
  await app.driver.wait(() => fs.existsSync(record), 60000, "the game did not record its start");
  await launchFree(app.driver);
  await nextPressOnTheSpot();
}

test("Launch with Performance active keeps a mod and its other form byte for byte, and a name that is not UTF-8", async () => {
  const G = path.join(home, ".minecraft");
  const mods = path.join(G, "mods");
  const record = path.join(G, "launch-record.txt");

  // A player past the first-run overlay, on the Profiles view.
  await reloadWithStorage(app.driver, { "vm:onboarding.complete": "true", "app:currentPage": "profiles" });
  await (await find("//main//article[@aria-label='Performance']//button[normalize-space(.)='Active']")).click();
  assert.equal(await app.driver.executeScript("return localStorage.getItem('vm:activeProfileId')"), "performance");

  await launchAndWait(record);
  await screenshot(app.driver, "launch-profile-pairs");
  assert.equal((await app.driver.findElements(By.xpath("//span[@role='alert']"))).length, 0);

  const expected = { ...FOLDER, [NOT_UTF8.toString("latin1")]: "cafe (on)" };
  delete expected["iris.jar"];
  delete expected["lithium.jar.disabled"];
  expected["iris.jar.disabled"] = FOLDER["iris.jar"];
  expected["lithium.jar"] = FOLDER["lithium.jar.disabled"];
  assert.deepEqual(folderBytes(mods), bytes(expected));
});

test("a copy of Performance, made with Duplicate and active, is named on the Dashboard and switches what Performance switches", async () => {
  const G = path.join(home, ".minecraft");
  const mods = path.join(G, "mods");
  const record = path.join(G, "launch-record.txt");
  fs.rmSync(record, { force: true });
  for (const name of fs.readdirSync(mods, { encoding: "buffer" })) fs.rmSync(bytePath(mods, name));
  const before = {
    // listed by Performance under longer names: stay on
    "sodium-fabric-0.6.0.jar": "sodium",
    "lithium-fabric-0.14.3.jar": "lithium",
    "ferritecore-7.0.jar": "ferritecore",
    // listed and off: switched on
    "modernfix-5.20.jar.disabled": "modernfix",
    // not listed: switched off
    "iris.jar": "iris",
  };
  for (const [name, content] of Object.entries(before)) fs.writeFileSync(path.join(mods, name), content);

  await click("//main//article[@aria-label='Performance']//button[@aria-label='More actions for Performance']");
  await click("//*[@role='menuitem'][normalize-space()='Duplicate']");
  await click("//main//article[@aria-label='Performance (Copy)']//button[normalize-space(.)='Switch']");
  await find("//main//article[@aria-label='Performance (Copy)']//button[normalize-space(.)='Active']");

  await click("//nav[@aria-label='Main']//button[@title='Home']");
  await launchAndWait(record);
  await animationsSettled(app.driver);
  await screenshot(app.driver, "launch-profile-copy");
  assert.equal((await app.driver.findElements(By.xpath("//span[@role='alert']"))).length, 0);
  const expected = { ...before, "modernfix-5.20.jar": "modernfix", "iris.jar.disabled": "iris" };
  delete expected["modernfix-5.20.jar.disabled"];
  delete expected["iris.jar"];
  assert.deepEqual(folderBytes(mods), bytes(expected));

  const name = await find("//section[@aria-label='Active Profile']//span[contains(@class,'font-bold')]");
  assert.equal(await name.getAttribute("textContent"), "Performance (Copy)");
});
