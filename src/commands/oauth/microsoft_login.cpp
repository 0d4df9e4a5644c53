/*
 * Signs a player in through a login window and a chain of token exchanges that ends in a saved
 * game profile. microsoft_login opens a remote window on the authorize address, and the window's
 * navigation handler passes the authorization code from the redirect to the waiting caller through
 * a one-shot sender/receiver pair that shares one mutex-guarded state. complete_sign_in then runs
 * five HTTP steps in order, each feeding the next: code to Microsoft token, Xbox Live user token,
 * XSTS token with user hash, game access token, and profile. Each step reports transport failures,
 * non-2xx answers and unreadable bodies under its own message prefix.
 */
#include "commands/oauth/microsoft_login.hpp"

#include <algorithm>
#include <cctype>

#include "shell/core/json_read.hpp"
#include "shell/core/url.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

// ---- Code hand-over ----

CodeSender::~CodeSender() {
  // A sender already consumed by send, or moved from, holds no state and signals nothing.
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Setting sender_gone under the lock and notifying after releasing it wakes a waiting receiver
    // with Closed instead of leaving it asleep until the deadline.
    state_->sender_gone = true;
  }
  state_->changed.notify_all();
}

void CodeSender::send(std::string code) && {
  // The state is moved out first, so this object's destructor later finds state_ null and does not
  // signal again, and a second send on it does nothing.
  auto state = std::move(state_);
  if (!state) return;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // A code sent after the receiver is gone is dropped rather than left in the shared state.
    if (!state->receiver_gone) state->value = std::move(code);
    state->sender_gone = true;
  }
  state->changed.notify_all();
}

CodeReceiver::~CodeReceiver() {
  if (!state_) return;
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->receiver_gone = true;
  // Clearing value releases a code that arrived but was never taken; receiver_gone makes any later
  // send drop its code.
  state_->value.reset();
}

CodeReceiver::Outcome CodeReceiver::wait_until(std::chrono::steady_clock::time_point deadline, std::string& code) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // The predicate guards against spurious wakeups; ready is false only when the deadline passed
  // with neither a value nor a gone sender.
  bool ready = state_->changed.wait_until(lock, deadline, [&] { return state_->value || state_->sender_gone; });
  // A value wins over closure: send sets both value and sender_gone, and the code must still be
  // handed out as Received.
  if (state_->value) {
    code = std::move(*state_->value);
    state_->value.reset();
    return Outcome::Received;
  }
  return ready ? Outcome::Closed : Outcome::TimedOut;
}

CodeChannel make_code_channel() {
  // Both ends hold the state through shared_ptr, so whichever end outlives the other keeps it
  // alive.
  auto state = std::make_shared<oneshot::State>();
  return CodeChannel{CodeSender(state), CodeReceiver(state)};
}

std::optional<std::string> extract_code_from_redirect(std::string_view address) {
  // Only a parameter named exactly code matches, searching "?code=" first:
  // "...?state=x&code=abc&x=1" gives "abc", and "...?code=" at the very end gives an empty string,
  // not nullopt.
  size_t at = address.find("?code=");
  if (at == std::string_view::npos) at = address.find("&code=");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = address.substr(at + 6);
  // Percent escapes in the code are not decoded; it is returned as it appears in the address.
  return std::string(rest.substr(0, rest.find('&')));
}

bool on_login_navigation(const std::string& address, CodeSenderSlot& slot) {
  // Addresses without "oauth20_desktop" are ignored even when they contain "code=".
  if (address.find("code=") != std::string::npos && address.find("oauth20_desktop") != std::string::npos) {
    if (auto code = extract_code_from_redirect(address)) {
      std::lock_guard<std::mutex> lock(slot.mutex);
      // The sender is taken out under the slot lock, so only the first matching redirect delivers
      // a code; later ones, and any after the window closed, find the slot empty.
      if (slot.sender) {
        CodeSender sender = std::move(*slot.sender);
        slot.sender.reset();
        std::move(sender).send(std::move(*code));
      }
    }
  }
  // The redirect page itself stays visible until the window closes.
  return true;
}

