// The Mod Creator in the real app: the starter project, editing with live diagnostics, tabs,
// Build, the file operations of the tree, our own context menu, and the view's layout.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { makeHome, removeHome, screenshot, startApp, webdriver } from "./harness.mjs";

const { By, Key, until } = webdriver;

let app;
let driver;
let home; // kept across the restart of the app
let gameFilesBefore;

const WAIT = 10000;

function listFiles(dir) {
  return fs
    .readdirSync(dir, { recursive: true, withFileTypes: true })
    .map((d) => path.relative(dir, path.join(d.parentPath ?? d.path, d.name)))
    .sort();
}

// Element helpers: everything is found the way a player sees it (roles, labels, titles, text).
const explorer = () => driver.findElement(By.css('nav[aria-label="Explorer"]'));
const problems = () => driver.findElement(By.css('aside[aria-label="Problems"]'));
const statusBar = () => driver.findElement(By.css('footer[aria-label="Status bar"]'));
const diagnosticsButton = () => driver.findElement(By.xpath("//*[@data-mod-creator]//button[.//*[contains(@class,'lucide-bug')]]"));
const buildButton = () => driver.findElement(By.xpath("//*[@data-mod-creator]//button[normalize-space()='Build' or normalize-space()='Building…']"));
const treeRow = (name) => driver.findElement(By.xpath(`//*[@role='treeitem'][normalize-space()=${xpathText(name)}]`));
const tab = (name) => driver.findElement(By.xpath(`//*[@role='tab'][normalize-space()=${xpathText(name)}]`));
const saveButton = () => driver.findElement(By.xpath("//*[@data-mod-creator]//button[normalize-space()='Save' or normalize-space()='Saved']"));
const menuItem = (label) => driver.findElement(By.xpath(`//*[@role='menu']//*[@role='menuitem'][normalize-space()=${xpathText(label)}]`));

function xpathText(s) {
  return `"${s}"`;
}

function textOf(el) {
  return driver.executeScript("return arguments[0].innerText.replace(/\\s+/g, ' ').trim()", el);
}

// Rows of the tree as "name@indent" (indent = left padding in px), in screen order.
function treeRows() {
  return driver.executeScript(`
    return [...document.querySelectorAll('[role="treeitem"]')].map((r) =>
      r.textContent.trim() + "@" + parseInt(r.style.paddingLeft, 10));`);
}

function tabNames() {
  return driver.executeScript(`return [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent.trim());`);
}

function selectedTab() {
  return driver.executeScript(`return document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.trim() ?? null;`);
}

// The problems panel's rows: message and, when shown, the "Ln …, Col …" line.
function problemRows() {
  return driver.executeScript(`
    return [...document.querySelectorAll('aside[aria-label="Problems"] li')].map((li) =>
      [...li.querySelectorAll('p')].map((p) => p.textContent.trim()).join(' | '));`);
}

// The editor's text as shown, one entry per line.
function editorText() {
  return driver.executeScript(`return [...document.querySelectorAll('.cm-content .cm-line')].map((l) => l.textContent).join('\\n');`);
}

function stored(key) {
  return driver.executeScript("return localStorage.getItem(arguments[0])", key);
}

async function waitFor(check, message) {
  let last;
  try {
    await driver.wait(async () => {
      last = await check();
      return last === true;
    }, WAIT);
  } catch {
    assert.fail(`${message} (last: ${JSON.stringify(last)})`);
  }
}

async function waitEqual(read, expected, message) {
  let last;
  try {
    await driver.wait(async () => {
      last = await read();
      return JSON.stringify(last) === JSON.stringify(expected);
    }, WAIT);
  } catch {
    assert.deepEqual(last, expected, message);
  }
}

function waitForSaveLabel(label) {
  return waitFor(async () => (await textOf(saveButton())) === label, `the Save button did not read ${label}`);
}

// The tree as the earlier steps leave it: fabric.mod.json was deleted with its folder.
const SAVED_ROWS = ["src@8", "main@24", "java@40", "MyMod.java@56", "resources@40"];

