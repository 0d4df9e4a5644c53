#pragma once
// One result type for every command and helper: a value or an error text.
#include <expected>
#include <string>

namespace vm {

template <class T>
using Result = std::expected<T, std::string>;

using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected<std::string>(std::move(text)); }

}  // namespace vm
