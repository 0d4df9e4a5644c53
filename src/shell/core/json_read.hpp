#pragma once
// Strict JSON reading for records exchanged with files and services.
//
// nlohmann accepts a UTF-8 byte-order mark and keeps the last of two duplicate keys; both are
// refused here. Typed readers give messages in one style:
//   missing field `mainClass`
//   invalid type: integer `5`, expected a string
//   invalid value: integer `-1`, expected u32
//   duplicate field `id`
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace vm::json {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

// Parses a whole text: no byte-order mark, no duplicate key in any object, nothing after the value.
// With `max_depth`, arrays and objects nest at most that many levels ("nested more than N levels
// deep" otherwise).
Result<Json> parse_strict(std::string_view text, std::size_t max_depth = SIZE_MAX);

// How deep a command's payload may nest (the page's messages, the invoke tool's arguments):
// copying, comparing or dumping a value recurses once per level.
inline constexpr std::size_t kMaxPayloadDepth = 512;

// "integer `5`", "floating point `1.5`", "boolean `true`", "null", "string \"x\"", "sequence", "map".
std::string describe(const Json& value);

// "invalid type: <describe(value)>, expected <expected>".
std::string invalid_type(const Json& value, std::string_view expected);

// Value readers; `expected` words follow the style above ("a string", "u32", "a boolean").
Result<std::string> as_string(const Json& value);
Result<bool> as_bool(const Json& value);
Result<std::uint32_t> as_u32(const Json& value);
Result<std::uint64_t> as_u64(const Json& value);
Result<std::int64_t> as_i64(const Json& value);

// Reads the fields of one JSON object that stands for the record `record_name`
// (e.g. "struct VersionJson"); keys it is not asked for are ignored.
class ObjectReader {
 public:
  // Fails with "invalid type: <...>, expected struct X" when `value` is not an object.
  static Result<ObjectReader> open(const Json& value, std::string_view record_name);

  const Json* find(std::string_view key) const;  // nullptr when absent
  Result<const Json*> required(std::string_view key) const;  // "missing field `key`"

  Result<std::string> string(std::string_view key) const;
  Result<std::optional<std::string>> opt_string(std::string_view key) const;  // absent or null: none
  Result<bool> boolean(std::string_view key) const;
  Result<std::uint32_t> u32(std::string_view key) const;
  Result<std::uint64_t> u64(std::string_view key) const;
  Result<std::int64_t> i64(std::string_view key) const;

  const Json& value() const { return *value_; }

 private:
  explicit ObjectReader(const Json* value) : value_(value) {}
  const Json* value_;
};

// Dumps for the page: invalid UTF-8 (file names) is replaced rather than throwing.
std::string dump_for_page(const OJson& value);
std::string dump_for_page(const Json& value);

}  // namespace vm::json
