// The page driven with the keyboard only, in the real app: the first-run overlay, the command
// palette, the Create-profile dialog and the version picker hold the focus and give it back; the
// profile card's menu and the Mod Creator's context menu keep Tab among their entries and give
// the focus back on Escape; focus lands on the view after a jump and stays on Launch; My Mods
// keeps the focus on a switch, the Mod Creator opens a file from its tab strip; and the smallest
// window (900×600) still shows every dialog's close and submit buttons. One app for the file;
// the steps build on each other in order.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";

import { animationsSettled, makeHome, screenshot, startApp, startFake, waitUntil, webdriver } from "./harness.mjs";

const { By, Key } = webdriver;
const WAIT = 20000;

let app;
let fake;
let driver;

function fakeRoutes() {
  const hit = {
    project_id: "YL57xq9U", project_type: "mod", slug: "iris", author: "coderbot", title: "Iris Shaders",
    description: "A modern shader pack loader", categories: ["fabric"], downloads: 48213901, icon_url: null,
  };
  const file = (filename, primary) => ({ url: `${fake.base}/data/${filename}`, filename, primary, size: 204800, hashes: {} });
  return {
    "GET /v2/search": { hits: [hit], offset: 0, limit: 20, total_hits: 1 },
    "GET /v2/project/YL57xq9U/version": () => ({
      body: [
        { id: "v2", project_id: "YL57xq9U", name: "Iris 1.8.1", version_number: "1.8.1", game_versions: ["1.21.4"],
          loaders: ["fabric"], files: [file("iris-1.8.1-sources.jar", false), file("iris-1.8.1.jar", true)] },
      ],
    }),
    "GET /api/mods": { mods: [] },
  };
}

// ---- keyboard helpers

async function press(...keys) {
  await driver.actions().sendKeys(...keys).perform();
}

/** Evaluates `js` with `el` bound to the focused element. */
async function focused(js) {
  return driver.executeScript(`const el = document.activeElement; return ${js};`);
}

/** Presses Tab until the focused element satisfies `js`. */
async function tabUntil(js, what, max = 80) {
  for (let i = 0; i < max; i++) {
    if (await focused(js)) return;
    await press(Key.TAB);
  }
  assert.fail(`Tab never reached ${what}`);
}

async function until(condition, message) {
  return waitUntil(driver, condition, message, WAIT);
}

async function openPalette() {
  await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  await until(() => focused("el.placeholder === 'Search commands...'"), "the palette did not take the focus");
}

/** Goes to a page through the command palette; the focus lands on the view. */
async function goTo(words, landmark) {
  await openPalette();
  await press(words, Key.ENTER);
  await until(async () => (await driver.findElements(landmark)).length > 0, `${words} did not open`);
  assert.equal(await focused("el.tagName"), "MAIN", `the focus did not land on the view after the jump to ${words}`);
}

async function shiftTab() {
  await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
}

/** The text of the focused menu entry, or null when the focus is on no menu entry. */
const focusedItem = () => focused("el.getAttribute('role') === 'menuitem' ? el.textContent.trim() : null");

/**
 * Walks the open menu: the focus starts on `items[0]`, the arrows wrap, Home and End reach the
 * ends, Tab and Shift+Tab stay among the entries; it ends on the first entry.
 */
async function menuWalk(items) {
  assert.equal(await focusedItem(), items[0], "the menu did not take the focus on its first entry");
  const last = items[items.length - 1];
  const steps = [
    [() => press(Key.ARROW_DOWN), items[1]],
    [() => press(Key.END), last],
    [() => press(Key.ARROW_DOWN), items[0]],
    [() => press(Key.ARROW_UP), last],
    [() => press(Key.HOME), items[0]],
    [shiftTab, last],
    [() => press(Key.TAB), items[0]],
  ];
  for (const [i, [step, item]] of steps.entries()) {
    await step();
    assert.equal(await focusedItem(), item, `step ${i + 1}: ${await focused("el.outerHTML.slice(0, 120)")}`);
  }
}

/** The ring is drawn on the focused element: a solid outline of some width. */
async function ringShown() {
  return focused("getComputedStyle(el).outlineStyle === 'solid' && parseFloat(getComputedStyle(el).outlineWidth) >= 2");
}

const menuBy = By.css('[role="menu"]');

