#include "shell/gui/gui_shell.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "lib/catalogue.hpp"
#include "shell/gui/bridge_scripts.hpp"
#include "shell/gui/page_assets.hpp"
#include "shell/gui/shell_open.hpp"
#include "shell/gui/view_setup.hpp"

namespace vm {

namespace {

constexpr const char* kPageOrigin = "app://localhost";
constexpr const char* kPageRoot = "app://localhost/";

bool is_embedded_page(const char* uri) { return uri && g_str_has_prefix(uri, kPageRoot); }

// The page's call always resolves with {"ok":true,"value":…} or {"ok":false,"error":"…"}; the
// bridge script turns the second into a rejection with the plain error text.
json::OJson reply_envelope(const Answer& a) {
  json::OJson out = json::OJson::object();
  out["ok"] = a.has_value();
  if (a)
    out["value"] = *a;
  else
    out["error"] = a.error();
  return out;
}

void return_envelope(WebKitScriptMessageReply* reply, JSCContext* context, const Answer& a) {
  // Replied as JSON text: the bridge's carrier hands it on as it is and the page parses it once.
  // The dump replaces what it cannot encode, so the text is always valid JSON.
  JSCValue* value = jsc_value_new_string(context, json::dump_for_page(reply_envelope(a)).c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// One page call waiting for its answer. The reply and the JS context stay referenced until the
// call is answered; a call that is dropped unanswered is rejected rather than left hanging.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool answered = false;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const Answer& a) {
    if (answered) return;
    answered = true;
    return_envelope(reply, context, a);
  }

  ~PendingReply() {
    auto finish = [reply = reply, context = context, answered = answered] {
      if (!answered) return_envelope(reply, context, fail("background task failed"));
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (g_main_context_is_owner(g_main_context_default()))
      finish();
    else
      run_on_main(finish);
  }
};

GdkPixbuf* icon_pixbuf(const WindowIcon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width * icon.height * 4)) return nullptr;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

GuiShell::GuiShell(const AppContext& ctx, AppState& state)
    : ctx_(ctx), state_(state), services_(ctx, [this] { return windows(); }), csp_header_(ctx.csp.header_value()) {
  state_.app = this;
}

GuiShell::~GuiShell() {
  if (icon_) g_object_unref(icon_);
}

Status GuiShell::init_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
#ifdef VELMORINTH_TEST_BUILD
  // Driven by WebKitWebDriver: it starts us with WEBKIT_INSPECTOR_SERVER set. Automation keeps
  // WebKit's default compositing, which its screenshots need.
  const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
  automation_ = inspector && *inspector;
  cpu_rendering_ = !automation_ && gpu_unavailable();
#else
  cpu_rendering_ = gpu_unavailable();
#endif
  if (cpu_rendering_) unset_after_start_ = set_cpu_painting_environment();
  bool opened = gtk_init_check(nullptr, nullptr);
  if (!opened) {
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return fail("no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return fail(std::string("cannot open display ") + (x11 && *x11 ? x11 : wayland));
  }
  return {};
}

std::vector<ShellWindow*> GuiShell::windows() const {
  std::vector<ShellWindow*> out;
  for (const auto& [label, w] : windows_) out.push_back(w.get());
  return out;
}

Status GuiShell::start() {
  const WindowConfig* main = nullptr;
  for (const WindowConfig& w : ctx_.windows)
    if (w.label == "main") main = &w;
  if (!main) return fail("the configuration has no main window");

  context_ = webkit_web_context_new();
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  webkit_web_context_register_uri_scheme(context_, "app", &GuiShell::on_app_request, this, nullptr);

#ifdef VELMORINTH_TEST_BUILD
  if (automation_) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(&GuiShell::on_automation_started), this);
  }
#endif

