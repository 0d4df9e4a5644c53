#include "shell/core/url.hpp"

#include <algorithm>
#include <cctype>

namespace vm::url {

namespace {

// ASCII only: std::isalnum follows the locale and may pass bytes above 0x7F.
bool ascii_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What a form value keeps as it is; the space is kept here and then written as "+".
constexpr ByteSet kFormKeep = kUnreserved.without("~") | ByteSet(" *");

// What a parsed address keeps in each part: the printable ASCII bytes but the ones named.
constexpr ByteSet kPrintable = ByteSet::range(0x21, 0x7E);
constexpr ByteSet kFragmentKeep = kPrintable.without("\"<>`");  // also an opaque path's
constexpr ByteSet kQueryKeep = kPrintable.without("\"<>'");
constexpr ByteSet kPathKeep = kPrintable.without("\"<>`{}");
constexpr ByteSet kUserinfoKeep = kPrintable.without("\"#<>?`{}/;=@[\\]^|");

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

bool is_special(std::string_view scheme) { return default_port(scheme) != -1 || scheme == "file"; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string percent_encode(std::string_view text, const ByteSet& keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (keep.contains(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string encode(std::string_view text, std::string_view keep) {
  return percent_encode(text, kUnreserved | ByteSet(keep));
}

std::string form_encode(std::string_view text) {
  std::string out = percent_encode(text, kFormKeep);
  std::replace(out.begin(), out.end(), ' ', '+');
  return out;
}

std::string scheme(std::string_view address) {
  auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string s;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = address[i];
    if (!(ascii_alnum(c) || c == '+' || c == '-' || c == '.')) return {};
    s += static_cast<char>(std::tolower(c));
  }
  return (s[0] >= 'a' && s[0] <= 'z') ? s : std::string{};
}

std::string web_origin(const std::string& address) {
  auto scheme_end = address.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return "";
  auto host_start = scheme_end + 3;
  auto host_end = address.find_first_of("/?#", host_start);
  if (host_end == std::string::npos) host_end = address.size();
  if (host_end == host_start) return "";
  return lower(std::string_view(address).substr(0, scheme_end)) + address.substr(scheme_end, host_end - scheme_end);
}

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
  if (!is_special(scheme)) return scheme + ":" + percent_encode(rest, kFragmentKeep);

  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  size_t end = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);

  std::string userinfo;
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    userinfo = percent_encode(authority.substr(0, at), kUserinfoKeep) + "@";
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string port;
  if (size_t colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    std::string_view digits = authority.substr(colon + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return fail("invalid port number");
    if (!digits.empty()) {
      size_t first = digits.find_first_not_of('0');
      std::string value = first == std::string_view::npos ? "0" : std::string(digits.substr(first));
      if (value.size() > 5 || std::stoi(value) > 65535) return fail("invalid port number");
      if (std::stoi(value) != default_port(scheme)) port = ":" + value;
    }
  }
  if (host.empty() && scheme != "file") return fail("empty host");
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7F || std::string_view("#%/:<>?@\\^|").find(static_cast<char>(c)) != std::string_view::npos)
      if (!(c == ':' && host.front() == '[')) return fail("invalid domain character");

  size_t query_at = tail.find('?');
  size_t fragment_at = tail.find('#');
  if (query_at != std::string_view::npos && fragment_at != std::string_view::npos && query_at > fragment_at)
    query_at = std::string_view::npos;
  std::string_view path = tail.substr(0, std::min(query_at, fragment_at));
  std::string out = scheme + "://" + userinfo + lower(host) + port;
  std::string path_text(path);
  std::replace(path_text.begin(), path_text.end(), '\\', '/');
  out += path_text.empty() ? "/" : percent_encode(path_text, kPathKeep);
  if (query_at != std::string_view::npos) {
    std::string_view query = tail.substr(query_at, fragment_at == std::string_view::npos ? std::string_view::npos : fragment_at - query_at);
    out += "?" + percent_encode(query.substr(1), kQueryKeep);
  }
  if (fragment_at != std::string_view::npos) out += "#" + percent_encode(tail.substr(fragment_at + 1), kFragmentKeep);
  return out;
}

}  // namespace vm::url
