#pragma once
// Deployment settings: the addresses of the services the commands talk to and the sign-in wait.
// The values themselves are the application's (builtin_settings in src/app); the test build of
// the app and the invoke tool may override them from VELMORINTH_TEST_SETTINGS (a JSON object keyed
// by the snake_case field names below).
#include <string>

#include "base/result.hpp"

namespace vm {

struct Settings {
  std::string modrinth_api_root;
  std::string modrinth_cdn_origin;
  std::string product_domain;
  std::string marketplace_root;
  std::string ms_authorize_endpoint;
  std::string ms_token_endpoint;
  std::string ms_redirect_uri;
  std::string ms_client_id;
  std::string xbl_authenticate_endpoint;
  std::string xbl_site_name;
  std::string xbl_relying_party;
  std::string xsts_authorize_endpoint;
  std::string mc_relying_party;
  std::string mc_login_endpoint;
  std::string mc_profile_endpoint;
  std::string xbox_domain;
  std::string fabric_installer_page;
  // Sign-in wait; tests shorten it.
  int login_timeout_seconds = 0;
};

// `base` with the overrides of VELMORINTH_TEST_SETTINGS applied; an unset variable gives `base`.
// Only the invoke tool and the test build call this.
Result<Settings> settings_with_test_overrides(const Settings& base);

// Applies a JSON object of overrides (keys as the field names) to `base`.
Result<Settings> apply_settings_overrides(Settings base, const std::string& json_text);

}  // namespace vm
