#pragma once
// Deployment settings. The shipped binary uses the built-in values only; the test build of the
// app and the invoke tool may override them from VELMORINTH_TEST_SETTINGS (a JSON object keyed
// by the snake_case field names below).
#include <string>

#include "base/result.hpp"

namespace vm {

struct Settings {
  std::string modrinth_api_root = "https://api.modrinth.com/v2";
  std::string modrinth_cdn_origin = "https://cdn.modrinth.com";
  std::string product_domain = "velmorinth.app";
  std::string marketplace_root = "https://marketplace.velmorinth.app/api";
  std::string ms_authorize_endpoint = "https://login.live.com/oauth20_authorize.srf";
  std::string ms_token_endpoint = "https://login.live.com/oauth20_token.srf";
  std::string ms_redirect_uri = "https://login.live.com/oauth20_desktop.srf";
  std::string ms_client_id = "00000000402b5328";
  std::string xbl_authenticate_endpoint = "https://user.auth.xboxlive.com/user/authenticate";
  std::string xbl_site_name = "user.auth.xboxlive.com";
  std::string xbl_relying_party = "http://auth.xboxlive.com";
  std::string xsts_authorize_endpoint = "https://xsts.auth.xboxlive.com/xsts/authorize";
  std::string mc_relying_party = "rp://api.minecraftservices.com/";
  std::string mc_login_endpoint = "https://api.minecraftservices.com/authentication/login_with_xbox";
  std::string mc_profile_endpoint = "https://api.minecraftservices.com/minecraft/profile";
  std::string xbox_domain = "xbox.com";
  std::string fabric_installer_page = "https://fabricmc.net/use/installer/";
  // Sign-in wait; tests shorten it.
  int login_timeout_seconds = 180;
};

// The built-in values.
const Settings& builtin_settings();

// Built-in values with the overrides of VELMORINTH_TEST_SETTINGS applied; an unset variable
// gives the built-in values. Only the invoke tool and the test build call this.
Result<Settings> settings_with_test_overrides();

// Applies a JSON object of overrides (keys as the field names) to `base`.
Result<Settings> apply_settings_overrides(Settings base, const std::string& json_text);

}  // namespace vm
