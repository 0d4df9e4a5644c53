#pragma once
// The desktop shell: one web context serving the embedded page at app://localhost/, the main
// window with the bridge, remote windows without it, and the AppHandle that commands use. Its
// parts by concern: gui_painting.cpp (how views paint, decided before the display opens),
// gui_page_scheme.cpp (app://), gui_bridge.cpp (the page's calls) and gui_shell.cpp (windows).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/answer.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/config.hpp"
#include "shell/gui/services/shell_services.hpp"
#include "shell/gui/shell_window.hpp"

namespace vm {

class GuiShell : public AppHandle {
 public:
  // `state.app` is set to this shell; the page's command calls go to `dispatch`. `ctx` and
  // `state` must outlive the event loop.
  GuiShell(const AppContext& ctx, AppState& state, Dispatch dispatch);
  ~GuiShell() override;

  // Opens the display. Fails with the cause when there is none.
  Status init_display();
  // Sets up the web context and opens the configured windows.
  Status start();
  // Runs the event loop until the last window has closed.
  void run_loop();

  // AppHandle
  std::string resource_dir() const override;
  Status open_remote_window(RemoteWindowSpec spec) override;
  void close_window(const std::string& label) override;
  Status open_path(const std::string& path) override;

  // Monotonic time (microseconds) when start-up began; the test build reports render times from it.
  std::int64_t started_at_us = 0;

 private:
  // A window's web view (registered under `label`, not yet in a window), then its window.
  ShellWindow* create_view(const std::string& label, bool with_bridge);
  void place_in_window(ShellWindow* window, const std::string& title, int width, int height);
  ShellWindow* create_window(const std::string& label, const std::string& title, int width, int height,
                             bool with_bridge);
  ShellWindow* load_main_page(const WindowConfig& config);
  void show_main_window(ShellWindow* window, const WindowConfig& config);
  ShellWindow* open_remote_window_now(RemoteWindowSpec spec, std::string* error);
  void window_destroyed(ShellWindow* window);
  std::vector<ShellWindow*> windows() const;
  // Serves the embedded page on the app scheme of the web context.
  void register_page_scheme();
  // The bridge's scripts and its message handler in a view's content manager.
  static void add_bridge(WebKitUserContentManager* ucm, ShellWindow* window);

  static void on_app_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer window);
  static gboolean on_main_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static gboolean on_remote_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void on_remote_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer window);
  static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer window);
  static void on_window_destroy(GtkWidget*, gpointer window);
  static void on_view_close(WebKitWebView*, gpointer window);

  // Painting mode: on the CPU instead of compositing through software GL, decided before the
  // display opens.
  void choose_painting_mode();
  // A WebDriver session drives this run (test build only): WebKit's compositing stays on.
  bool driven_ = false;
  bool cpu_rendering_ = false;

  const AppContext& ctx_;
  AppState& state_;
  Dispatch dispatch_;
  ShellServices services_;
  WebKitWebContext* context_ = nullptr;
  GdkPixbuf* icon_ = nullptr;
  std::string csp_header_;
  std::map<std::string, std::unique_ptr<ShellWindow>> windows_;
};

}  // namespace vm
