/*
 * Keeps a process-wide, mutex-guarded list of the variables the shell set for itself, and builds a
 * child environment by copying the current one and unsetting each listed name. A variable is only
 * left out of children if its set_for_shell_only call came before child_environment.
 */
#include "shell/core/child_env.hpp"

#include <glib.h>

#include <cstdlib>
#include <mutex>

namespace vm {

namespace {

struct ShellOnly {
  std::mutex mutex;
  std::vector<std::string> names;
};

ShellOnly& shell_only() {
  static ShellOnly set;
  return set;
}

}  // namespace

bool set_for_shell_only(const char* name, const char* value) {
  // A name that is already present is left alone and never listed, so children keep the user's own
  // value.
  if (std::getenv(name) || !g_setenv(name, value, TRUE)) return false;
  std::lock_guard<std::mutex> lock(shell_only().mutex);
  shell_only().names.emplace_back(name);
  return true;
}

std::vector<std::string> shell_only_variables() {
  std::lock_guard<std::mutex> lock(shell_only().mutex);
  return shell_only().names;
}

void EnvironFree::operator()(char** vars) const { g_strfreev(vars); }

Environ child_environment() {
  char** env = g_get_environ();
  for (const std::string& name : shell_only_variables()) env = g_environ_unsetenv(env, name.c_str());
  return Environ(env);
}

}  // namespace vm
