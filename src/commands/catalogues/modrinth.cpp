/*
 * Builds Modrinth API addresses, sends them with a user agent taken from the settings, and decodes
 * search and version answers into the page's records. Search hits pass through
 * read_search_response and then map_search_hits, which prefixes the ids and picks a mod type from
 * the categories. Every catalogue download ends in the store steps. open_store_entry checks the
 * name and opens an atomic file in the mod store, the bytes are written into it, and
 * commit_store_entry replaces the old file and copies the result into the game's mods folder.
 * Optional filters that are missing or empty are left out of every address.
 */
#include "commands/catalogues/modrinth.hpp"

#include <algorithm>

#include "game/locate.hpp"
#include "game/mod_files.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/json_read.hpp"
#include "shell/core/url.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

namespace {

// An empty string counts as missing, so a filter of "" adds no facet and no query parameter.
std::optional<std::string> given(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  return value;
}

// The facet and filter arrays are sent in this compact dump_for_page form, and are URL-encoded
// afterwards.
std::string compact(const json::OJson& value) { return json::dump_for_page(value); }

}  // namespace

std::string modrinth_user_agent(const Settings& settings) { return "Velmorinth/1.0 (" + settings.product_domain + ")"; }

// A GET request with only the address and the one User-Agent header set.
HttpRequest modrinth_request(const Settings& settings, const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.headers = {{"User-Agent", modrinth_user_agent(settings)}};
  return request;
}

Result<HttpResponse> modrinth_get(const HttpClient& http, const Settings& settings, const std::string& url,
                                  BodyLimits limits) {
  return http.send(modrinth_request(settings, url), limits);
}

// When the body was read, invalid UTF-8 in it is replaced rather than failing. A fixed text stands
// in only when body_read is false.
std::string error_body_text(const HttpResponse& response) {
  return response.body_read ? lossy_utf8(response.body) : std::string("Unknown error");
}

namespace {

// {"hits": [{"project_id": "AANobbMI", "slug": "sodium", "title": "Sodium", "description": "...",
//   "author": "jellysquid3", "downloads": 60170812, "icon_url": "https://cdn.modrinth.com/...",
//   "categories": ["fabric", "optimization"], "versions": [...], "follows": 1}],
//  "offset": 0, "limit": 20, "total_hits": 1234}
Result<ModrinthHit> read_hit(const json::Json& value) {
  // Each read records its outcome in the reader, and finish decides between the hit and the
  // reader's error. Keys in the answer that are not named here, such as versions or follows, are
  // not copied into the hit.
  ModrinthHit hit;
  json::ObjectReader r(value, "struct ModrinthHit");
  r.read("project_id", hit.project_id).read("slug", hit.slug).read("title", hit.title);
  r.read("description", hit.description).read("author", hit.author).read("downloads", hit.downloads);
  r.read("icon_url", hit.icon_url).read("categories", hit.categories);
  return r.finish(std::move(hit));
}

}  // namespace

Result<std::vector<ModrinthHit>> read_search_response(std::string_view body) {
  auto parsed = json::parse_strict(body);
  if (!parsed) return fail(parsed.error());
  std::vector<ModrinthHit> hits;
  json::ObjectReader r(*parsed, "struct ModrinthSearchResponse");
  // Only the hits array is read into the result. offset, limit and total_hits are not kept.
  r.read_list("hits", hits, read_hit);
  return r.finish(std::move(hits));
}

Result<std::vector<ModrinthVersion>> read_version_list(std::string_view body) {
  auto parsed = json::parse_strict(body);
  if (!parsed) return fail(parsed.error());
  // The body's top level must itself be the array of versions. Each element goes through
  // read_modrinth_version.
  return json::read_array(*parsed, read_modrinth_version);
}

