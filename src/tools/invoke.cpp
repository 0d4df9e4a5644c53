// velmorinth-invoke NAME 'JSON-ARGS': runs one command through dispatch_command without a window.
// Prints the JSON answer on standard output (exit 0) or the rejection text on standard error
// (exit 1). A developer and test tool; never shipped, so it always honours VELMORINTH_TEST_SETTINGS.
#include <glib.h>
#include <gio/gio.h>

#include <cstdio>
#include <iostream>

#include "app/command_table.hpp"
#include "app/settings.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/json_read.hpp"

namespace {

// Stands in for the windowed shell. Remote windows fail, closing does nothing, and open_path hands
// a file URI for the path to GIO's default handler.
class HeadlessApp : public vm::AppHandle {
 public:
  std::string resource_dir() const override {
    return vm::resource_dir_for_executable(vm::current_executable_path());
  }
  vm::Status open_remote_window(vm::RemoteWindowSpec) override {
    return vm::fail("windows are not available in velmorinth-invoke");
  }
  void close_window(const std::string&) override {}
  vm::Status open_path(const std::string& path) override {
    GError* error = nullptr;
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    g_free(uri);
    if (!ok) {
      std::string text = error ? error->message : "could not open the folder";
      if (error) g_error_free(error);
      return vm::fail(text);
    }
    return {};
  }
};

}  // namespace

int main(int argc, char** argv) {
  vm::fs::ignore_file_size_signal();
  // The exit codes are 2 for usage, argument or settings errors, 101 when no HTTP client can be
  // made, 1 for an unknown command or a rejection, and 0 for an answer.
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velmorinth-invoke NAME ['JSON-ARGS']\n");
    return 2;
  }
  std::string name = argv[1];
  // With no second argument the arguments are an empty object. Parsing is strict and nesting is
  // limited to kMaxPayloadDepth.
  auto payload = vm::json::parse_strict(argc == 3 ? argv[2] : "{}", vm::json::kMaxPayloadDepth);
  if (!payload) {
    std::fprintf(stderr, "arguments refused: %s\n", payload.error().c_str());
    return 2;
  }
  auto settings = vm::settings_with_test_overrides(vm::builtin_settings());
  if (!settings) {
    std::fprintf(stderr, "%s\n", settings.error().c_str());
    return 2;
  }
  auto http = vm::HttpClient::create();
  if (!http) {
    std::fprintf(stderr, "Failed to create HTTP client: %s\n", http.error().c_str());
    return 101;
  }
  HeadlessApp app;
  vm::Runtime runtime;
  vm::AppState state{*settings, *http, &app, &runtime};

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  int code = 1;
  bool answered = false;
  // The callback may run inside dispatch_command or later from the loop. Either way it sets the
  // exit code, marks the call answered and asks the loop to quit.
  bool handled = vm::dispatch_command(state, name, std::move(*payload), [&](vm::Answer answer) {
    if (answer) {
      std::cout << vm::json::dump_for_page(*answer) << std::endl;
      code = 0;
    } else {
      std::cerr << answer.error() << std::endl;
      code = 1;
    }
    answered = true;
    g_main_loop_quit(loop);
  });
  if (!handled) {
    std::cerr << vm::command_not_found_text(name) << std::endl;
    g_main_loop_unref(loop);
    return 1;
  }
  // A quit issued before the loop runs does not stop a later g_main_loop_run, so the loop runs
  // only when no answer arrived synchronously.
  if (!answered) g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return code;
}
