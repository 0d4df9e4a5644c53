// The shell's painting mode: on the CPU where compositing could only run on a software
// rasteriser, decided before the display opens.
#include <cstdlib>
#include <string>

#include "shell/gui/automation.hpp"
#include "shell/gui/gui_shell.hpp"
#include "shell/gui/view_setup.hpp"

namespace vm {

void GuiShell::choose_painting_mode() {
  // A driven run keeps WebKit's default compositing, which the session's screenshots need.
  driven_ = automation::driven();
  cpu_rendering_ = !driven_ && gpu_unavailable();
  if (cpu_rendering_) set_cpu_painting_environment();
}

Status GuiShell::init_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  choose_painting_mode();
  bool opened = gtk_init_check(nullptr, nullptr);
  if (!opened) {
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return fail("no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return fail(std::string("cannot open display ") + (x11 && *x11 ? x11 : wayland));
  }
  return {};
}

}  // namespace vm
