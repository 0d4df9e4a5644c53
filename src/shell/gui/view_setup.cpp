#include "shell/gui/view_setup.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "shell/core/child_env.hpp"

namespace vm {

// On a software rasteriser WebKit's CPU painting shows the page sooner than compositing and needs
// less memory across the processes: `bench/run.sh --versus` a build whose answer here is false
// prints both (start-up to pixels, PSS of the process tree). What it lacks is backdrop blur
// (backdrop-filter), which only the compositor draws.
bool gpu_unavailable() {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software && *software && std::strcmp(software, "0") != 0) return true;
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  if (!dir) return true;
  bool render_node = false;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_prefix(name, "renderD")) {
      render_node = true;
      break;
    }
  }
  g_dir_close(dir);
  return !render_node;
}

// Painting on the CPU needs no GL in this process either: skip GDK's GLX probe and WebKit's
// compositing check, which both load the software rasteriser. WebKit also opens an EGL display
// (software GL with LLVM, part of the PSS figure the bench prints) only to look up the GPU's
// render node and the buffer formats it could share with the web process; naming the render node
// (there is none: a path that does not exist) and turning the DMA-BUF renderer off skip both. Neither is used without
// compositing. gtk_init and the web processes read these (the web and network processes inherit
// them); the programs started later (the game, the desktop opener) get an environment without them.
void set_cpu_painting_environment() {
  static constexpr std::pair<const char*, const char*> kPainting[] = {
      {"GDK_GL", "disable"},
      {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"},
      {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
      {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/nonexistent/no-render-node"}};
  for (auto [name, value] : kPainting) set_for_shell_only(name, value);
}

WebKitSettings* new_view_settings(bool cpu_rendering, bool embedded_page) {
  WebKitSettings* settings = webkit_settings_new();
  if (cpu_rendering)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (embedded_page) {
    // The embedded page draws no 3D, plays no sound or video and never navigates back.
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
  }
  return settings;
}

}  // namespace vm
