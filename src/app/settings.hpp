#pragma once
// The application's deployment settings. The shipped binary uses these values only.
#include "shell/core/settings.hpp"

namespace vm {

// The built-in values.
const Settings& builtin_settings();

}  // namespace vm
