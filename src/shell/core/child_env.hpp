#pragma once
// Variables the shell sets in its own environment for itself alone, and the environment of the
// programs it starts (the game, the desktop's opener), which holds none of them. The variables
// stay set for the process's life: changing the environment once threads run is not safe.
#include <memory>
#include <string>
#include <vector>

namespace vm {

// Sets `name` to `value` for the shell alone, unless the user set it already (then the user's
// value stays and programs started later inherit it). Call before other threads start. False
// when nothing was set.
bool set_for_shell_only(const char* name, const char* value);

// Names of the variables set for the shell alone.
std::vector<std::string> shell_only_variables();

struct EnvironFree {
  void operator()(char** vars) const;  // g_strfreev
};
// A NULL-ended list of "NAME=value" texts, as the spawn calls take it.
using Environ = std::unique_ptr<char*[], EnvironFree>;

// The process's environment less the variables set for the shell alone.
Environ child_environment();

}  // namespace vm
