#include "commands/signin/microsoft_login.hpp"

#include <memory>

#include "shell/core/url.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

// ---- Code hand-over ----

std::string build_authorize_url(const Settings& s) {
  return s.ms_authorize_endpoint + "?client_id=" + s.ms_client_id +
         "&response_type=code&redirect_uri=" + url::encode(s.ms_redirect_uri) +
         "&scope=XboxLive.signin offline_access";
}

std::optional<std::string> extract_code_from_redirect(std::string_view address) {
  // The redirect sends the code in its query: text before "?" or after "#" is never read as one.
  std::string_view query = address.substr(0, address.find('#'));
  size_t start = query.find('?');
  if (start == std::string_view::npos) return std::nullopt;
  query.remove_prefix(start);
  size_t at = query.find("?code=");
  if (at == std::string_view::npos) at = query.find("&code=");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = query.substr(at + 6);
  return std::string(rest.substr(0, rest.find('&')));
}

namespace {

// An address without its query and fragment, serialised (scheme and host lower-cased, default
// port dropped); empty when it is no web address.
std::string page_of(std::string_view address) {
  auto parsed = url::parse_web_url(address);
  if (!parsed || url::web_origin(*parsed).empty()) return {};
  return parsed->substr(0, parsed->find_first_of("?#"));
}

// True when `address` has the scheme, host, port and path of `redirect_uri`.
bool is_redirect_page(std::string_view address, std::string_view redirect_uri) {
  std::string page = page_of(address);
  return !page.empty() && page == page_of(redirect_uri);
}

}  // namespace

bool on_login_navigation(const std::string& address, const std::string& redirect_uri, CodeSenderSlot& slot) {
  // Any page shown in the window can navigate it: only the redirect page itself carries our code.
  if (is_redirect_page(address, redirect_uri)) {
    if (auto code = extract_code_from_redirect(address)) {
      std::lock_guard<std::mutex> lock(slot.mutex);
      if (slot.sender) {
        oneshot::Sender sender = std::move(*slot.sender);
        slot.sender.reset();
        std::move(sender).send(std::move(*code));
      }
    }
  }
  // The redirect page itself stays visible until the window closes.
  return true;
}

// ---- The token chain ----

std::string xsts_error_message(std::int64_t xerr, const Settings& settings) {
  struct Known {
    std::int64_t xerr;
    const char* message;  // "{domain}" stands for the Xbox web domain
  };
  static const Known table[] = {
      {2148916233, "No Xbox Live account found. Create one at {domain}."},
      {2148916235, "Xbox Live is not available in your region."},
      {2148916238, "This account is a child account. Add it to a family group first."},
  };
  for (const Known& k : table) {
    if (k.xerr != xerr) continue;
    std::string text = k.message;
    if (size_t at = text.find("{domain}"); at != std::string::npos) text.replace(at, 8, settings.xbox_domain);
    return text;
  }
  return "Unknown XSTS error";
}

namespace {

struct StepTexts {
  const char* failed;    // followed by the HTTP client's error text
  const char* rejected;  // followed by the answer's body
};

constexpr StepTexts kTokenStep{"MS token request failed: ", "Microsoft rejected token exchange: "};
constexpr StepTexts kXblStep{"XBL auth failed: ", "XBL rejected auth: "};
constexpr StepTexts kXstsStep{"XSTS auth failed: ", "XSTS rejected auth: "};
constexpr StepTexts kLoginStep{"Minecraft login failed: ", "Minecraft rejected login: "};
constexpr StepTexts kProfileStep{"Profile request failed: ", "Could not fetch profile: "};

// An answer body as text, as a client decodes it: a leading byte-order mark dropped, invalid
// UTF-8 sequences replaced by U+FFFD.
std::string body_text(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return lossy_utf8(bytes);
}

// Sends one request of the chain; answers with the body of a 2xx answer.
Result<std::string> send_step(const HttpClient& http, const HttpRequest& request, const StepTexts& texts) {
  auto response = http.send(request);
  if (!response) return fail(texts.failed + response.error());
  if (!response->success())
    return fail(texts.rejected + (response->body_read ? body_text(response->body) : std::string()));
  return std::move(response->body);
}

// A token goes into later requests, one of them as a header, and into the profile file: one that
// holds CR, LF or NUL is refused by the step that received it, without the body that carried it.
Result<std::string> usable_token(Result<std::string> token, const StepTexts& texts) {
  if (token && !fits_in_header(*token)) return fail(texts.rejected);
  return token;
}

// A reader's failure is reported as the client's decode error alone.
template <class T>
Result<T> decoded(Result<T> value) {
  if (!value) return fail(kDecodeError);
  return value;
}

HttpRequest json_post(const std::string& url, const json::OJson& body, bool accept_json) {
  HttpRequest request{"POST", url, {{"Content-Type", "application/json"}},
                      body.dump(-1, ' ', false, json::OJson::error_handler_t::replace)};
  if (accept_json) request.headers.emplace_back("Accept", "application/json");
  return request;
}

}  // namespace