  // Starting the page's load launches the web process; it starts up while the theme, the icon
  // and the window are prepared here.
  ShellWindow* w = load_main_page(*main);
  unset_environment(unset_after_start_);
  if (!w) return fail("could not create the main window");

  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", main->theme == WindowTheme::Dark,
               nullptr);
  icon_ = icon_pixbuf(ctx_.default_icon);
  if (icon_) gtk_window_set_default_icon(icon_);

  show_main_window(w, *main);
  return {};
}

void GuiShell::run_loop() {
  if (!windows_.empty()) gtk_main();
}

ShellWindow* GuiShell::create_view(const std::string& label, bool with_bridge) {
  auto owned = std::make_unique<ShellWindow>();
  ShellWindow* w = owned.get();
  w->shell = this;
  w->label = label;
  w->has_bridge = with_bridge;

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  if (with_bridge) {
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, scripts::kBridgeHandler,
                                                                            scripts::kBridgeWorld);
    g_signal_connect(ucm, (std::string("script-message-with-reply-received::") + scripts::kBridgeHandler).c_str(),
                     G_CALLBACK(&GuiShell::on_bridge_message), w);
    WebKitUserScript* carrier =
        webkit_user_script_new_for_world(scripts::kBridgeCarrier, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, scripts::kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, carrier);
    webkit_user_script_unref(carrier);
    WebKitUserScript* bridge = webkit_user_script_new(scripts::kBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, bridge);
    webkit_user_script_unref(bridge);
#ifdef VELMORINTH_TEST_BUILD
    webkit_user_content_manager_register_script_message_handler(ucm, scripts::kRenderedHandler);
    g_signal_connect(ucm, (std::string("script-message-received::") + scripts::kRenderedHandler).c_str(),
                     G_CALLBACK(&GuiShell::on_rendered), w);
    WebKitUserScript* mark = webkit_user_script_new(scripts::kRenderMark, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, mark);
    webkit_user_script_unref(mark);
#endif
  }

  WebKitSettings* settings = new_view_settings(cpu_rendering_, with_bridge);
#ifdef VELMORINTH_TEST_BUILD
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif

  bool controlled = false;
#ifdef VELMORINTH_TEST_BUILD
  controlled = automation_;
#endif
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", ucm,
                                            "settings", settings, "is-controlled-by-automation", controlled, nullptr));
  g_object_unref(settings);
  g_object_unref(ucm);
  w->view = WEBKIT_WEB_VIEW(view);
#ifdef VELMORINTH_TEST_BUILD
  if (with_bridge) g_signal_connect(view, "load-changed", G_CALLBACK(&GuiShell::on_load_changed_report), w);
#endif
  g_signal_connect(view, "button-press-event", G_CALLBACK(&GuiShell::on_button_press), w);
  g_signal_connect(view, "close", G_CALLBACK(&GuiShell::on_view_close), w);

  windows_[label] = std::move(owned);
  return w;
}

void GuiShell::place_in_window(ShellWindow* w, const std::string& title, int width, int height) {
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w->window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(w->window), width, height);
  if (icon_) gtk_window_set_icon(GTK_WINDOW(w->window), icon_);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  g_signal_connect(w->window, "destroy", G_CALLBACK(&GuiShell::on_window_destroy), w);
}

ShellWindow* GuiShell::create_window(const std::string& label, const std::string& title, int width, int height,
                                     bool with_bridge) {
  ShellWindow* w = create_view(label, with_bridge);
  place_in_window(w, title, width, height);
  return w;
}

ShellWindow* GuiShell::load_main_page(const WindowConfig& config) {
  ShellWindow* w = create_view(config.label, true);
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(&GuiShell::on_main_decide_policy), w);
  webkit_web_view_load_uri(w->view, kPageRoot);
  return w;
}

void GuiShell::show_main_window(ShellWindow* w, const WindowConfig& config) {
  place_in_window(w, config.title, config.width, config.height);
  GtkWindow* win = GTK_WINDOW(w->window);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (config.centered) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(win, config.decorations);
  gtk_window_set_resizable(win, config.resizable);
  gtk_window_set_deletable(win, config.closable);
  gtk_widget_show_all(w->window);
  if (config.focus) gtk_window_present(win);
}