async function clickEditorLine(containing) {
  const line = await driver.executeScript(
    "return [...document.querySelectorAll('.cm-content .cm-line')].find((l) => l.textContent.includes(arguments[0])) ?? null",
    containing,
  );
  assert.ok(line, `no editor line with ${containing}`);
  await line.click();
}

async function typeKeys(...keys) {
  await driver.actions().sendKeys(...keys).perform();
}

async function openCreator() {
  await driver.findElement(By.css('nav[aria-label="Main"] button[title="Create"]')).click();
  const editor = await driver.wait(until.elementLocated(By.css("[data-mod-creator] .cm-content")), 20000, "the Mod Creator did not open");
  // Into the view with the pointer: the navigation rail widens over the content while hovered.
  await driver.actions().move({ origin: editor }).perform();
  await driver.wait(
    () => driver.executeScript(`const rail = document.querySelector('nav[aria-label="Main"]');
      return rail.getBoundingClientRect().width === parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--sidebar-width"));`),
    WAIT,
    "the navigation rail stayed wide",
  );
}

before(async () => {
  home = makeHome();
  app = await startApp({ name: "modcreator", home });
  driver = app.driver;
  await driver.manage().window().setRect({ width: 1280, height: 800 });
  // The first-run overlay: step through it like a new player.
  const overlay = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Welcome"]')), WAIT);
  for (let i = 0; i < 10 && (await driver.findElements(By.css('[role="dialog"][aria-label="Welcome"]'))).length > 0; i++) {
    await overlay.findElement(By.css("button")).click().catch(() => {});
  }
  await driver.wait(until.stalenessOf(overlay), WAIT, "the welcome overlay stayed");
  gameFilesBefore = listFiles(path.join(app.home, ".minecraft"));
  await openCreator();
});

after(async () => {
  await app?.stop();
  if (home) await removeHome(home);
});

