// The Profiles, Browse, Publish and Settings views driven as a player would, in the real app
// against fake Modrinth, image-host and marketplace services on 127.0.0.1. One app for the
// whole file; the steps build on each other in order (profiles, browse, My Mods, publish, settings).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import {
  animationsSettled,
  makeHome,
  nextPressOnTheSpot,
  readLines,
  removeHome,
  repoRoot,
  screenshot,
  setDialogAnswer,
  startApp,
  startFake,
  waitUntil,
  webdriver,
} from "./harness.mjs";

const { By, Key, Select } = webdriver;
const fixtures = path.join(repoRoot, "tests", "e2e", "fixtures", "views");
const WAIT = 20000;

const GAME_MODS = ["journeymap-1.21.4-6.0.0.jar", "appleskin-fabric-3.0.5.jar.disabled"];
const IRIS_FILE = "iris-fabric-1.8.1+mc1.21.4.jar";
const SKY_FILE = "better-sky-1.2.jar";
// The performance mods in the order the app lists and installs them.
const PERF = ["sodium", "lithium", "starlight", "ferritecore", "modernfix", "entityculling"];
// The one performance mod that Modrinth does not have for the chosen game version.
const MISSING_PERF = "starlight";

let app;
let fake;
let driver;

// ---- fake services

function hit(projectId, slug, title, author, description, downloads, categories, icon) {
  return {
    project_id: projectId, project_type: "mod", slug, author, title, description, categories,
    display_categories: categories, downloads, follows: 1200, icon_url: icon,
    date_created: "2021-01-03T00:53:34Z", date_modified: "2024-12-10T18:20:41Z", client_side: "required",
  };
}

function searchAnswer(query) {
  const base = fake.base;
  const hits =
    query === "iris"
      ? [hit("YL57xq9U", "iris", "Iris Shaders", "coderbot", "A modern shader pack loader for Minecraft", 48213901,
          ["decoration", "fabric", "quilt"], `${base}/data/YL57xq9U/icon.png`)]
      : [
          hit("AANobbMI", "sodium", "Sodium", "jellysquid3", "The fastest rendering optimization mod", 60170812,
            ["optimization", "fabric", "neoforge"], null),
          hit("P7dR8mSH", "fabric-api", "Fabric API", "modmuss50", "Lightweight and modular API", 999, ["library"], null),
        ];
  return { hits, offset: 0, limit: 20, total_hits: hits.length };
}

function irisVersions() {
  const base = fake.base;
  return [
    {
      id: "kuOV4Ece", project_id: "YL57xq9U", name: "Iris 1.8.1", version_number: "1.8.1+1.21.4-fabric",
      version_type: "release", status: "listed", downloads: 412, game_versions: ["1.21.4"], loaders: ["fabric", "quilt"],
      files: [
        { hashes: { sha1: "a1" }, url: `${base}/data/YL57xq9U/sources.jar`, filename: "iris-1.8.1-sources.jar",
          primary: false, size: 20480, file_type: "sources-jar" },
        { hashes: { sha1: "a2" }, url: `${base}/data/YL57xq9U/iris.jar`, filename: IRIS_FILE,
          primary: true, size: 2457600, file_type: null },
      ],
    },
    {
      id: "Yp8wLY1P", project_id: "YL57xq9U", name: "Iris 1.8.0", version_number: "1.8.0+1.21.3-fabric",
      version_type: "release", game_versions: ["1.21.2", "1.21.3"], loaders: ["fabric"],
      files: [{ hashes: {}, url: `${base}/data/YL57xq9U/iris-old.jar`, filename: "iris-fabric-1.8.0+mc1.21.3.jar",
        primary: true, size: 2401000, file_type: null }],
    },
  ];
}

function marketplaceList() {
  return {
    mods: [
      { id: "m-42", name: "Better Sky", author: "nora", description: "Softer sunsets and brighter stars.",
        mod_type: "jar", download_count: 15234, thumbnail_url: `${fake.base}/pictures/m-42.png`,
        created_at: "2026-11-02T10:00:00Z", status: "approved" },
      { id: "m-7", name: "Cosy Keys", author: "Pål", description: "Key binds \"as they should be\".",
        mod_type: "config", download_count: 0, thumbnail_url: null },
    ],
    total: 2,
    page: 1,
  };
}

