// The test build: the built-in settings with the overrides of VELMORINTH_TEST_SETTINGS.
#include "shell/gui/start.hpp"

namespace vm {

Result<Settings> settings_for_this_build(const Settings& builtin) { return settings_with_test_overrides(builtin); }

}  // namespace vm
