// The app starts with its page, the bridge answers, and the window can be photographed.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";

import { invoke, readLines, setDialogAnswer, startApp, startFake, screenshot, webdriver } from "./harness.mjs";

const { By, until } = webdriver;

let app;
let fake;
let elsewhere;

before(async () => {
  fake = await startFake({ "GET /pic.png": { status: 200, body: "" }, "GET /api/mods": [] });
  elsewhere = await startFake({ "GET /pic.png": { status: 200, body: "" } });
  // Modrinth on a port nobody listens on.
  const closed = await startFake();
  await closed.close();
  app = await startApp({
    name: "smoke",
    settings: { modrinth_api_root: `${closed.base}/v2`, marketplace_root: `${fake.base}/api`, modrinth_cdn_origin: fake.base },
  });
});

after(async () => {
  await app?.stop();
  await fake?.close();
  await elsewhere?.close();
});

test("the main window shows the embedded page", async () => {
  const url = await app.driver.getCurrentUrl();
  assert.match(url, /^app:\/\/localhost\//);
  assert.equal(await app.driver.getTitle(), "Velmorinth");
});

test("a command round-trips through the bridge", async () => {
  assert.deepEqual(await invoke(app.driver, "get_mc_profile", {}), { ok: true, value: null });
});

test("an unknown command is rejected", async () => {
  assert.deepEqual(await invoke(app.driver, "no_such_command", {}), {
    ok: false,
    error: "Command no_such_command not found",
  });
});

test("shell services pass the permission check or are refused by name", async () => {
  assert.deepEqual(await invoke(app.driver, "app.name", {}), { ok: true, value: "Velmorinth" });
  const refused = await invoke(app.driver, "window.set_title", { title: "x" });
  assert.equal(refused.ok, false);
  assert.match(refused.error, /window\.set_title/);
  const fsRead = await invoke(app.driver, "fs.read_file", { path: "/etc/hostname" });
  assert.deepEqual(fsRead, { ok: false, error: "forbidden path: /etc/hostname" });
});

test("a screenshot of the window is taken", async () => {
  const file = await screenshot(app.driver, "smoke");
  const png = fs.readFileSync(file);
  assert.equal(png.subarray(1, 4).toString(), "PNG");
});

test("the open-file dialog answers the chosen path or null", async () => {
  const args = { multiple: false, directory: false, filters: [{ name: "JAR", extensions: ["jar"] }] };
  setDialogAnswer(app, "/home/player/Downloads/sodium.jar");
  assert.deepEqual(await invoke(app.driver, "dialog.open", args), { ok: true, value: "/home/player/Downloads/sodium.jar" });
  setDialogAnswer(app, null);
  assert.deepEqual(await invoke(app.driver, "dialog.open", args), { ok: true, value: null });
  assert.deepEqual(JSON.parse(readLines(app.dialogLog)[0]), { op: "dialog.open", args });
});

test("addresses open through the shell, links with target _blank included", async () => {
  assert.deepEqual(await invoke(app.driver, "shell.open", { path: "https://example.org/a" }), { ok: true, value: null });
  const refused = await invoke(app.driver, "shell.open", { path: "file:///etc/passwd" });
  assert.equal(refused.ok, false);
  await app.driver.executeScript(`
    const a = document.createElement("a");
    a.id = "e2e-link"; a.target = "_blank"; a.href = "https://example.org/link"; a.textContent = "link";
    a.style.position = "fixed"; a.style.top = "300px"; a.style.left = "300px"; a.style.zIndex = 99999;
    document.body.appendChild(a);`);
  await app.driver.findElement({ id: "e2e-link" }).click();
  await app.driver.wait(() => readLines(app.openLog).length === 2, 10000, "the link was not opened");
  assert.deepEqual(readLines(app.openLog), ["https://example.org/a", "https://example.org/link"]);
  assert.match(await app.driver.getCurrentUrl(), /^app:\/\/localhost\//);
  await app.driver.executeScript('document.getElementById("e2e-link").remove()');
});

test("the content security policy admits pictures from the image host only", async () => {
  const loaded = await app.driver.executeAsyncScript(
    `const [allowed, other, done] = arguments;
     const load = (src) => new Promise((resolve) => {
       const img = new Image();
       img.onload = () => resolve("loaded"); img.onerror = () => resolve("error");
       document.addEventListener("securitypolicyviolation", (e) => { if (e.blockedURI === src) resolve("blocked"); });
       img.src = src;
     });
     Promise.all([load(allowed), load(other)]).then(done);`,
    `${fake.base}/pic.png`,
    `${elsewhere.base}/pic.png`,
  );
  assert.equal(loaded[1], "blocked");
  assert.ok(fake.requests.some((r) => r.url === "/pic.png"), "the image host was not asked");
  assert.equal(elsewhere.requests.length, 0);
});

// Last: it reloads the page. Browse shows its own text for a failed search, not the native one.
test("Browse against a closed port says it failed to search Modrinth", async () => {
  await app.driver.executeScript(`localStorage.setItem("vm:onboarding.complete", "true"); localStorage.setItem("app:currentPage", "browse");`);
  await app.driver.navigate().refresh();
  await app.driver.wait(until.elementLocated(By.xpath("//h1[normalize-space(.)='Browse mods']")), 20000, "Browse did not open");
  const notice = await app.driver.wait(
    until.elementLocated(By.xpath("//*[@role='alert'][.//span[normalize-space(.)='Failed to search Modrinth']]")),
    20000,
    "no search failure notice",
  );
  // Both searches of the first visit have settled: nothing says searching any more.
  await app.driver.wait(async () => (await app.driver.findElements(By.xpath("//*[contains(text(), 'Searching Modrinth')]"))).length === 0, 20000);
  assert.equal(await notice.getAttribute("textContent"), "Failed to search ModrinthDismiss");
  assert.equal((await app.driver.findElements(By.xpath("//*[contains(., 'Failed to connect')]"))).length, 0);
  await screenshot(app.driver, "browse-search-failed");
});