describe("Mod Creator", () => {
  test("first visit shows the starter tree, its tabs and one problem", async () => {
    assert.deepEqual(await treeRows(), [
      "src@8",
      "main@24",
      "java@40",
      "MyMod.java@56",
      "resources@40",
      "fabric.mod.json@56",
    ]);
    const expanded = await driver.executeScript(
      `return [...document.querySelectorAll('[role="treeitem"][aria-expanded]')].map((r) => r.getAttribute('aria-expanded'));`,
    );
    assert.deepEqual(expanded, ["true", "true", "true", "true"]);
    assert.deepEqual(await tabNames(), ["MyMod.java", "fabric.mod.json"]);
    assert.equal(await selectedTab(), "MyMod.java");

    const text = await editorText();
    assert.ok(text.startsWith("package com.example;\n\nimport net.fabricmc.api.ModInitializer;"), text.slice(0, 80));
    assert.ok(text.includes("\t\tRegistry.register(\n\t\t\tRegistries.ITEM,"), "tab-indented starter text");

    await waitEqual(problemRows, ["Missing semicolon | Ln 22, Col 18"], "one problem");
    assert.equal(await textOf(diagnosticsButton()), "1 error");
    assert.equal(await textOf(statusBar()), "Java UTF-8 Spaces: 4 1");
    assert.equal(await textOf(problems().findElement(By.css('[data-testid="problems-summary"]'))), "1");
  });

  test("opening the JSON file shows no diagnostics", async () => {
    await tab("fabric.mod.json").click();
    await waitFor(async () => (await editorText()).startsWith('{\n\t"schemaVersion": 1,'), "fabric.mod.json in the editor");
    assert.equal(await textOf(diagnosticsButton()), "Clean");
    assert.equal(await textOf(statusBar()), "JSON UTF-8 Spaces: 4 No issues");
    assert.deepEqual(await problemRows(), []);
    assert.equal(await textOf(problems().findElement(By.css('[data-testid="problems-summary"]'))), "OK");
    await tab("MyMod.java").click();
    await waitEqual(problemRows, ["Missing semicolon | Ln 22, Col 18"], "back on MyMod.java");
  });

  test("typing in the editor changes the diagnostics", async () => {
    await clickEditorLine('LOGGER.info("Hello from " + MOD_ID);');
    await typeKeys(Key.END, Key.ENTER, "return x");
    await waitEqual(
      problemRows,
      ["Missing semicolon | Ln 21, Col 8", "Missing semicolon | Ln 23, Col 18"],
      "a second missing semicolon",
    );
    assert.equal(await textOf(diagnosticsButton()), "2 errors");
    // The editor has the focus: the bar tells how to leave it.
    assert.equal(await textOf(statusBar()), "Java UTF-8 Spaces: 4 Esc then Tab leaves the editor 2");
    assert.match(await editorText(), /MOD_ID\);\n[ \t]+return x\n\n\t\tRegistry\.register\(/);

    await typeKeys(";");
    await waitEqual(problemRows, ["Missing semicolon | Ln 23, Col 18"], "the typed semicolon clears the finding");
    assert.equal(await textOf(diagnosticsButton()), "1 error");

    // A line that ends with ";" is complete: the last error goes and the checker reports a clean file.
    await clickEditorLine("Registry.register(");
    await typeKeys(Key.END, ";");
    await waitEqual(problemRows, ["No issues detected"], "no error left");
    assert.equal(await textOf(diagnosticsButton()), "Clean");
    assert.equal(await textOf(statusBar()), "Java UTF-8 Spaces: 4 Esc then Tab leaves the editor No issues");
    await typeKeys(Key.BACK_SPACE);
    await waitEqual(problemRows, ["Missing semicolon | Ln 23, Col 18"], "the semicolon removed again");
  });

  test("switching tabs right after typing keeps each file's text", async () => {
    await clickEditorLine("@Override");
    await typeKeys(Key.END, " // java-edit");
    await tab("fabric.mod.json").click();
    await waitFor(async () => (await editorText()).startsWith('{\n\t"schemaVersion": 1,'), "fabric.mod.json after the switch");
    assert.ok(!(await editorText()).includes("java-edit"));

    await clickEditorLine('"environment": "*",');
    await typeKeys(Key.END, " json-edit");
    await tab("MyMod.java").click();
    // Each file comes back with its own edits and none of the other's.
    await waitFor(async () => {
      const text = await editorText();
      return text.includes("\t@Override // java-edit\n") && /\n[ \t]+return x;\n/.test(text) && text.includes("\t}\n}");
    }, "MyMod.java with its edits");
    assert.ok(!(await editorText()).includes("json-edit"));

    await tab("fabric.mod.json").click();
    await waitFor(async () => {
      const text = await editorText();
      return text.includes('"environment": "*", json-edit\n') && text.trimEnd().endsWith("}");
    }, "fabric.mod.json with its edit");
    assert.ok(!(await editorText()).includes("java-edit"));
    await tab("MyMod.java").click();
    await waitFor(async () => (await editorText()).startsWith("package com.example;"), "MyMod.java open");
  });

  test("Build reports the error and shows the hidden problems panel", async () => {
    await diagnosticsButton().click();
    await driver.wait(async () => (await driver.findElements(By.css('aside[aria-label="Problems"]'))).length === 0, WAIT, "the panel stayed");
    assert.equal(await stored("modcreator:showDiagnostics"), "false");

    await buildButton().click();
    const strip = await driver.wait(until.elementLocated(By.css('[data-mod-creator] [role="status"]')), WAIT, "no build result");
    assert.equal(await textOf(strip), "Build failed — 1 error");
    assert.equal(await textOf(buildButton()), "Build");
    assert.equal(await buildButton().isEnabled(), true);
    await problems(); // shown again by the build
    assert.equal(await stored("modcreator:showDiagnostics"), "true");
    await screenshot(driver, "modcreator-build");

    await strip.findElement(By.css('button[aria-label="Dismiss build result"]')).click();
    await driver.wait(async () => (await driver.findElements(By.css('[data-mod-creator] [role="status"]'))).length === 0, WAIT);
  });

  test("new file, rename, drag into a folder and delete", async (t) => {
    await explorer().findElement(By.css('button[title="New file"]')).click();
    const input = await driver.wait(until.elementLocated(By.css('[role="tree"] input[aria-label="Name"]')), WAIT);
    // Focused, whole name selected, the new file open and clean.
    const field = await driver.executeScript(
      "const a = document.activeElement; return [a.getAttribute('aria-label'), a.value, a.selectionStart, a.selectionEnd];",
    );
    assert.deepEqual(field, ["Name", "NewFile6.java", 0, "NewFile6.java".length]);
    assert.equal(await selectedTab(), "NewFile6.java");
    await waitFor(async () => (await editorText()).startsWith("package com.example;\n\npublic class NewFile6 {"), "the new file's text");
    assert.deepEqual(await problemRows(), []);
    assert.equal(await textOf(diagnosticsButton()), "Clean");

    await typeKeys("Blocks.java", Key.ENTER);
    await driver.wait(until.stalenessOf(input), WAIT);
    assert.deepEqual(await tabNames(), ["MyMod.java", "fabric.mod.json", "Blocks.java"]);
    assert.deepEqual((await treeRows()).slice(-1), ["Blocks.java@8"]);
    assert.ok((await editorText()).includes("public class NewFile6 {"), "renaming keeps the text");

    // Renaming to a .json name makes it a JSON file.
    await rightClick(treeRow("Blocks.java"));
    await driver.wait(until.elementLocated(By.css('[role="menu"]')), WAIT);
    await menuItem("Rename").click();
    await driver.wait(until.elementLocated(By.css('[role="tree"] input[aria-label="Name"]')), WAIT);
    await typeKeys("blocks.json", Key.ENTER);
    await waitEqual(tabNames, ["MyMod.java", "fabric.mod.json", "blocks.json"], "renamed tab");
    assert.equal(await textOf(statusBar()), "JSON UTF-8 Spaces: 4 No issues");

    // Drag it onto the resources folder.
    t.diagnostic(`drag and drop: ${await dragOnto(treeRow("blocks.json"), treeRow("resources"))}`);
    await waitEqual(
      treeRows,
      ["src@8", "main@24", "java@40", "MyMod.java@56", "resources@40", "blocks.json@56", "fabric.mod.json@56"],
      "moved under resources",
    );
    // A folder never moves into its own subtree.
    await dragOnto(treeRow("main"), treeRow("java"));
    assert.deepEqual((await treeRows()).slice(0, 3), ["src@8", "main@24", "java@40"]);

    // The x of a tab removes the file from the project; the first remaining file opens.
    const blocksTab = await tab("blocks.json");
    await driver.actions().move({ origin: blocksTab }).perform();
    await blocksTab.findElement(By.css('button[aria-label="Delete blocks.json"]')).click();
    await waitEqual(tabNames, ["MyMod.java", "fabric.mod.json"], "the file is gone from the tabs");
    assert.ok(!(await treeRows()).some((r) => r.startsWith("blocks.json")));
    assert.equal(await selectedTab(), "MyMod.java");

    // A folder made from the tree background, then deleted from its menu with all it holds.
    await rightClickTreeBackground();
    await menuItem("New Folder").click();
    await driver.wait(until.elementLocated(By.css('[role="tree"] input[aria-label="Name"]')), WAIT);
    await typeKeys("items", Key.ENTER);
    await waitFor(async () => (await treeRows()).includes("items@8"), "the new folder");
    await dragOnto(treeRow("fabric.mod.json"), treeRow("items"));
    await waitFor(async () => (await treeRows()).includes("fabric.mod.json@24"), "fabric.mod.json in items");
    await rightClick(treeRow("items"));
    await menuItem("Delete").click();
    await waitFor(async () => !(await treeRows()).some((r) => r.startsWith("items") || r.startsWith("fabric")), "items deleted");
    assert.deepEqual(await tabNames(), ["MyMod.java"]);

    // The project lives in the page only: nothing was written to the game folder.
    assert.deepEqual(listFiles(path.join(app.home, ".minecraft")), gameFilesBefore);
  });

  test("a right-click opens our menu and never the browser's", async () => {
    // Every contextmenu event in the page, read once its dispatch is over (handlers inside the view
    // may stop it from bubbling, so it is caught on the way down).
    await driver.executeScript(`
      window.__e2eContext = [];
      window.addEventListener("contextmenu", (e) => window.__e2eContext.push(e), { capture: true });`);
    const targets = [
      [treeRow("src"), ["New File", "New Folder", "Rename", "Delete"]],
      [treeRow("MyMod.java"), ["Rename", "Delete"]],
      [null, ["New File", "New Folder"]],
    ];
    for (const [element, items] of targets) {
      if (element) await rightClick(element);
      else await rightClickTreeBackground();
      const menu = await driver.wait(until.elementLocated(By.css('[role="menu"]')), WAIT, "our menu did not open");
      const labels = await driver.executeScript(
        "return [...arguments[0].querySelectorAll('[role=menuitem]')].map((b) => b.textContent.trim())",
        menu,
      );
      assert.deepEqual(labels, items);
      if (items.length === 2 && items[0] === "New File") {
        // Photograph the menu once its opening animation has run.
        await driver.wait(
          () => driver.executeScript("return arguments[0].getAnimations().every((a) => a.playState === 'finished')", menu),
          WAIT,
        );
        await screenshot(driver, "modcreator-context-menu");
      }
      await pressUntilGone(menu, () => typeKeys(Key.ESCAPE), "Escape did not close the menu");
    }

    // Right-clicks elsewhere in the view open no menu of ours, and the browser's is cancelled too.
    for (const el of [driver.findElement(By.css(".cm-content")), problems(), diagnosticsButton(), statusBar()]) {
      // The status bar can sit below the content area's fold: scroll to it as a player would.
      await driver.executeScript("arguments[0].scrollIntoView({ block: 'nearest' })", await el);
      await rightClick(el);
    }
    await driver.executeScript("document.querySelector('main').scrollTop = 0");
    await waitEqual(
      () => driver.executeScript("return window.__e2eContext.map((e) => e.defaultPrevented)"),
      [true, true, true, true, true, true, true],
      "every right-click in the view is cancelled",
    );
    assert.equal((await driver.findElements(By.css('[role="menu"]'))).length, 0);

    // Outside the view the page leaves the event alone.
    const outside = await driver.executeScript(`
      const e = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.querySelector('nav[aria-label="Main"]').dispatchEvent(e);
      return e.defaultPrevented;`);
    assert.equal(outside, false);
  });

  test("a press outside closes the menu without acting", async () => {
    await rightClick(treeRow("MyMod.java"));
    const menu = await driver.wait(until.elementLocated(By.css('[role="menu"]')), WAIT);
    await pressUntilGone(menu, () => problems().click(), "an outside press did not close the menu");
    assert.deepEqual(await tabNames(), ["MyMod.java"]);
  });

  test("a later visit shows the project as it was left and keeps the stored preferences", async () => {
    await driver.findElement(By.css('button[title="Toggle file explorer"]')).click();
    await driver.wait(async () => (await driver.findElements(By.css('nav[aria-label="Explorer"]'))).length === 0, WAIT);
    assert.equal(await stored("modcreator:showFileTree"), "false");

    await driver.findElement(By.css('nav[aria-label="Main"] button[title="Home"]')).click();
    await driver.wait(async () => (await driver.findElements(By.css("[data-mod-creator]"))).length === 0, WAIT);
    await openCreator();
    assert.equal((await driver.findElements(By.css('nav[aria-label="Explorer"]'))).length, 0, "the explorer stays hidden");
    assert.deepEqual(await tabNames(), ["MyMod.java"]);
    await waitEqual(problemRows, ["Missing semicolon | Ln 23, Col 18"], "the edited file again");
    assert.ok((await editorText()).includes("\t@Override // java-edit\n"));

    await driver.findElement(By.css('button[title="Toggle file explorer"]')).click();
    await waitEqual(treeRows, SAVED_ROWS, "the tree as it was left");
    assert.equal(await stored("modcreator:showFileTree"), "true");
    assert.equal(await stored("modcreator:project"), null, "nothing is stored before Save");
  });

  test("Saved holds for the saved files and open file, and after a restart of the app", async () => {
    // A second file, so that another file can be open than the one saved as open.
    await explorer().findElement(By.css('button[title="New file"]')).click();
    await driver.wait(until.elementLocated(By.css('[role="tree"] input[aria-label="Name"]')), WAIT);
    await typeKeys(Key.ENTER);
    await waitEqual(tabNames, ["MyMod.java", "NewFile5.java"], "the new file");
    await tab("MyMod.java").click();

    await saveButton().click();
    await waitForSaveLabel("Saved");
    await screenshot(driver, "modcreator-saved");
    assert.ok(JSON.parse(await stored("modcreator:project")).entries.some((e) => e.content.includes("// java-edit")));
    await tab("NewFile5.java").click();
    await waitForSaveLabel("Save");
    await tab("MyMod.java").click();
    await waitForSaveLabel("Saved");

    await app.stop();
    app = await startApp({ name: "modcreator-restart", home });
    driver = app.driver;
    await driver.manage().window().setRect({ width: 1280, height: 800 });
    // The page reopens on the Mod Creator, the last page shown.
    await driver.wait(until.elementLocated(By.css("[data-mod-creator] .cm-content")), 20000, "the Mod Creator did not reopen");
    assert.deepEqual(await tabNames(), ["MyMod.java", "NewFile5.java"]);
    await waitEqual(treeRows, [...SAVED_ROWS, "NewFile5.java@8"], "the saved tree");
    await waitFor(async () => (await editorText()).includes("\t@Override // java-edit\n"), "the saved text");
    await waitForSaveLabel("Saved");
  });

  test("a damaged saved project keeps what can be read, and storage keeps it until Save", async () => {
    // The new file loses its text in storage; the page starts again from what is stored.
    const damaged = await driver.executeScript(`
      const value = JSON.parse(localStorage.getItem("modcreator:project"));
      delete value.entries.find((e) => e.name === "NewFile5.java").content;
      const text = JSON.stringify(value);
      localStorage.setItem("modcreator:project", text);
      return text;`);
    await driver.navigate().refresh();
    await driver.wait(until.elementLocated(By.css("[data-mod-creator] .cm-content")), 20000, "the Mod Creator did not reopen");

    await waitEqual(treeRows, SAVED_ROWS, "every readable entry");
    assert.deepEqual(await tabNames(), ["MyMod.java"]);
    await waitFor(async () => (await editorText()).includes("\t@Override // java-edit\n"), "the saved text");
    const notice = await driver.findElement(By.css('[data-mod-creator] [role="alert"]'));
    assert.equal(
      await textOf(notice),
      "1 entry of the saved project could not be read and is left out. Saving replaces the stored project.",
    );
    await waitForSaveLabel("Save");
    await screenshot(driver, "modcreator-damaged-project");
    assert.equal(await stored("modcreator:project"), damaged, "reading the project wrote nothing");

    await saveButton().click();
    await waitForSaveLabel("Saved");
    assert.equal((await driver.findElements(By.css('[data-mod-creator] [role="alert"]'))).length, 0);
    const names = JSON.parse(await stored("modcreator:project")).entries.map((e) => e.name);
    assert.deepEqual(names, ["src", "main", "java", "resources", "MyMod.java"]);
  });

  // The view fills the content area (title bar and bottom bar excluded), so its status bar stays in view.
  test("at 1100×700 the status bar is in view", async () => {
    await driver.manage().window().setRect({ width: 1100, height: 700 });
    await driver.wait(async () => (await driver.executeScript("return window.innerWidth")) <= 1100, WAIT);
    // The editor re-wraps its lines after a resize: wait until each line number sits beside its line.
    await driver.wait(
      () =>
        driver.executeScript(`
          const numbers = [...document.querySelectorAll(".cm-lineNumbers .cm-gutterElement")]
            .filter((g) => g.textContent !== "" && getComputedStyle(g).visibility !== "hidden");
          const lines = [...document.querySelectorAll(".cm-content .cm-line")];
          return lines.length > 0 && lines.every((l, i) => numbers[i] &&
            Math.abs(numbers[i].getBoundingClientRect().top - l.getBoundingClientRect().top) < 1);`),
      WAIT,
      "the editor did not settle after the resize",
    );
    await screenshot(driver, "modcreator-1100x700");
    // In view: the point in the middle of the status bar shows the status bar, not what covers or clips it.
    const seen = await driver.executeScript(`
      const bar = document.querySelector('footer[aria-label="Status bar"]');
      const r = bar.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      const main = document.querySelector("main");
      return { top: r.top, bottom: r.bottom, window: innerHeight, shown: bar.contains(hit),
               mainScroll: main.scrollHeight - main.clientHeight };`);
    assert.ok(seen.shown, `status bar at ${seen.top}..${seen.bottom} px of ${seen.window}; content area scrolls by ${seen.mainScroll} px`);
    assert.equal(seen.mainScroll, 0, "the view overflows the content area");
  });
});

