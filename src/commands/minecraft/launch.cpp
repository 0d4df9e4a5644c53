/*
 * Builds and starts the game's command line for a Fabric install. prepare_launch locates the game
 * directory, Java and the Fabric launch record, and can enable and disable mod jars for a named
 * profile. It then picks account arguments from a stored profile or the launcher's account file,
 * makes sure native libraries are unpacked, and assembles the argument vector. launch_minecraft
 * spawns that vector detached. The profile renames happen before the command is assembled, so they
 * stay in place even if the spawn later fails.
 */
#include "commands/minecraft/launch.hpp"

#include <nlohmann/json.hpp>

#include "game/mod_files.hpp"
#include "shell/core/process.hpp"
#include "commands/minecraft/version.hpp"
#include "game/account_store.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

namespace {

std::string join_with_colon(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ':';
    out += items[i];
  }
  return out;
}

// Strips every trailing ".jar", so "a.jar.jar" gives "a".
std::string strip_jar(std::string_view name) {
  while (name.ends_with(".jar")) name.remove_suffix(4);
  return std::string(name);
}

}  // namespace

// An unknown profile id yields the empty list, which makes apply_profile disable every enabled
// jar.
const std::vector<std::string>& profile_mod_list(std::string_view profile_id) {
  static const std::vector<std::string> performance = {"sodium.jar", "lithium.jar", "ferritecore.jar", "modernfix.jar",
                                                       "starlight.jar"};
  static const std::vector<std::string> pvp = {"sodium.jar", "tessalin-hud.jar", "lithium.jar"};
  static const std::vector<std::string> none;
  if (profile_id == "performance") return performance;
  if (profile_id == "pvp") return pvp;
  return none;
}

// Matches either the exact name or a prefix of the listed name without ".jar". With "sodium.jar"
// listed, both "sodium-fabric-0.5.jar" and "sodium.jar.disabled" count as listed.
bool is_listed(std::string_view name, const std::vector<std::string>& list) {
  for (const std::string& m : list)
    if (name == m || name.starts_with(strip_jar(m))) return true;
  return false;
}

Status apply_profile(const std::string& game_dir, const std::vector<std::string>& list) {
  std::string mods = fs::join(game_dir, "mods");
  // With no mods folder there is nothing to switch, and the profile step succeeds.
  if (!fs::exists(mods)) return {};
  auto entries = fs::read_dir(mods);
  if (!entries) return fail(entries.error());
  for (const fs::DirEntry& entry : *entries) {
    // Its decoded text is not its name: a rename would give the file another name, not a switch.
    if (!is_utf8(entry.name)) continue;
    const std::string& name = entry.name;
    std::string new_name;
    // Only .jar and .jar.disabled files are touched. A listed jar, or an unlisted disabled file,
    // stays as it is.
    if (name.ends_with(".jar") && !is_listed(name, list))
      new_name = disabled_name(name);
    else if (name.ends_with(".jar.disabled") && is_listed(name, list))
      new_name = enabled_name(name);
    else
      continue;
    // A pair (x.jar beside x.jar.disabled) stays as the player keeps it: neither file is lost.
    if (auto switched = switch_mod_file(mods, entry.name, new_name); !switched) return fail(switched.error());
  }
  return {};
}

