// The page shell, the Dashboard and My Mods in the real app, one player's session from the first
// start to the launch: the first-run overlay, the Dashboard's figures and the sign-in through fake
// services, the command palette, the mod folder's cards (filter, switch, remove, add, preset and its
// repair) and two launches that start a real JVM on the recording game of tests/fixtures/game: a new
// player's, which renames no mod file, and one with a profile made and activated in the page.
//
// The app runs from a copy of the test build placed beside a resource folder of this test's own,
// so that the preset files (fabric-api.jar among them) are under the test's control.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { appBinary, installRecordingGame, launchFree, makeHome, nextPressOnTheSpot, removeHome, readLines, screenshot, setDialogAnswer, startApp, startFake, webdriver, signInProfile as PROFILE, signInRoutes, signInSettings } from "./harness.mjs";

const { By, Key, until } = webdriver;

const MIB = 1_048_576;
const KIB = 1024;
const HOUR = 3600;
const DAY = 86_400;
const NOW = Math.floor(Date.now() / 1000);

// The starting mods folder: name, size in bytes (sparse files), seconds before now.
const FIXTURE_MODS = [
  { name: "sodium-fabric-0.6.0+mc1.21.4.jar", size: 20 * MIB + 700 * KIB, age: 1 * HOUR },
  { name: "lithium-fabric-mc1.21.4-0.14.3.jar.disabled", size: 1 * MIB, age: 26 * HOUR },
  { name: "iris-1.8.1+1.21.4-fabric.jar", size: 100 * MIB, age: 3 * DAY },
  { name: "fabric-api-0.110.5+1.21.4.jar", size: 30 * MIB, age: 10 * DAY },
  { name: "modmenu-12.0.0.jar", size: 1 * MIB, age: 40 * DAY },
  { name: "ferritecore-7.1.1-fabric.jar.disabled", size: 5 * MIB, age: 60 * DAY },
];
const ADDED_MOD = "appleskin-fabric-3.0.6+mc1.21.4.jar";
const PRESET_FILES = ["fabric-api.jar", "velmorinth-v1.jar", "velmorinth-nativ-core.so", "libnative-velmorinth.so"];

const CODE = "M.C5_e2e";

let app;
let fake;
let home;
let work; // the app copy, its resource folder and the downloads folder
let resources;
let G; // the game directory
let restoreAppVar;

const modsDir = () => path.join(G, "mods");
const storeDir = () => path.join(home, ".local", "share", "Velmorinth", "mods");
const namesIn = (dir) => (fs.existsSync(dir) ? fs.readdirSync(dir).sort() : []);
const sorted = (list) => [...list].sort();

function writeFixtureMods() {
  for (const { name, size, age } of FIXTURE_MODS) {
    const file = path.join(modsDir(), name);
    fs.writeFileSync(file, "");
    fs.truncateSync(file, size);
    fs.utimesSync(file, NOW - age, NOW - age);
  }
  fs.writeFileSync(path.join(modsDir(), "notes.txt"), "not a mod");
}

// A copy of the test build beside share/velmorinth/resources, which the app takes as its resource
// folder. It starts with the preset files of the build except fabric-api.jar.
function copyApp() {
  const source = appBinary();
  const dir = path.join(work, "app");
  resources = path.join(dir, "share", "velmorinth", "resources");
  fs.mkdirSync(resources, { recursive: true });
  const binary = path.join(dir, path.basename(source));
  fs.copyFileSync(source, binary);
  fs.chmodSync(binary, 0o755);
  const built = path.join(path.dirname(source), "share", "velmorinth", "resources");
  for (const name of PRESET_FILES.slice(1)) fs.copyFileSync(path.join(built, name), path.join(resources, name));
  return binary;
}

const xpathText = (text) => (text.includes("'") ? `"${text}"` : `'${text}'`);

// Lookups while the page re-renders may meet an element that has just gone: look again.
async function lookup(xpath) {
  try {
    return await app.driver.findElements(By.xpath(xpath));
  } catch (e) {
    if (e.name === "StaleElementReferenceError") return null;
    throw e;
  }
}

