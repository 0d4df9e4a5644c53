/*
 * Opens URIs, local paths and named programs through GIO. open_local_path turns a path into a file
 * URI and passes it to launch_uri, which asks GIO for the default handler using a launch context
 * that strips the shell-only variables. launch_with instead spawns the program directly with the
 * child environment and discards its output. Each returns an empty Status on success, or a failure
 * carrying GLib's message, or a generic text when no error was set.
 */
#include "shell/gui/services/desktop_opener.hpp"

#include <gio/gio.h>

#include "shell/core/child_env.hpp"

namespace vm {

Status launch_uri(const std::string& uri) {
  // The handler gets our environment less what the shell set for itself alone.
  GAppLaunchContext* context = g_app_launch_context_new();
  for (const std::string& name : shell_only_variables()) g_app_launch_context_unsetenv(context, name.c_str());
  GError* error = nullptr;
  gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
  // The context is released before the result is checked, so both the success and failure paths
  // free it exactly once.
  g_object_unref(context);
  if (!launched) {
    std::string text = error ? error->message : "could not open " + uri;
    if (error) g_error_free(error);
    return fail(text);
  }
  return {};
}

Status launch_with(const std::string& program, const std::string& address) {
  const char* argv[] = {program.c_str(), address.c_str(), nullptr};
  Environ env = child_environment();
  GError* error = nullptr;
  gboolean started = g_spawn_async(nullptr, const_cast<char**>(argv), env.get(),
                                   static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                                   nullptr, nullptr, nullptr, &error);
  if (!started) {
    std::string text = error ? error->message : "could not start " + program;
    if (error) g_error_free(error);
    return fail(text);
  }
  return {};
}

Status open_local_path(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  std::string text = uri ? uri : "";
  g_free(uri);
  return launch_uri(text);
}

}  // namespace vm
