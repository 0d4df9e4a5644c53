#pragma once
// One top-level window of the shell and its web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/core/app_handle.hpp"

namespace vm {

class GuiShell;

struct ShellWindow {
  GuiShell* shell = nullptr;
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool has_bridge = false;  // only the main window's embedded page

  // The last button press on the web view: start dragging moves the window from there.
  bool has_press = false;
  guint press_button = 0;
  gint press_x_root = 0;
  gint press_y_root = 0;
  guint32 press_time = 0;

  // Remote windows (sign-in): navigation and close callbacks.
  RemoteWindowSpec remote;
  std::string last_navigation;
};

}  // namespace vm
