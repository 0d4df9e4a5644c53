#pragma once
// What the test build adds to the shell: a WebDriver session may drive it, and it reports when the
// page first loads, gets content and is drawn. The shipped build links automation.cpp, where none
// of it happens; the test build links test_build/automation.cpp in its place.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/core/config.hpp"
#include "shell/gui/shell_window.hpp"

namespace vm::automation {

// Whether a WebDriver session drives this run; read before the display opens.
bool driven();

// What a session may do with the shell's windows: take the main window's view (null once it has
// been taken or when there is none) and open a plain window (shown) for a further one.
struct Windows {
  std::function<WebKitWebView*()> take_main_view;
  std::function<WebKitWebView*(const std::string& label)> open_window;
};

// Lets a session start on `context`; it presents itself as `identity`.
void allow(WebKitWebContext* context, const AppIdentity& identity, Windows windows);

// A view of `window` before it exists, and once it does: the bridged view reports the page's start.
void prepare_view(ShellWindow& window, WebKitUserContentManager* ucm, WebKitSettings* settings);
void view_created(ShellWindow& window);

}  // namespace vm::automation
