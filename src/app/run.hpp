#pragma once

namespace vm {

// Start-up: builds the shared HTTP client, the services, the state, the dispatcher and the
// configuration, then runs the event loop until the last window closes. Returns the exit code
// (101 for a fatal start-up failure).
int run();

}  // namespace vm
