/*
 * Builds the JSON request bodies of the sign-in chain and reads what the chain needs from each
 * answer. The Microsoft token, Xbox Live and game login answers each give one string through
 * read_string_field. The XSTS and profile answers fill records, with the XSTS claims read in
 * nested form through read_display_claims and read_xui_claim. Request keys are written with the
 * exact capitals shown: PascalCase for the Xbox bodies and camelCase for the login body.
 */
#include "models/signin_records.hpp"

namespace vm {

void to_json(json::OJson& out, const XblProperties& r) {
  out = json::OJson::object();
  out["AuthMethod"] = r.auth_method;
  out["SiteName"] = r.site_name;
  out["RpsTicket"] = r.rps_ticket;
}

void to_json(json::OJson& out, const XblAuthRequest& r) {
  out = json::OJson::object();
  // Properties is an XblProperties, written through its own to_json as a nested object.
  out["Properties"] = r.properties;
  out["RelyingParty"] = r.relying_party;
  out["TokenType"] = r.token_type;
}

void to_json(json::OJson& out, const XstsProperties& r) {
  out = json::OJson::object();
  out["SandboxId"] = r.sandbox_id;
  out["UserTokens"] = r.user_tokens;
}

void to_json(json::OJson& out, const XstsAuthRequest& r) {
  out = json::OJson::object();
  // Properties nests an XstsProperties object in the same way as the Xbox Live request.
  out["Properties"] = r.properties;
  out["RelyingParty"] = r.relying_party;
  out["TokenType"] = r.token_type;
}

void to_json(json::OJson& out, const McLoginRequest& r) {
  out = json::OJson::object();
  out["identityToken"] = r.identity_token;
}

namespace {

// Reads one string field of a record held in `body`.
Result<std::string> read_string_field(std::string_view body, std::string_view record, std::string_view key) {
  // The whole body is parsed just to pick one key, so every other key is ignored, and a body that
  // is not JSON fails with the parser's error.
  auto value = json::parse_strict(body);
  if (!value) return fail(value.error());
  std::string field;
  json::ObjectReader r(*value, record);
  // record names the struct in error messages, for example "struct MsTokenResponse" when
  // access_token is missing.
  r.read(key, field);
  return r.finish(std::move(field));
}

Result<XuiClaim> read_xui_claim(const json::Json& value) {
  XuiClaim out;
  json::ObjectReader r(value, "struct XuiClaim");
  r.read("uhs", out.uhs);
  return r.finish(std::move(out));
}

Result<XstsDisplayClaims> read_display_claims(const json::Json& value) {
  XstsDisplayClaims out;
  json::ObjectReader r(value, "struct XstsDisplayClaims");
  // xui is a list of claim objects, each read with read_xui_claim for its uhs.
  r.read_list("xui", out.xui, read_xui_claim);
  return r.finish(std::move(out));
}

}  // namespace

// {"token_type":"bearer","expires_in":86400,"scope":"XboxLive.signin","access_token":"EwA...","user_id":"..."}
Result<std::string> read_ms_token_response(std::string_view body) {
  // From the sample only access_token is taken; token_type, expires_in and scope are not checked.
  return read_string_field(body, "struct MsTokenResponse", "access_token");
}

// {"IssueInstant":"...","NotAfter":"...","Token":"eyJ...","DisplayClaims":{"xui":[{"uhs":"..."}]}}
Result<std::string> read_xbl_auth_response(std::string_view body) {
  // Only Token is taken; the DisplayClaims of this answer are not read here.
  return read_string_field(body, "struct XblAuthResponse", "Token");
}

// Success: {"IssueInstant":"...","Token":"eyJ...","DisplayClaims":{"xui":[{"uhs":"1234567890"}]}}
// Refusal: {"Identity":"0","XErr":2148916233,"Message":"","Redirect":"..."} (with a Token here)
Result<XstsAuthResponse> read_xsts_auth_response(std::string_view body) {
  auto value = json::parse_strict(body);
  if (!value) return fail(value.error());
  XstsAuthResponse out;
  json::ObjectReader r(*value, "struct XstsAuthResponse");
  // DisplayClaims is read with read_display_claims, so its nested xui list is checked as part of
  // this record.
  r.read("Token", out.token).read("DisplayClaims", out.display_claims, read_display_claims).read("XErr", out.xerr);
  return r.finish(std::move(out));
}

// {"username":"<uuid>","roles":[],"access_token":"eyJ...","token_type":"Bearer","expires_in":86400}
Result<std::string> read_mc_login_response(std::string_view body) {
  // Although the sample's username holds a uuid, only access_token is read.
  return read_string_field(body, "struct McLoginResponse", "access_token");
}

// {"id":"069a79f444e94726a5befca90e38aaf5","name":"Steve","skins":[...],"capes":[]}
Result<McProfileResponse> read_mc_profile_response(std::string_view body) {
  auto value = json::parse_strict(body);
  if (!value) return fail(value.error());
  McProfileResponse out;
  json::ObjectReader r(*value, "struct McProfileResponse");
  // Only id and name are kept; skins and capes are ignored.
  r.read("id", out.id).read("name", out.name);
  return r.finish(std::move(out));
}

}  // namespace vm
