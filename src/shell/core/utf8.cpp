#include "shell/core/utf8.hpp"

namespace vm {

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

std::string lossy_utf8(std::string_view in) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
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
      out += kReplacement;
      ++i;
      continue;
    }
    // One replacement for the longest valid start of a sequence (the "maximal subpart").
    size_t j = i + 1;
    int got = 0;
    while (got < need && j < n) {
      auto b = static_cast<unsigned char>(in[j]);
      if (b < lo || b > hi) break;
      lo = 0x80, hi = 0xBF;
      ++j, ++got;
    }
    if (got == need)
      out.append(in.substr(i, j - i));
    else
      out += kReplacement;
    i = j;
  }
  return out;
}

}  // namespace vm