async function find(xpath, timeout = 10000) {
  return app.driver.wait(async () => (await lookup(xpath))?.[0] ?? null, timeout, `not found: ${xpath}`);
}

async function absent(xpath, timeout = 10000) {
  await app.driver.wait(async () => (await lookup(xpath))?.length === 0, timeout, `still there: ${xpath}`);
}

const button = (label) => `//button[normalize-space(.)=${xpathText(label)}]`;
const labelled = (label) => `//*[@aria-label=${xpathText(label)}]`;

async function clickButton(label) {
  const b = await find(button(label));
  await app.driver.wait(until.elementIsEnabled(b), 10000);
  await b.click();
}

// The rendered text of an element once it shows (views fade in from transparent, and WebDriver
// gives no text for an element it does not see). Lines cut with an ellipsis give no text at all.
async function shownText(element) {
  let text = "";
  await app.driver.wait(async () => (text = await element.getText()) !== "", 5000, "the element shows no text");
  return text;
}

// Scrolls the view column by a script expression of `main` and waits for the next painted frame.
async function scrollMain(by) {
  await app.driver.executeAsyncScript(
    `const done = arguments[0]; const main = document.querySelector("main");
     main.scrollTop += ${by};
     requestAnimationFrame(() => requestAnimationFrame(() => done(main.scrollTop)));`,
  );
}


const hasFocus = (element) => app.driver.executeScript("return document.activeElement === arguments[0]", element);

async function storage(key) {
  return app.driver.executeScript("return localStorage.getItem(arguments[0])", key);
}

// The names of the mod cards on screen.
async function cardNames() {
  return app.driver.executeScript("return Array.from(document.querySelectorAll('article')).map((a) => a.getAttribute('aria-label'))");
}

async function waitForCards(names) {
  const want = JSON.stringify(sorted(names));
  await app.driver.wait(async () => JSON.stringify(sorted(await cardNames())) === want, 10000, `cards are not ${want}`);
}

async function waitForFiles(dir, names) {
  const want = JSON.stringify(sorted(names));
  await app.driver.wait(async () => JSON.stringify(namesIn(dir)) === want, 10000, `${dir} does not hold ${want}`);
}

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-e2e-shell-"));
  home = makeHome({ mods: [] });
  G = path.join(home, ".minecraft");
  writeFixtureMods();
  installRecordingGame(G, work);
  fake = await startFake({
    "GET /oauth20_authorize.srf": () => ({
      status: 302,
      headers: { location: `${fake.base}/oauth20_desktop.srf?code=${CODE}&lc=1033` },
      body: "",
    }),
    "GET /oauth20_desktop.srf": () => ({ status: 200, headers: { "content-type": "text/html" }, body: "<html><body></body></html>" }),
    ...signInRoutes,
  });

  const binary = copyApp();
  const previous = process.env.VELMORINTH_TEST_APP;
  restoreAppVar = () => (previous === undefined ? delete process.env.VELMORINTH_TEST_APP : (process.env.VELMORINTH_TEST_APP = previous));
  process.env.VELMORINTH_TEST_APP = binary;
  app = await startApp({
    name: "shell_mymods",
    home,
    env: { TZ: "UTC" },
    settings: {
      ...signInSettings(fake.base),
      modrinth_api_root: `${fake.base}/v2`,
      marketplace_root: `${fake.base}/api`,
      modrinth_cdn_origin: fake.base,
    },
  });
});

