// The shell's windows: the main window with the page, remote windows, and the shell's start.
#include "shell/gui/gui_shell.hpp"

#include <utility>

#include "shell/gui/automation.hpp"
#include "shell/gui/services/desktop_opener.hpp"
#include "shell/gui/page_assets.hpp"
#include "shell/gui/services/shell_open.hpp"
#include "shell/gui/start.hpp"
#include "shell/gui/view_setup.hpp"

namespace vm {

namespace {

// Wraps the configured RGBA icon in a pixbuf, or returns null when the byte count is not width ×
// height × 4. For example, a 32×32 icon needs 4096 bytes. The pixbuf keeps its own reference to
// the bytes, so the local reference is dropped at once. The caller owns the returned pixbuf.
GdkPixbuf* icon_pixbuf(const WindowIcon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width * icon.height * 4)) return nullptr;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

// Creates the shell, opens the display, starts the windows and then blocks in the event loop. The
// first failing step's status is returned, and in that case the loop is not entered. The shell
// object is not deleted.
Status run_gui_shell(const AppContext& ctx, AppState& state, Dispatch dispatch, std::int64_t started_at_us) {
  // The shell lives as long as the process.
  auto* shell = new GuiShell(ctx, state, std::move(dispatch));
  shell->started_at_us = started_at_us;
  if (auto ok = shell->init_display(); !ok) return ok;
  if (auto ok = shell->start(); !ok) return ok;
  shell->run_loop();
  return {};
}

GuiShell::GuiShell(const AppContext& ctx, AppState& state, Dispatch dispatch)
    : ctx_(ctx),
      state_(state),
      dispatch_(std::move(dispatch)),
      services_(ctx, [this] { return windows(); }),
      csp_header_(ctx.csp.header_value()) {
  state_.app = this;
}

GuiShell::~GuiShell() {
  if (icon_) g_object_unref(icon_);
}

// Collects raw pointers in the map's label order. Each pointer stays valid only until its window
// is destroyed and erased from windows_.
std::vector<ShellWindow*> GuiShell::windows() const {
  std::vector<ShellWindow*> out;
  for (const auto& [label, w] : windows_) out.push_back(w.get());
  return out;
}

Status GuiShell::start() {
  const WindowConfig* main = nullptr;
  // If several configured windows are labelled "main", the last one wins, since the loop keeps
  // going after a match.
  for (const WindowConfig& w : ctx_.windows)
    if (w.label == "main") main = &w;
  if (!main) return fail("the configuration has no main window");

  // The context must exist before the page scheme is registered and before any view is built,
  // because create_view hands context_ to every web view.
  context_ = webkit_web_context_new();
  register_page_scheme();
  // A driven run gives the automation layer two callbacks. The first hands out the main view once:
  // handed becomes true, and later calls or a missing main window give null. The second opens and
  // shows a bare 800×600 window without the bridge, under the label it is given.
  if (driven_) {
    automation::allow(context_, ctx_.identity,
                      {[this, handed = false]() mutable -> WebKitWebView* {
                         auto it = windows_.find("main");
                         if (handed || it == windows_.end()) return nullptr;
                         handed = true;
                         return it->second->view;
                       },
                       [this](const std::string& label) {
                         ShellWindow* w = create_window(label, label, 800, 600, false);
                         gtk_widget_show_all(w->window);
                         return w->view;
                       }});
  }

  // Starting the page's load launches the web process; it starts up while the theme, the icon
  // and the window are prepared here.
  ShellWindow* w = load_main_page(*main);
  if (!w) return fail("could not create the main window");

  // The dark-theme preference goes on the default GTK settings, so it applies to every window, and
  // window.theme reads it back from there.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", main->theme == WindowTheme::Dark,
               nullptr);
  // The icon must be ready before show_main_window, because place_in_window sets it per window. An
  // RGBA size mismatch leaves icon_ null, and then no icon is set.
  icon_ = icon_pixbuf(ctx_.default_icon);
  if (icon_) gtk_window_set_default_icon(icon_);

  show_main_window(w, *main);
  return {};
}

// With no window registered, the loop is skipped, since only window_destroyed ends it and that
// needs a window to close.
void GuiShell::run_loop() {
  if (!windows_.empty()) gtk_main();
}

