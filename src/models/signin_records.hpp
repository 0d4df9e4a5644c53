#pragma once
// The wire records of the Microsoft sign-in: the request bodies sent to Xbox Live, XSTS and the
// game services, and the answers read back from each of the five exchanges.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

// {"Properties":{"AuthMethod":"RPS","SiteName":"...","RpsTicket":"d=..."},"RelyingParty":"...","TokenType":"JWT"}
struct XblProperties {
  std::string auth_method;
  std::string site_name;
  std::string rps_ticket;
};
struct XblAuthRequest {
  XblProperties properties;
  std::string relying_party;
  std::string token_type;
};
// {"Properties":{"SandboxId":"RETAIL","UserTokens":["..."]},"RelyingParty":"rp://...","TokenType":"JWT"}
struct XstsProperties {
  std::string sandbox_id;
  std::vector<std::string> user_tokens;
};
struct XstsAuthRequest {
  XstsProperties properties;
  std::string relying_party;
  std::string token_type;
};
// {"identityToken":"XBL3.0 x=<uhs>;<token>"}
struct McLoginRequest {
  std::string identity_token;
};

void to_json(json::OJson& out, const XblProperties& r);
void to_json(json::OJson& out, const XblAuthRequest& r);
void to_json(json::OJson& out, const XstsProperties& r);
void to_json(json::OJson& out, const XstsAuthRequest& r);
void to_json(json::OJson& out, const McLoginRequest& r);

struct XuiClaim {
  std::string uhs;
};
struct XstsDisplayClaims {
  std::vector<XuiClaim> xui;
};
struct XstsAuthResponse {
  std::string token;
  std::optional<XstsDisplayClaims> display_claims;
  std::optional<std::int64_t> xerr;
};
struct McProfileResponse {
  std::string id;
  std::string name;
};

// Readers of the answers; their messages name the record and stay inside the decode failure.
Result<std::string> read_ms_token_response(std::string_view body);   // access_token
Result<std::string> read_xbl_auth_response(std::string_view body);   // Token
Result<XstsAuthResponse> read_xsts_auth_response(std::string_view body);
Result<std::string> read_mc_login_response(std::string_view body);   // access_token
Result<McProfileResponse> read_mc_profile_response(std::string_view body);

}  // namespace vm
