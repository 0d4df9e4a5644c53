#pragma once
// Microsoft account sign-in: a window on the authorize page catches the authorisation code,
// then the code is traded through Microsoft, Xbox Live, XSTS and the game services for a game
// profile, which is saved and returned.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "game/account_store.hpp"
#include "models/signin_records.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/http.hpp"
#include "shell/core/oneshot.hpp"
#include "shell/core/settings.hpp"

namespace vm {

inline constexpr const char* kLoginWindowLabel = "ms-login";
inline constexpr const char* kLoginWindowTitle = "Sign in with Microsoft";
inline constexpr int kLoginWindowWidth = 480;
inline constexpr int kLoginWindowHeight = 640;

// ---- Code hand-over: a one-shot channel carries the authorisation code ----

// The authorize address as built (the scope's space still in it).
std::string build_authorize_url(const Settings& settings);

// Holds the sender until the first code is handed over (or the window is gone).
struct CodeSenderSlot {
  std::mutex mutex;
  std::optional<oneshot::Sender> sender;
};

// The code of a whole redirect address, read from its query alone (from the first "?" up to the
// first "#", or the end): after the query's first "?code=" (else its first "&code=") up to the
// next "&". Returned as found: not decoded, possibly empty; none when the query holds neither.
std::optional<std::string> extract_code_from_redirect(std::string_view address);

// The sign-in window's navigation handler (top frame only): hands over the code of the first
// navigation to the redirect page, an address with the scheme, host, port and path of
// `redirect_uri`, taken from its query alone (not its fragment). Always allows the navigation.
bool on_login_navigation(const std::string& address, const std::string& redirect_uri, CodeSenderSlot& slot);

// ---- The token chain, one function per endpoint ----

// The message for an XSTS `XErr` value.
std::string xsts_error_message(std::int64_t xerr, const Settings& settings);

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
