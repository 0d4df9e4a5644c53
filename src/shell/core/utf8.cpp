#include "shell/core/utf8.hpp"

#include <glib.h>

namespace vm {

namespace {

struct Step {
  size_t length;  // bytes taken from the input
  bool valid;     // a whole, well-formed sequence
};

// The sequence at `i`: a well-formed one, or else its longest valid start (the "maximal
// subpart", at least one byte) that a decoder replaces with one U+FFFD.
Step step_at(std::string_view b, size_t i) {
  auto c = static_cast<unsigned char>(b[i]);
  if (c < 0x80) return {1, true};
  int need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c == 0xE0) {
    need = 2, lo = 0xA0;
  } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
    need = 2;
  } else if (c == 0xED) {
    need = 2, hi = 0x9F;
  } else if (c == 0xF0) {
    need = 3, lo = 0x90;
  } else if (c >= 0xF1 && c <= 0xF3) {
    need = 3;
  } else if (c == 0xF4) {
    need = 3, hi = 0x8F;
  } else {
    return {1, false};
  }
  size_t j = i + 1;
  int got = 0;
  while (got < need && j < b.size()) {
    auto d = static_cast<unsigned char>(b[j]);
    if (d < lo || d > hi) break;
    lo = 0x80, hi = 0xBF;
    ++j, ++got;
  }
  return {j - i, got == need};
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    Step s = step_at(bytes, i);
    if (!s.valid) return false;
    i += s.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view in) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    Step s = step_at(in, i);
    if (s.valid)
      out.append(in.substr(i, s.length));
    else
      out += kReplacement;
    i += s.length;
  }
  return out;
}

std::optional<std::string> lowercase_utf8(std::string_view name) {
  if (!is_utf8(name)) return std::nullopt;
  std::string out;
  out.reserve(name.size());
  const char* p = name.data();
  const char* end = name.data() + name.size();
  while (p < end) {
    gunichar c = g_utf8_get_char(p);
    p = g_utf8_next_char(p);
    if (c == 0x0130) {
      // The one unconditional special lower-casing: "İ" becomes "i" with a combining dot above.
      out += "i\xCC\x87";
      continue;
    }
    char buf[6];
    out.append(buf, static_cast<size_t>(g_unichar_to_utf8(g_unichar_tolower(c), buf)));
  }
  return out;
}

}  // namespace vm
