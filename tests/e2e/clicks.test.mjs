// Double and triple clicks sent by the X server into the real app: one press acts once, on what
// the player aimed at. Remove takes only the mod pressed, On/Off switches that mod once, the cards
// keep their places, Launch starts the recording game of tests/fixtures/game once, "New profile"
// leaves its dialog open, "Add mod" runs one file dialog, Delete in a profile card's menu takes
// that profile only, and the Dashboard's "Switch profile" opens the Profiles view without
// switching the profile whose card comes under the pointer, and the delete button of a Mod
// Creator tab deletes that file only. Clicks come 80 to 400 ms apart:
// GTK counts clicks up to 400 ms apart as one double click, and clicks that far apart may not
// count, so both kinds are met. One app for the file; the steps build on each other in order.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { installRecordingGame, makeHome, readLines, screenshot, setDialogAnswer, startApp, waitUntil, webdriver, xclick } from "./harness.mjs";

const { By, Key } = webdriver;
const GAPS = [80, 150, 250, 400];
// Long enough for a second act, had one started, to show in the folder and on the page; and longer
// than the page's guard after a press, so that each step starts a press of its own.
const SETTLE_MS = 1200;

// Plain names, so a card's label is its file name without the ending.
const MODS = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet", "kilo", "lima"];

let app;
let home;
let work;
let G;

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const modsDir = () => path.join(G, "mods");
const storeDir = () => path.join(home, ".local", "share", "Velmorinth", "mods");
const namesIn = (dir) => fs.readdirSync(dir).sort();
const without = (list, name) => list.filter((n) => n !== name);

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "velmorinth-e2e-clicks-"));
  home = makeHome({ mods: MODS.map((m) => `${m}.jar`) });
  G = path.join(home, ".minecraft");
  installRecordingGame(G, work);
  // Each mod also has its copy in the mod store, which Remove deletes with it.
  fs.mkdirSync(storeDir(), { recursive: true });
  for (const m of MODS) fs.writeFileSync(path.join(storeDir(), `${m}.jar`), `store ${m}`);
  app = await startApp({ name: "clicks", home });
  await app.driver.executeScript(`localStorage.setItem("vm:onboarding.complete", "true"); localStorage.setItem("app:currentPage", "my-mods");`);
  await app.driver.navigate().refresh();
});

after(async () => {
  await app?.stop();
  if (work) fs.rmSync(work, { recursive: true, force: true });
  // WebKit's helpers may still be writing their caches into HOME.
  if (home) fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
});

const cardNames = () => app.driver.executeScript("return Array.from(document.querySelectorAll('main article')).map((a) => a.getAttribute('aria-label'))");

async function element(css) {
  return waitUntil(app.driver, async () => (await app.driver.findElements(By.css(css)))[0] ?? false, `not found: ${css}`);
}

async function shown(css, present = true) {
  await waitUntil(app.driver, async () => (await app.driver.findElements(By.css(css))).length > 0 === present, `${present ? "not shown" : "still shown"}: ${css}`);
}

const button = (label) => `button[aria-label="${label}"]`;
const textButton = (text) => app.driver.findElement(By.xpath(`//button[normalize-space(.)='${text}']`));

async function showView(title) {
  await (await element(`nav[aria-label="Main"] button[title="${title}"]`)).click();
  await waitUntil(app.driver, async () => (await (await element(`nav[aria-label="Main"] button[title="${title}"]`)).getAttribute("aria-current")) === "page", `${title} not shown`);
  await delay(SETTLE_MS);
}

test("a double click on Remove removes the mod pressed and its store copy, nothing else", async () => {
  await waitUntil(app.driver, async () => (await cardNames()).length === MODS.length, "the cards did not come");
  for (const gapMs of GAPS) {
    const cards = await cardNames();
    // The first card: the one after it closes up under the pointer.
    const [name] = cards;
    const inFolder = namesIn(modsDir());
    const inStore = namesIn(storeDir());
    await xclick(app, await element(button(`Remove ${name}`)), { count: 2, gapMs });
    await shown(`article[aria-label="${name}"]`, false);
    await delay(SETTLE_MS);
    assert.deepEqual(namesIn(modsDir()), without(inFolder, `${name}.jar`), `${gapMs} ms apart`);
    assert.deepEqual(namesIn(storeDir()), without(inStore, `${name}.jar`), `${gapMs} ms apart`);
    assert.deepEqual(await cardNames(), without(cards, name), `${gapMs} ms apart`);
  }
});

