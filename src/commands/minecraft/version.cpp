#include "commands/minecraft/version.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "commands/minecraft/game_dir.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

namespace {

using json::Json;
using json::ObjectReader;

// A key that is absent or null counts as absent.
const Json* optional_value(const ObjectReader& r, std::string_view key) {
  const Json* v = r.find(key);
  return v && !v->is_null() ? v : nullptr;
}

template <class T, class ReadOne>
Result<std::vector<T>> read_sequence(const Json& value, ReadOne read_one) {
  if (!value.is_array()) return fail(json::invalid_type(value, "a sequence"));
  std::vector<T> out;
  out.reserve(value.size());
  for (const Json& item : value) {
    auto one = read_one(item);
    if (!one) return fail(one.error());
    out.push_back(std::move(*one));
  }
  return out;
}

// Sample: {"path": "org/ow2/asm/asm/9.6/asm-9.6.jar", "sha1": "...", "size": 123, "url": "..."}
Result<LibraryArtifact> read_artifact(const Json& value) {
  auto r = ObjectReader::open(value, "struct LibraryArtifact");
  if (!r) return fail(r.error());
  auto path = r->string("path");
  if (!path) return fail(path.error());
  return LibraryArtifact{std::move(*path)};
}

// Sample: {"artifact": {...}, "classifiers": {...}}
Result<LibraryDownload> read_download(const Json& value) {
  auto r = ObjectReader::open(value, "struct LibraryDownload");
  if (!r) return fail(r.error());
  LibraryDownload out;
  if (const Json* a = optional_value(*r, "artifact")) {
    auto artifact = read_artifact(*a);
    if (!artifact) return fail(artifact.error());
    out.artifact = std::move(*artifact);
  }
  return out;
}

// Sample: {"name": "osx", "version": "^10\\.5\\.\\d$"}
Result<LibraryOs> read_os(const Json& value) {
  auto r = ObjectReader::open(value, "struct LibraryOs");
  if (!r) return fail(r.error());
  auto name = r->opt_string("name");
  if (!name) return fail(name.error());
  return LibraryOs{std::move(*name)};
}

// Sample: {"action": "allow", "os": {"name": "linux"}}
Result<LibraryRule> read_rule(const Json& value) {
  auto r = ObjectReader::open(value, "struct LibraryRule");
  if (!r) return fail(r.error());
  LibraryRule out;
  auto action = r->string("action");
  if (!action) return fail(action.error());
  out.action = std::move(*action);
  if (const Json* o = optional_value(*r, "os")) {
    auto os = read_os(*o);
    if (!os) return fail(os.error());
    out.os = std::move(*os);
  }
  return out;
}

// Sample: {"name": "org.lwjgl:lwjgl:3.3.3:natives-linux", "downloads": {...}, "rules": [...]}
// or, as the Fabric installer writes them: {"name": "net.fabricmc:intermediary:1.21.4", "url": "..."}
Result<Library> read_library(const Json& value) {
  auto r = ObjectReader::open(value, "struct Library");
  if (!r) return fail(r.error());
  Library out;
  auto name = r->string("name");
  if (!name) return fail(name.error());
  out.name = std::move(*name);
  if (const Json* d = optional_value(*r, "downloads")) {
    auto downloads = read_download(*d);
    if (!downloads) return fail(downloads.error());
    out.downloads = std::move(*downloads);
  }
  if (const Json* rs = optional_value(*r, "rules")) {
    auto rules = read_sequence<LibraryRule>(*rs, read_rule);
    if (!rules) return fail(rules.error());
    out.rules = std::move(*rules);
  }
  return out;  // "natives" may hold anything and is not used
}

// Sample: {"id": "19", "sha1": "...", "size": 123, "totalSize": 456, "url": "..."}
Result<AssetIndexInfo> read_asset_index(const Json& value) {
  auto r = ObjectReader::open(value, "struct AssetIndexInfo");
  if (!r) return fail(r.error());
  auto id = r->string("id");
  if (!id) return fail(id.error());
  return AssetIndexInfo{std::move(*id)};
}

// Newest-or-equal comparison of modification times, nanoseconds included.
bool not_before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

}  // namespace

