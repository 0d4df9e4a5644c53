#pragma once
// The shell service's open operation: which addresses it opens and which programs it may open them
// with; the desktop opener (desktop_opener.hpp) does the opening.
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

}  // namespace vm