test("a double click on On/Off switches that mod once and no other; every card keeps its place", async () => {
  for (const [i, gapMs] of GAPS.entries()) {
    const cards = await cardNames();
    // Cards in the middle, each one a card further on.
    const name = cards[1 + i];
    const before = namesIn(modsDir());
    const on = before.includes(`${name}.jar`);
    const [from, to] = on ? [`${name}.jar`, `${name}.jar.disabled`] : [`${name}.jar.disabled`, `${name}.jar`];
    await xclick(app, await element(button(`${on ? "Disable" : "Enable"} ${name}`)), { count: 2, gapMs });
    await shown(button(`${on ? "Enable" : "Disable"} ${name}`));
    await delay(SETTLE_MS);
    assert.deepEqual(namesIn(modsDir()), [...without(before, from), to].sort(), `${gapMs} ms apart`);
    assert.deepEqual(await cardNames(), cards, `${gapMs} ms apart`);
  }
  await screenshot(app.driver, "clicks-my-mods");
});

test("a double click on Launch starts the game once", async () => {
  // The recording game moves its record into place once per start.
  let starts = 0;
  const watcher = fs.watch(G, (kind, file) => {
    if (kind === "rename" && file === "launch-record.txt") starts += 1;
  });
  try {
    for (const gapMs of [80, 400]) {
      starts = 0;
      await xclick(app, await textButton("Launch"), { count: 2, gapMs });
      await waitUntil(app.driver, () => starts > 0, "the game did not record its start", 60000);
      // A second start would have been under way within a tenth of a second of the first.
      await delay(5000);
      assert.equal(starts, 1, `${gapMs} ms apart`);
      assert.equal((await app.driver.findElements(By.css("span[role='alert']"))).length, 0);
    }
  } finally {
    watcher.close();
  }
});

test('a double click on "New profile" leaves its dialog open', async () => {
  await showView("Profiles");
  for (const gapMs of [80, 250, 400]) {
    await xclick(app, await textButton("New profile"), { count: 2, gapMs });
    await delay(SETTLE_MS);
    assert.equal((await app.driver.findElements(By.css('[role="dialog"]'))).length, 1, `${gapMs} ms apart`);
    await app.driver.actions().sendKeys(Key.ESCAPE).perform();
    await shown('[role="dialog"]', false);
  }
  // A later single click on the backdrop, here over the navigation rail, closes it and does not navigate.
  await xclick(app, await textButton("New profile"));
  await delay(SETTLE_MS);
  await xclick(app, await element('nav[aria-label="Main"]'));
  await shown('[role="dialog"]', false);
  assert.equal(await (await element('nav[aria-label="Main"] button[title="Profiles"]')).getAttribute("aria-current"), "page");
});

test('a double click on "Add mod" runs one file dialog and adds one file', async () => {
  await showView("My Mods");
  for (const [gapMs, name] of [[80, "mike"], [400, "november"]]) {
    const picked = path.join(work, `${name}.jar`);
    fs.writeFileSync(picked, name);
    setDialogAnswer(app, picked);
    const dialogs = readLines(app.dialogLog).length;
    const before = namesIn(modsDir());
    await xclick(app, await textButton("Add mod"), { count: 2, gapMs });
    await shown(`article[aria-label="${name}"]`);
    await delay(SETTLE_MS);
    assert.equal(readLines(app.dialogLog).length, dialogs + 1, `${gapMs} ms apart`);
    assert.deepEqual(namesIn(modsDir()), [...before, `${name}.jar`].sort());
  }
});

// Profile names for the page's store; all but "Default" have a menu with Delete.
const PROFILE_NAMES = ["Oak", "Birch", "Spruce", "Jungle", "Acacia", "Cherry", "Willow", "Maple", "Cedar", "Elm", "Ash"];
const storedProfiles = async () => JSON.parse(await app.driver.executeScript('return localStorage.getItem("vm:profiles")'));
const activeProfile = () => app.driver.executeScript('return localStorage.getItem("vm:activeProfileId")');
const menusOpen = async () => (await app.driver.findElements(By.css('[role="menu"]'))).length;

/** Stores the profiles as cards in this order (newest first) and makes `active` the active one. */
async function storeProfiles(names, active) {
  const list = names.map((name, i) => ({ id: name.toLowerCase(), name, description: "", modFilenames: [], icon: "cube", color: "#3b82f6", createdAt: 1, lastUsed: 9000 - i }));
  await app.driver.executeScript(`localStorage.setItem("vm:profiles", arguments[0]); localStorage.setItem("vm:activeProfileId", arguments[1]);`, JSON.stringify(list), active);
}

