#include "shell/core/url.hpp"

#include <cctype>

namespace vm::url {

namespace {
// ASCII only: std::isalnum follows the locale and may pass bytes above 0x7F.
bool ascii_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool unreserved(unsigned char c) { return ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
const char kHex[] = "0123456789ABCDEF";
}  // namespace

std::string encode(std::string_view text, std::string_view keep) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (unreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string form_encode(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if (ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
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

}  // namespace vm::url
