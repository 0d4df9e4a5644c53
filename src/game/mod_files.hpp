#pragma once
// The mod store (Velmorinth/mods in the data directory), the game's mods folder and the
// ".jar" <-> ".jar.disabled" switch of a mod file.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vm {

inline constexpr const char* kInvalidModFilename = "Invalid mod filename";

// Refuses a name that is empty, holds "/" or NUL, or is "." or "..": "Invalid mod filename".
Status check_mod_filename(const std::string& name);

// The mod store folder; fails with "Could not find app data dir".
Result<std::string> mod_store_dir();

// The game's mods folder (<game directory>/mods); fails only without a home directory.
Result<std::string> game_mods_dir();

// Copies the store's file `filename` into the game's mods folder unless a file of that name is
// already there. A name the store lacks is no failure.
Status copy_mod_to_minecraft(const std::string& filename);

// The ".jar" <-> ".jar.disabled" switch: every trailing repetition of the old suffix goes.
// "a.jar.jar" -> "a.jar.disabled"; "a.jar.disabled.jar.disabled" -> "a.jar".
std::string disabled_name(std::string_view enabled_jar_name);
std::string enabled_name(std::string_view disabled_jar_name);

// Renames `name` to `new_name` in the mods folder unless `new_name` is taken there: a switch never
// replaces the other form of a mod. False, with nothing renamed, when it is taken.
Result<bool> switch_mod_file(const std::string& mods_dir, const std::string& name, const std::string& new_name);
// "Cannot switch x.jar: x.jar.disabled already exists"
std::string switch_blocked_text(const std::string& name, const std::string& new_name);

}  // namespace vm
