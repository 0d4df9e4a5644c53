#include "shell/core/url.hpp"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vm::url {

namespace {

// What a form value keeps as it is; the space is kept here and then written as "+".
constexpr ByteSet kFormKeep = kUnreserved.without("~") | ByteSet(" *");

// What a parsed address keeps in each part: the printable ASCII bytes but the ones named.
constexpr ByteSet kPrintable = ByteSet::range(0x21, 0x7E);
constexpr ByteSet kFragmentKeep = kPrintable.without("\"<>`");  // also an opaque path's
constexpr ByteSet kQueryKeep = kPrintable.without("\"<>'");
constexpr ByteSet kPathKeep = kPrintable.without("\"<>`{}");
constexpr ByteSet kUserinfoKeep = kPrintable.without("\"#<>?`{}/;=@[\\]^|");
// What reaches GUri unescaped: its parse rewrites escapes ("%61" as "a"), ends a host at ";" and stops at a NUL.
constexpr ByteSet kSplitKeep = kPrintable.without("%;");

// Encoded parts as they are and a host as written (no IDN); relaxed so that the last "@" ends the user part.
constexpr GUriFlags kSplitFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS | G_URI_FLAGS_PARSE_RELAXED);

struct GFree {
  void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFree>;

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

bool is_special(std::string_view scheme) { return default_port(scheme) != -1 || scheme == "file"; }

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = g_ascii_tolower(c);
  return out;
}

}  // namespace

// Hand-written: these sets also escape unreserved bytes, which GLib's escaper always keeps.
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

std::string encode(std::string_view text) {
  GText out(g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr));
  return out.get();
}

std::string percent_decode(std::string_view text) {
  // GLib refuses the whole text over one "%" that starts no escape: such a "%" goes in as "%25".
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool escape = i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2]);
    if (text[i] == '%' && !escape)
      escaped += "%25";
    else
      escaped += text[i];
  }
  GBytes* bytes = g_uri_unescape_bytes(escaped.data(), static_cast<gssize>(escaped.size()), nullptr, nullptr);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out = size ? std::string(data, size) : std::string();
  g_bytes_unref(bytes);
  return out;
}

// Hand-written: the form encoding escapes "~" and writes the space as "+", which GLib's escaper does not.
std::string form_encode(std::string_view text) {
  std::string out = percent_encode(text, kFormKeep);
  std::replace(out.begin(), out.end(), ' ', '+');
  return out;
}

std::string scheme(std::string_view address) {
  GText found(g_uri_parse_scheme(std::string(address).c_str()));
  return found ? lower(found.get()) : std::string();
}

std::string web_origin(const std::string& address) {
  char* scheme = nullptr;
  char* host = nullptr;
  int port = -1;
  // Relaxed: a stray "%" in the path, which the origin leaves out, does not cost the origin.
  if (!g_uri_split_network(address.c_str(), kSplitFlags, &scheme, &host, &port, nullptr))
    return "";
  GText owned_scheme(scheme), owned_host(host);
  if (!*host) return "";
  GText origin(g_uri_join(G_URI_FLAGS_ENCODED, scheme, nullptr, host, port, "", nullptr, nullptr));
  return origin.get();
}

Result<std::string> parse_web_url(std::string_view input) {
  // Hand-written: a browser drops leading and trailing controls and spaces and every tab and line
  // break; GUri trims only white space.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string text;
  for (char c : input)
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  std::string scheme = url::scheme(text);
  if (scheme.empty()) return fail("relative URL without a base");
  std::string_view rest = std::string_view(text).substr(scheme.size() + 1);
  if (!is_special(scheme)) return scheme + ":" + percent_encode(rest, kFragmentKeep);

  // Hand-written: a browser reads any run of slashes and backslashes after a special scheme as "//"
  // and a backslash before the query as "/"; GUri knows neither.
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  std::string address(rest);
  std::replace(address.begin(), address.begin() + std::min(address.find_first_of("?#"), address.size()), '\\', '/');
  address = scheme + "://" + percent_encode(address, kSplitKeep);

  char *userinfo = nullptr, *host = nullptr, *path = nullptr, *query = nullptr, *fragment = nullptr;
  int port = -1;
  GError* error = nullptr;
  bool split = g_uri_split(address.c_str(), kSplitFlags, nullptr, &userinfo, &host, &port, &path, &query, &fragment, &error);
  GText owned[] = {GText(userinfo), GText(host), GText(path), GText(query), GText(fragment)};
  if (!split) {
    bool bad_port = g_error_matches(error, G_URI_ERROR, G_URI_ERROR_BAD_PORT);
    g_error_free(error);
    return fail(bad_port ? "invalid port number" : "invalid domain character");
  }

  // A ":" gets here only in an IPv6 literal, which GUri has checked and whose zone it has unescaped already.
  std::string host_text = std::strchr(host, ':') ? host : percent_decode(host);
  if (host_text.empty() && scheme != "file") return fail("empty host");
  for (unsigned char c : host_text)
    if (c <= 0x20 || c == 0x7F || std::string_view("#%/<>?@\\^|").find(static_cast<char>(c)) != std::string_view::npos)
      return fail("invalid domain character");
  // Hand-written: GUri keeps the host's case as written; a browser lower-cases it.
  host_text = lower(host_text);

  auto part = [](const char* raw, const ByteSet& keep) { return raw ? percent_encode(percent_decode(raw), keep) : ""; };
  std::string user_text = part(userinfo, kUserinfoKeep);
  std::string path_text = part(path, kPathKeep);
  if (path_text.empty()) path_text = "/";  // every special address has a path; GUri adds it for http(s) and ws(s) only
  // Printed as "file:///a", an empty host would take "a" as the host on a second pass.
  if (host_text.empty() && !userinfo && port == -1 && path_text != "/") return fail("empty host");
  std::string query_text = part(query, kQueryKeep);
  std::string fragment_text = part(fragment, kFragmentKeep);
  GText joined(g_uri_join(static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), scheme.c_str(),
                          userinfo ? user_text.c_str() : nullptr, host_text.c_str(), port, path_text.c_str(),
                          query ? query_text.c_str() : nullptr, fragment ? fragment_text.c_str() : nullptr));
  return std::string(joined.get());
}

}  // namespace vm::url
