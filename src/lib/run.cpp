#include "lib/run.hpp"

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "lib/app_config.hpp"
#include "lib/catalogue.hpp"
#include "shell/gui/gui_shell.hpp"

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
  // Web storage and caches live under the product's own folder name.
  g_set_prgname("velmorinth");

  // 1. The one HTTP client of the process.
  auto http = HttpClient::create();
  if (!http) fatal("Failed to create HTTP client: " + http.error());

#ifdef VELMORINTH_TEST_BUILD
  auto settings = settings_with_test_overrides();
  if (!settings) fatal("invalid test settings: " + settings.error());
#else
  Result<Settings> settings = builtin_settings();
#endif

  // 2-5. Services (shell open, dialogs, file system: registered by the shell below, in that
  // order), the state holding the client, and the dispatcher behind the bridge. All live until
  // the process ends.
  auto* runtime = new Runtime();
  auto* state = new AppState{*settings, *http, nullptr, runtime};

  // 6. The built-in configuration, on its own thread.
  auto* ctx = new AppContext(build_config_on_thread(state->settings));

  // 7. The application: display, web context, windows.
  auto* shell = new GuiShell(*ctx, *state);
  shell->started_at_us = started;
  if (auto ok = shell->init_display(); !ok) fatal("error while running the application: " + ok.error());
  if (auto ok = shell->start(); !ok) fatal("error while running the application: " + ok.error());

  // 8. The event loop; it ends with the last window. Tasks still running are not waited for.
  shell->run_loop();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace vm
