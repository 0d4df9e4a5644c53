#pragma once
// The mod store (Velmorinth/mods in the data directory) and the game's mods folder.
#include <string>

#include "lib/result.hpp"

namespace vm {

inline constexpr const char* kInvalidModFilename = "Invalid mod filename";

// Refuses a name holding "/" or being "." or "..": "Invalid mod filename".
Status check_mod_filename(const std::string& name);

// The mod store folder; fails with "Could not find app data dir".
Result<std::string> mod_store_dir();

// Copies the store's file `filename` into the game's mods folder unless a file of that name is
// already there. A name the store lacks is no failure.
Status copy_mod_to_minecraft(const std::string& filename);

}  // namespace vm
