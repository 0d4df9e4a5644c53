#include "commands/marketplace/text.hpp"

#include <glib.h>

#include "shell/core/utf8.hpp"

namespace vm::text {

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
