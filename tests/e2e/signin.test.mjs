// Microsoft sign-in through the real sign-in window: a fake authorize page on 127.0.0.1 that
// redirects to the desktop page with a code, and fake token, Xbox Live, XSTS and game services.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { invoke, startApp, startFake, signInProfile as PROFILE, signInRoutes, signInSettings } from "./harness.mjs";

const CODE = "M.C5_e2e%21";

let app;
let fake;
// "redirect": the authorize page sends the window straight on to the desktop page with a code;
// "stay": it shows a page and waits, as a user who has not signed in yet. The decoys hand the
// window another code first and then go on to the desktop page with the real code: "beacon" sends
// it to a page that only mentions the desktop page; "iframe" shows a page that embeds the desktop
// page with a code; "fragment" sends it to the desktop page with a code after "#" only.
let authorizeMode = "redirect";
const goOn = `setTimeout(() => location.replace("/oauth20_desktop.srf?code=${CODE}"), 300)`;

before(async () => {
  fake = await startFake({
    "GET /oauth20_authorize.srf": () => {
      if (authorizeMode === "redirect")
        return { status: 302, headers: { location: `${fake.base}/oauth20_desktop.srf?code=${CODE}&lc=1033` }, body: "" };
      if (authorizeMode === "beacon")
        return { status: 302, headers: { location: `${fake.base}/beacon?x=oauth20_desktop&code=ATTACKER` }, body: "" };
      if (authorizeMode === "fragment")
        return { status: 302, headers: { location: `${fake.base}/oauth20_desktop.srf#?code=ATTACKER` }, body: "" };
      if (authorizeMode === "iframe")
        return {
          status: 200,
          headers: { "content-type": "text/html" },
          body: `<html><body><iframe src="/oauth20_desktop.srf?code=ATTACKER" onload='${goOn}'></iframe></body></html>`,
        };
      return { status: 200, headers: { "content-type": "text/html" }, body: "<html><head><title>Sign in</title></head><body><h1>Sign in</h1></body></html>" };
    },
    "GET /beacon": () => ({
      status: 200,
      headers: { "content-type": "text/html" },
      body: `<html><body><script>${goOn};</script></body></html>`,
    }),
    // Reached with a code only after "#", the page goes on to the real redirect.
    "GET /oauth20_desktop.srf": () => ({
      status: 200,
      headers: { "content-type": "text/html" },
      body: `<html><body><script>if (location.hash) ${goOn};</script></body></html>`,
    }),
    ...signInRoutes,
  });
  app = await startApp({
    name: "signin",
    settings: {
      ...signInSettings(fake.base),
    },
  });
});

after(async () => {
  await app?.stop();
  await fake?.close();
});

function profileFile() {
  return path.join(app.home, ".local", "share", "Velmorinth", "minecraft_token.json");
}

async function windowCount() {
  return (await app.driver.getAllWindowHandles()).length;
}

test("a sign-in through the window saves and returns the profile", async () => {
  authorizeMode = "redirect";
  const mainHandle = await app.driver.getWindowHandle();
  const result = await invoke(app.driver, "microsoft_login", {});
  assert.deepEqual(result, { ok: true, value: PROFILE });

  const file = profileFile();
  assert.equal(fs.readFileSync(file, "utf8"), JSON.stringify(PROFILE));
  assert.equal(fs.statSync(file).mode & 0o777, 0o600);

  const token = fake.requests.find((r) => r.url === "/oauth20_token.srf");
  assert.ok(token.body.includes("&code=M.C5_e2e%2521&"), token.body);
  const authorize = fake.requests.find((r) => r.url.startsWith("/oauth20_authorize.srf"));
  assert.match(authorize.url, /\?client_id=00000000402b5328&response_type=code&redirect_uri=http%3A%2F%2F127\.0\.0\.1%3A\d+%2Foauth20_desktop\.srf&scope=XboxLive\.signin%20offline_access$/);

  // The command closed the sign-in window; the main window is still there.
  await app.driver.wait(async () => (await windowCount()) === 1, 10000, "the sign-in window stayed open");
  assert.equal(await app.driver.getWindowHandle(), mainHandle);
});

test("a second sign-in fails while the window is open, and closing it ends the first", async () => {
  authorizeMode = "stay";
  const seenBefore = fake.requests.length;
  const mainHandle = await app.driver.getWindowHandle();
  await app.driver.executeScript(`
    window.__signin = null;
    window.__VELMORINTH__.invoke("microsoft_login", {}).then(
      (value) => { window.__signin = { ok: true, value }; },
      (e) => { window.__signin = { ok: false, error: e }; });`);
  await app.driver.wait(async () => (await windowCount()) === 2, 10000, "no sign-in window opened");
  await app.driver.wait(
    async () => fake.requests.slice(seenBefore).some((r) => r.url.startsWith("/oauth20_authorize.srf")),
    10000,
    "the sign-in window did not load the authorize page",
  );

  const second = await invoke(app.driver, "microsoft_login", {});
  assert.deepEqual(second, {
    ok: false,
    error: "Failed to create login window: a window with label `ms-login` already exists",
  });
  assert.equal(await app.driver.executeScript("return window.__signin"), null);

  // The user closes the sign-in window.
  const signinHandle = (await app.driver.getAllWindowHandles()).find((h) => h !== mainHandle);
  await app.driver.switchTo().window(signinHandle);
  assert.equal(await app.driver.getTitle(), "Sign in");
  await app.driver.close();
  await app.driver.switchTo().window(mainHandle);

  await app.driver.wait(async () => (await app.driver.executeScript("return window.__signin")) !== null, 10000);
  assert.deepEqual(await app.driver.executeScript("return window.__signin"), {
    ok: false,
    error: "Failed to receive auth code",
  });
  // Nothing went past the window: no token request and the saved profile is untouched.
  assert.ok(!fake.requests.slice(seenBefore).some((r) => r.method === "POST"));
  assert.equal(fs.readFileSync(profileFile(), "utf8"), JSON.stringify(PROFILE));
});

// Each decoy reaches the window first; only the top frame's navigation to the desktop page, with
// the code in its query, hands a code over.
const decoys = [
  { mode: "beacon", what: "a page that only mentions the desktop page", shown: (url) => url.startsWith("/beacon?x=oauth20_desktop&code=ATTACKER") },
  { mode: "iframe", what: "a frame showing the desktop page with a code", shown: (url) => url === "/oauth20_desktop.srf?code=ATTACKER" },
  { mode: "fragment", what: "the desktop page with a code after #", shown: (url) => url === "/oauth20_desktop.srf" },
];

for (const decoy of decoys) {
  test(`${decoy.what} hands over nothing; the real redirect still signs in`, async () => {
    authorizeMode = decoy.mode;
    const seenBefore = fake.requests.length;
    const result = await invoke(app.driver, "microsoft_login", {});
    assert.deepEqual(result, { ok: true, value: PROFILE });
    const seen = fake.requests.slice(seenBefore);
    assert.ok(seen.some((r) => decoy.shown(r.url)), "the decoy was not shown");
    const tokens = seen.filter((r) => r.url === "/oauth20_token.srf");
    assert.equal(tokens.length, 1);
    assert.ok(tokens[0].body.includes("&code=M.C5_e2e%2521&"), tokens[0].body);
    assert.ok(!tokens[0].body.includes("ATTACKER"), tokens[0].body);
    await app.driver.wait(async () => (await windowCount()) === 1, 10000, "the sign-in window stayed open");
  });
}