async function escapeClosesMenu() {
  await press(Key.ESCAPE);
  await until(async () => (await driver.findElements(menuBy)).length === 0, "Escape did not close the menu");
}

/**
 * Tabs once round the open dialog: every stop is inside it, and after as many presses as it has
 * stops the focus is back where it started. Shift+Tab wraps the other way.
 */
async function tabRound(dialog) {
  const stops = await driver.executeScript(
    `return [...arguments[0].querySelectorAll('a[href],button:not([disabled]),input:not([disabled]),select,textarea,[tabindex]:not([tabindex="-1"])')].length`,
    dialog,
  );
  assert.ok(stops > 1, `the dialog has ${stops} stops`);
  const start = await driver.switchTo().activeElement();
  for (let i = 0; i < stops; i++) {
    await press(Key.TAB);
    assert.equal(await driver.executeScript("return arguments[0].contains(document.activeElement)", dialog), true, `Tab ${i + 1} left the dialog`);
  }
  assert.equal(await (await driver.switchTo().activeElement()).getId(), await start.getId(), "Tab did not come round");
  await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
  assert.equal(await driver.executeScript("return arguments[0].contains(document.activeElement)", dialog), true, "Shift+Tab left the dialog");
  await press(Key.TAB);
  assert.equal(await (await driver.switchTo().activeElement()).getId(), await start.getId(), "Shift+Tab did not go back");
}

/** The rest of the page is inert under a dialog: not even a script can move the focus there. */
async function backdropInert() {
  return driver.executeScript(`const before = document.activeElement;
    document.querySelector('nav[aria-label="Main"] button').focus();
    return document.activeElement === before;`);
}

async function setWindow(width, height) {
  await driver.manage().window().setRect({ width, height });
  await until(
    async () => (await driver.executeScript("return [innerWidth, innerHeight]")).join("x") === `${width}x${height}`,
    `the window did not become ${width}×${height}`,
  );
  await frames();
}

/** Waits two frames, so that the page is laid out and painted as it is now. */
async function frames() {
  await driver.executeAsyncScript("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))");
}

async function snap(name) {
  await animationsSettled(driver);
  await frames();
  await screenshot(driver, name);
}

/** Boxes of the named parts with the viewport size. */
async function boxes(dialog, parts) {
  return driver.executeScript(
    `const [d, parts] = arguments;
     const out = { w: innerWidth, h: innerHeight };
     for (const [key, text] of Object.entries(parts)) {
       const el = [...d.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === text || b.textContent.trim() === text);
       out[key] = el ? el.getBoundingClientRect().toJSON() : null;
     }
     return out;`,
    dialog,
    parts,
  );
}

function assertInside(view, box, what) {
  assert.ok(box, `${what} is missing`);
  assert.ok(box.left >= 0 && box.top >= 0 && box.right <= view.w && box.bottom <= view.h, `${what} runs off the window: ${JSON.stringify(box)}`);
}

const dialogBy = By.css('[role="dialog"]');

// Escape closes the open dialog (`what` names it in the failure).
async function escapeCloses(what) {
  await press(Key.ESCAPE);
  await until(async () => (await driver.findElements(dialogBy)).length === 0, `Escape did not close the ${what}`);
}

// ---- the app

before(async () => {
  fake = await startFake(fakeRoutes());
  app = await startApp({
    name: "keyboard",
    screen: "1920x1080",
    home: makeHome({ mods: ["alpha-1.0.jar", "beta-2.0.jar"] }),
    settings: { modrinth_api_root: `${fake.base}/v2`, marketplace_root: `${fake.base}/api` },
  });
  driver = app.driver;
});

after(async () => {
  await app?.stop();
  await fake?.close();
});

