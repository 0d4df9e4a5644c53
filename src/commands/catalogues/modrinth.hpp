#pragma once
// Client of the Modrinth API (version 2): search, a project's versions, file downloads; and the
// store steps that every catalogue download ends in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "models/catalogue_records.hpp"
#include "shell/core/http.hpp"
#include "shell/core/settings.hpp"

namespace vm {

// One hit of Modrinth's search answer, as read.
struct ModrinthHit {
  std::string project_id;
  std::string slug;
  std::string title;
  std::string description;
  std::string author;
  std::int64_t downloads = 0;
  std::optional<std::string> icon_url;
  std::vector<std::string> categories;
};

// "Velmorinth/1.0 (<product domain>)", sent with every Modrinth request.
std::string modrinth_user_agent(const Settings& settings);

// A GET of `url` with the user agent.
HttpRequest modrinth_request(const Settings& settings, const std::string& url);
// Sends `modrinth_request`; the client's error text on a failed request.
Result<HttpResponse> modrinth_get(const HttpClient& http, const Settings& settings, const std::string& url,
                                  BodyLimits limits = {});

// The body of an answer outside 2xx as text, or "Unknown error" when it could not be read.
std::string error_body_text(const HttpResponse& response);

// The hits of a search answer; the reader's detail on failure.
Result<std::vector<ModrinthHit>> read_search_response(std::string_view body);
// A JSON array of versions; the reader's detail on failure.
Result<std::vector<ModrinthVersion>> read_version_list(std::string_view body);

// "fabric", "forge" (forge or neoforge) or "mod", from a hit's categories.
std::string mod_type_from_categories(const std::vector<std::string>& categories);
std::vector<ModrinthSearchResult> map_search_hits(const std::vector<ModrinthHit>& hits);

// The compact JSON array holding `value` as its one string: ["1.21.4"].
std::string one_string_array(const std::string& value);

// Full search address: root/search?query=..&facets=..&limit=20&index=relevance.
std::string search_address(const Settings& settings, const std::string& query,
                           const std::optional<std::string>& game_version, const std::optional<std::string>& loader);
// root/project/<id>/version with the optional filters; the id is sent as one encoded path segment.
std::string versions_address(const Settings& settings, const std::string& project_id,
                             const std::optional<std::string>& game_version, const std::optional<std::string>& loader);

// Stores downloaded bytes as `filename` in the mod store (replacing a file of that name only once
// the new one is whole), mirrors it into the game's mods folder and answers with the stored file's
// full path.
Result<std::string> store_downloaded_mod(const std::string& filename, std::string_view bytes);

// Sends `request` and stores a 2xx body as `filename` by the same store steps, writing it to disk
// as it arrives; a failure on the way leaves the old store file whole. Any other status fails with
// `status_text` at once, its body not read.
Result<std::string> download_to_store(const HttpClient& http, const HttpRequest& request, const std::string& filename,
                                      const std::string& status_text);

// Commands. An optional filter that is missing or empty is not sent.
Result<std::vector<ModrinthSearchResult>> search_modrinth(const HttpClient& http, const Settings& settings,
                                                          const std::string& query,
                                                          const std::optional<std::string>& game_version,
                                                          const std::optional<std::string>& loader);
Result<std::vector<ModrinthVersion>> get_modrinth_versions(const HttpClient& http, const Settings& settings,
                                                           const std::string& project_id,
                                                           const std::optional<std::string>& game_version,
                                                           const std::optional<std::string>& loader);
Result<std::string> download_modrinth_mod(const HttpClient& http, const Settings& settings, const std::string& url,
                                          const std::string& filename);

}  // namespace vm