// ---- Addresses ----

std::string build_authorize_url(const Settings& s) {
  // client_id and the scope go in unencoded and only the redirect address is encoded; the space in
  // the scope becomes %20 when microsoft_login passes this address through parse_web_url.
  return s.ms_authorize_endpoint + "?client_id=" + s.ms_client_id +
         "&response_type=code&redirect_uri=" + url::encode(s.ms_redirect_uri) +
         "&scope=XboxLive.signin offline_access";
}

namespace {

// Upper-case hex digits, so escapes read as "%C3" rather than "%c3".
const char kHex[] = "0123456789ABCDEF";

// Percent-encodes controls, non-ASCII bytes and the characters of `extra`.
std::string encode_set(std::string_view text, std::string_view extra) {
  std::string out;
  for (unsigned char c : text) {
    // Example: a space (0x20) becomes "%20" and byte 0xC3 becomes "%C3"; no caller puts '%' in
    // extra, so existing escapes pass through unchanged.
    if (c <= 0x20 || c >= 0x7F || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// -1 marks a scheme without a default port.
int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

// "file" counts as special although it has no default port.
bool is_special(std::string_view scheme) { return default_port(scheme) != -1 || scheme == "file"; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Result<std::string> parse_web_url(std::string_view input) {
  // Leading and trailing controls and spaces are dropped; tabs and line breaks anywhere.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string text;
  for (char c : input)
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  std::string scheme = url::scheme(text);
  if (scheme.empty()) return fail("relative URL without a base");
  std::string_view rest = std::string_view(text).substr(scheme.size() + 1);
  // Schemes other than http, https, ws, wss, ftp and file keep everything after the colon, with
  // only controls, non-ASCII bytes and the characters "<>` percent-encoded.
  if (!is_special(scheme)) return scheme + ":" + encode_set(rest, "\"<>`");

  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  size_t end = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);

  std::string userinfo;
  // The last @ splits off the userinfo, so in "a@b@host" the user part is "a@b", written back as
  // "a%40b@".
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    userinfo = encode_set(authority.substr(0, at), "\"#<>?`{}/;=@[\\]^|") + "@";
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string port;
  // A colon counts as a port separator only when no ']' follows it: "[::1]" keeps all its colons
  // in the host, while "[::1]:8080" splits at the last colon.
  if (size_t colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    std::string_view digits = authority.substr(colon + 1);
    // An empty port, as in "host:", passes this check and is then dropped.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return fail("invalid port number");
    if (!digits.empty()) {
      size_t first = digits.find_first_not_of('0');
      std::string value = first == std::string_view::npos ? "0" : std::string(digits.substr(first));
      // More than five significant digits is refused before stoi, which keeps the conversion
      // within int range.
      if (value.size() > 5 || std::stoi(value) > 65535) return fail("invalid port number");
      if (std::stoi(value) != default_port(scheme)) port = ":" + value;
    }
  }
  if (host.empty() && scheme != "file") return fail("empty host");
  // Forbidden host characters are refused, except a colon in a host starting with '[', which is an
  // IPv6 literal.
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7F || std::string_view("#%/:<>?@\\^|").find(static_cast<char>(c)) != std::string_view::npos)
      if (!(c == ':' && host.front() == '[')) return fail("invalid domain character");

  size_t query_at = tail.find('?');
  size_t fragment_at = tail.find('#');
  // A '?' after the '#' belongs to the fragment: tail "/p#a?b" gives path "/p", no query and
  // fragment "a?b".
  if (query_at != std::string_view::npos && fragment_at != std::string_view::npos && query_at > fragment_at)
    query_at = std::string_view::npos;
  std::string_view path = tail.substr(0, std::min(query_at, fragment_at));
  // Only the host is lower-cased; userinfo, path, query and fragment keep their case.
  std::string out = scheme + "://" + userinfo + lower(host) + port;
  std::string path_text(path);
  std::replace(path_text.begin(), path_text.end(), '\\', '/');
  out += path_text.empty() ? "/" : encode_set(path_text, "\"<>`{}");
  if (query_at != std::string_view::npos) {
    std::string_view query = tail.substr(query_at, fragment_at == std::string_view::npos ? std::string_view::npos : fragment_at - query_at);
    // The '?' itself is skipped by substr(1) and written back unencoded, so only the query's
    // contents are encoded.
    out += "?" + encode_set(query.substr(1), "\"<>'");
  }
  if (fragment_at != std::string_view::npos) out += "#" + encode_set(tail.substr(fragment_at + 1), "\"<>`");
  return out;
}

// ---- Wire records ----

void to_json(json::OJson& out, const XblProperties& r) {
  out = json::OJson::object();
  out["AuthMethod"] = r.auth_method;
  out["SiteName"] = r.site_name;
  out["RpsTicket"] = r.rps_ticket;
}

void to_json(json::OJson& out, const XblAuthRequest& r) {
  out = json::OJson::object();
  // Assigning a nested record calls the matching to_json above, so the request carries its
  // Properties as a nested object.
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
  // Only the named field is taken from the object; other members are not read here.
  auto value = json::parse_strict(body);
  if (!value) return fail(value.error());
  auto reader = json::ObjectReader::open(*value, record);
  if (!reader) return fail(reader.error());
  return reader->string(key);
}

}  // namespace

// {"token_type":"bearer","expires_in":86400,"scope":"XboxLive.signin","access_token":"EwA...","user_id":"..."}
Result<std::string> read_ms_token_response(std::string_view body) {
  return read_string_field(body, "struct MsTokenResponse", "access_token");
}

// {"IssueInstant":"...","NotAfter":"...","Token":"eyJ...","DisplayClaims":{"xui":[{"uhs":"..."}]}}
Result<std::string> read_xbl_auth_response(std::string_view body) {
  return read_string_field(body, "struct XblAuthResponse", "Token");
}

// Success: {"IssueInstant":"...","Token":"eyJ...","DisplayClaims":{"xui":[{"uhs":"1234567890"}]}}
// Refusal: {"Identity":"0","XErr":2148916233,"Message":"","Redirect":"..."} (with a Token here)
Result<XstsAuthResponse> read_xsts_auth_response(std::string_view body) {
  auto value = json::parse_strict(body);
  if (!value) return fail(value.error());
  auto reader = json::ObjectReader::open(*value, "struct XstsAuthResponse");
  if (!reader) return fail(reader.error());
  XstsAuthResponse out;
  // The Token is read before anything else and is required, so a refusal body without one fails
  // here before XErr is looked at.
  auto token = reader->string("Token");
  if (!token) return fail(token.error());
  out.token = std::move(*token);

  // DisplayClaims and XErr may be absent or null and then stay unset, but once present they must
  // have the right shape.
  if (const json::Json* claims = reader->find("DisplayClaims"); claims && !claims->is_null()) {
    auto claims_reader = json::ObjectReader::open(*claims, "struct XstsDisplayClaims");
    if (!claims_reader) return fail(claims_reader.error());
    auto xui = claims_reader->required("xui");
    if (!xui) return fail(xui.error());
    // The explicit array check gives a typed error before the loop below iterates the value as a
    // list.
    if (!(*xui)->is_array()) return fail(json::invalid_type(**xui, "a sequence"));
    XstsDisplayClaims display;
    for (const json::Json& element : **xui) {
      auto claim = json::ObjectReader::open(element, "struct XuiClaim");
      if (!claim) return fail(claim.error());
      auto uhs = claim->string("uhs");
      if (!uhs) return fail(uhs.error());
      display.xui.push_back(XuiClaim{std::move(*uhs)});
    }
    out.display_claims = std::move(display);
  }

  if (const json::Json* xerr = reader->find("XErr"); xerr && !xerr->is_null()) {
    // Read as a 64-bit number because XErr values such as 2148916233 exceed the 32-bit range.
    auto number = json::as_i64(*xerr);
    if (!number) return fail(number.error());
    out.xerr = *number;
  }
  return out;
}

// {"username":"<uuid>","roles":[],"access_token":"eyJ...","token_type":"Bearer","expires_in":86400}
Result<std::string> read_mc_login_response(std::string_view body) {
  return read_string_field(body, "struct McLoginResponse", "access_token");
}

// {"id":"069a79f444e94726a5befca90e38aaf5","name":"Steve","skins":[...],"capes":[]}
Result<McProfileResponse> read_mc_profile_response(std::string_view body) {
  auto value = json::parse_strict(body);
  if (!value) return fail(value.error());
  auto reader = json::ObjectReader::open(*value, "struct McProfileResponse");
  if (!reader) return fail(reader.error());
  auto id = reader->string("id");
  if (!id) return fail(id.error());
  auto name = reader->string("name");
  if (!name) return fail(name.error());
  return McProfileResponse{std::move(*id), std::move(*name)};
}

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
  // Codes missing from the table fall through to a generic text; the caller adds the number
  // itself.
  for (const Known& k : table) {
    if (k.xerr != xerr) continue;
    std::string text = k.message;
    // Only the first "{domain}" is replaced; 8 is the length of that placeholder.
    if (size_t at = text.find("{domain}"); at != std::string::npos) text.replace(at, 8, settings.xbox_domain);
    return text;
  }
  return "Unknown XSTS error";
}

// ---- The token chain ----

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
  // Only one leading byte-order mark is removed before the lossy conversion.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return lossy_utf8(bytes);
}