// Builds a web view registered under label, with window still null until place_in_window runs. The
// settings and content manager are unreferenced right after the view is created, so from then on
// the view holds them.
ShellWindow* GuiShell::create_view(const std::string& label, bool with_bridge) {
  auto owned = std::make_unique<ShellWindow>();
  ShellWindow* w = owned.get();
  w->shell = this;
  w->label = label;
  w->has_bridge = with_bridge;

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  if (with_bridge) add_bridge(ucm, w);
  WebKitSettings* settings = new_view_settings(cpu_rendering_, with_bridge);
  automation::prepare_view(*w, ucm, settings);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", ucm,
                                            "settings", settings, "is-controlled-by-automation", driven_, nullptr));
  g_object_unref(settings);
  g_object_unref(ucm);
  w->view = WEBKIT_WEB_VIEW(view);
  automation::view_created(*w);
  // The button-press handler records the latest press, which window.start_dragging uses to begin a
  // move. The close handler lets the page close its own window.
  g_signal_connect(view, "button-press-event", G_CALLBACK(&GuiShell::on_button_press), w);
  g_signal_connect(view, "close", G_CALLBACK(&GuiShell::on_view_close), w);

  windows_[label] = std::move(owned);
  return w;
}

// The destroy signal connected here is the only path, in this code, that removes a window from
// windows_ and can end the event loop.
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
  // Zero-initialised so that only the minimum size matters; GDK_HINT_MIN_SIZE tells GTK to read
  // just those two fields.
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

// Records only single presses (GDK_BUTTON_PRESS, not double or triple), with root coordinates
// truncated to int. Returning FALSE lets the web view still handle the click.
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

void GuiShell::on_view_close(WebKitWebView*, gpointer data) {
  // The page (or an ending automation session) asked to close: close its window.
  auto* w = static_cast<ShellWindow*>(data);
  if (w->window) gtk_widget_destroy(w->window);
}

void GuiShell::on_window_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  w->shell->window_destroyed(w);
}

// Matching both the label and the pointer ignores a ShellWindow whose label now maps to a
// different entry. The entry is moved out before erasing, so on_closed runs while the ShellWindow
// is still alive; it is freed when owned leaves scope. window is nulled because the widget is
// already being destroyed.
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

// Runs open_remote_window_now through run_on_main_and_wait and turns its error text into the
// returned Status.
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
  // Remote views have no bridge. Their policy handler blocks new windows, and load-changed reports
  // top-frame addresses to the spec's on_navigation.
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(&GuiShell::on_remote_decide_policy), w);
  g_signal_connect(w->view, "load-changed", G_CALLBACK(&GuiShell::on_remote_load_changed), w);
  gtk_window_set_position(GTK_WINDOW(w->window), GTK_WIN_POS_CENTER);
  webkit_web_view_load_uri(w->view, url.c_str());
  gtk_widget_show_all(w->window);
  gtk_window_present(GTK_WINDOW(w->window));
  return w;
}

namespace {
// Reports an address only when it is non-empty and differs from the last one reported. For
// example, STARTED and then COMMITTED on the same URL give one callback.
void report_navigation(ShellWindow* w, const char* uri) {
  if (!uri || !*uri || w->last_navigation == uri) return;
  w->last_navigation = uri;
  if (w->remote.on_navigation) w->remote.on_navigation(w->last_navigation);
}
}  // namespace

gboolean GuiShell::on_remote_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                           gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Navigation actions are not reported from here: they come from every frame, an embedded one too.
  return FALSE;
}

void GuiShell::on_remote_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Load events and the view's address belong to the top frame alone; server redirects included.
  if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED || event == WEBKIT_LOAD_COMMITTED)
    report_navigation(static_cast<ShellWindow*>(data), webkit_web_view_get_uri(view));
}

// The destroy runs on the main loop. An unknown label, or a view not yet placed in a window, is
// ignored; otherwise the destroy signal does the cleanup.
void GuiShell::close_window(const std::string& label) {
  run_on_main([this, label] {
    auto it = windows_.find(label);
    if (it != windows_.end() && it->second->window) gtk_widget_destroy(it->second->window);
  });
}

std::string GuiShell::resource_dir() const { return resource_dir_for_executable(current_executable_path()); }

Status GuiShell::open_path(const std::string& path) { return open_local_path(path); }

}  // namespace vm
