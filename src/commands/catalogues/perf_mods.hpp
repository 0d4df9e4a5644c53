#pragma once
// The six performance mods: which are present, and installing one from Modrinth.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/core/http.hpp"
#include "shell/core/json_read.hpp"
#include "shell/core/settings.hpp"

namespace vm {

struct PerfMod {
  const char* slug;
  const char* name;
};

inline constexpr std::array<PerfMod, 6> kPerfMods = {{
    {"sodium", "Sodium"},
    {"lithium", "Lithium"},
    {"starlight", "Starlight"},
    {"ferritecore", "FerriteCore"},
    {"modernfix", "ModernFix"},
    {"entityculling", "EntityCulling"},
}};

struct PerfModStatus {
  std::string slug;
  std::string name;
  bool installed = false;
  std::optional<std::string> version;  // never read from the files: always none
};

void to_json(json::OJson& out, const PerfModStatus& s);

// One status per table row; installed when some lower-cased name begins with the slug.
std::vector<PerfModStatus> build_perf_statuses(const std::set<std::string>& lowercase_names);

// Commands.
Result<std::vector<PerfModStatus>> check_perf_mods();
Result<std::string> install_perf_mod(const HttpClient& http, const Settings& settings, const std::string& slug,
                                     const std::string& game_version);

}  // namespace vm
