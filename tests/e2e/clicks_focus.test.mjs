// Presses sent by the X server that a held spot must stop short of, and those it must let through.
// A double click on a palette row over the code editor leaves the editor without focus or
// selection, and one on New file leaves the focus in the new file's name field. Other controls
// pressed soon after, the same spot pressed again after a pause, and a double click on a word in
// the editor still act. One app for the file; the steps build on each other in order.
import { test } from "node:test";
import assert from "node:assert/strict";

import { screenshot, waitUntil, webdriver, xclick, xclickEach } from "./harness.mjs";
import { SETTLE_MS, button, cardNames, ctx, delay, editorState, editorText, element, modsDir, namesIn, showModCreator, showViewByKeyboard, shown, tabNames, useClicksApp } from "./clicks_support.mjs";

const { By, Key } = webdriver;

useClicksApp("clicks-focus");

test("a double click on a palette row over the Mod Creator leaves the editor without focus or selection", async () => {
  await showModCreator(["Beta1.java", "Beta2.java"]);
  const text = await editorText();
  for (const gapMs of [80, 150, 400]) {
    await ctx.app.driver.executeScript("document.activeElement?.blur(); document.getSelection()?.removeAllRanges()");
    await ctx.app.driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    await shown('[aria-label="Command palette"]');
    const row = await ctx.app.driver.findElement(By.xpath(`//*[@role='option'][.//div[normalize-space(.)='Mod Creator']]`));
    // The row's centre lies over the code, so the press after the first would land in it.
    const overCode = await ctx.app.driver.executeScript(
      `const r = arguments[0].getBoundingClientRect(), c = document.querySelector('.cm-content').getBoundingClientRect();
       const [x, y] = [r.left + r.width / 2, r.top + r.height / 2];
       return x > c.left && x < c.right && y > c.top && y < c.bottom;`,
      row,
    );
    assert.equal(overCode, true, "the palette row does not stand over the code: the layout changed");
    await xclick(ctx.app, row, { count: 2, gapMs });
    await shown('[aria-label="Command palette"]', false);
    await delay(SETTLE_MS);
    assert.deepEqual(await editorState(), { focused: false, selected: "" }, `${gapMs} ms apart`);
    // Keys typed now change no code.
    await ctx.app.driver.actions().sendKeys("zz").perform();
    assert.equal(await editorText(), text, `${gapMs} ms apart`);
  }
});

test("a double click on New file leaves the focus in the new file's name field", async () => {
  for (const [i, gapMs] of [80, 150, 400].entries()) {
    await xclick(ctx.app, await element('nav[aria-label="Explorer"] button[title="New file"]'), { count: 2, gapMs });
    await delay(SETTLE_MS);
    const field = await ctx.app.driver.switchTo().activeElement();
    assert.equal(await field.getAttribute("aria-label"), "Name", `${gapMs} ms apart: the name field lost the focus`);
    // The player names the file: the field came with its default name selected.
    await ctx.app.driver.actions().sendKeys(`Named${i}.java`, Key.ENTER).perform();
    await waitUntil(ctx.app.driver, async () => (await tabNames()).includes(`Named${i}.java`), `${gapMs} ms apart: the file was not named`);
  }
});

test("presses that must act: other controls soon after, the same spot after a pause, and a word selected in the editor", async () => {
  // A double click on a word of the code, where no press is held, selects that word. The word's
  // place is marked by a box outside the editor that lets the pointer through.
  await showModCreator(["Gamma1.java"]);
  const word = await ctx.app.driver.executeScript(
    `const line = document.querySelector('.cm-content .cm-line');
     const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
     for (let node; (node = walker.nextNode()); ) {
       const at = node.textContent.indexOf('count');
       if (at < 0) continue;
       const range = document.createRange();
       range.setStart(node, at);
       range.setEnd(node, at + 'count'.length);
       const r = range.getBoundingClientRect();
       const mark = document.createElement('div');
       mark.style.cssText = 'position:fixed;pointer-events:none;left:' + r.left + 'px;top:' + r.top + 'px;width:' + r.width + 'px;height:' + r.height + 'px';
       document.body.append(mark);
       return mark;
     }
     return null;`,
  );
  assert.ok(word, "no word to select in the code");
  await xclick(ctx.app, word, { count: 2, gapMs: 150 });
  await delay(300);
  assert.deepEqual(await editorState(), { focused: true, selected: "count" });
  await screenshot(ctx.app.driver, "clicks-word-selected");
  await ctx.app.driver.executeScript("document.activeElement?.blur()");

  await showViewByKeyboard("My Mods", "My Mods");
  await waitUntil(ctx.app.driver, async () => (await cardNames()).length > 3, "the cards did not come");
  const switchOf = async (name) => element(button(`${namesIn(modsDir()).includes(`${name}.jar`) ? "Disable" : "Enable"} ${name}`));
  // Two cards pressed 150 to 300 ms apart: each press is its own.
  for (const gapMs of [150, 300]) {
    const [, a, b] = await cardNames();
    const before = namesIn(modsDir());
    await xclickEach(ctx.app, [await switchOf(a), await switchOf(b)], gapMs);
    await delay(SETTLE_MS);
    const switched = before.filter((n) => !namesIn(modsDir()).includes(n)).map((n) => n.replace(/\.jar(\.disabled)?$/, ""));
    assert.deepEqual(switched.sort(), [a, b].sort(), `${gapMs} ms apart`);
  }
  // The same spot 700 ms later, after its act and the hold are over, acts again: the mod is back as it was.
  const [, name] = await cardNames();
  const before = namesIn(modsDir());
  await xclick(ctx.app, await switchOf(name), { count: 2, gapMs: 700 });
  await delay(SETTLE_MS);
  await waitUntil(ctx.app.driver, async () => namesIn(modsDir()).join() === before.join(), "the second press did not switch the mod back", 5000);
});
