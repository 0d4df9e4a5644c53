#pragma once
#include <string>
#include <string_view>

namespace vm::url {

// Percent-encodes every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~) and those in `keep`.
std::string encode(std::string_view text, std::string_view keep = "");

// application/x-www-form-urlencoded form of one key or value (space as "+").
std::string form_encode(std::string_view text);

// The scheme of an address, lower-cased, or empty when it has none.
std::string scheme(std::string_view address);

}  // namespace vm::url
