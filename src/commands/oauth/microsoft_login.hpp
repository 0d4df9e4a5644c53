#pragma once
// Microsoft account sign-in: a window on the authorize page catches the authorisation code,
// then the code is traded through Microsoft, Xbox Live, XSTS and the game services for a game
// profile, which is saved and returned.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/oauth/profile_store.hpp"
#include "shell/core/app_handle.hpp"
#include "base/result.hpp"
#include "shell/core/settings.hpp"
#include "shell/core/http.hpp"

namespace vm {

inline constexpr const char* kLoginWindowLabel = "ms-login";
inline constexpr const char* kLoginWindowTitle = "Sign in with Microsoft";
inline constexpr int kLoginWindowWidth = 480;
inline constexpr int kLoginWindowHeight = 640;

// ---- Code hand-over: a one-shot channel carrying the authorisation code ----

namespace oneshot {
struct State {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<std::string> value;
  bool sender_gone = false;
  bool receiver_gone = false;
};
}  // namespace oneshot

// The sending end. Dropping it without sending closes the channel.
class CodeSender {
 public:
  explicit CodeSender(std::shared_ptr<oneshot::State> state) : state_(std::move(state)) {}
  CodeSender(CodeSender&&) = default;
  CodeSender& operator=(CodeSender&&) = delete;
  ~CodeSender();
  // Consumes the sender. A receiver that has already given up drops the value.
  void send(std::string code) &&;

 private:
  std::shared_ptr<oneshot::State> state_;
};

class CodeReceiver {
 public:
  enum class Outcome { Received, Closed, TimedOut };
  explicit CodeReceiver(std::shared_ptr<oneshot::State> state) : state_(std::move(state)) {}
  CodeReceiver(CodeReceiver&&) = default;
  ~CodeReceiver();
  // Waits until a code arrives, the sender is dropped, or `deadline` passes.
  Outcome wait_until(std::chrono::steady_clock::time_point deadline, std::string& code);

 private:
  std::shared_ptr<oneshot::State> state_;
};

struct CodeChannel {
  CodeSender sender;
  CodeReceiver receiver;
};
CodeChannel make_code_channel();

// Holds the sender until the first code is handed over (or the window is gone).
struct CodeSenderSlot {
  std::mutex mutex;
  std::optional<CodeSender> sender;
};

// The code of a redirect address: after the first "?code=" (else the first "&code=") up to the
// next "&". Returned as found: not decoded, possibly empty.
std::optional<std::string> extract_code_from_redirect(std::string_view address);

// The sign-in window's navigation handler: hands over the code of the first redirect to the
// desktop page. Always allows the navigation.
bool on_login_navigation(const std::string& address, CodeSenderSlot& slot);

// ---- Addresses ----

// The authorize address as built (the scope's space still in it).
std::string build_authorize_url(const Settings& settings);

// Parses an absolute web address and returns it serialised (scheme and host lower-cased,
// spaces and other unsafe bytes percent-encoded, default port dropped, empty path as "/").
Result<std::string> parse_web_url(std::string_view address);

// ---- Wire records ----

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

// The message for an XSTS `XErr` value.
std::string xsts_error_message(std::int64_t xerr, const Settings& settings);

// ---- The token chain, one function per endpoint ----

Result<std::string> exchange_code(const HttpClient& http, const Settings& settings, const std::string& code);
Result<std::string> xbox_user_authenticate(const HttpClient& http, const Settings& settings, const std::string& ms_token);
struct XstsToken {
  std::string user_hash;
  std::string token;
};
Result<XstsToken> xsts_authorize(const HttpClient& http, const Settings& settings, const std::string& xbl_token);
Result<std::string> login_with_xbox(const HttpClient& http, const Settings& settings, const XstsToken& xsts);
Result<McProfileResponse> fetch_profile(const HttpClient& http, const Settings& settings, const std::string& mc_token);

// Everything after the code: the five requests, then the profile is saved and returned.
Result<MinecraftProfile> complete_sign_in(const HttpClient& http, const Settings& settings, const std::string& code);

// Command microsoft_login.
Result<MinecraftProfile> microsoft_login(const Settings& settings, const HttpClient& http, AppHandle* app);

}  // namespace vm