after(async () => {
  await app?.stop();
  restoreAppVar?.();
  await fake?.close();
  if (home) await removeHome(home);
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

describe("first start", () => {
  test("the onboarding overlay walks through five steps and Get started is remembered", async () => {
    assert.equal(await storage("vm:onboarding.complete"), null);
    const overlay = await find(labelled("Welcome"));
    const title = () => overlay.findElement(By.css("h2")).getText();
    assert.equal(await shownText(await overlay.findElement(By.css("h2"))), "Welcome to Velmorinth");
    await screenshot(app.driver, "onboarding");

    for (const next of ["Browse & Discover", "Profiles", "Performance", "You're ready"]) {
      await clickButton("Next");
      await app.driver.wait(async () => (await title()) === next, 5000, `step ${next} not shown`);
    }
    assert.equal((await app.driver.findElements(By.xpath(button("Next")))).length, 0);
    await clickButton("Get started");
    await absent(labelled("Welcome"));
    assert.equal(await storage("vm:onboarding.complete"), "true");
    assert.equal(await storage("app:currentPage"), "dashboard");
  });
});

describe("Dashboard", () => {
  test("the figures sum up the fixture's mods folder", async () => {
    await find("//h1[normalize-space(.)='Dashboard']");
    // The count-ups end on the exact values.
    const counted = FIXTURE_MODS.reduce((sum, m) => sum + m.size, 0) / MIB;
    await app.driver.wait(
      async () =>
        JSON.stringify(await app.driver.executeScript("return Array.from(document.querySelectorAll('[data-value]')).map((e) => e.textContent)")) ===
        JSON.stringify(["6", String(Math.round(counted))]),
      10000,
      "the count-ups did not end on 6 mods and 158 MB",
    );
    assert.equal(Math.round(counted), 158);
    const stats = await find(labelled("Quick Stats"));
    assert.match(await stats.getText(), /4 active · 67%/);
    assert.equal(await (await find(labelled("Active share"))).getAttribute("aria-valuenow"), "67");
    assert.equal(await (await find(labelled("Total size"))).getAttribute("aria-valuenow"), String(Math.round((counted / 500) * 100)));

    // The path is cut with an ellipsis on screen (WebDriver gives no text for such a line): read it whole.
    const directory = await find(`${labelled("Directory")}//div[contains(@class,'font-mono')]`);
    assert.equal(await directory.getAttribute("textContent"), G);
    assert.equal(await directory.getAttribute("title"), G);
    assert.match(await (await find(labelled("Fabric"))).getText(), /Installed/);
    assert.doesNotMatch(await (await find(labelled("Fabric"))).getText(), /Not installed/);
    assert.match(await (await find(labelled("Active Profile"))).getText(), /Performance/);
    // No Fabric banner, and the bottom bar counts the start-up list.
    assert.equal((await app.driver.findElements(By.xpath("//*[contains(., 'Fabric loader not installed')]"))).length, 0);
    await find("//span[normalize-space(.)='6 mods']");

    // Recent Activity: the five newest, newest first, with the time of day (the app runs in UTC).
    const rows = await app.driver.executeScript(
      "return Array.from(document.querySelector('[aria-label=\"Recent Activity\"]').querySelectorAll('li')).map((li) => [li.children[1].textContent, li.children[2].textContent])",
    );
    const clock = (age) => {
      const d = new Date((NOW - age) * 1000);
      return `${d.getUTCHours()}:${String(d.getUTCMinutes()).padStart(2, "0")}`;
    };
    assert.deepEqual(rows, FIXTURE_MODS.slice(0, 5).map((m) => [m.name, clock(m.age)]));
  });

  test("signing in through the fake services shows the linked account", async () => {
    await clickButton("Sign in with Microsoft");
    const linked = await find("//*[normalize-space(.)='Microsoft account linked']", 30000);
    assert.ok(await linked.isDisplayed());
    await find(`//div[normalize-space(.)='${PROFILE.username}']`);
    await find("//button[@title='Re-login with Microsoft']");
    const saved = path.join(home, ".local", "share", "Velmorinth", "minecraft_token.json");
    assert.deepEqual(JSON.parse(fs.readFileSync(saved, "utf8")), PROFILE);
    assert.ok(fake.requests.some((r) => r.url === "/minecraft/profile"));
    // Let the count-ups and the fade-ins settle before the picture.
    await app.driver.wait(async () => (await (await find(labelled("Quick Stats"))).getText()).includes("158"), 5000);
    await scrollMain("-main.scrollTop");
    await screenshot(app.driver, "dashboard");
    await scrollMain("main.scrollHeight");
    await screenshot(app.driver, "dashboard-account");
  });
});

describe("command palette", () => {
  test("Ctrl+K opens the palette, typing filters and Enter navigates", async () => {
    // Seed a remembered mod picture entry for the removal check of My Mods; the view reads it when shown.
    await app.driver.executeScript(
      "localStorage.setItem('mod_meta', JSON.stringify({ 'modmenu-12.0.0.jar': { name: 'Mod Menu', thumbnailUrl: '' }, 'iris-1.8.1+1.21.4-fabric.jar': { name: 'Iris', thumbnailUrl: '' } }))",
    );
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const palette = await find(labelled("Command palette"));
    const field = await palette.findElement(By.css("input"));
    await app.driver.wait(() => hasFocus(field), 5000, "the field has no focus");
    const options = () => palette.findElements(By.css("[role='option']"));
    assert.equal((await options()).length, 7);
    assert.equal(await (await options())[0].getAttribute("aria-selected"), "true");
    await screenshot(app.driver, "palette");

    // Escape closes it; Ctrl+K opens it again, fresh.
    await field.sendKeys("zzz");
    await find("//*[normalize-space(.)='No results found']");
    await app.driver.actions().sendKeys(Key.ESCAPE).perform();
    await absent(labelled("Command palette"));
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const again = await find(labelled("Command palette"));
    const field2 = await again.findElement(By.css("input"));
    await app.driver.wait(() => hasFocus(field2), 5000, "the field has no focus");
    assert.equal(await field2.getAttribute("value"), "");

    await field2.sendKeys("installed");
    // The list settles on one option; its text is read once it is shown.
    await app.driver.wait(async () => {
      const left = await again.findElements(By.css("[role='option']"));
      return left.length === 1 && /My Mods/.test(await left[0].getText());
    }, 5000, "the one option left is not My Mods");
    await field2.sendKeys(Key.ENTER);
    await absent(labelled("Command palette"));
    await find("//h1[normalize-space(.)='My mods']");
    assert.equal(await storage("app:currentPage"), "my-mods");
  });
});

describe("My Mods", () => {
  const pretty = {
    sodium: "sodium fabric 0.6.0+mc1.21.4",
    lithium: "lithium fabric mc1.21.4 0.14.3",
    iris: "iris 1.8.1+1.21.4 fabric",
    fabricApi: "fabric api 0.110.5+1.21.4",
    modmenu: "modmenu 12.0.0",
    ferritecore: "ferritecore 7.1.1 fabric",
    added: "appleskin fabric 3.0.6+mc1.21.4",
  };
  const card = (name) => `//article[@aria-label=${xpathText(name)}]`;

  // The trash button shows while the card is under the pointer.
  async function removeCard(name) {
    const element = await find(card(name));
    await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", element);
    await app.driver.actions().move({ origin: element }).perform();
    const trash = await find(labelled(`Remove ${name}`));
    await app.driver.wait(until.elementIsVisible(trash), 5000);
    await trash.click();
    await absent(card(name));
  }

  const sidebar = (label) => app.driver.findElement(By.xpath(`//nav[@aria-label='Main']//button[@title=${xpathText(label)}]`));

  test("the fixture's mods folder is listed as cards", async () => {
    await waitForCards(Object.values(pretty).filter((n) => n !== pretty.added));
    await find("//p[normalize-space(.)='6 installed · 4 active']");
    // Version badge, size and age of a few cards.
    const text = async (name) => shownText(await find(card(name)));
    assert.match(await text(pretty.sodium), /v1\.21\.4\s*20\.7 MB\s*Today\s*On/);
    assert.match(await text(pretty.lithium), /v0\.14\.3\s*1\.0 MB\s*Yesterday\s*Off/);
    // The name does not end in a version: the first one counts, without its "+" part.
    assert.match(await text(pretty.iris), /v1\.8\.1\s*100\.0 MB\s*3d ago/);
    assert.match(await text(pretty.fabricApi), /1w ago/);
    const date = await app.driver.executeScript("return new Date(arguments[0] * 1000).toLocaleDateString()", NOW - 40 * DAY);
    assert.ok((await text(pretty.modmenu)).includes(date), date);
    // The preset is on offer: nothing of it is installed yet.
    const preset = await find(labelled("Velmorinth Engine"));
    assert.match(await preset.getText(), /PRESET/);
    assert.match(await preset.getText(), /v1\.0\.0\s*·\s*470 KB\s*·\s*Fabric 1\.21\.4/);
    await app.driver.wait(async () => (await app.driver.executeScript("return document.querySelector('img[alt=\"Velmorinth Engine\"]').naturalWidth")) === 1024, 5000);
    await screenshot(app.driver, "my-mods");
    await scrollMain("document.querySelector('article').getBoundingClientRect().top - main.getBoundingClientRect().top - 16");
    await screenshot(app.driver, "my-mods-cards");
    await scrollMain("-main.scrollTop");
  });

  test("the filter narrows the cards by name", async () => {
    const filter = await find("//input[@placeholder='Filter mods...']");
    await filter.sendKeys("FABRIC");
    await waitForCards([pretty.sodium, pretty.lithium, pretty.iris, pretty.fabricApi, pretty.ferritecore]);
    await filter.sendKeys(" x");
    await find(`//*[normalize-space(.)='No mods match "FABRIC x"']`);
    await filter.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    await waitForCards(Object.values(pretty).filter((n) => n !== pretty.added));
  });

  test("switching a mod off and on renames its file", async () => {
    const on = path.join(modsDir(), "fabric-api-0.110.5+1.21.4.jar");
    await (await find(labelled(`Disable ${pretty.fabricApi}`))).click();
    await find(labelled(`Enable ${pretty.fabricApi}`));
    assert.ok(fs.existsSync(`${on}.disabled`) && !fs.existsSync(on));
    assert.equal(fs.statSync(`${on}.disabled`).size, 30 * MIB);
    await find("//p[normalize-space(.)='6 installed · 3 active']");

    await nextPressOnTheSpot();
    await (await find(labelled(`Enable ${pretty.fabricApi}`))).click();
    await find(labelled(`Disable ${pretty.fabricApi}`));
    assert.ok(fs.existsSync(on) && !fs.existsSync(`${on}.disabled`));
    await find("//p[normalize-space(.)='6 installed · 4 active']");
  });

  test("removing a mod deletes its file and its remembered entry", async () => {
    await removeCard(pretty.modmenu);
    assert.ok(!fs.existsSync(path.join(modsDir(), "modmenu-12.0.0.jar")));
    assert.deepEqual(Object.keys(JSON.parse(await storage("mod_meta"))), ["iris-1.8.1+1.21.4-fabric.jar"]);
    await find("//p[normalize-space(.)='5 installed · 3 active']");
  });

  test("Add mod copies the file picked in the dialog into the mods folder", async () => {
    const downloads = path.join(work, "Downloads");
    fs.mkdirSync(downloads, { recursive: true });
    const picked = path.join(downloads, ADDED_MOD);
    fs.writeFileSync(picked, "appleskin jar bytes");

    // A cancelled dialog changes nothing.
    setDialogAnswer(app, null);
    await clickButton("Add mod");
    await app.driver.wait(() => readLines(app.dialogLog).length === 1, 10000, "the dialog was not opened");
    // A file that is gone by now: the native side's own text, behind the view's prefix.
    setDialogAnswer(app, path.join(downloads, "gone.jar"));
    await nextPressOnTheSpot();
    await clickButton("Add mod");
    const box = await find("//div[@role='alert'][.//button[normalize-space(.)='Dismiss']]");
    assert.equal(await (await box.findElement(By.css("span"))).getText(), "Failed to install mod: No such file or directory (os error 2)");
    await clickButton("Dismiss");
    await absent("//button[normalize-space(.)='Dismiss']");
    setDialogAnswer(app, picked);
    await nextPressOnTheSpot();
    await clickButton("Add mod");
    await find(card(pretty.added));
    assert.equal(fs.readFileSync(path.join(modsDir(), ADDED_MOD), "utf8"), "appleskin jar bytes");
    assert.ok(fs.existsSync(picked), "the picked file stays where it was");
    const calls = readLines(app.dialogLog).map((l) => JSON.parse(l));
    assert.equal(calls.length, 3);
    for (const call of calls)
      assert.deepEqual(call, { op: "dialog.open", args: { multiple: false, directory: false, filters: [{ name: "JAR", extensions: ["jar"] }] } });
    await find("//p[normalize-space(.)='6 installed · 4 active']");
  });

  test("installing the preset without fabric-api.jar among the resources shows the failure", async () => {
    await clickButton("Install");
    const box = await find("//div[@role='alert'][.//button[normalize-space(.)='Dismiss']]");
    assert.equal(await (await box.findElement(By.css("span"))).getText(), "Failed to install Velmorinth Engine: Resource not found: fabric-api.jar");
    // fabric-api.jar comes first: nothing was copied anywhere.
    assert.deepEqual(namesIn(storeDir()), []);
    assert.ok(!PRESET_FILES.some((f) => fs.existsSync(path.join(modsDir(), f))));
    await find(labelled("Velmorinth Engine"));
    await screenshot(app.driver, "my-mods-preset-failed");
    await clickButton("Dismiss");
    await absent("//button[normalize-space(.)='Dismiss']");
  });

  test("installing the preset copies its four files into the store and the game", async () => {
    fs.writeFileSync(path.join(resources, "fabric-api.jar"), "fabric api jar bytes");
    await clickButton("Install");
    await absent(labelled("Velmorinth Engine"));
    await waitForFiles(storeDir(), PRESET_FILES);
    for (const f of PRESET_FILES) assert.ok(fs.existsSync(path.join(modsDir(), f)), f);
    assert.equal(fs.readFileSync(path.join(modsDir(), "fabric-api.jar"), "utf8"), "fabric api jar bytes");
    // The two jars join the cards; the libraries are not mods.
    await find(card("fabric api"));
    await find(card("velmorinth v1"));
    await find("//p[normalize-space(.)='8 installed · 6 active']");
    assert.equal((await app.driver.findElements(By.xpath("//div[@role='alert']"))).length, 0);
  });

  test("without Fabric API beside the preset the view offers the repair", async () => {
    // Removing the card removes the game's copy and the store's copy.
    await removeCard("fabric api");
    assert.ok(!fs.existsSync(path.join(modsDir(), "fabric-api.jar")));
    assert.ok(!fs.existsSync(path.join(storeDir(), "fabric-api.jar")));

    // The preset state is read when the view is shown: leave and come back through the Sidebar.
    await (await sidebar("Home")).click();
    await find("//h1[normalize-space(.)='Dashboard']");
    await (await sidebar("My Mods")).click();
    const banner = await find("//div[@role='alert'][.//*[normalize-space(.)='Fabric API missing']]");
    assert.match(
      await shownText(banner),
      /Velmorinth Engine is installed but its dependency \(Fabric API\) is missing\. This will cause crashes\./,
    );
    assert.equal((await app.driver.findElements(By.xpath(labelled("Velmorinth Engine")))).length, 0);
    await scrollMain("-main.scrollTop");
    await screenshot(app.driver, "my-mods-repair");

    await clickButton("Fix now");
    await absent("//*[normalize-space(.)='Fabric API missing']");
    await find(card("fabric api"));
    assert.equal(fs.readFileSync(path.join(modsDir(), "fabric-api.jar"), "utf8"), "fabric api jar bytes");
    assert.ok(fs.existsSync(path.join(storeDir(), "fabric-api.jar")));
    assert.equal((await app.driver.findElements(By.xpath(labelled("Velmorinth Engine")))).length, 0);
  });
});

describe("Launch", () => {
  const launchAndWait = async () => {
    const file = path.join(G, "launch-record.txt");
    fs.rmSync(file, { force: true });
    await clickButton("Launch");
    await app.driver.wait(() => fs.existsSync(file), 60000, "the game did not record its start");
    // Its press holds the spot a moment after the launch, which a later press of Launch waits out.
    await launchFree(app.driver);
    await nextPressOnTheSpot();
    assert.equal((await app.driver.findElements(By.xpath("//div[contains(@class,'border-t')]//span[@role='alert']"))).length, 0);
    return file;
  };
  const folderBefore = () =>
    sorted([
      "sodium-fabric-0.6.0+mc1.21.4.jar",
      "lithium-fabric-mc1.21.4-0.14.3.jar.disabled",
      "iris-1.8.1+1.21.4-fabric.jar",
      "fabric-api-0.110.5+1.21.4.jar",
      "ferritecore-7.1.1-fabric.jar.disabled",
      ADDED_MOD,
      ...PRESET_FILES,
      "notes.txt",
    ]);

  test("with no profile ever activated, Launch starts the game and renames nothing", async () => {
    assert.equal(await storage("vm:activeProfileId"), null);
    assert.deepEqual(namesIn(modsDir()), folderBefore());
    const file = await launchAndWait();
    assert.deepEqual(namesIn(modsDir()), folderBefore());
    checkGameRecord(file);
    // The Dashboard still names the default profile.
    await (await find("//nav[@aria-label='Main']//button[@title='Home']")).click();
    assert.match(await shownText(await find(labelled("Active Profile"))), /Performance/);
  });

  test("an activated profile made in the page leaves exactly its ticked mods on, with Fabric API and the preset", async () => {
    await (await find("//nav[@aria-label='Main']//button[@title='Profiles']")).click();
    await clickButton("New profile");
    await (await find(labelled("Name"))).sendKeys("Shaders");
    for (const name of ["iris-1.8.1+1.21.4-fabric.jar", "lithium-fabric-mc1.21.4-0.14.3.jar.disabled"])
      await (await find(`//*[@role='checkbox'][normalize-space(.)=${xpathText(name)}]`)).click();
    await clickButton("Create profile");
    await absent("//*[@role='dialog']");
    await (await find("//main//article[@aria-label='Shaders']//button[normalize-space(.)='Switch']")).click();
    await find("//main//article[@aria-label='Shaders']//button[normalize-space(.)='Active']");

    await launchAndWait();
    assert.deepEqual(
      namesIn(modsDir()),
      sorted([
        "sodium-fabric-0.6.0+mc1.21.4.jar.disabled",
        "lithium-fabric-mc1.21.4-0.14.3.jar",
        "iris-1.8.1+1.21.4-fabric.jar",
        "fabric-api-0.110.5+1.21.4.jar",
        "ferritecore-7.1.1-fabric.jar.disabled",
        `${ADDED_MOD}.disabled`,
        ...PRESET_FILES,
        "notes.txt",
      ]),
    );
  });
});

// The game ran in the game directory under the signed-in account.
function checkGameRecord(record) {
  const lines = fs.readFileSync(record, "utf8").split("\n").filter(Boolean);
  assert.equal(lines[0], `cwd=${G}`);
  assert.equal(lines[1], `library=${G}/versions/fabric-loader-0.16.9-1.21.4/natives:${G}/mods`);
  assert.match(lines[2], /^classpath=.*recording-game-1\.0\.jar/);
  const args = lines.filter((l) => l.startsWith("arg=")).map((l) => l.slice(4));
  const valueOf = (flag) => args[args.indexOf(flag) + 1];
  assert.equal(valueOf("--username"), PROFILE.username);
  assert.equal(valueOf("--uuid"), PROFILE.uuid);
  assert.equal(valueOf("--accessToken"), PROFILE.access_token);
  assert.equal(valueOf("--gameDir"), G);
  assert.equal(valueOf("--assetsDir"), `${G}/assets`);
}
