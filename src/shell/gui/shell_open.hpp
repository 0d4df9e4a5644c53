#pragma once
// The shell service's open operation: which addresses it opens, which programs it may open them
// with, and the desktop opener itself (replaced by a recording double in the test build).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vm {

// "mailto:" or "tel:" followed by a word character, or "http://" or "https://" followed by a word
// character, and at least one further character (not a line break) right after that.
bool is_openable_address(std::string_view address);

// The only programs a page may name to open an address with. Run with an argument vector, never
// through a shell.
const std::vector<std::string>& open_with_programs();

// Checks the address and the program, then opens it (desktop default handler unless `with`).
Status open_address(const std::string& address, const std::optional<std::string>& with);

// Opens a local file or folder with the desktop's default handler.
Status open_local_path(const std::string& path);

}  // namespace vm
