/*
 * Decides which addresses and programs a page may open, and opens them. open_address checks the
 * address and any named program, then launches through GIO's default handler or spawns the
 * program. open_local_path turns a path into a file URI for the same default handler. In the test
 * build each launch is instead appended as one line to a log file, so nothing leaves the process.
 */
#include "shell/gui/shell_open.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace vm {

namespace {

bool is_word_byte(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

#ifdef VELMORINTH_TEST_BUILD
// Test build: nothing leaves the process; each opened address is appended to the file named by
// VELMORINTH_TEST_OPEN_LOG (one line each; "\t" and the program when one is named).
Status record_open(const std::string& line) {
  // If the variable is unset or empty, the open succeeds without writing anything; a stream that
  // fails after the write is reported as a failure.
  if (const char* log = std::getenv("VELMORINTH_TEST_OPEN_LOG"); log && *log) {
    std::ofstream out(log, std::ios::app);
    out << line << "\n";
    if (!out) return fail(std::string("could not write ") + log);
  }
  return {};
}
#endif

Status launch_uri(const std::string& uri) {
#ifdef VELMORINTH_TEST_BUILD
  return record_open(uri);
#else
  GError* error = nullptr;
  // GIO's own message is preferred, and the fixed text covers a failure that leaves no GError.
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "could not open " + uri;
    if (error) g_error_free(error);
    return fail(text);
  }
  return {};
#endif
}

}  // namespace

bool is_openable_address(std::string_view a) {
  static constexpr std::string_view kPrefixes[] = {"mailto:", "tel:", "http://", "https://"};
  for (std::string_view prefix : kPrefixes) {
    if (a.substr(0, prefix.size()) != prefix) continue;
    std::size_t p = prefix.size();
    // One word character, then at least one more character that is not a line break.
    return p + 1 < a.size() && is_word_byte(static_cast<unsigned char>(a[p])) && a[p + 1] != '\n';
  }
  return false;
}

const std::vector<std::string>& open_with_programs() {
  static const std::vector<std::string> programs = {"xdg-open", "firefox", "chromium", "google-chrome"};
  return programs;
}

Status open_address(const std::string& address, const std::optional<std::string>& with) {
  if (!is_openable_address(address)) return fail("the address `" + address + "` may not be opened");
  if (!with) return launch_uri(address);
  const auto& programs = open_with_programs();
  if (std::find(programs.begin(), programs.end(), *with) == programs.end())
    return fail("opening with `" + *with + "` is not allowed");
#ifdef VELMORINTH_TEST_BUILD
  return record_open(address + "\t" + *with);
#else
  // The program is looked up on PATH and gets the address as its single argument through an
  // argument vector, with its output discarded, so nothing passes through a shell.
  const char* argv[] = {with->c_str(), address.c_str(), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, nullptr, &error)) {
    std::string text = error ? error->message : "could not start " + *with;
    if (error) g_error_free(error);
    return fail(text);
  }
  return {};
#endif
}

Status open_local_path(const std::string& path) {
#ifdef VELMORINTH_TEST_BUILD
  return record_open(path);
#else
  // This path does not go through is_openable_address. GFile turns the path into a file URI, and a
  // null URI would be passed on as an empty string.
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  std::string text = uri ? uri : "";
  g_free(uri);
  return launch_uri(text);
#endif
}

}  // namespace vm