// Sends one request of the chain; answers with the body of a 2xx answer.
Result<std::string> send_step(const HttpClient& http, const HttpRequest& request, const StepTexts& texts) {
  auto response = http.send(request);
  // No answer at all: the prefix is followed by the HTTP client's error.
  if (!response) return fail(texts.failed + response.error());
  if (!response->success())
    return fail(texts.rejected + (response->body_read ? body_text(response->body) : std::string()));
  return std::move(response->body);
}

// A token goes into later requests, one of them as a header, and into the profile file: one that
// holds CR, LF or NUL is refused by the step that received it, without the body that carried it.
Result<std::string> usable_token(Result<std::string> token, const StepTexts& texts) {
  if (token && !fits_in_header(*token)) return fail(texts.rejected);
  // A failed token passes through with its own error unchanged.
  return token;
}

// A reader's failure is reported as the client's decode error alone.
template <class T>
Result<T> decoded(Result<T> value) {
  if (!value) return fail(kDecodeError);
  return value;
}

HttpRequest json_post(const std::string& url, const json::OJson& body, bool accept_json) {
  // Compact dump without ASCII escaping; with the replace handler, invalid UTF-8 in a token is
  // replaced instead of raising an exception while the request is built.
  HttpRequest request{"POST", url, {{"Content-Type", "application/json"}},
                      body.dump(-1, ' ', false, json::OJson::error_handler_t::replace)};
  // The Accept header goes only on the two Xbox steps; the game login step passes false.
  if (accept_json) request.headers.emplace_back("Accept", "application/json");
  return request;
}

}  // namespace

