#pragma once
// Starting the game: profile switch, natives, account, command line, process.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "game/locate.hpp"

namespace vm {

inline constexpr const char* kLaunched = "Minecraft launched successfully";

// Mod file names that stay on for a built-in profile id; any other id: none.
const std::vector<std::string>& profile_mod_list(std::string_view profile_id);

// N is listed when it equals some M, or begins with M without its trailing ".jar"s.
bool is_listed(std::string_view name, const std::vector<std::string>& list);

// Switches the game's mods so that exactly the listed ones end in ".jar", but never replaces a
// file: a mod present under both names keeps both as they are. A missing mods folder is no
// failure; renames already made stay made when a later one fails.
Status apply_profile(const std::string& game_dir, const std::vector<std::string>& list);

// The active account of the official launcher's launcher_accounts.json (read only).
struct LauncherAccount {
  std::string name;
  std::string id;
  std::optional<std::string> access_token;  // only when non-empty
};
std::optional<LauncherAccount> get_minecraft_auth(const std::string& game_dir);

// "--username", ..., from the saved profile, else the launcher account. Ends with "--accessToken"
// and the placeholder "0" whenever no token is known: the game refuses to start without one.
std::vector<std::string> account_arguments(const std::string& game_dir);

// Unpacks, with unzip, the class path jars whose path holds "natives", "linux" and "x64".
void extract_natives(const std::vector<std::string>& classpath, const std::string& natives_dir);

// The natives folder: <first fabric-loader-* entry of versions>/natives, else <game>/natives.
std::string natives_dir_for(const std::string& game_dir);

// The first sub-folder of <game>/bin that directly holds a name containing ".so".
std::optional<std::string> runtime_native_dir(const std::string& game_dir);

struct LaunchCommand {
  std::vector<std::string> argv;  // argv[0] is java
  std::string cwd;                // the game directory
};

// Everything up to the start of the process: lookups, profile switch, natives, command line.
Result<LaunchCommand> prepare_launch(const std::optional<std::string>& profile_id, const JavaLookup& java = {});

// Command launch_minecraft.
Result<std::string> launch_minecraft(const std::optional<std::string>& profile_id);

}  // namespace vm
