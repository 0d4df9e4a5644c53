#include "commands/marketplace/text.hpp"

#include <glib.h>

namespace vm::text {

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes from `i` are not one.
size_t sequence_at(std::string_view b, size_t i) {
  auto c = static_cast<unsigned char>(b[i]);
  if (c < 0x80) return 1;
  size_t need = 0;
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
    return 0;
  }
  size_t j = i + 1;
  for (size_t k = 0; k < need; ++k, ++j) {
    if (j >= b.size()) return 0;
    auto d = static_cast<unsigned char>(b[j]);
    if (k == 0 ? (d < lo || d > hi) : (d < 0x80 || d > 0xBF)) return 0;
  }
  return need + 1;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t len = sequence_at(bytes, i);
    if (!len) return false;
    i += len;
  }
  return true;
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

}  // namespace vm::text