// The menu starts listening for Escape and outside presses a moment after it opens (so the opening
// press cannot close it): repeat the press until the menu is gone.
async function pressUntilGone(menu, press, message) {
  await driver.wait(
    async () => {
      await press();
      return (await driver.findElements(By.css('[role="menu"]'))).length === 0;
    },
    WAIT,
    message,
  );
  await driver.wait(until.stalenessOf(menu), WAIT, message);
}

// A right-click as a mouse gives it: press and contextmenu, then a release that is no click.
// WebKit's driver turns a released right button into a primary mouseup and click (which would
// toggle a folder row); releasing through the driver's release-all leaves those out.
async function rightClick(element, offset = { x: 0, y: 0 }) {
  await driver.actions().move({ origin: await element, ...offset }).press(webdriver.Button.RIGHT).perform();
  await driver.actions().clear();
}

// A right-click on the tree's empty area, just below its last row.
async function rightClickTreeBackground() {
  const tree = await driver.findElement(By.css('[role="tree"]'));
  const y = await driver.executeScript(
    `const tree = arguments[0].getBoundingClientRect();
     const last = [...arguments[0].querySelectorAll('[role="treeitem"]')].pop().getBoundingClientRect();
     return Math.round(last.bottom + 20 - (tree.top + tree.height / 2));`,
    tree,
  );
  await rightClick(tree, { x: 0, y });
}

// Drags one tree row onto another: the WebDriver pointer first; when the web view does not turn that
// into an HTML drag and drop (WebKitGTK's driver does not), the same drag events, carrying one
// DataTransfer, are sent from the page. Returns which of the two did the drop.
async function dragOnto(source, target) {
  await driver.executeScript("window.__e2eDrag = false; document.addEventListener('drop', () => { window.__e2eDrag = true; }, { once: true, capture: true });");
  await driver.actions().dragAndDrop(await source, await target).perform();
  if (await driver.executeScript("return window.__e2eDrag")) return "native";
  await driver.executeScript(
    `const [from, to] = arguments;
     const data = new DataTransfer();
     const fire = (el, type) => el.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
     fire(from, "dragstart");
     fire(to, "dragenter");
     fire(to, "dragover");
     fire(to, "drop");
     fire(from, "dragend");`,
    await source,
    await target,
  );
  return "script";
}
