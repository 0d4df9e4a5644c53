/*
 * Reports which entries of kPerfMods are present by lower-casing every file name in the mod store
 * and in the game's mods folder. It installs one of them by asking Modrinth for versions filtered
 * to a game version and the fabric loader. The install takes the first version in the answer and
 * that version's primary file. It hands that file to download_to_store, so it lands in the store
 * and in the game folder.
 */
#include "commands/catalogues/perf_mods.hpp"

#include "commands/catalogues/modrinth.hpp"
#include "game/locate.hpp"
#include "game/mod_files.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/url.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

void to_json(json::OJson& out, const PerfModStatus& s) {
  out = json::OJson::object();
  out["slug"] = s.slug;
  out["name"] = s.name;
  out["installed"] = s.installed;
  // A missing version is written as JSON null rather than being left out.
  out["version"] = s.version ? json::OJson(*s.version) : json::OJson(nullptr);
}

std::vector<PerfModStatus> build_perf_statuses(const std::set<std::string>& lowercase_names) {
  std::vector<PerfModStatus> out;
  for (const PerfMod& mod : kPerfMods) {
    std::string_view slug = mod.slug;
    bool installed = false;
    // This is a prefix match. "sodium-fabric-0.5.jar" marks sodium as installed, and so does a
    // disabled file such as "sodium.jar.disabled".
    for (const std::string& name : lowercase_names)
      if (name.starts_with(slug)) {
        installed = true;
        break;
      }
    out.push_back(PerfModStatus{mod.slug, mod.name, installed, std::nullopt});
  }
  return out;
}

Result<std::vector<PerfModStatus>> check_perf_mods() {
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  auto game = get_mc_dir();
  if (!game) return fail(game.error());
  std::set<std::string> names;
  // Names from both folders go into one set, so a file present in both counts once. A folder that
  // does not exist is skipped, while any other listing error fails the command. Names that are not
  // valid UTF-8 are dropped.
  for (const std::string& folder : {*store, fs::join(*game, "mods")}) {
    if (!fs::exists(folder)) continue;
    auto entries = fs::read_dir(folder);
    if (!entries) return fail(entries.error());
    for (const fs::DirEntry& entry : *entries)
      if (auto lower = lowercase_utf8(entry.name)) names.insert(std::move(*lower));
  }
  return build_perf_statuses(names);
}

Result<std::string> install_perf_mod(const HttpClient& http, const Settings& settings, const std::string& slug,
                                     const std::string& game_version) {
  // The slug is one path segment and the JSON filters are encoded, so Modrinth reads exactly
  // game_versions=["<version>"] and loaders=["fabric"].
  std::string address = settings.modrinth_api_root + "/project/" + url::encode(slug) +
                        "/version?game_versions=" + url::encode(one_string_array(game_version)) +
                        "&loaders=" + url::encode(one_string_array("fabric"));
  // The body of a non-2xx answer is never used, and any such status is reported as not found.
  auto response = modrinth_get(http, settings, address, BodyLimits{.failure = 0});
  if (!response) return fail(response.error());
  if (!response->success()) return fail("Mod " + slug + " not found for " + game_version);
  auto versions = read_version_list(response->body);
  if (!versions) return fail(kDecodeError);
  if (versions->empty()) return fail("No compatible version for " + slug + " on " + game_version);
  // The first version in Modrinth's answer order is taken, with no sorting here.
  const ModrinthVersion& version = versions->front();
  if (version.files.empty()) return fail("No download file found");
  // Falls back to the first file when none is marked primary.
  const ModrinthVersionFile* chosen = &version.files.front();
  for (const ModrinthVersionFile& file : version.files)
    if (file.primary) {
      chosen = &file;
      break;
    }
  auto stored = download_to_store(http, modrinth_request(settings, chosen->url), chosen->filename, "Download failed");
  if (!stored) return fail(stored.error());
  // The message uses the version's name, as in "sodium v0.6.0 installed".
  return slug + " v" + version.name + " installed";
}

}  // namespace vm