Result<std::string> exchange_code(const HttpClient& http, const Settings& settings, const std::string& code) {
  // Each value is form-encoded, so characters such as '&' or '=' in the code cannot split the
  // form.
  std::string form = "client_id=" + url::form_encode(settings.ms_client_id) + "&code=" + url::form_encode(code) +
                     "&redirect_uri=" + url::form_encode(settings.ms_redirect_uri) + "&grant_type=authorization_code";
  HttpRequest request{"POST", settings.ms_token_endpoint, {{"Content-Type", "application/x-www-form-urlencoded"}}, form};
  auto body = send_step(http, request, kTokenStep);
  if (!body) return fail(body.error());
  // The body is decoded first and the header check runs after, so a bad body reports kDecodeError
  // and a token with CR, LF or NUL reports the bare rejected prefix.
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
  // An XErr fails the step even though a token came back, e.g. "XSTS error 2148916235: Xbox Live
  // is not available in your region."
  if (answer->xerr)
    return fail("XSTS error " + std::to_string(*answer->xerr) + ": " + xsts_error_message(*answer->xerr, settings));
  if (!fits_in_header(answer->token)) return fail(kXstsStep.rejected);
  // Only the first xui claim's user hash is used; it must exist and be header-safe because the
  // login payload below carries it.
  if (!answer->display_claims || answer->display_claims->xui.empty() ||
      !fits_in_header(answer->display_claims->xui.front().uhs))
    return fail("No user hash in XSTS response");
  return XstsToken{answer->display_claims->xui.front().uhs, std::move(answer->token)};
}