function perfVersions(slug) {
  return [
    {
      id: `v-${slug}`, project_id: slug, name: `${slug} 1.0.0`, version_number: "1.0.0", version_type: "release",
      game_versions: ["1.21.1", "1.21.4"], loaders: ["fabric"],
      files: [{ hashes: {}, url: `${fake.base}/data/perf/${slug}.jar`, filename: `${slug}-fabric-1.0.0.jar`,
        primary: true, size: 4, file_type: null }],
    },
  ];
}

const png = (name) => () => ({ headers: { "content-type": "image/png" }, body: fs.readFileSync(path.join(fixtures, name)) });
const jar = (text) => () => ({ headers: { "content-type": "application/java-archive" }, body: text });

function fakeRoutes() {
  const routes = {
    "GET /v2/search": (req, body, url) => ({ body: searchAnswer(url.searchParams.get("query")) }),
    "GET /v2/project/YL57xq9U/version": () => ({ body: irisVersions() }),
    "GET /data/YL57xq9U/icon.png": png("iris-icon.png"),
    "GET /data/YL57xq9U/iris.jar": jar("PK iris 1.8.1"),
    "GET /api/mods": () => ({ body: marketplaceList() }),
    "POST /api/mods/download": () => ({ body: { download_url: `${fake.base}/files/m-42/better-sky.jar`, filename: SKY_FILE } }),
    "GET /files/m-42/better-sky.jar": jar("PK better sky"),
    "GET /pictures/m-42.png": png("better-sky.png"),
    "POST /api/mods/publish": { message: "Thanks! Your mod is in the review queue." },
  };
  for (const slug of PERF) {
    routes[`GET /v2/project/${slug}/version`] =
      slug === MISSING_PERF
        ? { status: 404, body: { error: "not_found", description: "the requested route does not exist" } }
        : () => ({ body: perfVersions(slug) });
    routes[`GET /data/perf/${slug}.jar`] = jar(`PK ${slug}`);
  }
  return routes;
}

// ---- page helpers

function gameMods() {
  return path.join(app.home, ".minecraft", "mods");
}

function storeMods() {
  return path.join(app.home, ".local", "share", "Velmorinth", "mods");
}

function requestsTo(method, pathname) {
  return fake.requests.filter((r) => r.method === method && new URL(r.url, fake.base).pathname === pathname);
}

async function storage(key) {
  return driver.executeScript("return localStorage.getItem(arguments[0])", key);
}

async function storedJson(key) {
  const text = await storage(key);
  return text === null ? null : JSON.parse(text);
}

async function until(condition, message, timeout = WAIT) {
  return waitUntil(driver, condition, message, timeout);
}

// An element that is there and shown, found again on every poll.
async function shown(locator, message = `not shown: ${locator}`) {
  return until(async () => {
    const el = await driver.findElement(locator);
    return (await el.isDisplayed()) ? el : false;
  }, message);
}

async function gone(locator, message = `still shown: ${locator}`) {
  await until(async () => (await driver.findElements(locator)).length === 0, message);
}

const byText = (text, tag = "*") => By.xpath(`//${tag}[normalize-space()="${text}"]`);
const button = (text) => byText(text, "button");
const labelled = (label) => By.css(`[aria-label="${label}"]`);
const card = (name) => By.css(`main article[aria-label="${name}"]`);
const inCard = (name, xpath) => By.xpath(`//main//article[@aria-label="${name}"]${xpath}`);

// Scrolls the element to the middle of its scroll box (the bottom bar covers the lowest rows)
// and clicks once it is shown and takes the click; an entering animation or a closing overlay
// can refuse it for a moment.
async function click(locator) {
  return until(async () => {
    const el = await driver.findElement(locator);
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", el);
    if (!(await el.isDisplayed())) return false;
    await el.click();
    return el;
  }, `could not click: ${locator}`);
}

// The rendered text of an element (the driver's own text leaves out boxes that cut their overflow).
async function textOf(locator) {
  return driver.executeScript("return arguments[0].innerText", await driver.findElement(locator));
}

async function settled() {
  await animationsSettled(driver);
}

// Scrolls the view so that the element's top is at the top of the content area.
async function scrollTo(locator) {
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'start' })", await driver.findElement(locator));
}