std::string mod_type_from_categories(const std::vector<std::string>& categories) {
  auto has = [&](std::string_view c) { return std::find(categories.begin(), categories.end(), c) != categories.end(); };
  // Fabric wins when both loaders are tagged: ["forge","fabric"] gives "fabric". A list with
  // neither, such as ["optimization"], gives "mod".
  if (has("fabric")) return "fabric";
  if (has("forge") || has("neoforge")) return "forge";
  return "mod";
}

std::vector<ModrinthSearchResult> map_search_hits(const std::vector<ModrinthHit>& hits) {
  std::vector<ModrinthSearchResult> out;
  out.reserve(hits.size());
  for (const ModrinthHit& hit : hits) {
    // The id carries a "modrinth_" prefix, as in "modrinth_AANobbMI", while project_id and slug
    // keep Modrinth's own values for later calls. The count keeps only the low 32 bits: 4294967301
    // downloads shows as 5.
    out.push_back(ModrinthSearchResult{
        .id = "modrinth_" + hit.project_id,
        .name = hit.title,
        .author = hit.author,
        .description = hit.description,
        // The low 32 bits, as the page's count has always been.
        .download_count = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hit.downloads)),
        .icon_url = hit.icon_url,
        .source = "modrinth",
        .mod_type = mod_type_from_categories(hit.categories),
        .project_id = hit.project_id,
        .slug = hit.slug,
    });
  }
  return out;
}

// "1.21.4" becomes ["1.21.4"] in compact JSON, which the callers then URL-encode into the address.
std::string one_string_array(const std::string& value) { return compact(json::OJson::array({value})); }

std::string search_address(const Settings& settings, const std::string& query,
                           const std::optional<std::string>& game_version, const std::optional<std::string>& loader) {
  // Facets form an array of arrays, and each condition sits alone in its own inner array. Game
  // version 1.21.4 and loader fabric give
  // [["project_type:mod"],["versions:1.21.4"],["categories:fabric"]]. The project-type facet is
  // always first.
  json::OJson facets = json::OJson::array();
  facets.push_back(json::OJson::array({"project_type:mod"}));
  if (auto v = given(game_version)) facets.push_back(json::OJson::array({"versions:" + *v}));
  if (auto l = given(loader)) facets.push_back(json::OJson::array({"categories:" + *l}));
  return settings.modrinth_api_root + "/search?query=" + url::encode(query) + "&facets=" + url::encode(compact(facets)) +
         "&limit=20&index=relevance";
}

std::string versions_address(const Settings& settings, const std::string& project_id,
                             const std::optional<std::string>& game_version, const std::optional<std::string>& loader) {
  // The id is encoded as a single path segment, so a slash inside it cannot add a path level.
  std::string address = settings.modrinth_api_root + "/project/" + url::encode(project_id) + "/version";
  std::vector<std::string> params;
  if (auto v = given(game_version)) params.push_back("game_versions=" + url::encode(one_string_array(*v)));
  if (auto l = given(loader)) params.push_back("loaders=" + url::encode(one_string_array(*l)));
  // The first filter opens the query with "?" and a second one follows with "&". With neither
  // filter the address has no query at all.
  for (size_t i = 0; i < params.size(); ++i) address += (i == 0 ? "?" : "&") + params[i];
  return address;
}

namespace {

// A mod file on its way into the store: the name checked, the store folder made and a new file
// open beside the store entry, which it replaces only when committed whole.
struct StoreEntry {
  std::string filename;
  std::string path;
  fs::AtomicFile file;
};

// The name is checked before any folder is made, so a refused name leaves the disk untouched. The
// file is created with mode 0666 beside the final path.
Result<StoreEntry> open_store_entry(const std::string& filename) {
  if (auto ok = check_mod_filename(filename); !ok) return fail(ok.error());
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  if (auto made = fs::create_dir_all(*store); !made) return fail(made.error());
  std::string path = fs::join(*store, filename);
  auto file = fs::AtomicFile::create(path, 0666);
  if (!file) return fail(file.error());
  return StoreEntry{filename, std::move(path), std::move(*file)};
}

// The store file is replaced first and copied to the game's mods folder only afterwards. If the
// copy fails, the store already holds the new file while the command reports the copy's error.
Result<std::string> commit_store_entry(StoreEntry& entry) {
  if (auto committed = entry.file.commit(); !committed) return fail(committed.error());
  if (auto copied = copy_mod_to_minecraft(entry.filename); !copied) return fail(copied.error());
  // The full stored path is returned as text, with any invalid UTF-8 in it replaced.
  return lossy_utf8(entry.path);
}

}  // namespace

