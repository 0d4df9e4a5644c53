// The bridge answers the main window's own page only, and the main window stays on that page.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { invoke, startApp, startFake } from "./harness.mjs";

let app;
let fake;

// A page that tries the bridge and reports what it saw to the fake at /report.
const probePage = `<!doctype html><title>probe</title><script>
  const report = (what) => fetch("/report?" + encodeURIComponent(what)).catch(() => {});
  const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmorinth;
  if (!h) report("no handler");
  else h.postMessage(JSON.stringify({ cmd: "get_mc_profile", args: {} })).then(
    (r) => report("answered " + JSON.stringify(r)), (e) => report("rejected " + String(e)));
</script>`;

before(async () => {
  fake = await startFake({
    "GET /probe": () => ({ headers: { "content-type": "text/html" }, body: probePage }),
    "GET /report": () => ({ body: "" }),
    "GET /elsewhere": () => ({ headers: { "content-type": "text/html" }, body: "<!doctype html><p>elsewhere</p>" }),
    "GET /popup": () => ({ headers: { "content-type": "text/html" }, body: "<!doctype html><p>popup</p>" }),
  });
  app = await startApp({ name: "bridge" });
});

after(async () => {
  await app?.stop();
  await fake?.close();
});

const delay = (ms) => new Promise((r) => setTimeout(r, ms));
const reports = () => fake.requests.filter((r) => r.url.startsWith("/report")).map((r) => decodeURIComponent(r.url.slice(8)));
const requested = (p) => fake.requests.some((r) => r.url === p);

// Posts a raw message to the handler from the main page (or from `frame`, a script expression for
// a frame's window) and resolves with what came back, or "no answer" after a while.
async function post(driver, message, frame = "window") {
  return driver.executeAsyncScript(
    `const [message, done] = arguments;
     const target = ${frame};
     const h = target.webkit && target.webkit.messageHandlers && target.webkit.messageHandlers.velmorinth;
     if (!h) return done("no handler");
     setTimeout(() => done("no answer"), 3000);
     h.postMessage(message).then((r) => done({ reply: r }), (e) => done({ rejected: String(e) }));`,
    message,
  );
}

// Hands a raw message to the bridge the way the page's invoke does and resolves with the answer.
async function postAsThePage(driver, message) {
  return driver.executeAsyncScript(
    `const [message, done] = arguments;
     const id = "test-" + Math.random();
     const listener = (event) => {
       if (!event.detail.startsWith(id + "\\n")) return;
       window.removeEventListener("velmorinth:answer", listener);
       done(JSON.parse(event.detail.slice(id.length + 1)));
     };
     window.addEventListener("velmorinth:answer", listener);
     setTimeout(() => done("no answer"), 10000);
     window.dispatchEvent(new CustomEvent("velmorinth:call", { detail: id + "\\n" + message }));`,
    message,
  );
}

test("a frame inside the main page gets no answer from the bridge", async () => {
  const { driver } = app;
  // A frame of the page's own origin: its calls are not the page's calls.
  await driver.executeAsyncScript(`const done = arguments[0];
    const f = document.createElement("iframe");
    f.id = "probe-frame";
    f.src = "app://localhost/";
    f.onload = () => done();
    document.body.appendChild(f);`);
  const fromFrame = await post(driver, JSON.stringify({ cmd: "get_mc_profile", args: {} }),
    "document.getElementById('probe-frame').contentWindow");
  assert.equal(fromFrame, "no handler");
  assert.equal(
    await driver.executeScript("return typeof document.getElementById('probe-frame').contentWindow.__VELMORINTH__"),
    "undefined",
  );

  // A remote page in a frame: the content security policy keeps it out, and nothing it could
  // post would be answered.
  await driver.executeScript(`const f = document.createElement("iframe"); f.src = arguments[0]; document.body.appendChild(f);`,
    `${fake.base}/probe`);
  await delay(3000);
  assert.ok(!reports().some((r) => r.startsWith("answered")), JSON.stringify(reports()));

  // The page itself is still answered.
  assert.deepEqual(await invoke(driver, "get_mc_profile"), { ok: true, value: null });
});