describe("keyboard only", () => {
  test("the first-run overlay takes the focus, keeps it and steps with Enter; Escape does not skip it", async () => {
    await setWindow(900, 600);
    const overlay = await until(() => driver.findElement(By.css('[role="dialog"][aria-label="Welcome"]')), "no overlay");
    await until(() => driver.executeScript("return arguments[0].contains(document.activeElement)", overlay), "the overlay has no focus");
    assert.equal(await backdropInert(), true);
    await press(Key.TAB, Key.TAB, Key.ESCAPE);
    assert.equal(await focused("el.textContent.trim()"), "Next");
    // The card fits the smallest window, or its backdrop scrolls to it.
    const fits = await driver.executeScript(
      `const card = arguments[0].getBoundingClientRect(); const box = arguments[0].parentElement;
       return card.bottom <= innerHeight || box.scrollHeight > box.clientHeight;`,
      overlay,
    );
    assert.equal(fits, true);
    await snap("keyboard-onboarding-900x600");
    for (let step = 0; step < 4; step++) await press(Key.ENTER);
    assert.equal(await focused("el.textContent.trim()"), "Get started");
    await press(Key.ENTER);
    await until(async () => (await driver.findElements(By.css('[aria-label="Welcome"]'))).length === 0, "the overlay stayed");
    assert.equal(await driver.executeScript("return document.querySelector('[inert]')"), null);
    assert.equal(await focused("el.tagName"), "MAIN", "the focus fell back to the document");
    assert.equal(await ringShown(), true);
    await snap("keyboard-after-onboarding-900x600");
    // The ring on the navigation rail at the smallest size; the rail shows its labels meanwhile.
    await tabUntil("el.getAttribute('title') === 'My Mods'", "the rail");
    await until(
      () =>
        driver.executeScript(
          "const nav = document.querySelector('nav[aria-label=\"Main\"]'); return nav.getBoundingClientRect().width === 220 && nav.innerText.includes('Profiles')",
        ),
      "the rail did not widen for the keyboard",
    );
    await snap("keyboard-focus-rail-900x600");
  });

  test("command palette: Tab stays inside, the window's buttons are inert, Escape gives the focus back", async () => {
    for (const [width, height] of [[900, 600], [1920, 1080]]) {
      await setWindow(width, height);
      await tabUntil("el.getAttribute('title') === 'My Mods'", "the rail");
      await openPalette();
      const palette = await driver.findElement(By.css('[role="dialog"][aria-label="Command palette"]'));
      assert.equal(await backdropInert(), true);
      await tabRound(palette);
      // The title bar's buttons sit behind the backdrop: not reachable, so Enter cannot close the app.
      const titleInert = await driver.executeScript("return document.querySelector('[data-testid=\"title-bar\"]').closest('[inert]') !== null");
      assert.equal(titleInert, true);
      await press(Key.TAB);
      assert.equal(await focused("el.getAttribute('aria-label')"), "Close");
      assert.equal(await ringShown(), true);
      await snap(`keyboard-palette-${width}x${height}`);
      await escapeCloses("palette");
      assert.equal(await focused("el.getAttribute('title')"), "My Mods", "the focus did not return to the rail");
    }
  });

  test("Quick Actions keep their icons at 900 and 1024 px", async () => {
    for (const width of [900, 1024]) {
      await setWindow(width, 700);
      const sizes = await driver.executeScript(
        `return [...document.querySelectorAll('section[aria-label="Quick Actions"] button svg')].map((s) => s.getBoundingClientRect().width);`,
      );
      assert.deepEqual(sizes, [16, 16], `icons at ${width} px`);
      const clipped = await driver.executeScript(
        `return [...document.querySelectorAll('section[aria-label="Quick Actions"] button')].some((b) => b.scrollWidth > b.clientWidth);`,
      );
      assert.equal(clipped, false, `a label is cut at ${width} px`);
      await snap(`keyboard-dashboard-${width}`);
    }
  });

  test("Create profile: opened with Enter, Tab stays inside, Escape closes and the focus returns", async () => {
    await setWindow(1280, 800);
    await goTo("profiles", By.xpath('//button[normalize-space()="New profile"]'));
    await tabUntil("el.textContent.trim() === 'New profile'", "New profile");
    await press(Key.ENTER);
    const dialog = await until(() => driver.findElement(dialogBy), "no dialog");
    assert.equal(await focused("el.getAttribute('aria-label')"), "Name");
    assert.equal(await backdropInert(), true);
    await tabRound(dialog);
    await snap("keyboard-profile-dialog-1280");
    await escapeCloses("dialog");
    assert.equal(await focused("el.textContent.trim()"), "New profile");
  });

  test("Create profile at 900×600 with the error shown keeps its close and submit buttons inside the window", async () => {
    await setWindow(900, 600);
    await press(Key.ENTER);
    const dialog = await until(() => driver.findElement(dialogBy), "no dialog");
    await tabUntil("el.textContent.trim() === 'Create profile'", "Create profile");
    await press(Key.ENTER);
    await until(() => dialog.findElement(By.xpath('.//*[normalize-space()="Name is required"]')), "no error");
    const view = await boxes(dialog, { close: "Close", submit: "Create profile" });
    assert.deepEqual([view.w, view.h], [900, 600]);
    assertInside(view, view.close, "the close button");
    assertInside(view, view.submit, "Create profile");
    await snap("keyboard-profile-dialog-900x600");

    await setWindow(1920, 1080);
    await snap("keyboard-profile-dialog-1920x1080");
    await escapeCloses("dialog");
  });

  test("a profile card's ⋮ menu: Enter opens it on its first entry, Tab stays inside, Escape returns to ⋮", async () => {
    for (const [width, height] of [[1920, 1080], [900, 600]]) {
      await setWindow(width, height);
      await tabUntil("el.getAttribute('aria-label') === 'More actions for PvP'", "PvP's ⋮");
      await press(Key.ENTER);
      await until(async () => (await driver.findElements(menuBy)).length > 0, "no menu");
      await menuWalk(["Duplicate", "Delete"]);
      assert.equal(await ringShown(), true);
      const inView = await driver.executeScript(
        "const r = document.activeElement.getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth",
      );
      assert.equal(inView, true, "the focused entry is off the window");
      await snap(`keyboard-profile-menu-${width}x${height}`);
      await escapeClosesMenu();
      assert.equal(await focused("el.getAttribute('aria-label')"), "More actions for PvP");
    }
    // ArrowDown opens it too, and the Create-profile dialog never shows over an open menu.
    await press(Key.ARROW_DOWN);
    await until(async () => (await driver.findElements(menuBy)).length > 0, "ArrowDown did not open the menu");
    await openPalette();
    assert.equal((await driver.findElements(menuBy)).length, 0, "the menu stayed open under the palette");
    await escapeCloses("palette");
    assert.equal(await focused("el.getAttribute('aria-label')"), "More actions for PvP");
  });

  test("version picker: opened from a card with Enter, Tab stays inside, Escape closes and the focus returns", async () => {
    await goTo("browse", By.css('button[aria-label="Choose a version of Iris Shaders"]'));
    await tabUntil("el.getAttribute('aria-label') === 'Choose a version of Iris Shaders'", "the card's button");
    await press(Key.ENTER);
    const dialog = await until(() => driver.findElement(dialogBy), "no picker");
    await until(() => dialog.findElement(By.xpath('.//button[normalize-space()="Install iris-1.8.1.jar"]')), "no versions");
    assert.equal(await driver.executeScript("return arguments[0].contains(document.activeElement)", dialog), true);
    assert.equal(await backdropInert(), true);
    await tabRound(dialog);
    await snap("keyboard-picker-1920x1080");

    await setWindow(900, 600);
    const view = await boxes(dialog, { close: "Close", submit: "Install iris-1.8.1.jar" });
    assertInside(view, view.close, "the close button");
    assertInside(view, view.submit, "the install button");
    await snap("keyboard-picker-900x600");

    await escapeCloses("picker");
    assert.equal(await focused("el.getAttribute('aria-label')"), "Choose a version of Iris Shaders");
  });

  test("My Mods: Enter on a switch keeps the focus on that card's switch", async () => {
    await setWindow(1280, 800);
    await goTo("my mods", By.css('button[aria-label="Disable alpha 1.0"]'));
    await tabUntil("el.getAttribute('aria-label') === 'Disable alpha 1.0'", "alpha's switch");
    await press(Key.ENTER);
    await until(() => focused("el.getAttribute('aria-label') === 'Enable alpha 1.0'"), "the focus left the switch");
    await snap("keyboard-mymods-focus");
    await press(Key.ENTER);
    await until(() => focused("el.getAttribute('aria-label') === 'Disable alpha 1.0'"), "the focus left the switch");
  });

  test("Mod Creator: fabric.mod.json opens from the tab strip with keys, and Esc then Tab leaves the editor", async () => {
    await goTo("mod creator", By.css("[data-mod-creator] .cm-content"));
    await tabUntil("el.getAttribute('role') === 'tab'", "the tab strip");
    assert.equal(await focused("el.textContent"), "MyMod.java");
    await press(Key.ARROW_RIGHT);
    assert.equal(await focused("el.textContent"), "fabric.mod.json");
    await press(Key.ENTER);
    await until(
      () => driver.executeScript("return document.querySelector('.cm-content').textContent.startsWith('{')"),
      "fabric.mod.json did not open",
    );
    await snap("keyboard-modcreator-tabs");

    await tabUntil("el.classList.contains('cm-content')", "the editor");
    const hint = By.css('[data-testid="status-hint"]');
    await snap("keyboard-modcreator-editor");
    assert.equal(await driver.executeScript("return arguments[0].innerText", await driver.findElement(hint)), "Esc then Tab leaves the editor");
    await press(Key.TAB);
    assert.equal(await focused("el.classList.contains('cm-content')"), true, "Tab indents inside the editor");
    await press(Key.ESCAPE, Key.TAB);
    assert.equal(await focused("el.closest('.cm-editor') === null"), true, "Esc then Tab did not leave the editor");
    assert.equal((await driver.findElements(hint)).length, 0);
  });

  test("Mod Creator's context menu: Shift+F10 on a row, arrows and Tab inside, Enter runs, Escape returns to the row", async () => {
    const row = (name) => `el.getAttribute('role') === 'treeitem' && el.textContent === '${name}'`;
    // WebDriver has no key for the menu: the X server types Shift+F10, which GTK turns into the menu.
    const menuKey = () => execFileSync("xdotool", ["key", "--clearmodifiers", "shift+F10"], { env: { ...process.env, DISPLAY: app.display } });
    for (const [width, height] of [[1280, 800], [900, 600]]) {
      await setWindow(width, height);
      await tabUntil("el.getAttribute('role') === 'treeitem'", "the tree");
      assert.equal(await focused(row("fabric.mod.json")), true);
      await menuKey();
      await until(async () => (await driver.findElements(menuBy)).length > 0, "Shift+F10 opened no menu");
      await menuWalk(["Rename", "Delete"]);
      assert.equal(await ringShown(), true);
      await snap(`keyboard-context-menu-${width}x${height}`);
      await escapeClosesMenu();
      assert.equal(await focused(row("fabric.mod.json")), true, "the focus did not return to the row");
    }
    // On a folder the menu makes a file inside it.
    await press(Key.ARROW_LEFT);
    assert.equal(await focused(row("resources")), true);
    await menuKey();
    await until(async () => (await driver.findElements(menuBy)).length > 0, "Shift+F10 opened no menu");
    await menuWalk(["New File", "New Folder", "Rename", "Delete"]);
    await press(Key.ENTER);
    await until(() => focused("el.getAttribute('aria-label') === 'Name'"), "the new file's name field did not take the focus");
    // The field opens with its whole text selected: typing replaces it.
    await press("Extra.json", Key.ENTER);
    await until(() => focused(row("Extra.json")), "the focus did not return to the renamed row");
    const inside = await driver.executeScript(
      "const rows = [...document.querySelectorAll('[role=\"treeitem\"]')]; const i = rows.findIndex((r) => r.textContent === 'Extra.json'); return rows[i].getAttribute('aria-level')",
    );
    assert.equal(inside, "4", "the new file is not inside resources");
    await snap("keyboard-context-menu-new-file");
  });

  test("Launch keeps the focus on its button", async () => {
    // Out of the Mod Creator first: Tab indents inside its editor.
    await goTo("dashboard", By.css('section[aria-label="Quick Actions"]'));
    await tabUntil("el.textContent.trim() === 'Launch'", "Launch");
    // Notes the "Launching" state, however short, so that the wait below is for its end.
    await driver.executeScript(`window.sawLaunching = false;
      const button = document.activeElement;
      new MutationObserver(() => { if (button.textContent.includes('Launching')) window.sawLaunching = true; })
        .observe(button, { childList: true, subtree: true, characterData: true });`);
    await press(Key.ENTER);
    await until(() => driver.executeScript("return window.sawLaunching && document.activeElement.textContent.trim() === 'Launch'"), "the launch did not end on its button");
    assert.equal(await ringShown(), true);
    await snap("keyboard-after-launch-900x600");
  });
});
