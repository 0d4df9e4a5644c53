/*
 * Holds the built-in endpoint URLs, identifiers and sign-in timeout used by the catalogue, sign-in
 * and page-policy code, as one static Settings value.
 */
#include "app/settings.hpp"

namespace vm {

// A function-local static built on the first call; every call returns the same object. run()
// passes it through settings_for_this_build, which lets the test build apply its overrides to a
// copy without touching this one.
const Settings& builtin_settings() {
  static const Settings s{
      .modrinth_api_root = "https://api.modrinth.com/v2",
      .modrinth_cdn_origin = "https://cdn.modrinth.com",
      .product_domain = "velmorinth.app",
      .marketplace_root = "https://marketplace.velmorinth.app/api",
      .ms_authorize_endpoint = "https://login.live.com/oauth20_authorize.srf",
      .ms_token_endpoint = "https://login.live.com/oauth20_token.srf",
      .ms_redirect_uri = "https://login.live.com/oauth20_desktop.srf",
      .ms_client_id = "00000000402b5328",
      .xbl_authenticate_endpoint = "https://user.auth.xboxlive.com/user/authenticate",
      .xbl_site_name = "user.auth.xboxlive.com",
      .xbl_relying_party = "http://auth.xboxlive.com",
      .xsts_authorize_endpoint = "https://xsts.auth.xboxlive.com/xsts/authorize",
      .mc_relying_party = "rp://api.minecraftservices.com/",
      .mc_login_endpoint = "https://api.minecraftservices.com/authentication/login_with_xbox",
      .mc_profile_endpoint = "https://api.minecraftservices.com/minecraft/profile",
      .xbox_domain = "xbox.com",
      .fabric_installer_page = "https://fabricmc.net/use/installer/",
      .login_timeout_seconds = 180,
  };
  return s;
}

}  // namespace vm