// A view by the palette's first entry for `query`: a click on the rail would leave the pointer
// there, and the rail widens under it, so that the view column gives way and every place moves.
async function showViewByKeyboard(title, query = "") {
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  await shown('[aria-label="Command palette"]');
  await app.driver.actions().sendKeys(query, Key.ENTER).perform();
  await waitUntil(app.driver, async () => (await (await element(`nav[aria-label="Main"] button[title="${title}"]`)).getAttribute("aria-current")) === "page", `${title} not shown`);
  await waitUntil(app.driver, () => app.driver.executeScript('return document.querySelector("nav[aria-label=Main]").getBoundingClientRect().width < 100'), "the rail stays wide");
  await delay(SETTLE_MS);
}

test("a double click on Delete in a card's menu deletes that profile only; the card that slides in stays as it was", async () => {
  await storeProfiles(["Default", ...PROFILE_NAMES.slice(0, 5)], "default");
  await showViewByKeyboard("Home");
  await showViewByKeyboard("Profiles", "Profiles");
  for (const [i, gapMs] of GAPS.entries()) {
    // The first card with a menu: the next one slides into its place.
    const name = PROFILE_NAMES[i];
    const before = await cardNames();
    await xclick(app, await element(button(`More actions for ${name}`)));
    await delay(SETTLE_MS);
    const del = await app.driver.findElement(By.xpath(`//*[@role='menu']//button[normalize-space(.)='Delete']`));
    await xclick(app, del, { count: 2, gapMs });
    await shown(`article[aria-label="${name}"]`, false);
    await delay(SETTLE_MS);
    assert.deepEqual(await cardNames(), without(before, name), `${gapMs} ms apart`);
    assert.deepEqual((await storedProfiles()).map((p) => p.name), without(before, name), `${gapMs} ms apart`);
    assert.equal(await menusOpen(), 0, `${gapMs} ms apart: a menu opened`);
    assert.equal(await activeProfile(), "default", `${gapMs} ms apart`);
  }
  await screenshot(app.driver, "clicks-profiles");
});

test('a double click on the Dashboard\'s "Switch profile" opens Profiles and changes nothing there', async () => {
  // Enough cards that the spot of "Switch profile" falls on a card's Switch in the Profiles view:
  // the fifth card's, which is the second of the second row; Default's Switch has no ⋮ beside it.
  await storeProfiles([...PROFILE_NAMES.slice(0, 4), "Default", ...PROFILE_NAMES.slice(4)], "oak");
  const profiles = await storedProfiles();
  for (const gapMs of GAPS) {
    await showViewByKeyboard("Home");
    const link = await textButton("Switch profile");
    const at = await app.driver.executeScript("const r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];", link);
    await xclick(app, link, { count: 2, gapMs });
    await waitUntil(app.driver, async () => (await (await element('nav[aria-label="Main"] button[title="Profiles"]')).getAttribute("aria-current")) === "page", "Profiles not shown");
    await element("main article");
    await delay(SETTLE_MS);
    const there = await app.driver.executeScript("return document.elementFromPoint(arguments[0], arguments[1])?.closest('[data-profile-switch]')?.closest('article').getAttribute('aria-label')", at[0], at[1]);
    assert.equal(there, "Default", "Default's Switch does not stand where the link was: the layout changed");
    assert.equal(await activeProfile(), "oak", `${gapMs} ms apart`);
    assert.deepEqual(await storedProfiles(), profiles, `${gapMs} ms apart`);
    assert.equal(await menusOpen(), 0, `${gapMs} ms apart: a menu opened`);
  }
});

test("a double click on a Mod Creator tab's delete button deletes that file only", async () => {
  // Files of names of one length, so the delete button of the tab that slides in stands where the
  // pressed one stood.
  const names = ["Alpha1.java", "Alpha2.java", "Alpha3.java", "Alpha4.java", "Alpha5.java", "Alpha6.java"];
  const entries = names.map((name, i) => ({ id: `e2e_${i}`, name, path: name, content: `class ${name.slice(0, 6)} {}\n`, language: "java" }));
  // Read when the view is first shown in this page's life, which is now.
  await app.driver.executeScript("localStorage.setItem('modcreator:project', arguments[0])", JSON.stringify({ openFileId: "e2e_0", entries }));
  await showViewByKeyboard("Create", "Mod Creator");
  const tabNames = () => app.driver.executeScript("return Array.from(document.querySelectorAll('[role=tablist] [role=tab]')).map((t) => t.textContent)");
  await waitUntil(app.driver, async () => (await tabNames()).length === names.length, "the stored project's tabs did not come");
  for (const gapMs of GAPS) {
    const before = await tabNames();
    await xclick(app, await element(button(`Delete ${before[0]}`)), { count: 2, gapMs });
    await delay(SETTLE_MS);
    assert.deepEqual(await tabNames(), before.slice(1), `${gapMs} ms apart`);
  }
  await screenshot(app.driver, "clicks-modcreator");
});

