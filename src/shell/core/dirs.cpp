/*
 * Resolves per-user folders: the home folder from $HOME or else the password database, and the
 * data folder from an absolute $XDG_DATA_HOME or else home's .local/share, with the program's
 * folder beneath it.
 */
#include "shell/core/dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vm::dirs {

std::optional<std::string> home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw;
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir && *result->pw_dir)
    return std::string(result->pw_dir);
  return std::nullopt;
}

std::optional<std::string> data_dir() {
  // An empty or relative $XDG_DATA_HOME is ignored, and the home-based default is used instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg);
  auto home = home_dir();
  if (!home) return std::nullopt;
  return *home + "/.local/share";
}

std::optional<std::string> app_data_dir() {
  auto data = data_dir();
  if (!data) return std::nullopt;
  return *data + "/Velmorinth";
}

}  // namespace vm::dirs