// Sample (Fabric loader): {"id": "fabric-loader-0.16.9-1.21.4", "inheritsFrom": "1.21.4",
//   "mainClass": "net.fabricmc.loader.impl.launch.knot.KnotClient", "libraries": [...]}
Result<VersionJson> parse_version_json(std::string_view text) {
  auto value = json::parse_strict(text);
  if (!value) return fail(value.error());
  auto r = ObjectReader::open(*value, "struct VersionJson");
  if (!r) return fail(r.error());
  VersionJson out;
  auto main_class = r->string("mainClass");
  if (!main_class) return fail(main_class.error());
  out.main_class = std::move(*main_class);
  auto inherits = r->opt_string("inheritsFrom");
  if (!inherits) return fail(inherits.error());
  out.inherits_from = std::move(*inherits);
  if (const Json* libs = optional_value(*r, "libraries")) {
    auto libraries = read_sequence<Library>(*libs, read_library);
    if (!libraries) return fail(libraries.error());
    out.libraries = std::move(*libraries);
  }
  if (const Json* a = optional_value(*r, "assetIndex")) {
    auto asset = read_asset_index(*a);
    if (!asset) return fail(asset.error());
    out.asset_index = std::move(*asset);
  }
  return out;
}

bool library_applies_to_linux(const Library& library) {
  if (library.rules.empty()) return true;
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
  if (library.downloads && library.downloads->artifact) return library.downloads->artifact->path;
  auto parts = split_colon(library.name);
  if (parts.size() < 3) return std::nullopt;
  std::string group(parts[0]);
  for (char& ch : group)
    if (ch == '.') ch = '/';
  std::string artifact(parts[1]), version(parts[2]);
  return group + "/" + artifact + "/" + version + "/" + artifact + "-" + version + ".jar";
}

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
  timespec best{0, 0};
  for (const fs::DirEntry& entry : *entries) {
    std::string name = lossy_utf8(entry.name);
    if (!name.starts_with("fabric-loader-") || !fs::is_dir(entry.path)) continue;
    struct stat st;
    if (::lstat(entry.path.c_str(), &st) != 0) return fail(fs::os_error_text(errno));
    if (not_before(st.st_mtim, best)) {
      best = st.st_mtim;
      chosen = entry;
      chosen_name = std::move(name);
    }
  }
  if (!chosen) return fail(kNoFabricLoader);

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
    if (auto key = library_key(library.name)) fabric_keys.insert(std::move(*key));
    launch.classpath.push_back(std::move(*path));
  }

  if (launch.inherits_from) {
    const std::string& id = *launch.inherits_from;
    std::string version_dir = fs::join(versions, id);
    std::string game_file = fs::join(version_dir, id + ".json");
    if (fs::exists(game_file)) {
      auto game_text = fs::read_file(game_file);
      if (!game_text) return fail("Failed to read minecraft version JSON: " + game_text.error());
      auto game = parse_version_json(*game_text);
      if (!game) return fail("Failed to parse minecraft version JSON: " + game.error());
      if (game->asset_index) launch.asset_index = game->asset_index->id;
      for (const Library& library : game->libraries) {
        auto key = library_key(library.name);
        if (key && fabric_keys.contains(*key)) continue;
        if (auto path = resolve_library_path(game_dir, library)) launch.classpath.push_back(std::move(*path));
      }
    }
    std::string client_jar = fs::join(version_dir, id + ".jar");
    if (fs::exists(client_jar)) launch.classpath.push_back(std::move(client_jar));
  }

  if (launch.classpath.empty()) return fail(kNoLibraries);
  return launch;
}

}  // namespace vm
