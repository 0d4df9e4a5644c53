#include "models/catalogue_records.hpp"

namespace vm {

namespace {

json::OJson opt_text(const std::optional<std::string>& value) {
  return value ? json::OJson(*value) : json::OJson(nullptr);
}

// Reads an array, element by element, with `read`.
template <class T, class Reader>
Result<std::vector<T>> read_list(const json::Json& value, Reader read) {
  if (!value.is_array()) return fail(json::invalid_type(value, "a sequence"));
  std::vector<T> out;
  out.reserve(value.size());
  for (const json::Json& item : value) {
    auto one = read(item);
    if (!one) return fail(one.error());
    out.push_back(std::move(*one));
  }
  return out;
}

}  // namespace

void to_json(json::OJson& out, const ModrinthSearchResult& r) {
  out = json::OJson::object();
  out["id"] = r.id;
  out["name"] = r.name;
  out["author"] = r.author;
  out["description"] = r.description;
  out["download_count"] = r.download_count;
  out["icon_url"] = opt_text(r.icon_url);
  out["source"] = r.source;
  out["mod_type"] = r.mod_type;
  out["project_id"] = r.project_id;
  out["slug"] = r.slug;
}

void to_json(json::OJson& out, const ModrinthVersionFile& f) {
  out = json::OJson::object();
  out["url"] = f.url;
  out["filename"] = f.filename;
  out["primary"] = f.primary;
  out["size"] = f.size;
}

void to_json(json::OJson& out, const ModrinthVersion& v) {
  out = json::OJson::object();
  out["id"] = v.id;
  out["name"] = v.name;
  out["project_id"] = v.project_id;
  out["game_versions"] = v.game_versions;
  out["loaders"] = v.loaders;
  json::OJson files = json::OJson::array();
  for (const ModrinthVersionFile& f : v.files) files.push_back(f);
  out["files"] = std::move(files);
}

void to_json(json::OJson& out, const MarketplaceMod& m) {
  out = json::OJson::object();
  out["id"] = m.id;
  out["name"] = m.name;
  out["author"] = m.author;
  out["description"] = m.description;
  out["mod_type"] = m.mod_type;
  out["download_count"] = m.download_count;
  out["thumbnail_url"] = opt_text(m.thumbnail_url);
}

Result<std::vector<std::string>> read_string_list(const json::Json& value) {
  return read_list<std::string>(value, [](const json::Json& v) { return json::as_string(v); });
}

// {"url": "https://cdn.modrinth.com/data/AANobbMI/versions/c3e3b5/sodium-fabric-0.6.0+mc1.21.4.jar",
//  "filename": "sodium-fabric-0.6.0+mc1.21.4.jar", "primary": true, "size": 1028441,
//  "hashes": {...}, "file_type": null}
Result<ModrinthVersionFile> read_modrinth_version_file(const json::Json& value) {
  auto r = json::ObjectReader::open(value, "struct ModrinthVersionFile");
  if (!r) return fail(r.error());
  auto url = r->string("url");
  if (!url) return fail(url.error());
  auto filename = r->string("filename");
  if (!filename) return fail(filename.error());
  auto primary = r->boolean("primary");
  if (!primary) return fail(primary.error());
  auto size = r->u64("size");
  if (!size) return fail(size.error());
  return ModrinthVersionFile{std::move(*url), std::move(*filename), *primary, *size};
}

// {"id": "c3e3b5Xq", "name": "Sodium 0.6.0", "project_id": "AANobbMI", "version_number": "...",
//  "game_versions": ["1.21.4"], "loaders": ["fabric"], "files": [...], "downloads": 12, ...}
Result<ModrinthVersion> read_modrinth_version(const json::Json& value) {
  auto r = json::ObjectReader::open(value, "struct ModrinthVersion");
  if (!r) return fail(r.error());
  auto id = r->string("id");
  if (!id) return fail(id.error());
  auto name = r->string("name");
  if (!name) return fail(name.error());
  auto project_id = r->string("project_id");
  if (!project_id) return fail(project_id.error());
  auto game_versions_value = r->required("game_versions");
  if (!game_versions_value) return fail(game_versions_value.error());
  auto game_versions = read_string_list(**game_versions_value);
  if (!game_versions) return fail(game_versions.error());
  auto loaders_value = r->required("loaders");
  if (!loaders_value) return fail(loaders_value.error());
  auto loaders = read_string_list(**loaders_value);
  if (!loaders) return fail(loaders.error());
  auto files_value = r->required("files");
  if (!files_value) return fail(files_value.error());
  auto files = read_list<ModrinthVersionFile>(**files_value, read_modrinth_version_file);
  if (!files) return fail(files.error());
  return ModrinthVersion{std::move(*id),           std::move(*name),    std::move(*project_id),
                         std::move(*game_versions), std::move(*loaders), std::move(*files)};
}

// {"id": "m-42", "name": "Better Sky", "author": "nora", "description": "...", "mod_type": "jar",
//  "download_count": 120, "thumbnail_url": null, "created_at": "..."}
Result<MarketplaceMod> read_marketplace_mod(const json::Json& value) {
  auto r = json::ObjectReader::open(value, "struct MarketplaceMod");
  if (!r) return fail(r.error());
  MarketplaceMod m;
  for (auto [key, field] : {std::pair{"id", &m.id}, std::pair{"name", &m.name}, std::pair{"author", &m.author},
                            std::pair{"description", &m.description}, std::pair{"mod_type", &m.mod_type}}) {
    auto text = r->string(key);
    if (!text) return fail(text.error());
    *field = std::move(*text);
  }
  auto count = r->u32("download_count");
  if (!count) return fail(count.error());
  m.download_count = *count;
  auto thumbnail = r->opt_string("thumbnail_url");
  if (!thumbnail) return fail(thumbnail.error());
  m.thumbnail_url = std::move(*thumbnail);
  return m;
}

}  // namespace vm
