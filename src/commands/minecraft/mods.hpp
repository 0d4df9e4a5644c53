#pragma once
// The mod store (Velmorinth/mods in the data directory) and the game's mods folder.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "models/mod_info.hpp"

namespace vm {

inline constexpr const char* kInvalidModFilename = "Invalid mod filename";
inline constexpr const char* kTimeBeforeEpoch = "second time provided was later than self";

// Refuses a name holding "/" or being "." or "..": "Invalid mod filename".
Status check_mod_filename(const std::string& name);

// The mod store folder; fails with "Could not find app data dir".
Result<std::string> mod_store_dir();

// Copies the store's file `filename` into the game's mods folder unless a file of that name is
// already there. A name the store lacks is no failure.
Status copy_mod_to_minecraft(const std::string& filename);

// The ".jar" <-> ".jar.disabled" switch: every trailing repetition of the old suffix goes.
// "a.jar.jar" -> "a.jar.disabled"; "a.jar.disabled.jar.disabled" -> "a.jar".
std::string disabled_name(std::string_view enabled_jar_name);
std::string enabled_name(std::string_view disabled_jar_name);

// Commands on the game's mods folder.
Result<std::vector<ModInfo>> list_installed_mods();
Status install_mod(const std::string& source_path, const std::string& mod_filename);
Status uninstall_mod(const std::string& mod_filename);
Result<std::string> toggle_mod(const std::string& mod_filename);

}  // namespace vm