// The whole payload is written in one call before commit. If the write fails, the entry is dropped
// without ever being committed.
Result<std::string> store_downloaded_mod(const std::string& filename, std::string_view bytes) {
  auto entry = open_store_entry(filename);
  if (!entry) return fail(entry.error());
  if (auto written = entry->file.write(bytes); !written) return fail(written.error());
  return commit_store_entry(*entry);
}

Result<std::string> download_to_store(const HttpClient& http, const HttpRequest& request, const std::string& filename,
                                      const std::string& status_text) {
  // The body goes straight to disk; the store entry is opened once a 2xx answer is in, so a failed
  // request reports its own error whatever the state of the store.
  std::optional<StoreEntry> entry;
  // The first callback opens the store entry once a response is in. The second writes each piece
  // of the body into the file that the first one placed in entry.
  BodyTarget target{[&](const HttpResponse&) -> Status {
                      auto opened = open_store_entry(filename);
                      if (!opened) return fail(opened.error());
                      entry.emplace(std::move(*opened));
                      return {};
                    },
                    [&](std::string_view piece) { return entry->file.write(piece); }};
  auto response = http.send_streaming(request, target);
  if (!response) return fail(response.error());
  // A non-2xx answer reports only status_text, and no store entry was opened for it.
  if (!response->success()) return fail(status_text);
  return commit_store_entry(*entry);
}

Result<std::vector<ModrinthSearchResult>> search_modrinth(const HttpClient& http, const Settings& settings,
                                                          const std::string& query,
                                                          const std::optional<std::string>& game_version,
                                                          const std::optional<std::string>& loader) {
  // A zero failure limit is passed because this command never uses the body of a non-2xx answer.
  auto response = modrinth_get(http, settings, search_address(settings, query, game_version, loader),
                               BodyLimits{.failure = 0});
  if (!response) return fail(response.error());
  // The Browse view shows an empty list rather than an error when Modrinth is unwell.
  if (!response->success()) return std::vector<ModrinthSearchResult>{};
  auto hits = read_search_response(response->body);
  // An undecodable 2xx body is an error, whereas a bad status above only empties the list.
  if (!hits) return fail(kDecodeError);
  return map_search_hits(*hits);
}

Result<std::vector<ModrinthVersion>> get_modrinth_versions(const HttpClient& http, const Settings& settings,
                                                           const std::string& project_id,
                                                           const std::optional<std::string>& game_version,
                                                           const std::optional<std::string>& loader) {
  // Default limits apply here, because a failed status shows its body text in the error.
  auto response = modrinth_get(http, settings, versions_address(settings, project_id, game_version, loader));
  if (!response)
    return fail("Network error when fetching Modrinth versions for project '" + project_id + "': " + response.error());
  if (!response->success())
    return fail("Modrinth API error for project '" + project_id + "': " + error_body_text(*response) + " (" +
                std::to_string(response->status) + ")");
  auto versions = read_version_list(response->body);
  // The reader's own detail is swapped for kDecodeError, but the message keeps the project id.
  if (!versions)
    return fail("Failed to parse Modrinth API response for project '" + project_id + "': " + std::string(kDecodeError));
  return versions;
}

Result<std::string> download_modrinth_mod(const HttpClient& http, const Settings& settings, const std::string& url,
                                          const std::string& filename) {
  // The same store path as download_mod, but the request carries the user agent and the failure
  // text differs.
  return download_to_store(http, modrinth_request(settings, url), filename, "Failed to download from Modrinth");
}

}  // namespace vm
