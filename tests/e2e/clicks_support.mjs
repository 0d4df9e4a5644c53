// What the end-to-end tests of clicks share: one app per test file on a throw-away HOME with a
// mods folder of plain names (each with its copy in the mod store) and the recording game, the
// series of real clicks from the X server that every control meets, the table runner and the
// helpers that find what the player sees.
import { after, before, test } from "node:test";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { installRecordingGame, makeHome, reloadWithStorage, removeHome, startApp, waitUntil, webdriver } from "./harness.mjs";

const { By, Key } = webdriver;
// Double clicks 80 to 400 ms apart (GTK counts clicks up to 400 ms apart as one double click, and
// clicks that far apart may not count, so both kinds are met) and triple clicks 400 and 450 ms
// apart, which GTK counts as three single clicks, the third after the first press's hold ran out.
export const SERIES = [
  [2, 80],
  [2, 150],
  [2, 250],
  [2, 400],
  [3, 400],
  [3, 450],
].map(([count, gapMs]) => ({ count, gapMs, label: `${count} clicks ${gapMs} ms apart` }));
// Long enough for a second act, had one started, to show in the folder and on the page; and longer
// than the page's hold after the last press, so that each step starts a press of its own.
export const SETTLE_MS = 1200;

// Plain names, so a card's label is its file name without the ending.
export const MODS = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet", "kilo", "lima", "mike", "oscar", "papa", "quebec", "romeo", "sierra"];

/** The app of the test file and its folders: filled in before the file's tests run. */
export const ctx = { app: null, home: "", work: "", G: "" };

export const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const modsDir = () => path.join(ctx.G, "mods");
export const storeDir = () => path.join(ctx.home, ".local", "share", "Velmorinth", "mods");
export const namesIn = (dir) => fs.readdirSync(dir).sort();
export const without = (list, name) => list.filter((n) => n !== name);

/** Starts the file's app on My Mods, the first-run overlay done, and ends it after the file. */
export function useClicksApp(name) {
  before(async () => {
    ctx.work = fs.mkdtempSync(path.join(os.tmpdir(), `velmorinth-e2e-${name}-`));
    ctx.home = makeHome({ mods: MODS.map((m) => `${m}.jar`) });
    ctx.G = path.join(ctx.home, ".minecraft");
    installRecordingGame(ctx.G, ctx.work);
    // Each mod also has its copy in the mod store, which Remove deletes with it.
    fs.mkdirSync(storeDir(), { recursive: true });
    for (const m of MODS) fs.writeFileSync(path.join(storeDir(), `${m}.jar`), `store ${m}`);
    ctx.app = await startApp({ name, home: ctx.home });
    await reloadWithStorage(ctx.app.driver, { "vm:onboarding.complete": "true", "app:currentPage": "my-mods" });
    await waitUntil(ctx.app.driver, async () => (await cardNames()).length === MODS.length, "the cards did not come");
  });

  after(async () => {
    await ctx.app?.stop();
    if (ctx.work) fs.rmSync(ctx.work, { recursive: true, force: true });
    if (ctx.home) await removeHome(ctx.home);
  });
}

/**
 * One test per control, each meeting every series in turn: `before` and `after` come around the
 * series, `once(series, label, i)` clicks and checks what must follow.
 */
export function clickTable(controls) {
  for (const control of controls) {
    test(`clicks on and on: ${control.name}`, async () => {
      await control.before?.();
      try {
        for (const [i, series] of SERIES.entries()) await control.once(series, series.label, i);
      } finally {
        await control.after?.();
      }
    });
  }
}

export const cardNames = () => ctx.app.driver.executeScript("return Array.from(document.querySelectorAll('main article')).map((a) => a.getAttribute('aria-label'))");

export async function element(css) {
  return waitUntil(ctx.app.driver, async () => (await ctx.app.driver.findElements(By.css(css)))[0] ?? false, `not found: ${css}`);
}

export async function shown(css, present = true) {
  await waitUntil(ctx.app.driver, async () => (await ctx.app.driver.findElements(By.css(css))).length > 0 === present, `${present ? "not shown" : "still shown"}: ${css}`);
}

export const button = (label) => `button[aria-label="${label}"]`;
export const textButton = (text) => ctx.app.driver.findElement(By.xpath(`//button[normalize-space(.)='${text}']`));
export const railButton = (title) => `nav[aria-label="Main"] button[title="${title}"]`;
export const viewShown = async (title) => (await (await element(railButton(title))).getAttribute("aria-current")) === "page";

export async function showView(title) {
  await (await element(railButton(title))).click();
  await waitUntil(ctx.app.driver, () => viewShown(title), `${title} not shown`);
  await delay(SETTLE_MS);
}

// A view by the palette's first entry for `query`: a click on the rail would leave the pointer
// there, and the rail widens under it, so that the view column gives way and every place moves.
export async function showViewByKeyboard(title, query = "") {
  await ctx.app.driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  await shown('[aria-label="Command palette"]');
  await ctx.app.driver.actions().sendKeys(query, Key.ENTER).perform();
  await waitUntil(ctx.app.driver, () => viewShown(title), `${title} not shown`);
  await waitUntil(ctx.app.driver, () => ctx.app.driver.executeScript('return document.querySelector("nav[aria-label=Main]").getBoundingClientRect().width < 100'), "the rail stays wide");
  await delay(SETTLE_MS);
}

export const tabNames = () => ctx.app.driver.executeScript("return Array.from(document.querySelectorAll('[role=tablist] [role=tab]')).map((t) => t.textContent)");
export const editorText = () => ctx.app.driver.executeScript("return [...document.querySelectorAll('.cm-content .cm-line')].map((l) => l.textContent).join('\\n')");
/** Whether the code editor has the focus, and the text selected in the page. */
export const editorState = () =>
  ctx.app.driver.executeScript("return { focused: !!document.activeElement?.closest('.cm-editor'), selected: String(document.getSelection() ?? '') }");

export async function showModCreator(files) {
  const entries = files.map((name, i) => ({ id: `e2e_${i}`, name, path: name, content: `class ${name.replace(".java", "")} { int count; }\n`, language: "java" }));
  // Read when the view is shown after a reload of the page.
  await ctx.app.driver.executeScript("localStorage.setItem('modcreator:project', arguments[0]); localStorage.setItem('app:currentPage', 'mod-creator')", JSON.stringify({ openFileId: "e2e_0", entries }));
  await ctx.app.driver.navigate().refresh();
  await waitUntil(ctx.app.driver, async () => (await tabNames()).length === files.length, "the stored project's tabs did not come");
  await delay(SETTLE_MS);
}