Result<std::string> login_with_xbox(const HttpClient& http, const Settings& settings, const XstsToken& xsts) {
  // Both the hash and the XSTS token were checked by fits_in_header above before they are joined
  // here.
  McLoginRequest payload{"XBL3.0 x=" + xsts.user_hash + ";" + xsts.token};
  auto body = send_step(http, json_post(settings.mc_login_endpoint, payload, false), kLoginStep);
  if (!body) return fail(body.error());
  return usable_token(decoded(read_mc_login_response(*body)), kLoginStep);
}

Result<McProfileResponse> fetch_profile(const HttpClient& http, const Settings& settings, const std::string& mc_token) {
  // The game token was already checked by usable_token, so it cannot break this header with a line
  // break.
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
  // The profile is saved before it is returned, so a failed save fails the whole sign-in even
  // though every request succeeded.
  if (auto saved = save_profile(result); !saved) return fail(saved.error());
  return result;
}

// ---- The command ----

Result<MinecraftProfile> microsoft_login(const Settings& settings, const HttpClient& http, AppHandle* app) {
  std::string address = build_authorize_url(settings);
  CodeChannel channel = make_code_channel();
  // The sender sits in a shared slot so both window handlers can take or drop it under the slot's
  // mutex.
  auto slot = std::make_shared<CodeSenderSlot>();
  slot->sender.emplace(std::move(channel.sender));

  // The built address is normalized before the window gets it, which also percent-encodes the
  // space in the scope.
  auto parsed = parse_web_url(address);
  if (!parsed) return fail("Invalid auth URL");
  if (!app) return fail("Failed to create login window: no window system");

  RemoteWindowSpec spec;
  spec.label = kLoginWindowLabel;
  spec.title = kLoginWindowTitle;
  spec.url = std::move(*parsed);
  spec.width = kLoginWindowWidth;
  spec.height = kLoginWindowHeight;
  spec.on_navigation = [slot](const std::string& url) { on_login_navigation(url, *slot); };
  // The window is gone: its handler, and the sender with it, are released.
  spec.on_closed = [slot] {
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->sender.reset();
  };
  // From here the two handlers own the slot alone; when the window releases them, the sender is
  // destroyed and the receiver sees Closed.
  slot.reset();  // from here on the window owns the slot
  if (auto opened = app->open_remote_window(std::move(spec)); !opened)
    return fail("Failed to create login window: " + opened.error());

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.login_timeout_seconds);
  std::string code;
  // Closed means the sender was dropped without a code, as when the window is closed before the
  // redirect arrives.
  switch (channel.receiver.wait_until(deadline, code)) {
    case CodeReceiver::Outcome::TimedOut:
      return fail("Login timed out after 3 minutes");
    case CodeReceiver::Outcome::Closed:
      return fail("Failed to receive auth code");
    case CodeReceiver::Outcome::Received:
      break;
  }
  // The window is closed here only after a code was received.
  app->close_window(kLoginWindowLabel);
  return complete_sign_in(http, settings, code);
}

}  // namespace vm
