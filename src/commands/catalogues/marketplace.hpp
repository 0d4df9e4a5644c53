#pragma once
// Client of the marketplace backend: list, download and submit mods; and downloads of any file
// address into the mod store. No user agent is sent to the backend.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "models/catalogue_records.hpp"
#include "shell/core/http.hpp"
#include "shell/core/settings.hpp"

namespace vm {

// The `mods` array of the backend's list answer; the reader's detail on failure.
Result<std::vector<MarketplaceMod>> read_mods_response(std::string_view body);

// Compact JSON with the keys in sorted order, as the backend's request bodies are written.
std::string sorted_json_body(const json::Json& object);

// Commands.
Result<std::vector<MarketplaceMod>> get_marketplace_mods(const HttpClient& http, const Settings& settings);
Result<std::string> download_marketplace_mod(const HttpClient& http, const Settings& settings, const std::string& mod_id);
// `file_path` names the chosen mod file; only the description is submitted.
Result<std::string> publish_mod(const HttpClient& http, const Settings& settings, const std::string& file_path,
                                const std::string& name, const std::string& description, const std::string& mod_type,
                                const std::string& author);
Result<std::string> download_mod(const HttpClient& http, const std::string& url, const std::string& filename);

}  // namespace vm
