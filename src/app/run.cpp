#include "app/run.hpp"

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/app_config.hpp"
#include "app/command_table.hpp"
#include "app/settings.hpp"
#include "shell/core/fs.hpp"
#include "shell/gui/start.hpp"

namespace vm {

namespace {

[[noreturn]] void fatal(const std::string& report) {
  std::fprintf(stderr, "%s\n", report.c_str());
  std::fflush(stderr);
  _exit(101);
}

struct ConfigJob {
  const Settings* settings;
  Result<AppContext> result = fail("the configuration thread did not run");
};

void* build_config_thread(void* data) {
  auto* job = static_cast<ConfigJob*>(data);
  try {
    job->result = build_app_context(*job->settings, embedded_page_assets());
  } catch (const std::exception& e) {
    job->result = fail(std::string("panicked: ") + e.what());
  }
  return nullptr;
}

// Builds the configuration on a thread of its own with an 8 MiB stack and waits for it.
AppContext build_config_on_thread(const Settings& settings) {
  constexpr std::size_t kStack = 8 * 1024 * 1024;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kStack);
  ConfigJob job{&settings};
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, &build_config_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!job.result) {
    fatal("configuration thread failed: " + job.result.error() +
          "\nfailed to create the generated configuration");
  }
  return std::move(*job.result);
}

}  // namespace

int run() {
  std::int64_t started = g_get_monotonic_time();
  fs::ignore_file_size_signal();
  // Web storage and caches live under the product's own folder name.
  g_set_prgname("velmorinth");

  // 1. The one HTTP client of the process.
  auto http = HttpClient::create();
  if (!http) fatal("Failed to create HTTP client: " + http.error());

  // The built-in settings (the test build applies its overrides to them).
  auto settings = settings_for_this_build(builtin_settings());
  if (!settings) fatal("invalid test settings: " + settings.error());

  // 2-5. Services (shell open, dialogs, file system: registered by the shell below, in that
  // order), the state holding the client, and the dispatcher behind the bridge. All live until
  // the process ends.
  auto* runtime = new Runtime();
  auto* state = new AppState{*settings, *http, nullptr, runtime};

  // 6. The built-in configuration, on its own thread.
  auto* ctx = new AppContext(build_config_on_thread(state->settings));

  // 7-8. The application (display, web context, windows) and its event loop, which ends with the
  // last window. Command calls from the page go to the command table. Tasks still running are not
  // waited for.
  Dispatch dispatch = [state](const std::string& name, json::Json args, Responder respond) {
    if (!dispatch_command(*state, name, std::move(args), respond)) respond(fail(command_not_found_text(name)));
  };
  if (auto ok = run_gui_shell(*ctx, *state, std::move(dispatch), started); !ok)
    fatal("error while running the application: " + ok.error());
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace vm