async function snap(name) {
  await settled();
  await screenshot(driver, name);
}

async function visit(label) {
  await click(By.css(`nav[aria-label="Main"] button[title="${label}"]`));
  await until(
    async () => (await driver.findElement(By.css(`nav[aria-label="Main"] button[title="${label}"]`)).getAttribute("aria-current")) === "page",
    `${label} did not become the current page`,
  );
  // The pointer leaves the rail, which folds back as it does for a player.
  await driver.actions().move({ origin: await driver.findElement(By.css("main")) }).perform();
}

async function cardNames() {
  const cards = await driver.findElements(By.css("main article"));
  return Promise.all(cards.map((c) => c.getAttribute("aria-label")));
}

async function pictureLoaded(src) {
  return driver.executeScript(
    "const img = [...document.querySelectorAll('main img')].find((i) => i.getAttribute('src') === arguments[0]);" +
      "return !!img && img.complete && img.naturalWidth > 0;",
    src,
  );
}

async function typeInto(locator, text) {
  const el = await shown(locator);
  await el.clear();
  await el.sendKeys(text);
  return el;
}

// ---- the app

before(async () => {
  fake = await startFake(fakeRoutes());
  app = await startApp({
    name: "views",
    home: makeHome({ mods: GAME_MODS }),
    settings: {
      modrinth_api_root: `${fake.base}/v2`,
      modrinth_cdn_origin: fake.base,
      marketplace_root: `${fake.base}/api`,
    },
  });
  driver = app.driver;
  // A fresh web storage: the first-run overlay comes first.
  for (let step = 0; step < 4; step++) await click(button("Next"));
  await click(button("Get started"));
  await gone(labelled("Welcome"));
});

after(async () => {
  const home = app?.home;
  await app?.stop();
  await fake?.close();
  if (home) await removeHome(home);
});