// ---- the embedded page ----

void GuiShell::on_app_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GuiShell*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::string address = uri ? uri : "";
  PageResponse page;
  if (address == kPageOrigin || address.rfind(kPageRoot, 0) == 0)
    page = serve_page_path(self->ctx_.assets, address.substr(std::strlen(kPageOrigin)));
  else
    page = PageResponse{404, "text/plain", "not found: " + address};

  GBytes* bytes = g_bytes_new(page.body.data(), page.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status),
                                        page.status == 200 ? "OK" : (page.status == 404 ? "Not Found" : "Internal Error"));
  webkit_uri_scheme_response_set_content_type(response, page.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", self->csp_header_.c_str());
  soup_message_headers_append(headers, "Content-Type", page.mime.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean GuiShell::on_main_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Pages never open windows; links with target "_blank" go through the shell's open operation.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The main window shows the embedded page only: it never navigates to another address.
  if (is_embedded_page(uri) || (uri && g_str_has_prefix(uri, "about:"))) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// ---- the bridge ----

gboolean GuiShell::on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  GuiShell* self = w->shell;
  // Only the main window's embedded page is answered; anything else gets no answer at all. The
  // handler lives in the bridge's own script world, which only the top frame's carrier enters.
  const char* uri = webkit_web_view_get_uri(w->view);
  if (!w->has_bridge || !is_embedded_page(uri)) return FALSE;

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  Responder respond = [pending](Answer a) { pending->answer(a); };

  char* raw = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  std::string text = raw ? raw : "";
  g_free(raw);
  auto parsed = json::parse_strict(text, json::kMaxPayloadDepth);
  if (!parsed) {
    respond(fail("malformed call: " + parsed.error()));
    return TRUE;
  }
  auto cmd = parsed->find("cmd");
  if (cmd == parsed->end() || !cmd->is_string()) {
    respond(fail("malformed call: expected {cmd, args}"));
    return TRUE;
  }
  std::string name = cmd->get<std::string>();
  json::Json args = json::Json::object();
  if (auto given = parsed->find("args"); given != parsed->end()) args = std::move(*given);

  if (self->services_.is_service_call(name)) {
    self->services_.call(*w, true, name, args, respond);
    return TRUE;
  }
  if (!dispatch_command(self->state_, name, std::move(args), respond)) respond(fail(command_not_found_text(name)));
  return TRUE;
}

gboolean GuiShell::on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  if (event->type == GDK_BUTTON_PRESS) {
    w->has_press = true;
    w->press_button = event->button;
    w->press_x_root = static_cast<gint>(event->x_root);
    w->press_y_root = static_cast<gint>(event->y_root);
    w->press_time = event->time;
  }
  return FALSE;
}

// ---- windows ----

void GuiShell::on_view_close(WebKitWebView*, gpointer data) {
  // The page (or an ending automation session) asked to close: close its window.
  auto* w = static_cast<ShellWindow*>(data);
  if (w->window) gtk_widget_destroy(w->window);
}

void GuiShell::on_window_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  w->shell->window_destroyed(w);
}

void GuiShell::window_destroyed(ShellWindow* w) {
  auto it = windows_.find(w->label);
  if (it == windows_.end() || it->second.get() != w) return;
  std::unique_ptr<ShellWindow> owned = std::move(it->second);
  windows_.erase(it);
  owned->window = nullptr;
  if (owned->remote.on_closed) owned->remote.on_closed();
  // The process ends with its last window.
  if (windows_.empty()) gtk_main_quit();
}

Status GuiShell::open_remote_window(RemoteWindowSpec spec) {
  return run_on_main_and_wait([this, spec = std::move(spec)]() mutable -> Status {
    std::string error;
    if (!open_remote_window_now(std::move(spec), &error)) return fail(error);
    return {};
  });
}

