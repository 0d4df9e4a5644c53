#pragma once
// UTF-8 checks and lower-casing for names and bodies that come from the file system or a server.
#include <optional>
#include <string>
#include <string_view>

namespace vm {

bool is_utf8(std::string_view bytes);

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD (names and paths shown or passed on).
std::string lossy_utf8(std::string_view bytes);

// Full Unicode lower-casing, independent of the process locale (a Turkish locale must not turn
// "I" into a dotless "ı"); none when `name` is not valid UTF-8.
std::optional<std::string> lowercase_utf8(std::string_view name);

}  // namespace vm