Result<std::string> exchange_code(const HttpClient& http, const Settings& settings, const std::string& code) {
  std::string form = "client_id=" + url::form_encode(settings.ms_client_id) + "&code=" + url::form_encode(code) +
                     "&redirect_uri=" + url::form_encode(settings.ms_redirect_uri) + "&grant_type=authorization_code";
  HttpRequest request{"POST", settings.ms_token_endpoint, {{"Content-Type", "application/x-www-form-urlencoded"}}, form};
  auto body = send_step(http, request, kTokenStep);
  if (!body) return fail(body.error());
  return usable_token(decoded(read_ms_token_response(*body)), kTokenStep);
}

Result<std::string> xbox_user_authenticate(const HttpClient& http, const Settings& settings, const std::string& ms_token) {
  XblAuthRequest payload{{"RPS", settings.xbl_site_name, "d=" + ms_token}, settings.xbl_relying_party, "JWT"};
  auto body = send_step(http, json_post(settings.xbl_authenticate_endpoint, payload, true), kXblStep);
  if (!body) return fail(body.error());
  return usable_token(decoded(read_xbl_auth_response(*body)), kXblStep);
}

Result<XstsToken> xsts_authorize(const HttpClient& http, const Settings& settings, const std::string& xbl_token) {
  XstsAuthRequest payload{{"RETAIL", {xbl_token}}, settings.mc_relying_party, "JWT"};
  auto body = send_step(http, json_post(settings.xsts_authorize_endpoint, payload, true), kXstsStep);
  if (!body) return fail(body.error());
  auto answer = decoded(read_xsts_auth_response(*body));
  if (!answer) return fail(answer.error());
  if (answer->xerr)
    return fail("XSTS error " + std::to_string(*answer->xerr) + ": " + xsts_error_message(*answer->xerr, settings));
  if (!fits_in_header(answer->token)) return fail(kXstsStep.rejected);
  if (!answer->display_claims || answer->display_claims->xui.empty() ||
      !fits_in_header(answer->display_claims->xui.front().uhs))
    return fail("No user hash in XSTS response");
  return XstsToken{answer->display_claims->xui.front().uhs, std::move(answer->token)};
}

Result<std::string> login_with_xbox(const HttpClient& http, const Settings& settings, const XstsToken& xsts) {
  McLoginRequest payload{"XBL3.0 x=" + xsts.user_hash + ";" + xsts.token};
  auto body = send_step(http, json_post(settings.mc_login_endpoint, payload, false), kLoginStep);
  if (!body) return fail(body.error());
  return usable_token(decoded(read_mc_login_response(*body)), kLoginStep);
}

Result<McProfileResponse> fetch_profile(const HttpClient& http, const Settings& settings, const std::string& mc_token) {
  HttpRequest request{"GET", settings.mc_profile_endpoint, {{"Authorization", "Bearer " + mc_token}}, std::nullopt};
  auto body = send_step(http, request, kProfileStep);
  if (!body) return fail(body.error());
  return decoded(read_mc_profile_response(*body));
}

Result<MinecraftProfile> complete_sign_in(const HttpClient& http, const Settings& settings, const std::string& code) {
  auto ms_token = exchange_code(http, settings, code);
  if (!ms_token) return fail(ms_token.error());
  auto xbl_token = xbox_user_authenticate(http, settings, *ms_token);
  if (!xbl_token) return fail(xbl_token.error());
  auto xsts = xsts_authorize(http, settings, *xbl_token);
  if (!xsts) return fail(xsts.error());
  auto mc_token = login_with_xbox(http, settings, *xsts);
  if (!mc_token) return fail(mc_token.error());
  auto profile = fetch_profile(http, settings, *mc_token);
  if (!profile) return fail(profile.error());

  MinecraftProfile result{std::move(profile->name), std::move(profile->id), std::move(*mc_token)};
  if (auto saved = save_profile(result); !saved) return fail(saved.error());
  return result;
}

// ---- The command ----

Result<MinecraftProfile> microsoft_login(const Settings& settings, const HttpClient& http, AppHandle* app) {
  std::string address = build_authorize_url(settings);
  oneshot::Channel channel = oneshot::make_channel();
  auto slot = std::make_shared<CodeSenderSlot>();
  slot->sender.emplace(std::move(channel.sender));

  auto parsed = url::parse_web_url(address);
  if (!parsed) return fail("Invalid auth URL");
  if (!app) return fail("Failed to create login window: no window system");

  RemoteWindowSpec spec;
  spec.label = kLoginWindowLabel;
  spec.title = kLoginWindowTitle;
  spec.url = std::move(*parsed);
  spec.width = kLoginWindowWidth;
  spec.height = kLoginWindowHeight;
  spec.on_navigation = [slot, redirect = settings.ms_redirect_uri](const std::string& url) {
    on_login_navigation(url, redirect, *slot);
  };
  // The window is gone: its handler, and the sender with it, are released.
  spec.on_closed = [slot] {
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->sender.reset();
  };
  slot.reset();  // from here on the window owns the slot
  if (auto opened = app->open_remote_window(std::move(spec)); !opened)
    return fail("Failed to create login window: " + opened.error());

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.login_timeout_seconds);
  std::string code;
  switch (channel.receiver.wait_until(deadline, code)) {
    case oneshot::Receiver::Outcome::TimedOut:
      return fail("Login timed out after 3 minutes");
    case oneshot::Receiver::Outcome::Closed:
      return fail("Failed to receive auth code");
    case oneshot::Receiver::Outcome::Received:
      break;
  }
  app->close_window(kLoginWindowLabel);
  return complete_sign_in(http, settings, code);
}

}  // namespace vm
