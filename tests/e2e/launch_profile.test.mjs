// Launch with an activated profile in the real app, on the recording game of tests/fixtures/game:
// the page switches the profile's mods before the game starts and never switches a file onto a
// name another file already holds, so a mod kept beside its other form loses neither file.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { installRecordingGame, makeHome, screenshot, startApp, webdriver } from "./harness.mjs";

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

let app;
let work;
let home;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-e2e-launch-"));
  home = makeHome({ mods: [] });
  installRecordingGame(path.join(home, ".minecraft"), work);
  for (const [name, content] of Object.entries(FOLDER)) fs.writeFileSync(path.join(home, ".minecraft", "mods", name), content);
  app = await startApp({ name: "launch_profile", home });
});

after(async () => {
  await app?.stop();
  fs.rmSync(work, { recursive: true, force: true });
  // WebKit's helpers may still be writing their caches into HOME.
  if (home) fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
});

const find = (xpath) => app.driver.wait(until.elementLocated(By.xpath(xpath)), 10000, `not found: ${xpath}`);

test("Launch with Performance active keeps a mod and its other form byte for byte", async () => {
  const G = path.join(home, ".minecraft");
  const mods = path.join(G, "mods");
  const record = path.join(G, "launch-record.txt");

  // A player past the first-run overlay, on the Profiles view.
  await app.driver.executeScript(`localStorage.setItem("vm:onboarding.complete", "true"); localStorage.setItem("app:currentPage", "profiles");`);
  await app.driver.navigate().refresh();
  await (await find("//main//article[@aria-label='Performance']//button[normalize-space(.)='Active']")).click();
  assert.equal(await app.driver.executeScript("return localStorage.getItem('vm:activeProfileId')"), "performance");

  const launch = await find("//button[normalize-space(.)='Launch']");
  await app.driver.wait(until.elementIsEnabled(launch), 10000);
  await launch.click();
  await app.driver.wait(() => fs.existsSync(record), 60000, "the game did not record its start");
  await app.driver.wait(until.elementIsEnabled(await find("//button[normalize-space(.)='Launch']")), 10000);
  await screenshot(app.driver, "launch-profile-pairs");
  assert.equal((await app.driver.findElements(By.xpath("//span[@role='alert']"))).length, 0);

  const expected = { ...FOLDER };
  delete expected["iris.jar"];
  delete expected["lithium.jar.disabled"];
  expected["iris.jar.disabled"] = FOLDER["iris.jar"];
  expected["lithium.jar"] = FOLDER["lithium.jar.disabled"];
  const bytes = (entries) => Object.fromEntries(entries.map(([name, content]) => [name, Buffer.from(content)]));
  const now = fs.readdirSync(mods).map((name) => [name, fs.readFileSync(path.join(mods, name))]);
  assert.deepEqual(bytes(now), bytes(Object.entries(expected)));
});