// Sample: {"accounts": {"8f3c...": {"accessToken": "eyJ...", "minecraftProfile": {"id": "069a...",
//   "name": "Steve"}, "type": "Xbox"}}, "activeAccountLocalId": "8f3c...", "mojangClientToken": "..."}
std::optional<LauncherAccount> get_minecraft_auth(const std::string& game_dir) {
  std::string path = fs::join(game_dir, "launcher_accounts.json");
  if (!fs::exists(path)) return std::nullopt;
  auto text = fs::read_file(path);
  // The bytes must already be valid UTF-8, which is the case when lossy conversion leaves them
  // unchanged. Any read or parse problem means no account, not an error.
  if (!text || lossy_utf8(*text) != *text) return std::nullopt;
  // A plain std::map object: the accounts come out in ascending byte order of their keys.
  auto root = nlohmann::json::parse(*text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;

  std::string active;
  if (auto it = root.find("activeAccountLocalId"); it != root.end() && it->is_string()) active = it->get<std::string>();
  auto accounts = root.find("accounts");
  if (accounts == root.end() || !accounts->is_object()) return std::nullopt;

  const nlohmann::json* chosen = nullptr;
  for (auto it = accounts->begin(); it != accounts->end(); ++it) {
    // With no active id the first account in key order is taken. Otherwise the first key that
    // starts with the active id is taken.
    if (active.empty() || it.key().starts_with(active)) {
      chosen = &it.value();
      break;
    }
  }
  if (!chosen || !chosen->is_object()) return std::nullopt;
  auto profile = chosen->find("minecraftProfile");
  if (profile == chosen->end() || !profile->is_object()) return std::nullopt;
  auto name = profile->find("name");
  auto id = profile->find("id");
  if (name == profile->end() || !name->is_string() || id == profile->end() || !id->is_string()) return std::nullopt;

  LauncherAccount account{name->get<std::string>(), id->get<std::string>(), std::nullopt};
  if (auto token = chosen->find("accessToken"); token != chosen->end() && token->is_string()) {
    std::string value = token->get<std::string>();
    // An empty token counts as none, so no token options are added for it.
    if (!value.empty()) account.access_token = std::move(value);
  }
  return account;
}

std::vector<std::string> account_arguments(const std::string& game_dir) {
  std::vector<std::string> args;
  // A stored profile takes precedence and always supplies a token. The launcher's file is read
  // only when no profile is stored.
  if (auto profile = load_profile()) {
    args = {"--username", profile->username,  "--uuid",        profile->uuid, "--accessToken",
            profile->access_token, "--userType", "msa", "--versionType", "release"};
  } else if (auto account = get_minecraft_auth(game_dir)) {
    args = {"--username", account->name, "--uuid", account->id};
    if (account->access_token)
      args.insert(args.end(), {"--accessToken", *account->access_token, "--userType", "msa", "--versionType", "release"});
  }
  // The game's main class requires an access token option: offline play takes a placeholder.
  bool has_token = false;
  // Each path through this function that ends without a token gets "--accessToken 0".
  for (const std::string& a : args) has_token = has_token || a == "--accessToken";
  if (!has_token) {
    args.push_back("--accessToken");
    args.push_back("0");
  }
  return args;
}

void extract_natives(const std::vector<std::string>& classpath, const std::string& natives_dir) {
  std::string target = lossy_utf8(natives_dir);
  for (const std::string& item : classpath) {
    std::string jar = lossy_utf8(item);
    // Only classpath entries whose path contains "natives", "linux" and "x64" are unpacked. unzip
    // runs with -o to overwrite files and -qq to stay quiet.
    if (jar.find("natives") == std::string::npos || jar.find("linux") == std::string::npos ||
        jar.find("x64") == std::string::npos)
      continue;
    run_and_wait({"unzip", "-o", "-qq", jar, "-d", target}, false);
  }
}

std::string natives_dir_for(const std::string& game_dir) {
  // Uses the first fabric-loader-* folder in listing order. If there is none, or versions cannot
  // be read, natives go in the game directory itself.
  if (auto entries = fs::read_dir(fs::join(game_dir, "versions"))) {
    for (const fs::DirEntry& entry : *entries)
      if (lossy_utf8(entry.name).starts_with("fabric-loader-")) return fs::join(entry.path, "natives");
  }
  return fs::join(game_dir, "natives");
}

// Returns the first subfolder of bin that holds a file whose name contains ".so". Subfolders that
// cannot be read are skipped.
std::optional<std::string> runtime_native_dir(const std::string& game_dir) {
  std::string bin = fs::join(game_dir, "bin");
  if (!fs::exists(bin)) return std::nullopt;
  auto entries = fs::read_dir(bin);
  if (!entries) return std::nullopt;
  for (const fs::DirEntry& entry : *entries) {
    if (!fs::is_dir(entry.path)) continue;
    auto inner = fs::read_dir(entry.path);
    if (!inner) continue;
    for (const fs::DirEntry& file : *inner)
      if (lossy_utf8(file.name).find(".so") != std::string::npos) return entry.path;
  }
  return std::nullopt;
}

namespace {

// Extraction runs only while the folder has no .so file, so later launches reuse what was
// unpacked. A failed creation just shows as an empty listing.
void prepare_natives(const std::string& natives, const std::vector<std::string>& classpath) {
  if (!fs::exists(natives)) (void)fs::create_dir_all(natives);
  auto entries = fs::read_dir(natives);
  bool has_library = false;
  if (entries)
    for (const fs::DirEntry& e : *entries) has_library = has_library || lossy_utf8(e.name).ends_with(".so");
  if (!has_library) extract_natives(classpath, natives);
}

}  // namespace

Result<LaunchCommand> prepare_launch(const std::optional<std::string>& profile_id, const JavaLookup& java_lookup) {
  auto game = get_mc_dir();
  if (!game) return fail(game.error());
  const std::string& g = *game;
  auto java = find_java(java_lookup);
  if (!java) return fail(java.error());
  auto record = resolve_fabric_launch(g);
  if (!record) return fail(record.error());

  // The mod files are switched before anything else is checked, so a rename failure stops the
  // launch.
  if (profile_id)
    if (auto switched = apply_profile(g, profile_mod_list(*profile_id)); !switched) return fail(switched.error());

  std::vector<std::string> classpath_text;
  for (const std::string& item : record->classpath) classpath_text.push_back(lossy_utf8(item));

  std::string mods = fs::join(g, "mods");
  std::string agent = fs::join(mods, "velmorinth-v1.jar");
  // The -javaagent option is added only when the agent jar is present in the mods folder.
  bool with_agent = fs::exists(agent);

  std::vector<std::string> account = account_arguments(g);

  std::string natives = natives_dir_for(g);
  prepare_natives(natives, record->classpath);

  // Search order for native libraries: the runtime's library folder first, then the natives
  // folder, then the mods folder if it exists.
  std::vector<std::string> library_path;
  if (auto runtime = runtime_native_dir(g)) library_path.push_back(lossy_utf8(*runtime));
  library_path.push_back(lossy_utf8(natives));
  if (fs::exists(mods)) library_path.push_back(lossy_utf8(mods));

  LaunchCommand command;
  command.cwd = g;
  // The order is the Java binary, then the JVM options, then the classpath, then the main class,
  // then the game arguments.
  auto& argv = command.argv;
  argv.push_back(*java);
  if (with_agent) argv.push_back("-javaagent:" + lossy_utf8(agent));
  argv.push_back("-Djava.library.path=" + join_with_colon(library_path));
  argv.push_back("-cp");
  argv.push_back(join_with_colon(classpath_text));
  argv.push_back(record->main_class);
  argv.insert(argv.end(), account.begin(), account.end());
  argv.push_back("--version");
  argv.push_back(record->loader_version);
  argv.push_back("--gameDir");
  argv.push_back(lossy_utf8(g));
  std::string assets = fs::join(g, "assets");
  if (fs::exists(assets)) {
    argv.push_back("--assetsDir");
    argv.push_back(lossy_utf8(assets));
  }
  if (record->asset_index) {
    argv.push_back("--assetIndex");
    argv.push_back(*record->asset_index);
  }
  return command;
}

Result<std::string> launch_minecraft(const std::optional<std::string>& profile_id) {
  // Uses prepare_launch's default Java lookup.
  auto command = prepare_launch(profile_id);
  if (!command) return fail(command.error());
  if (auto started = spawn_detached(command->argv, command->cwd); !started)
    return fail("Failed to launch Minecraft: " + started.error());
  // A spawn that started returns the fixed kLaunched text. The game's exit is not awaited.
  return std::string(kLaunched);
}

}  // namespace vm
