#pragma once
// Text helpers of the catalogue area: UTF-8 checks and lower-casing of file names.
#include <optional>
#include <string>
#include <string_view>

namespace vm::text {

// Full Unicode lower-casing, independent of the process locale (a Turkish locale must not turn
// "I" into a dotless "ı"); none when `name` is not valid UTF-8.
std::optional<std::string> lowercase_utf8(std::string_view name);

}  // namespace vm::text
