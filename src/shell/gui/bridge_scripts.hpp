#pragma once
// Scripts the shell gives the main window's page.

namespace vm::scripts {

// Name of the script message handler that carries the page's calls (with replies). It lives in a
// script world of its own, which only the top frame's carrier script below ever enters: no frame
// inside the page, of any origin, can reach the handler.
inline constexpr const char* kBridgeHandler = "velmorinth";
inline constexpr const char* kBridgeWorld = "velmorinth-bridge";

// The carrier, in the bridge's world of the embedded page's top frame: takes each call that the
// page's invoke hands over as an event ("<id>\n<message>"), posts it to the handler and hands the
// answer's JSON text back the same way ("<id>\n<answer as JSON>"). Worlds share the DOM, not
// their objects, so only text crosses.
inline constexpr const char* kBridgeCarrier = R"JS((() => {
  if (location.protocol !== "app:" || location.host !== "localhost" || window.top !== window) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.velmorinth;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  window.addEventListener("velmorinth:call", (event) => {
    if (typeof event.detail !== "string") return;
    const cut = event.detail.indexOf("\n");
    if (cut < 0) return;
    const id = event.detail.slice(0, cut);
    // The shell answers with the reply's JSON text, which goes on unparsed.
    const answer = (text) =>
      window.dispatchEvent(new CustomEvent("velmorinth:answer", { detail: id + "\n" + text }));
    post(event.detail.slice(cut + 1)).then((text) => answer(String(text)), (e) =>
      answer(JSON.stringify({ ok: false, error: e instanceof Error ? e.message : String(e) })));
  });
})();)JS";

// Defines window.__VELMORINTH__.invoke(cmd, args) on the embedded page only (it resolves with the
// answer's value or rejects with its error text), and hands clicks on
// links with target "_blank" to the shell's open operation.
inline constexpr const char* kBridge = R"JS((() => {
  if (location.protocol !== "app:" || location.host !== "localhost" || window.top !== window) return;
  const waiting = new Map();
  let lastId = 0;
  window.addEventListener("velmorinth:answer", (event) => {
    if (typeof event.detail !== "string") return;
    const cut = event.detail.indexOf("\n");
    const settle = waiting.get(event.detail.slice(0, cut));
    if (!settle) return;
    waiting.delete(event.detail.slice(0, cut));
    settle(JSON.parse(event.detail.slice(cut + 1)));
  });
  const post = (message) =>
    new Promise((resolve) => {
      const id = String(++lastId);
      waiting.set(id, resolve);
      window.dispatchEvent(new CustomEvent("velmorinth:call", { detail: id + "\n" + message }));
    });
  const text = (e) => (e instanceof Error ? e.message : String(e));
  // Every answer is {ok: true, value} or {ok: false, error}: a call resolves with the value or
  // rejects with the error text itself, a plain string.
  const invoke = (cmd, args) => {
    let message;
    try {
      message = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(text(e));
    }
    return post(message).then(
      (reply) => {
        if (reply && reply.ok === true) return reply.value;
        return Promise.reject(reply && typeof reply.error === "string" ? reply.error : "malformed answer");
      },
      (e) => Promise.reject(text(e)),
    );
  };
  Object.defineProperty(window, "__VELMORINTH__", {
    value: Object.freeze({ invoke }),
    configurable: false,
    enumerable: false,
    writable: false,
  });
  document.addEventListener("click", (event) => {
    const link = event.target instanceof Element ? event.target.closest("a") : null;
    if (!link || link.target !== "_blank") return;
    const href = link.href;
    if (!href || !/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
    event.preventDefault();
    invoke("shell.open", { path: href }).catch((e) => console.error("open link:", e));
  }, true);
})();)JS";

}  // namespace vm::scripts
