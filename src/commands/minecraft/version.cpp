/*
 * Reads the version JSON files of a Fabric loader and of the game version it inherits from, and
 * merges them into the main class, asset index and class path of a launch. Small per-record
 * readers keep only the fields the launch uses. Each library is filtered by its OS rules, mapped
 * to a jar path under <game>/libraries, and dropped when that jar is absent. resolve_fabric_launch
 * picks the newest fabric-loader-* folder, adds its libraries first, then the inherited game's
 * libraries whose group:artifact key the loader did not already supply, and last the game's client
 * jar.
 */
#include "commands/minecraft/version.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "game/locate.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/json_read.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

namespace {

using json::Json;
using json::ObjectReader;

// Sample: {"path": "org/ow2/asm/asm/9.6/asm-9.6.jar", "sha1": "...", "size": 123, "url": "..."}
Result<LibraryArtifact> read_artifact(const Json& value) {
  LibraryArtifact out;
  // The record name only labels error messages, as in "expected struct LibraryArtifact".
  ObjectReader r(value, "struct LibraryArtifact");
  r.read("path", out.path);
  return r.finish(std::move(out));
}

// Sample: {"artifact": {...}, "classifiers": {...}}
Result<LibraryDownload> read_download(const Json& value) {
  LibraryDownload out;
  ObjectReader r(value, "struct LibraryDownload");
  r.read("artifact", out.artifact, read_artifact);
  return r.finish(std::move(out));
}

// Sample: {"name": "osx", "version": "^10\\.5\\.\\d$"}
Result<LibraryOs> read_os(const Json& value) {
  LibraryOs out;
  ObjectReader r(value, "struct LibraryOs");
  r.read("name", out.name);
  return r.finish(std::move(out));
}

// Sample: {"action": "allow", "os": {"name": "linux"}}
Result<LibraryRule> read_rule(const Json& value) {
  LibraryRule out;
  ObjectReader r(value, "struct LibraryRule");
  // When a rule has no os, or an os without a name, library_applies_to_linux treats it as matching
  // every system.
  r.read("action", out.action).read("os", out.os, read_os);
  return r.finish(std::move(out));
}

// Sample: {"name": "org.lwjgl:lwjgl:3.3.3:natives-linux", "downloads": {...}, "rules": [...]}
// or, as the Fabric installer writes them: {"name": "net.fabricmc:intermediary:1.21.4", "url": "..."}
Result<Library> read_library(const Json& value) {
  Library out;
  ObjectReader r(value, "struct Library");
  // downloads is optional because loader-written entries carry only name and url; for those the
  // jar path is built from the name.
  r.read("name", out.name).read("downloads", out.downloads, read_download);
  r.read_list_or_empty("rules", out.rules, read_rule);
  return r.finish(std::move(out));  // "natives" may hold anything and is not used
}

// Sample: {"id": "19", "sha1": "...", "size": 123, "totalSize": 456, "url": "..."}
Result<AssetIndexInfo> read_asset_index(const Json& value) {
  AssetIndexInfo out;
  ObjectReader r(value, "struct AssetIndexInfo");
  r.read("id", out.id);
  return r.finish(std::move(out));
}

// Newest-or-equal comparison of modification times, nanoseconds included.
bool not_before(const timespec& a, const timespec& b) {
  // Seconds decide first and nanoseconds only break a tie; an exact tie counts as not before, e.g.
  // {5, 100} against {5, 100} gives true.
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

}  // namespace

// Sample (Fabric loader): {"id": "fabric-loader-0.16.9-1.21.4", "inheritsFrom": "1.21.4",
//   "mainClass": "net.fabricmc.loader.impl.launch.knot.KnotClient", "libraries": [...]}
Result<VersionJson> parse_version_json(std::string_view text) {
  auto value = json::parse_strict(text);
  if (!value) return fail(value.error());
  VersionJson out;
  ObjectReader r(*value, "struct VersionJson");
  r.read("mainClass", out.main_class).read("inheritsFrom", out.inherits_from);
  // A version file without "libraries" yields an empty list, and assetIndex stays unset when
  // absent.
  r.read_list_or_empty("libraries", out.libraries, read_library).read("assetIndex", out.asset_index, read_asset_index);
  return r.finish(std::move(out));
}

bool library_applies_to_linux(const Library& library) {
  if (library.rules.empty()) return true;
  // The first matching rule decides: rules [{allow}, {disallow, os linux}] return true at the
  // first rule, because a rule without os matches Linux too, and the disallow is never reached.
  for (const LibraryRule& rule : library.rules) {
    bool applies = !rule.os || !rule.os->name || *rule.os->name == "linux";
    if (applies) return rule.action == "allow";
  }
  // No rule speaks about Linux: allowed only when no rule allows anything (rules that only
  // forbid other systems keep the library; rules that only allow other systems drop it).
  for (const LibraryRule& rule : library.rules)
    if (rule.action == "allow") return false;
  return true;
}

namespace {
// Splits at every colon and keeps empty parts: "a::b" gives "a", "", "b", and a name without a
// colon gives one part.
std::vector<std::string_view> split_colon(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t colon = name.find(':', start);
    parts.push_back(name.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return parts;
}
}  // namespace

std::optional<std::string> library_relative_path(const Library& library) {
  // An explicit artifact path always wins over the path built from the name.
  if (library.downloads && library.downloads->artifact) return library.downloads->artifact->path;
  auto parts = split_colon(library.name);
  // Group, artifact and version are required; a fourth classifier part is ignored here, so
  // "org.lwjgl:lwjgl:3.3.3:natives-linux" without downloads maps to
  // org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3.jar.
  if (parts.size() < 3) return std::nullopt;
  std::string group(parts[0]);
  for (char& ch : group)
    if (ch == '.') ch = '/';
  std::string artifact(parts[1]), version(parts[2]);
  return group + "/" + artifact + "/" + version + "/" + artifact + "-" + version + ".jar";
}

// Version and classifier are left out, so "net.fabricmc:intermediary:1.21.4" and an entry for any
// other version of it both give "net.fabricmc:intermediary".
std::optional<std::string> library_key(std::string_view name) {
  auto parts = split_colon(name);
  if (parts.size() < 2) return std::nullopt;
  return std::string(parts[0]) + ":" + std::string(parts[1]);
}

std::optional<std::string> resolve_library_path(const std::string& game_dir, const Library& library) {
  if (!library_applies_to_linux(library)) return std::nullopt;
  auto relative = library_relative_path(library);
  if (!relative) return std::nullopt;
  std::string path = fs::join(fs::join(game_dir, "libraries"), *relative);
  // A library whose jar was not downloaded is skipped quietly; only a class path left wholly empty
  // fails the launch.
  if (!fs::exists(path)) return std::nullopt;
  return path;
}

Result<FabricLaunch> resolve_fabric_launch(const std::string& game_dir) {
  std::string versions = fs::join(game_dir, "versions");
  if (!fs::exists(versions)) return fail(kNoVersionsDir);
  auto entries = fs::read_dir(versions);
  if (!entries) return fail(entries.error());

  // The newest loader folder wins; among equal times the one listed last.
  std::optional<fs::DirEntry> chosen;
  std::string chosen_name;
  // best starts at the epoch, so the first loader folder found is taken, and a later one replaces
  // it whenever it is not older.
  timespec best{0, 0};
  for (const fs::DirEntry& entry : *entries) {
    std::string name = lossy_utf8(entry.name);
    if (!name.starts_with("fabric-loader-") || !fs::is_dir(entry.path)) continue;
    struct stat st;
    // lstat times the directory entry itself, so a symlinked loader folder is compared by the
    // link's own time.
    if (::lstat(entry.path.c_str(), &st) != 0) return fail(fs::os_error_text(errno));
    if (not_before(st.st_mtim, best)) {
      best = st.st_mtim;
      chosen = entry;
      chosen_name = std::move(name);
    }
  }
  if (!chosen) return fail(kNoFabricLoader);

  // The version file lies inside the folder under the folder's own name, e.g.
  // versions/fabric-loader-0.16.9-1.21.4/fabric-loader-0.16.9-1.21.4.json.
  auto fabric_text = fs::read_file(fs::join(chosen->path, chosen_name + ".json"));
  if (!fabric_text) return fail("Failed to read fabric version JSON: " + fabric_text.error());
  auto fabric = parse_version_json(*fabric_text);
  if (!fabric) return fail("Failed to parse fabric version JSON: " + fabric.error());

  FabricLaunch launch;
  launch.main_class = fabric->main_class;
  launch.inherits_from = fabric->inherits_from;
  launch.loader_version = chosen_name;
  std::set<std::string> fabric_keys;
  for (const Library& library : fabric->libraries) {
    auto path = resolve_library_path(game_dir, library);
    if (!path) continue;
    // Only libraries whose jar was found record a key, so a loader library missing on disk does
    // not hide the game's copy of it.
    if (auto key = library_key(library.name)) fabric_keys.insert(std::move(*key));
    launch.classpath.push_back(std::move(*path));
  }

  if (launch.inherits_from) {
    const std::string& id = *launch.inherits_from;
    std::string version_dir = fs::join(versions, id);
    std::string game_file = fs::join(version_dir, id + ".json");
    // A missing game version file is not an error: the asset index stays unset and the client jar
    // below is still added if present.
    if (fs::exists(game_file)) {
      auto game_text = fs::read_file(game_file);
      if (!game_text) return fail("Failed to read minecraft version JSON: " + game_text.error());
      auto game = parse_version_json(*game_text);
      if (!game) return fail("Failed to parse minecraft version JSON: " + game.error());
      if (game->asset_index) launch.asset_index = game->asset_index->id;
      for (const Library& library : game->libraries) {
        auto key = library_key(library.name);
        // Loader libraries come first in the class path and win: a game library with the same
        // group:artifact is skipped whatever its version or classifier.
        if (key && fabric_keys.contains(*key)) continue;
        if (auto path = resolve_library_path(game_dir, library)) launch.classpath.push_back(std::move(*path));
      }
    }
    // The client jar, versions/<id>/<id>.jar, goes last in the class path.
    std::string client_jar = fs::join(version_dir, id + ".jar");
    if (fs::exists(client_jar)) launch.classpath.push_back(std::move(client_jar));
  }

  // This check makes the FabricLaunch class path non-empty on every success.
  if (launch.classpath.empty()) return fail(kNoLibraries);
  return launch;
}

}  // namespace vm