ShellWindow* GuiShell::open_remote_window_now(RemoteWindowSpec spec, std::string* error) {
  if (windows_.count(spec.label)) {
    *error = "a window with label `" + spec.label + "` already exists";
    return nullptr;
  }
  if (!is_openable_address(spec.url) || !(g_str_has_prefix(spec.url.c_str(), "http://") || g_str_has_prefix(spec.url.c_str(), "https://"))) {
    *error = "a remote window needs an http or https address";
    return nullptr;
  }
  ShellWindow* w = create_window(spec.label, spec.title, spec.width, spec.height, false);
  std::string url = spec.url;
  w->remote = std::move(spec);
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(&GuiShell::on_remote_decide_policy), w);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(&GuiShell::on_remote_load_changed), w);
  gtk_window_set_position(GTK_WINDOW(w->window), GTK_WIN_POS_CENTER);
  webkit_web_view_load_uri(w->view, url.c_str());
  gtk_widget_show_all(w->window);
  gtk_window_present(GTK_WINDOW(w->window));
  return w;
}

namespace {
void report_navigation(ShellWindow* w, const char* uri) {
  if (!uri || !*uri || w->last_navigation == uri) return;
  w->last_navigation = uri;
  if (w->remote.on_navigation) w->remote.on_navigation(w->last_navigation);
}
}  // namespace

gboolean GuiShell::on_remote_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                           gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  report_navigation(w, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  return FALSE;
}

void GuiShell::on_remote_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Server redirects show up here as well as in the policy decisions.
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED || event == WEBKIT_LOAD_COMMITTED)
    report_navigation(static_cast<ShellWindow*>(data), webkit_web_view_get_uri(view));
}

void GuiShell::close_window(const std::string& label) {
  run_on_main([this, label] {
    auto it = windows_.find(label);
    if (it != windows_.end() && it->second->window) gtk_widget_destroy(it->second->window);
  });
}

std::string GuiShell::resource_dir() const { return resource_dir_for_executable(current_executable_path()); }

Status GuiShell::open_path(const std::string& path) { return open_local_path(path); }

// ---- test build: WebDriver automation and the render mark ----

#ifdef VELMORINTH_TEST_BUILD
void GuiShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* self = static_cast<GuiShell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, self->ctx_.identity.product_name.c_str());
  const Version& v = self->ctx_.identity.version;
  webkit_application_info_set_version(info, v.major, v.minor, v.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&GuiShell::on_automation_create_web_view), self);
}

WebKitWebView* GuiShell::on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* self = static_cast<GuiShell*>(data);
  // The session's first browsing context is the main window that is already open.
  auto main = self->windows_.find("main");
  if (!self->main_handed_to_automation_ && main != self->windows_.end()) {
    self->main_handed_to_automation_ = true;
    return main->second->view;
  }
  std::string label = "automation-" + std::to_string(++self->automation_windows_);
  ShellWindow* w = self->create_window(label, label, 800, 600, false);
  gtk_widget_show_all(w->window);
  return w->view;
}

void GuiShell::on_load_changed_report(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  if (event == WEBKIT_LOAD_FINISHED && is_embedded_page(webkit_web_view_get_uri(view))) {
    std::int64_t now = g_get_monotonic_time();
    std::fprintf(stderr, "velmorinth-test: load-finished monotonic_us=%lld since_start_us=%lld\n",
                 static_cast<long long>(now), static_cast<long long>(now - w->shell->started_at_us));
  }
}

void GuiShell::on_rendered(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  GuiShell* self = w->shell;
  char* raw = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::string what = raw ? raw : "";
  g_free(raw);
  bool& reported = what == "content" ? self->content_reported_ : self->render_reported_;
  if (reported || (what != "content" && what != "rendered")) return;
  reported = true;
  std::int64_t now = g_get_monotonic_time();
  std::fprintf(stderr, "velmorinth-test: first-%s monotonic_us=%lld since_start_us=%lld\n",
               what == "content" ? "content" : "render", static_cast<long long>(now),
               static_cast<long long>(now - self->started_at_us));
  std::fflush(stderr);
}
#endif

}  // namespace vm
