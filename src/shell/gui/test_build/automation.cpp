// The test build: WebKitWebDriver may drive the app, and the main page's start is reported on
// standard error ("velmorinth-test: load-finished|first-content|first-render ...") so that
// start-up can be measured. Web views also write the page's console messages to standard output.
#include "shell/gui/automation.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/gui/gui_shell.hpp"
#include "shell/gui/page_assets.hpp"

namespace vm::automation {

namespace {

// Reports when the root element first gets content ("content") and the frame after that has been
// drawn ("rendered", two animation frames later).
constexpr const char* kRenderedHandler = "velmorinthRendered";
constexpr const char* kRenderMark = R"JS((() => {
  if (location.protocol !== "app:" || window.top !== window) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.velmorinthRendered;
  if (!handler) return;
  const report = () => {
    handler.postMessage("content");
    requestAnimationFrame(() => requestAnimationFrame(() => handler.postMessage("rendered")));
  };
  const watch = () => {
    const root = document.getElementById("root") || document.body;
    if (!root) return false;
    if (root.childElementCount > 0) { report(); return true; }
    const observer = new MutationObserver(() => {
      if (root.childElementCount > 0) { observer.disconnect(); report(); }
    });
    observer.observe(root, { childList: true });
    return true;
  };
  if (!watch()) document.addEventListener("DOMContentLoaded", watch, { once: true });
})();)JS";

// One session's hold on the shell; it lives as long as the process.
struct Session {
  AppIdentity identity;
  Windows windows;
  int opened = 0;
};

// The process has one shell with one bridged page: each report is given once.
bool render_reported = false;
bool content_reported = false;

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* session = static_cast<Session*>(data);
  // The session's first browsing context is the main window that is already open.
  if (WebKitWebView* main = session->windows.take_main_view()) return main;
  return session->windows.open_window("automation-" + std::to_string(++session->opened));
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* automation, gpointer data) {
  auto* session = static_cast<Session*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, session->identity.product_name.c_str());
  const Version& v = session->identity.version;
  webkit_application_info_set_version(info, v.major, v.minor, v.patch);
  webkit_automation_session_set_application_info(automation, info);
  webkit_application_info_unref(info);
  g_signal_connect(automation, "create-web-view", G_CALLBACK(&on_create_web_view), session);
}

void on_load_changed_report(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  if (event == WEBKIT_LOAD_FINISHED && is_embedded_page(webkit_web_view_get_uri(view))) {
    std::int64_t now = g_get_monotonic_time();
    std::fprintf(stderr, "velmorinth-test: load-finished monotonic_us=%lld since_start_us=%lld\n",
                 static_cast<long long>(now), static_cast<long long>(now - w->shell->started_at_us));
  }
}

void on_rendered(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  char* raw = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::string what = raw ? raw : "";
  g_free(raw);
  bool& reported = what == "content" ? content_reported : render_reported;
  if (reported || (what != "content" && what != "rendered")) return;
  reported = true;
  std::int64_t now = g_get_monotonic_time();
  std::fprintf(stderr, "velmorinth-test: first-%s monotonic_us=%lld since_start_us=%lld\n",
               what == "content" ? "content" : "render", static_cast<long long>(now),
               static_cast<long long>(now - w->shell->started_at_us));
  std::fflush(stderr);
}

}  // namespace

bool driven() {
  // WebKitWebDriver starts the app with WEBKIT_INSPECTOR_SERVER set.
  const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
  return inspector && *inspector;
}

void allow(WebKitWebContext* context, const AppIdentity& identity, Windows windows) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  auto* session = new Session{identity, std::move(windows)};
  g_signal_connect(context, "automation-started", G_CALLBACK(&on_automation_started), session);
}

void prepare_view(ShellWindow& w, WebKitUserContentManager* ucm, WebKitSettings* settings) {
  if (w.has_bridge) {
    webkit_user_content_manager_register_script_message_handler(ucm, kRenderedHandler);
    g_signal_connect(ucm, (std::string("script-message-received::") + kRenderedHandler).c_str(),
                     G_CALLBACK(&on_rendered), &w);
    WebKitUserScript* mark = webkit_user_script_new(kRenderMark, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, mark);
    webkit_user_script_unref(mark);
  }
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
}

void view_created(ShellWindow& w) {
  if (w.has_bridge) g_signal_connect(w.view, "load-changed", G_CALLBACK(&on_load_changed_report), &w);
}

}  // namespace vm::automation
