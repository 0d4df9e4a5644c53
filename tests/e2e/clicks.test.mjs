// Double and triple clicks sent by the X server into the real app, on the controls of My Mods and
// on Launch: however often the player clicks on one spot, the press acts once, on what the player
// aimed at. Remove takes only the mod pressed and its store copy, On/Off switches that mod once
// and the cards keep their places, Add mod runs one file dialog, and Launch starts the recording
// game of tests/fixtures/game once. One app for the file; the steps build on each other in order.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { readLines, screenshot, setDialogAnswer, waitUntil, webdriver, xclick } from "./harness.mjs";
import { SETTLE_MS, button, cardNames, clickTable, ctx, delay, element, modsDir, namesIn, shown, storeDir, textButton, useClicksApp, without } from "./clicks_support.mjs";

const { By } = webdriver;

useClicksApp("clicks");

clickTable([
  {
    name: "Remove removes the mod pressed and its store copy, nothing else",
    async once(series, label) {
      // The first card: the one after it closes up under the pointer.
      const cards = await cardNames();
      const [name] = cards;
      const inFolder = namesIn(modsDir());
      const inStore = namesIn(storeDir());
      await xclick(ctx.app, await element(button(`Remove ${name}`)), series);
      await shown(`article[aria-label="${name}"]`, false);
      await delay(SETTLE_MS);
      assert.deepEqual(namesIn(modsDir()), without(inFolder, `${name}.jar`), label);
      assert.deepEqual(namesIn(storeDir()), without(inStore, `${name}.jar`), label);
      assert.deepEqual(await cardNames(), without(cards, name), label);
    },
  },
  {
    name: "On/Off switches that mod once and no other; every card keeps its place",
    async once(series, label, i) {
      // Cards in the middle, each one a card further on.
      const cards = await cardNames();
      const name = cards[1 + i];
      const before = namesIn(modsDir());
      const on = before.includes(`${name}.jar`);
      const [from, to] = on ? [`${name}.jar`, `${name}.jar.disabled`] : [`${name}.jar.disabled`, `${name}.jar`];
      await xclick(ctx.app, await element(button(`${on ? "Disable" : "Enable"} ${name}`)), series);
      await shown(button(`${on ? "Enable" : "Disable"} ${name}`));
      await delay(SETTLE_MS);
      assert.deepEqual(namesIn(modsDir()), [...without(before, from), to].sort(), label);
      assert.deepEqual(await cardNames(), cards, label);
    },
    after: () => screenshot(ctx.app.driver, "clicks-my-mods"),
  },
  {
    name: "Add mod runs one file dialog and adds one file",
    async once(series, label, i) {
      const name = `added${i}`;
      const picked = path.join(ctx.work, `${name}.jar`);
      fs.writeFileSync(picked, name);
      setDialogAnswer(ctx.app, picked);
      const dialogs = readLines(ctx.app.dialogLog).length;
      const before = namesIn(modsDir());
      await xclick(ctx.app, await textButton("Add mod"), series);
      await shown(`article[aria-label="${name}"]`);
      await delay(SETTLE_MS);
      assert.equal(readLines(ctx.app.dialogLog).length, dialogs + 1, label);
      assert.deepEqual(namesIn(modsDir()), [...before, `${name}.jar`].sort(), label);
    },
  },
  {
    name: "Launch starts the game once",
    async before() {
      // The recording game moves its record into place once per start.
      this.starts = 0;
      this.watcher = fs.watch(ctx.G, (kind, file) => {
        if (kind === "rename" && file === "launch-record.txt") this.starts += 1;
      });
    },
    async once(series, label) {
      this.starts = 0;
      await xclick(ctx.app, await textButton("Launch"), series);
      await waitUntil(ctx.app.driver, () => this.starts > 0, "the game did not record its start", 60000);
      // A second start would have been under way within a tenth of a second of the last click.
      await delay(series.gapMs * (series.count - 1) + 4000);
      assert.equal(this.starts, 1, label);
      assert.equal((await ctx.app.driver.findElements(By.css("span[role='alert']"))).length, 0, label);
    },
    after() {
      this.watcher?.close();
    },
  },
]);
