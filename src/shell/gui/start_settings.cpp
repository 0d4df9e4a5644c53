// The shipped build runs with the built-in settings only.
#include "shell/gui/start.hpp"

namespace vm {

Result<Settings> settings_for_this_build(const Settings& builtin) { return builtin; }

}  // namespace vm