describe("Profiles", () => {
  let created;

  test("the built-in profiles are listed newest first, with no menu on Default", async () => {
    await visit("Profiles");
    await shown(card("PvP"));
    assert.deepEqual(await cardNames(), ["Default", "Performance", "PvP"]);
    assert.equal(await driver.findElement(inCard("Performance", "//button[normalize-space()='Active']")).isDisplayed(), true);
    assert.equal((await driver.findElements(labelled("More actions for Default"))).length, 0);
    assert.equal((await driver.findElements(labelled("More actions for PvP"))).length, 1);
  });

  test("the Create dialog refuses a blank name, then creates a trimmed profile shown first", async () => {
    await click(button("New profile"));
    const dialog = await shown(By.css('[role="dialog"][aria-labelledby="create-profile-title"]'));
    await typeInto(labelled("Name"), "   ");
    await click(button("Create profile"));
    assert.equal(await (await shown(By.css('[role="dialog"] [role="alert"]'))).getText(), "Name is required");

    await typeInto(labelled("Name"), "  Survival Pack  ");
    await typeInto(labelled("Description"), "Hardcore survival with a map");
    await click(labelled("Icon compass"));
    await click(labelled("Color #3b82f6"));
    await click(By.xpath(`//*[@role="checkbox"][normalize-space()="${GAME_MODS[0]}"]`));
    // Every file of the game's mods folder is offered, switched-off ones included.
    const offered = await driver.findElements(By.css('[role="dialog"] [role="checkbox"]'));
    assert.deepEqual((await Promise.all(offered.map((b) => b.getAttribute("textContent")))).sort(), [...GAME_MODS].sort());
    assert.ok(await dialog.findElement(byText("Included mods (1)")));
    assert.equal(await driver.findElement(labelled("Icon compass")).getAttribute("aria-pressed"), "true");
    await snap("profiles");

    await click(button("Create profile"));
    await gone(By.css('[role="dialog"]'));
    await shown(card("Survival Pack"));
    assert.deepEqual(await cardNames(), ["Survival Pack", "Default", "Performance", "PvP"]);
    assert.ok(await driver.findElement(inCard("Survival Pack", "//*[normalize-space()='1 mods']")));

    const stored = await storedJson("vm:profiles");
    assert.deepEqual(stored.map((p) => p.id), ["default", "performance", "pvp", stored[3].id]);
    created = stored[3];
    assert.match(created.id, /^profile_\d+_[0-9a-z]{1,4}$/);
    assert.deepEqual(
      { name: created.name, description: created.description, modFilenames: created.modFilenames, icon: created.icon, color: created.color },
      { name: "Survival Pack", description: "Hardcore survival with a map", modFilenames: [GAME_MODS[0]], icon: "compass", color: "#3b82f6" },
    );
    assert.equal(created.createdAt, created.lastUsed);
  });

  test("the dialog opens empty again but keeps the last icon and colour", async () => {
    await click(button("New profile"));
    assert.equal(await (await shown(labelled("Name"))).getAttribute("value"), "");
    assert.equal(await driver.findElement(labelled("Icon compass")).getAttribute("aria-pressed"), "true");
    assert.equal(await driver.findElement(labelled("Color #3b82f6")).getAttribute("aria-pressed"), "true");
    assert.ok(await driver.findElement(byText("Included mods (0)")));

    // Closing without creating keeps what was typed. The backdrop covers the whole window, the
    // sidebar included: a click where the rail is closes the dialog and does not navigate.
    await typeInto(labelled("Name"), "Creative");
    await click(By.css('[role="dialog"] [aria-label="Close"]'));
    await gone(By.css('[role="dialog"]'));
    await nextPressOnTheSpot();
    await click(button("New profile"));
    assert.equal(await (await shown(labelled("Name"))).getAttribute("value"), "Creative");
    await settled();
    await driver.actions().move({ x: 30, y: 320 }).click().perform();
    await gone(By.css('[role="dialog"]'));
    assert.equal(await driver.findElement(By.css('nav button[title="Profiles"]')).getAttribute("aria-current"), "page");
  });

  test("switching makes the profile active at once and stores it", async () => {
    await click(inCard("Survival Pack", "//button[normalize-space()='Switch']"));
    await shown(inCard("Survival Pack", "//button[normalize-space()='Active']"));
    await shown(inCard("Performance", "//button[normalize-space()='Switch']"));
    assert.equal(await storage("vm:activeProfileId"), created.id);
    const stored = await storedJson("vm:profiles");
    assert.ok(stored.find((p) => p.id === created.id).lastUsed >= created.lastUsed);
  });

  test("duplicating adds a copy named with (Copy) first in the grid", async () => {
    await click(labelled("More actions for Survival Pack"));
    await click(By.xpath('//*[@role="menuitem"][normalize-space()="Duplicate"]'));
    await shown(card("Survival Pack (Copy)"));
    await gone(By.css('[role="menu"]'));
    assert.deepEqual(await cardNames(), ["Survival Pack (Copy)", "Survival Pack", "Default", "Performance", "PvP"]);
    const stored = await storedJson("vm:profiles");
    assert.equal(stored.length, 5);
    const copy = stored[4];
    assert.notEqual(copy.id, created.id);
    assert.deepEqual(
      { name: copy.name, description: copy.description, modFilenames: copy.modFilenames, icon: copy.icon, color: copy.color },
      { name: "Survival Pack (Copy)", description: created.description, modFilenames: created.modFilenames, icon: "compass", color: "#3b82f6" },
    );
    // The copy is not active.
    assert.equal(await storage("vm:activeProfileId"), created.id);
  });

  test("deleting the active profile makes the first stored profile active", async () => {
    await click(labelled("More actions for Survival Pack"));
    await click(By.xpath('//*[@role="menuitem"][normalize-space()="Delete"]'));
    await gone(card("Survival Pack"));
    assert.deepEqual(await cardNames(), ["Survival Pack (Copy)", "Default", "Performance", "PvP"]);
    await shown(inCard("Default", "//button[normalize-space()='Active']"));
    assert.equal(await storage("vm:activeProfileId"), "default");
    const stored = await storedJson("vm:profiles");
    assert.deepEqual(stored.map((p) => p.name), ["Default", "Performance", "PvP", "Survival Pack (Copy)"]);
  });

  test("a built-in profile other than Default can be deleted, and the list survives a new visit", async () => {
    await click(labelled("More actions for PvP"));
    await click(By.xpath('//*[@role="menuitem"][normalize-space()="Delete"]'));
    await gone(card("PvP"));
    await visit("Home");
    await visit("Profiles");
    await shown(card("Survival Pack (Copy)"));
    assert.deepEqual((await cardNames()).sort(), ["Default", "Performance", "Survival Pack (Copy)"]);
    await shown(inCard("Default", "//button[normalize-space()='Active']"));
  });
});

