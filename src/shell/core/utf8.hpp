#pragma once
// UTF-8 checks for names and bodies that come from the file system or a server.
#include <string>
#include <string_view>

namespace vm {

bool is_utf8(std::string_view bytes);

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD (names and paths shown or passed on).
std::string lossy_utf8(std::string_view bytes);

}  // namespace vm
