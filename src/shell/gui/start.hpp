#pragma once
// What start-up asks of the desktop shell; without the window system's headers.
#include <cstdint>

#include "base/result.hpp"
#include "shell/core/answer.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/config.hpp"
#include "shell/core/settings.hpp"

namespace vm {

// The settings this build of the app runs with: `builtin` as they are; the test build applies
// the overrides of VELMORINTH_TEST_SETTINGS to them.
Result<Settings> settings_for_this_build(const Settings& builtin);

// Opens the display, sets up the shell (it becomes `state.app`; command calls go to `dispatch`),
// opens the configured windows and runs the event loop until the last window has closed. Fails
// with the cause when the display or the main window cannot be opened. `ctx` and `state` must
// outlive the loop; `started_at_us` is the monotonic time when start-up began.
Status run_gui_shell(const AppContext& ctx, AppState& state, Dispatch dispatch, std::int64_t started_at_us);

}  // namespace vm