test("a remote page in another window has no bridge", async () => {
  const { driver } = app;
  const main = await driver.getWindowHandle();
  await driver.switchTo().newWindow("window");
  try {
    await driver.get(`${fake.base}/probe`);
    await driver.wait(async () => reports().length > 0, 20000, "the probe did not report");
    assert.ok(!reports().some((r) => r.startsWith("answered")), JSON.stringify(reports()));
    assert.equal(await post(driver, JSON.stringify({ cmd: "get_mc_profile", args: {} })), "no handler");
  } finally {
    await driver.close();
    await driver.switchTo().window(main);
  }
});

test("the main window neither navigates away nor opens windows", async () => {
  const { driver } = app;
  const handles = (await driver.getAllWindowHandles()).length;
  await driver.executeScript(`window.open(arguments[0] + "/popup"); window.open(arguments[0] + "/popup", "_blank");`, fake.base);
  await driver.executeScript(`setTimeout(() => { location.href = arguments[0] + "/elsewhere"; }, 0);`, fake.base);
  await delay(2000);
  await driver.executeScript(`setTimeout(() => { window.location.assign(arguments[0] + "/elsewhere"); }, 0);`, fake.base);
  await delay(2000);
  assert.equal(await driver.getCurrentUrl(), "app://localhost/");
  assert.equal((await driver.getAllWindowHandles()).length, handles);
  assert.ok(!requested("/elsewhere") && !requested("/popup"), JSON.stringify(fake.requests.map((r) => r.url)));
  assert.deepEqual(await invoke(driver, "get_mc_profile"), { ok: true, value: null });
});

test("the main window's page never gives way to an about: document", async () => {
  const { driver } = app;
  // Something the page holds in memory only: a reload or a replaced document loses it.
  await driver.executeScript("window.__stillThePage = true;");
  for (const go of [
    `location.href = "about:blank"`,
    `location.replace("about:blank#x")`,
    `location.href = "about:srcdoc"`,
    `const a = document.createElement("a"); a.href = "about:blank"; document.body.appendChild(a); a.click(); a.remove()`,
  ]) {
    await driver.executeScript(`setTimeout(() => { ${go}; }, 0);`);
    await delay(1500);
    assert.equal(await driver.getCurrentUrl(), "app://localhost/", go);
    assert.equal(await driver.executeScript("return window.__stillThePage === true"), true, go);
  }
  // A frame inside the page still holds its own empty document.
  assert.equal(await driver.executeAsyncScript(`const done = arguments[0];
    const f = document.createElement("iframe");
    document.body.appendChild(f);
    f.contentDocument.body.textContent = "inside";
    done(f.contentWindow.location.href + " " + f.contentDocument.body.textContent);
    f.remove();`), "about:blank inside");
  assert.deepEqual(await invoke(driver, "get_mc_profile"), { ok: true, value: null });
});

test("a message holding a raw NUL is refused whole, not cut there", async () => {
  const { driver } = app;
  // Each holds a real NUL character (the page's invoke would send it escaped).
  for (const message of [
    '{"cmd":"get_mc_profile","args":{}}\u0000{"cmd":"launch_minecraft"}',
    '{"cmd":"get_mc_profile","args":{}}\u0000',
    '{"cmd":"get_mc_profile\u0000launch_minecraft","args":{}}',
  ]) {
    assert.ok(message.includes("\0"));
    assert.deepEqual(await postAsThePage(driver, message), { ok: false, error: "malformed call: expected {cmd, args}" },
      JSON.stringify(message));
  }
  assert.deepEqual(await invoke(driver, "get_mc_profile"), { ok: true, value: null });
});

test("a message nested past 512 levels is refused and the app lives on", async () => {
  const { driver } = app;
  // {"cmd":…,"args":{"x":[[…]]}}: two levels of the message's own, then the arrays.
  const message = (depth) =>
    `{"cmd":"list_installed_mods","args":{"x":${"[".repeat(depth - 2)}${"]".repeat(depth - 2)}}}`;
  const accepted = await postAsThePage(driver, message(512));
  assert.equal(accepted.ok, true, JSON.stringify(accepted));
  for (const depth of [513, 100000]) {
    assert.deepEqual(await postAsThePage(driver, message(depth)),
      { ok: false, error: "malformed call: nested more than 512 levels deep" }, `depth ${depth}`);
  }
  assert.deepEqual(await invoke(driver, "get_mc_profile"), { ok: true, value: null });
});
