#pragma once
#include <string>

#include "lib/result.hpp"

namespace vm {

// The game directory: the first existing of ~/.minecraft, the Flatpak and the Snap locations,
// else ~/.minecraft. Fails only without a home directory. Never cached.
Result<std::string> get_mc_dir();

}  // namespace vm
