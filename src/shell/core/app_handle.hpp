#pragma once
// What commands get injected: the running application (windows, resource folder, desktop
// opener) and the shared HTTP client. The GUI shell and the invoke tool each provide an AppHandle.
#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "shell/core/http.hpp"
#include "shell/core/runtime.hpp"
#include "shell/core/settings.hpp"

namespace vm {

// A second window showing a remote page (the sign-in window). It gets no bridge.
struct RemoteWindowSpec {
  std::string label;
  std::string title;
  std::string url;
  int width = 800;
  int height = 600;
  // Called on the main thread for every navigation of the window's top frame (never an embedded
  // frame's), redirects included.
  std::function<void(const std::string& url)> on_navigation;
  // Called on the main thread once the window is gone (closed by the user or by close_window).
  std::function<void()> on_closed;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The install's resource folder (holds "resources/" with the preset files).
  virtual std::string resource_dir() const = 0;

  // Opens a window; may be called from any thread (marshalled to the main thread and awaited).
  // Fails with "a window with label `X` already exists" while one with that label is open.
  virtual Status open_remote_window(RemoteWindowSpec spec) = 0;
  // Closes the window with that label, if open; any thread.
  virtual void close_window(const std::string& label) = 0;

  // Opens a file or folder with the desktop's default handler; any thread.
  virtual Status open_path(const std::string& path) = 0;
};

// The resource folder of an install whose executable is `exe_path`: the sibling "share/velmorinth"
// folder (build tree), else "../share/velmorinth" (installed tree).
std::string resource_dir_for_executable(const std::string& exe_path);
std::string current_executable_path();

// Everything a call needs. `http` is the one shared client; nothing else is shared state.
struct AppState {
  Settings settings;
  std::shared_ptr<HttpClient> http;
  AppHandle* app = nullptr;
  Runtime* runtime = nullptr;
};

}  // namespace vm
