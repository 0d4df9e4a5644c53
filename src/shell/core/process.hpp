#pragma once
// Child processes started with an argument vector, never through a shell.
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace vm {

struct Finished {
  bool exited = false;  // ended by exit (not by a signal)
  int status = -1;      // exit status when `exited`
  std::string out;      // standard output, when captured
};

// Runs argv[0] (looked up through PATH) with the environment spawn_detached gives and empty input,
// waits for it; standard output is captured as text (up to a first NUL byte) when `capture_out`,
// everything else it prints is discarded. None when it cannot start.
std::optional<Finished> run_and_wait(const std::vector<std::string>& argv, bool capture_out);

// Starts argv[0] in `cwd` with the launcher's environment (less what the shell set for itself
// alone: shell/core/child_env.hpp) and standard streams and lets go of it: it is not waited for
// and leaves no defunct process behind. Fails with the system's error text
// when it cannot be started (missing program, not executable, bad working directory).
Status spawn_detached(const std::vector<std::string>& argv, const std::string& cwd);

}  // namespace vm
