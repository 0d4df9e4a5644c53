// The sign-in window: a second top-level window with a remote page and no bridge; its
// navigations (server redirects included) reach the waiting command; it keeps the process alive.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { alive, invoke, startApp, startFake, screenshot, signInProfile, signInRoutes, signInSettings } from "./harness.mjs";

let app;
let fake;

before(async () => {
  fake = await startFake({
    "GET /oauth20_authorize.srf": () => ({
      headers: { "content-type": "text/html" },
      body: '<!doctype html><title>Sign in</title><a id="go" href="/continue">Sign in</a>',
    }),
    "GET /continue": () => ({ status: 302, headers: { location: "/oauth20_desktop.srf?code=C0DE&lc=1033" }, body: "" }),
    "GET /oauth20_desktop.srf": () => ({ headers: { "content-type": "text/html" }, body: "<!doctype html><p>done</p>" }),
    ...signInRoutes,
  });
  app = await startApp({
    name: "remote-window",
    settings: {
      ...signInSettings(fake.base),
    },
  });
});

after(async () => {
  await app?.stop();
  await fake?.close();
});

async function startSignIn(driver) {
  await driver.executeScript(
    `window.__signIn = window.__VELMORINTH__.invoke("microsoft_login", {}).then(
       (value) => ({ ok: true, value }), (e) => ({ ok: false, error: e }));`,
  );
  const main = await driver.getWindowHandle();
  await driver.wait(async () => (await driver.getAllWindowHandles()).length === 2, 20000, "no sign-in window");
  const other = (await driver.getAllWindowHandles()).find((h) => h !== main);
  return { main, other };
}

test("the sign-in window has no bridge and its redirect completes the sign-in", async () => {
  const { driver } = app;
  const { main, other } = await startSignIn(driver);
  await driver.switchTo().window(other);
  await driver.wait(async () => (await driver.getCurrentUrl()).includes("/oauth20_authorize.srf"), 20000);
  assert.equal(await driver.getTitle(), "Sign in");
  assert.deepEqual(
    await driver.executeScript(
      "return [typeof window.__VELMORINTH__, typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmorinth)]",
    ),
    ["undefined", "undefined"],
  );
  await screenshot(driver, "sign-in-window");
  // Follow the link from the page itself: a WebDriver click would wait on a navigation in a
  // window that the command closes as soon as the code arrives.
  await driver.executeScript('setTimeout(() => document.getElementById("go").click(), 0);');

  await driver.switchTo().window(main);
  await driver.executeScript("window.__signInResult = null; window.__signIn.then((r) => { window.__signInResult = r; });");
  await driver.wait(async () => (await driver.executeScript("return window.__signInResult")) !== null, 20000, "no answer");
  const result = await driver.executeScript("return window.__signInResult");
  assert.deepEqual(result, { ok: true, value: signInProfile });
  // The window closed itself once the code arrived.
  await driver.wait(async () => (await driver.getAllWindowHandles()).length === 1, 20000, "sign-in window stayed open");
  // The code came from the redirect's target address (the window may close before loading it).
  assert.ok(fake.requests.some((r) => r.url === "/oauth20_token.srf" && r.body.includes("code=C0DE")));
  assert.deepEqual(await invoke(driver, "logout_mc_profile", {}), { ok: true, value: null });
});

test("a second window keeps the process alive after the main window closes", async () => {
  const { driver } = app;
  const { other } = await startSignIn(driver);
  // Closing the main window from its page, a moment after the script has returned: WebDriver
  // cannot read a script's result from a window that is going away.
  await driver.executeScript('setTimeout(() => window.__VELMORINTH__.invoke("window.close", {}).catch(() => {}), 100);');
  await driver.switchTo().window(other);
  await driver.wait(async () => (await driver.getAllWindowHandles()).length === 1, 20000, "main window stayed open");
  assert.ok(alive(app.pids.app), "the app ended with a window still open");
  // Closing the last window ends the process.
  await driver.close();
  for (let i = 0; i < 100 && alive(app.pids.app); i++) await new Promise((r) => setTimeout(r, 100));
  assert.ok(!alive(app.pids.app), "the app is still running without windows");
});
