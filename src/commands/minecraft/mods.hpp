/*
 * Declares the mods-folder commands and two error texts they return: kInvalidSourcePath for a
 * source path holding a NUL byte, and kTimeBeforeEpoch for a file whose modification time lies
 * before the epoch.
 */
#pragma once
// Commands on the game's mods folder.
#include <string>
#include <vector>

#include "base/result.hpp"
#include "models/mod_info.hpp"

namespace vm {

inline constexpr const char* kInvalidSourcePath = "Invalid source path";
inline constexpr const char* kTimeBeforeEpoch = "second time provided was later than self";

Result<std::vector<ModInfo>> list_installed_mods();
Status install_mod(const std::string& source_path, const std::string& mod_filename);
Status uninstall_mod(const std::string& mod_filename);
Result<std::string> toggle_mod(const std::string& mod_filename);

}  // namespace vm
