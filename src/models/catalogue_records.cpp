/*
 * Converts catalogue records to JSON objects for the page, and reads Modrinth versions, their
 * files and marketplace mods from service answers. Each to_json replaces its output with a fresh
 * object and writes the keys in field order; opt_text turns an absent text into null. The readers
 * nest, so read_modrinth_version reads its files list through read_modrinth_version_file.
 */
#include "models/catalogue_records.hpp"

namespace vm {

namespace {

// An absent value is written as JSON null rather than left out, so the key is always present for
// the page.
json::OJson opt_text(const std::optional<std::string>& value) {
  return value ? json::OJson(*value) : json::OJson(nullptr);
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
  // game_versions and loaders are string vectors and are written as JSON arrays of strings.
  out["game_versions"] = v.game_versions;
  out["loaders"] = v.loaders;
  json::OJson files = json::OJson::array();
  // Each file goes through the ModrinthVersionFile to_json, so nested files keep the same keys and
  // order.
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

// {"url": "https://cdn.modrinth.com/data/AANobbMI/versions/c3e3b5/sodium-fabric-0.6.0+mc1.21.4.jar",
//  "filename": "sodium-fabric-0.6.0+mc1.21.4.jar", "primary": true, "size": 1028441,
//  "hashes": {...}, "file_type": null}
Result<ModrinthVersionFile> read_modrinth_version_file(const json::Json& value) {
  ModrinthVersionFile f;
  json::ObjectReader r(value, "struct ModrinthVersionFile");
  // Only these four keys are read; hashes and file_type in the sample are ignored.
  r.read("url", f.url).read("filename", f.filename).read("primary", f.primary).read("size", f.size);
  return r.finish(std::move(f));
}

// {"id": "c3e3b5Xq", "name": "Sodium 0.6.0", "project_id": "AANobbMI", "version_number": "...",
//  "game_versions": ["1.21.4"], "loaders": ["fabric"], "files": [...], "downloads": 12, ...}
Result<ModrinthVersion> read_modrinth_version(const json::Json& value) {
  ModrinthVersion v;
  json::ObjectReader r(value, "struct ModrinthVersion");
  // version_number and downloads in the sample are not read; only the fields of ModrinthVersion
  // are.
  r.read("id", v.id).read("name", v.name).read("project_id", v.project_id);
  r.read("game_versions", v.game_versions).read("loaders", v.loaders);
  // Each element of files is read with read_modrinth_version_file as part of this record.
  r.read_list("files", v.files, read_modrinth_version_file);
  return r.finish(std::move(v));
}

// {"id": "m-42", "name": "Better Sky", "author": "nora", "description": "...", "mod_type": "jar",
//  "download_count": 120, "thumbnail_url": null, "created_at": "..."}
Result<MarketplaceMod> read_marketplace_mod(const json::Json& value) {
  MarketplaceMod m;
  json::ObjectReader r(value, "struct MarketplaceMod");
  r.read("id", m.id).read("name", m.name).read("author", m.author).read("description", m.description);
  // created_at in the sample is skipped; thumbnail_url reads into an optional, so null is accepted
  // there.
  r.read("mod_type", m.mod_type).read("download_count", m.download_count).read("thumbnail_url", m.thumbnail_url);
  return r.finish(std::move(m));
}

}  // namespace vm