describe("Browse", () => {
  test("the marketplace and the Modrinth start search share one grid", async () => {
    await visit("Browse");
    await shown(card("Better Sky"));
    await shown(card("Sodium"));
    assert.deepEqual(await cardNames(), ["Better Sky", "Cosy Keys", "Sodium", "Fabric API"]);
    const searches = requestsTo("GET", "/v2/search").map((r) => new URL(r.url, fake.base).searchParams);
    assert.ok(searches.length >= 1);
    for (const params of searches) {
      assert.equal(params.get("query"), "sodium");
      assert.equal(params.get("facets"), '[["project_type:mod"]]');
      assert.equal(params.get("limit"), "20");
    }
    assert.ok((await textOf(card("Better Sky"))).includes("15.2k"));
    const sodium = await textOf(card("Sodium"));
    for (const part of ["by jellysquid3", "60170.8k", "FABRIC", "MODRINTH"]) assert.ok(sodium.includes(part), `${part} in ${sodium}`);
    assert.ok((await textOf(card("Cosy Keys"))).includes("CFG"));
    await until(() => pictureLoaded(`${fake.base}/pictures/m-42.png`), "the marketplace picture did not load");
    await scrollTo(labelled("Source"));
    await snap("browse");
  });

  test("a search for iris shows its result, and the picker preselects the primary file", async () => {
    await typeInto(labelled("Search mods"), "iris");
    await shown(card("Iris Shaders"));
    await gone(card("Sodium"));
    assert.deepEqual(await cardNames(), ["Iris Shaders"]);
    assert.equal(await storedJson("browse:search"), "iris");
    const last = requestsTo("GET", "/v2/search").at(-1);
    assert.equal(new URL(last.url, fake.base).searchParams.get("query"), "iris");
    assert.match(last.headers["user-agent"], /^Velmorinth\/1\.0 \(/);
    await until(() => pictureLoaded(`${fake.base}/data/YL57xq9U/icon.png`), "the Modrinth icon did not load");

    await click(labelled("Choose a version of Iris Shaders"));
    await shown(labelled("Versions of Iris Shaders"));
    const install = await shown(button(`Install ${IRIS_FILE}`));
    // Headings are drawn in capitals by the stylesheet: compare without case.
    const text = (await textOf(labelled("Versions of Iris Shaders"))).toLowerCase();
    for (const part of ["by coderbot · modrinth", "iris 1.8.1 · 1.21.4 · fabric, quilt", "2400 kb", "primary", "iris-1.8.1-sources.jar"]) {
      assert.ok(text.includes(part), `${part} in the picker:\n${text}`);
    }
    const versionsAsked = requestsTo("GET", "/v2/project/YL57xq9U/version");
    assert.equal(versionsAsked.length, 1);
    assert.equal(new URL(versionsAsked[0].url, fake.base).search, "");
    assert.equal(await install.isEnabled(), true);
    await snap("browse-picker");
  });

  test("installing the file puts it into the game and remembers its picture", async () => {
    await click(button(`Install ${IRIS_FILE}`));
    await gone(labelled("Versions of Iris Shaders"));
    assert.equal(fs.readFileSync(path.join(gameMods(), IRIS_FILE), "utf8"), "PK iris 1.8.1");
    assert.equal(fs.readFileSync(path.join(storeMods(), IRIS_FILE), "utf8"), "PK iris 1.8.1");
    assert.deepEqual((await storedJson("mod_meta"))[IRIS_FILE], {
      name: "Iris Shaders",
      thumbnailUrl: `${fake.base}/data/YL57xq9U/icon.png`,
    });
    assert.equal((await driver.findElements(By.css('main [role="alert"]'))).length, 0);
  });

  test("a marketplace mod downloads with one click", async () => {
    const search = await shown(labelled("Search mods"));
    await search.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    await shown(card("Better Sky"));
    await click(labelled("Download Better Sky"));
    await until(() => fs.existsSync(path.join(gameMods(), SKY_FILE)), "the marketplace mod did not reach the game");
    assert.equal(fs.readFileSync(path.join(gameMods(), SKY_FILE), "utf8"), "PK better sky");
    const asked = requestsTo("POST", "/api/mods/download");
    assert.equal(asked.length, 1);
    assert.equal(asked[0].body, '{"mod_id":"m-42"}');
    assert.equal(asked[0].headers["content-type"], "application/json");
    await until(async () => (await storedJson("mod_meta"))?.[SKY_FILE] !== undefined, "no picture was remembered");
    assert.deepEqual((await storedJson("mod_meta"))[SKY_FILE], { name: "Better Sky", thumbnailUrl: `${fake.base}/pictures/m-42.png` });
    await until(async () => (await driver.findElement(labelled("Download Better Sky")).isEnabled()), "the download did not end");
    assert.equal((await driver.findElements(By.css('main [role="alert"]'))).length, 0);
  });

  test("My Mods shows both downloads with their pictures", async () => {
    await visit("My Mods");
    await until(() => pictureLoaded(`${fake.base}/data/YL57xq9U/icon.png`), "the Iris picture is not shown in My Mods");
    await until(() => pictureLoaded(`${fake.base}/pictures/m-42.png`), "the Better Sky picture is not shown in My Mods");
    const titles = await driver.findElements(By.css("main article h3"));
    const files = await Promise.all(titles.map((t) => t.getAttribute("title")));
    assert.deepEqual(files.sort(), [...GAME_MODS, IRIS_FILE, SKY_FILE].sort());
    await scrollTo(By.css("main h1"));
    await snap("my-mods-pictures");
  });
});

describe("Publish", () => {
  const jarPath = () => path.join(app.home, "Projects", "night-vision", "build", "night-vision-1.0.jar");

  test("the form needs every field and a chosen file", async () => {
    await visit("Publish");
    const submit = await shown(button("Submit for review"));
    assert.equal(await submit.isEnabled(), false);
    await typeInto(By.id("publish-name"), "Night Vision Toggle");
    await typeInto(By.id("publish-description"), "Adds a key that toggles night vision.");
    await typeInto(By.id("publish-author"), "Mira");
    await click(button("Config Pack"));
    assert.equal(await driver.findElement(button("Config Pack")).getAttribute("aria-pressed"), "true");
    assert.equal(await submit.isEnabled(), false);

    fs.mkdirSync(path.dirname(jarPath()), { recursive: true });
    fs.writeFileSync(jarPath(), "PK night vision");
    setDialogAnswer(app, jarPath());
    await click(labelled("Mod file"));
    await shown(button(jarPath()));
    const asked = readLines(app.dialogLog).map((l) => JSON.parse(l)).filter((l) => l.op === "dialog.open").at(-1);
    assert.deepEqual(asked.args, { multiple: false, directory: false, filters: [{ name: "JAR", extensions: ["jar"] }] });

    // Cancelling a second time keeps the chosen file.
    setDialogAnswer(app, null);
    await nextPressOnTheSpot();
    await click(labelled("Mod file"));
    await until(async () => readLines(app.dialogLog).length >= 2, "the dialog was not opened again");
    await shown(button(jarPath()));
    assert.equal(await submit.isEnabled(), true);
    await scrollTo(byText("Publish a mod", "h1"));
    await snap("publish");
  });

  test("submitting sends the four keys and shows the confirmation", async () => {
    await click(button("Submit for review"));
    await shown(byText("Your mod has been submitted for review!"));
    const sent = requestsTo("POST", "/api/mods/publish");
    assert.equal(sent.length, 1);
    assert.equal(
      sent[0].body,
      JSON.stringify({ author: "Mira", description: "Adds a key that toggles night vision.", mod_type: "config", name: "Night Vision Toggle" }),
    );
    assert.equal(sent[0].headers["content-type"], "application/json");
    assert.equal((await driver.findElements(button("Submit for review"))).length, 0);
    await snap("publish-submitted");
  });
});

describe("Settings", () => {
  const perfAsked = () =>
    fake.requests
      .map((r) => new URL(r.url, fake.base))
      .filter((u) => /^\/v2\/project\/[a-z]+\/version$/.test(u.pathname) && u.searchParams.has("loaders"))
      .map((u) => ({ slug: u.pathname.split("/")[3], gameVersions: u.searchParams.get("game_versions"), loaders: u.searchParams.get("loaders") }));

  async function headerCount() {
    return textOf(By.xpath('//section[@aria-label="Performance Optimization"]//span[contains(., " installed")]'));
  }

  test("a fresh visit lists the six mods, the defaults and the game directory", async () => {
    await visit("Settings");
    await shown(labelled("Install EntityCulling"));
    assert.equal(await headerCount(), "0/6 installed");
    assert.equal(await driver.findElement(By.id("perf-game-version")).getAttribute("value"), "1.21.4");
    assert.equal(await driver.findElement(button("Balanced")).getAttribute("aria-pressed"), "true");
    assert.ok(await driver.findElement(byText("Good FPS with stable memory")));
    assert.match(await driver.findElement(labelled("JVM arguments")).getAttribute("value"), /^-Xmx2G -XX:\+UseG1GC /);
    assert.equal(await driver.findElement(By.css('[role="switch"]')).getAttribute("aria-checked"), "false");
    const dir = path.join(app.home, ".minecraft");
    await shown(By.xpath(`//section[@aria-label="Minecraft directory"]//div[normalize-space()="${dir}"]`));
  });

  test("one mod installs from its tile for the stored game version", async () => {
    await click(labelled("Install Sodium"));
    await shown(By.xpath('//div[@aria-label="Sodium"]//*[normalize-space()="INSTALLED"]'));
    assert.equal(await headerCount(), "1/6 installed");
    assert.deepEqual(perfAsked(), [{ slug: "sodium", gameVersions: '["1.21.4"]', loaders: '["fabric"]' }]);
    assert.equal(fs.readFileSync(path.join(gameMods(), "sodium-fabric-1.0.0.jar"), "utf8"), "PK sodium");
    assert.equal((await driver.findElements(labelled("Install Sodium"))).length, 0);
  });

  test("Install All tries the rest in order and reports the failure by display name", async () => {
    await new Select(await shown(By.id("perf-game-version"))).selectByValue("1.21.1");
    assert.equal(await storedJson("settings:perfGameVersion"), "1.21.1");
    await click(button("Install All"));
    const alert = await shown(By.xpath('//section[@aria-label="Performance Optimization"]//*[@role="alert"]'));
    assert.equal(await alert.findElement(By.css("span")).getAttribute("textContent"), "Failed to install: Starlight");
    await until(async () => (await headerCount()) === "5/6 installed", "the list was not reloaded");

    assert.deepEqual(
      perfAsked().slice(1),
      PERF.slice(1).map((slug) => ({ slug, gameVersions: '["1.21.1"]', loaders: '["fabric"]' })),
    );
    for (const slug of PERF) {
      assert.equal(fs.existsSync(path.join(gameMods(), `${slug}-fabric-1.0.0.jar`)), slug !== MISSING_PERF, slug);
    }
    // Starlight is still missing: its tile keeps its button, and Install All stays offered.
    assert.equal(await (await shown(labelled("Install Starlight"))).isEnabled(), true);
    assert.equal(await (await shown(button("Install All"))).isEnabled(), true);
    await snap("settings");

    await click(button("Dismiss"));
    await gone(By.xpath('//section[@aria-label="Performance Optimization"]//*[@role="alert"]'));
  });

  test("the lower cards: presets, the Fabric installer page and the switch", async () => {
    await click(button("Max FPS"));
    assert.equal(await storedJson("settings:selectedPreset"), 1);
    assert.match(await storedJson("settings:jvmArgs"), / -XX:-UseBiasedLocking -XX:\+UseFastAccessorMethods$/);
    assert.ok(await shown(byText("Maximum framerate, uses more RAM")));

    await click(button("Download Fabric installer"));
    await until(() => readLines(app.openLog).length === 1, "the installer page was not opened");
    assert.match(readLines(app.openLog)[0], /^https:\/\/[^/]+\/use\/installer\/$/);

    await click(By.css('[role="switch"]'));
    assert.equal(await storedJson("settings:autoLaunch"), true);
    await scrollTo(labelled("JVM Arguments"));
    await snap("settings-jvm");
    await driver.executeScript('document.querySelector("main").scrollTop = document.querySelector("main").scrollHeight');
    await snap("settings-lower");
  });
});
