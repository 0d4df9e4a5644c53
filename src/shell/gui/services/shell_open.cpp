/*
 * Checks an address and an optional program before handing them to the desktop opener.
 * open_address first asks is_openable_address, then checks a named program against the fixed list,
 * and only then calls launch_uri or launch_with. A rejected address or program fails without
 * launching anything.
 */
#include "shell/gui/services/shell_open.hpp"

#include <algorithm>
#include <cctype>

#include "shell/gui/services/desktop_opener.hpp"

namespace vm {

namespace {

// Any byte of 0x80 or above counts, so a non-ASCII UTF-8 byte passes as a word character.
bool is_word_byte(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

}  // namespace

bool is_openable_address(std::string_view a) {
  static constexpr std::string_view kPrefixes[] = {"mailto:", "tel:", "http://", "https://"};
  for (std::string_view prefix : kPrefixes) {
    if (a.substr(0, prefix.size()) != prefix) continue;
    std::size_t p = prefix.size();
    // One word character, then at least one more character that is not a line break.
    return p + 1 < a.size() && is_word_byte(static_cast<unsigned char>(a[p])) && a[p + 1] != '\n';
  }
  return false;
}

const std::vector<std::string>& open_with_programs() {
  static const std::vector<std::string> programs = {"xdg-open", "firefox", "chromium", "google-chrome"};
  return programs;
}

Status open_address(const std::string& address, const std::optional<std::string>& with) {
  if (!is_openable_address(address)) return fail("the address `" + address + "` may not be opened");
  if (!with) return launch_uri(address);
  const auto& programs = open_with_programs();
  if (std::find(programs.begin(), programs.end(), *with) == programs.end())
    return fail("opening with `" + *with + "` is not allowed");
  return launch_with(*with, address);
}

}  // namespace vm
