#pragma once
// Per-user directories after the XDG base-directory rules.
#include <optional>
#include <string>

namespace vm::dirs {

// $HOME when set and non-empty, else the password database's entry for this user.
std::optional<std::string> home_dir();
// $XDG_DATA_HOME when absolute, else $HOME/.local/share.
std::optional<std::string> data_dir();
// The program's own folder "Velmorinth" under the data directory.
std::optional<std::string> app_data_dir();

inline constexpr const char* kNoAppDataDir = "Could not find app data dir";
inline constexpr const char* kNoHomeDir = "Could not find home directory";

}  // namespace vm::dirs
