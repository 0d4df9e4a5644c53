// Double and triple clicks sent by the X server into the real app, on controls that open, close or
// rearrange what is under the pointer: "New profile" leaves its dialog open, Delete in a profile
// card's menu takes that profile only, the Dashboard's "Switch profile" opens the Profiles view
// without switching the profile whose card comes under the pointer, and the delete button of a Mod
// Creator tab deletes that file only. One app for the file; the steps build on each other in order.
import assert from "node:assert/strict";

import { pointAt, screenshot, waitUntil, webdriver, xclick } from "./harness.mjs";
import { SERIES, SETTLE_MS, button, cardNames, clickTable, ctx, delay, editorState, element, showModCreator, showView, showViewByKeyboard, shown, tabNames, textButton, useClicksApp, viewShown, without } from "./clicks_support.mjs";

const { By, Key } = webdriver;

useClicksApp("clicks-views");

// Profile names for the page's store; all but "Default" have a menu with Delete.
const PROFILE_NAMES = ["Oak", "Birch", "Spruce", "Jungle", "Acacia", "Cherry", "Willow", "Maple", "Cedar", "Elm", "Ash", "Pine", "Fir"];
const storedProfiles = async () => JSON.parse(await ctx.app.driver.executeScript('return localStorage.getItem("vm:profiles")'));
const activeProfile = () => ctx.app.driver.executeScript('return localStorage.getItem("vm:activeProfileId")');
const menusOpen = async () => (await ctx.app.driver.findElements(By.css('[role="menu"]'))).length;
const dialogsOpen = async () => (await ctx.app.driver.findElements(By.css('[role="dialog"]'))).length;

/** Stores the profiles as cards in this order (newest first) and makes `active` the active one. */
async function storeProfiles(names, active) {
  const list = names.map((name, i) => ({ id: name.toLowerCase(), name, description: "", modFilenames: [], icon: "cube", color: "#3b82f6", createdAt: 1, lastUsed: 9000 - i }));
  await ctx.app.driver.executeScript(`localStorage.setItem("vm:profiles", arguments[0]); localStorage.setItem("vm:activeProfileId", arguments[1]);`, JSON.stringify(list), active);
}

// The Mod Creator's files: names of one length, so the delete button of the tab that slides in
// stands where the pressed one stood.
const CREATOR_FILES = Array.from({ length: SERIES.length + 2 }, (_, i) => `Alpha${i + 1}.java`);

clickTable([
  {
    name: '"New profile" leaves its dialog open',
    async before() {
      await showView("Profiles");
    },
    async once(series, label) {
      await xclick(ctx.app, await textButton("New profile"), series);
      await delay(SETTLE_MS);
      assert.equal(await dialogsOpen(), 1, label);
      await ctx.app.driver.actions().sendKeys(Key.ESCAPE).perform();
      await shown('[role="dialog"]', false);
    },
    async after() {
      // A later single click on the backdrop, here over the navigation rail, closes it and does not navigate.
      await xclick(ctx.app, await textButton("New profile"));
      await delay(SETTLE_MS);
      await xclick(ctx.app, await element('nav[aria-label="Main"]'));
      await shown('[role="dialog"]', false);
      assert.equal(await viewShown("Profiles"), true);
      // Off the rail, which stays wide under the pointer.
      await pointAt(ctx.app, await element("main"));
    },
  },
  {
    name: "Delete in a card's menu deletes that profile only; the card that slides in stays as it was",
    async before() {
      await storeProfiles(["Default", ...PROFILE_NAMES.slice(0, SERIES.length + 1)], "default");
      await showViewByKeyboard("Home");
      await showViewByKeyboard("Profiles", "Profiles");
    },
    async once(series, label, i) {
      // The first card with a menu: the next one slides into its place.
      const name = PROFILE_NAMES[i];
      const before = await cardNames();
      await xclick(ctx.app, await element(button(`More actions for ${name}`)));
      await delay(SETTLE_MS);
      const del = await ctx.app.driver.findElement(By.xpath(`//*[@role='menu']//button[normalize-space(.)='Delete']`));
      await xclick(ctx.app, del, series);
      await shown(`article[aria-label="${name}"]`, false);
      await delay(SETTLE_MS);
      assert.deepEqual(await cardNames(), without(before, name), label);
      assert.deepEqual((await storedProfiles()).map((p) => p.name), without(before, name), label);
      assert.equal(await menusOpen(), 0, `${label}: a menu opened`);
      assert.equal(await activeProfile(), "default", label);
    },
    after: () => screenshot(ctx.app.driver, "clicks-profiles"),
  },
  {
    name: 'the Dashboard\'s "Switch profile" opens Profiles and changes nothing there',
    async before() {
      // Enough cards that the spot of "Switch profile" falls on a card's Switch in the Profiles view:
      // the fifth card's, which is the second of the second row; Default's Switch has no ⋮ beside it.
      await storeProfiles([...PROFILE_NAMES.slice(0, 4), "Default", ...PROFILE_NAMES.slice(4)], "oak");
      this.profiles = await storedProfiles();
    },
    async once(series, label) {
      await showViewByKeyboard("Home");
      const link = await textButton("Switch profile");
      const at = await ctx.app.driver.executeScript("const r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];", link);
      await xclick(ctx.app, link, series);
      await waitUntil(ctx.app.driver, () => viewShown("Profiles"), "Profiles not shown");
      await element("main article");
      await delay(SETTLE_MS);
      const there = await ctx.app.driver.executeScript("return document.elementFromPoint(arguments[0], arguments[1])?.closest('[data-profile-switch]')?.closest('article').getAttribute('aria-label')", at[0], at[1]);
      assert.equal(there, "Default", "Default's Switch does not stand where the link was: the layout changed");
      assert.equal(await activeProfile(), "oak", label);
      assert.deepEqual(await storedProfiles(), this.profiles, label);
      assert.equal(await menusOpen(), 0, `${label}: a menu opened`);
    },
  },
  {
    name: "a Mod Creator tab's delete button deletes that file only",
    async before() {
      await showModCreator(CREATOR_FILES);
    },
    async once(series, label) {
      const before = await tabNames();
      await xclick(ctx.app, await element(button(`Delete ${before[0]}`)), series);
      await delay(SETTLE_MS);
      assert.deepEqual(await tabNames(), before.slice(1), label);
      assert.equal((await editorState()).focused, false, `${label}: the editor took the focus`);
    },
    after: () => screenshot(ctx.app.driver, "clicks-modcreator"),
  },
]);
