/*
 * Applies overrides from a JSON object to a copy of the settings. The environment entry point
 * reads the text and passes it on, and the parser sets each string field through a table of names.
 * Any bad value or unknown key fails the whole call.
 */
#include "shell/core/settings.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace vm {

Result<Settings> apply_settings_overrides(Settings s, const std::string& json_text) {
  // Parsed without exceptions: malformed text gives a discarded value, which is not an object and
  // so fails the next check.
  nlohmann::json j = nlohmann::json::parse(json_text, nullptr, false);
  if (!j.is_object()) return fail("VELMORINTH_TEST_SETTINGS is not a JSON object");
  struct Field {
    const char* key;
    // A pointer to member lets one loop set any string field; for example, {"xbox_domain":"x"}
    // sets s.xbox_domain to "x".
    std::string Settings::*member;
  };
  static const Field fields[] = {
      {"modrinth_api_root", &Settings::modrinth_api_root},
      {"modrinth_cdn_origin", &Settings::modrinth_cdn_origin},
      {"product_domain", &Settings::product_domain},
      {"marketplace_root", &Settings::marketplace_root},
      {"ms_authorize_endpoint", &Settings::ms_authorize_endpoint},
      {"ms_token_endpoint", &Settings::ms_token_endpoint},
      {"ms_redirect_uri", &Settings::ms_redirect_uri},
      {"ms_client_id", &Settings::ms_client_id},
      {"xbl_authenticate_endpoint", &Settings::xbl_authenticate_endpoint},
      {"xbl_site_name", &Settings::xbl_site_name},
      {"xbl_relying_party", &Settings::xbl_relying_party},
      {"xsts_authorize_endpoint", &Settings::xsts_authorize_endpoint},
      {"mc_relying_party", &Settings::mc_relying_party},
      {"mc_login_endpoint", &Settings::mc_login_endpoint},
      {"mc_profile_endpoint", &Settings::mc_profile_endpoint},
      {"xbox_domain", &Settings::xbox_domain},
      {"fabric_installer_page", &Settings::fabric_installer_page},
  };
  for (auto& [key, value] : j.items()) {
    if (key == "login_timeout_seconds") {
      // Only integer JSON numbers pass: 30 is accepted, while 30.0 or "30" fails.
      if (!value.is_number_integer()) return fail("login_timeout_seconds must be an integer");
      s.login_timeout_seconds = value.get<int>();
      continue;
    }
    bool known = false;
    for (const Field& f : fields) {
      if (key == f.key) {
        if (!value.is_string()) return fail("setting " + key + " must be a string");
        s.*(f.member) = value.get<std::string>();
        known = true;
      }
    }
    // `s` is a copy, so overrides set before a failing key are dropped along with it.
    if (!known) return fail("unknown setting " + key);
  }
  return s;
}

Result<Settings> settings_with_test_overrides(const Settings& base) {
  const char* text = std::getenv("VELMORINTH_TEST_SETTINGS");
  // An empty variable counts as unset.
  if (!text || !*text) return base;
  return apply_settings_overrides(base, text);
}

}  // namespace vm
