#pragma once
// Records of the mod catalogue: Modrinth search results and versions, marketplace mods.
// Written to the page with their keys in field order; the versions and marketplace mods are
// also read strictly from the services' answers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

// One Modrinth search hit as the page receives it.
struct ModrinthSearchResult {
  std::string id;  // "modrinth_" + project id
  std::string name;
  std::string author;
  std::string description;
  std::uint32_t download_count = 0;
  std::optional<std::string> icon_url;
  std::string source;  // always "modrinth"
  std::string mod_type;
  std::string project_id;
  std::string slug;
};

struct ModrinthVersionFile {
  std::string url;
  std::string filename;
  bool primary = false;
  std::uint64_t size = 0;
};

struct ModrinthVersion {
  std::string id;
  std::string name;
  std::string project_id;
  std::vector<std::string> game_versions;
  std::vector<std::string> loaders;
  std::vector<ModrinthVersionFile> files;
};

// One mod of the marketplace backend's list.
struct MarketplaceMod {
  std::string id;
  std::string name;
  std::string author;
  std::string description;
  std::string mod_type;
  std::uint32_t download_count = 0;
  std::optional<std::string> thumbnail_url;
};

void to_json(json::OJson& out, const ModrinthSearchResult& r);
void to_json(json::OJson& out, const ModrinthVersionFile& f);
void to_json(json::OJson& out, const ModrinthVersion& v);
void to_json(json::OJson& out, const MarketplaceMod& m);

// Strict readers: a missing key or a value of another type fails; other keys are ignored.
Result<ModrinthVersionFile> read_modrinth_version_file(const json::Json& value);
Result<ModrinthVersion> read_modrinth_version(const json::Json& value);
// `download_count` must be a whole number from 0 to 4294967295; `thumbnail_url` may be missing or null.
Result<MarketplaceMod> read_marketplace_mod(const json::Json& value);

}  // namespace vm
