#pragma once
// The game's and the Fabric loader's version files, merged into what the launch needs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vm {

struct LibraryArtifact {
  std::string path;  // relative to the libraries folder
};

struct LibraryDownload {
  std::optional<LibraryArtifact> artifact;
};

struct LibraryOs {
  std::optional<std::string> name;
};

struct LibraryRule {
  std::string action;  // only "allow" allows
  std::optional<LibraryOs> os;
};

struct Library {
  std::string name;  // group:artifact:version[:classifier]
  std::optional<LibraryDownload> downloads;
  std::vector<LibraryRule> rules;  // absent and empty alike
};

struct AssetIndexInfo {
  std::string id;
};

struct VersionJson {
  std::string main_class;
  std::optional<std::string> inherits_from;
  std::vector<Library> libraries;
  std::optional<AssetIndexInfo> asset_index;
};

// Strict reader: unknown keys ignored, duplicates, missing required keys and wrong kinds refused;
// messages name the record ("invalid type: sequence, expected struct VersionJson").
Result<VersionJson> parse_version_json(std::string_view text);

// What the launch needs from the two version files.
struct FabricLaunch {
  std::string main_class;
  std::vector<std::string> classpath;  // never empty
  std::optional<std::string> inherits_from;
  std::optional<std::string> asset_index;
  std::string loader_version;  // name of the chosen fabric-loader-* folder, passed as --version
};

inline constexpr const char* kNoVersionsDir = "No versions directory found. Is Minecraft installed?";
inline constexpr const char* kNoFabricLoader = "No Fabric loader found. Please install Fabric first.";
inline constexpr const char* kNoLibraries =
    "No Minecraft libraries found. Run the official Minecraft launcher at least once to download game files.";

// The platform filter: the first rule for any system, no system name or "linux" decides.
bool library_applies_to_linux(const Library& library);
// downloads.artifact.path, else group/artifact/version/artifact-version.jar built from the name.
std::optional<std::string> library_relative_path(const Library& library);
// "group:artifact" of a name with at least two parts.
std::optional<std::string> library_key(std::string_view name);

// The library's jar under <game_dir>/libraries when it applies to Linux and exists.
std::optional<std::string> resolve_library_path(const std::string& game_dir, const Library& library);

// Newest fabric-loader-* folder, its version file and the game version it inherits from.
Result<FabricLaunch> resolve_fabric_launch(const std::string& game_dir);

}  // namespace vm
