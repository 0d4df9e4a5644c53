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
#include <type_traits>
#include <vector>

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

// Reads a sequence element by element with `read_element` (a `Result<T>(const Json&)`). Fails with
// "invalid type: <...>, expected a sequence" or with the first failing element's message as it is.
template <class ElementReader>
using ElementOf = typename std::invoke_result_t<ElementReader&, const Json&>::value_type;

template <class ElementReader>
Result<std::vector<ElementOf<ElementReader>>> read_array(const Json& value, ElementReader read_element) {
  if (!value.is_array()) return fail(invalid_type(value, "a sequence"));
  std::vector<ElementOf<ElementReader>> out;
  out.reserve(value.size());
  for (const Json& item : value) {
    auto one = read_element(item);
    if (!one) return fail(std::move(one.error()));
    out.push_back(std::move(*one));
  }
  return out;
}

// Binds the fields of one JSON object that stands for the record `record_name`
// (e.g. "struct VersionJson"); keys it is not asked for are ignored. A record reads as one chain:
//   json::ObjectReader r(value, "struct LibraryRule");
//   r.read("action", out.action).read("os", out.os, read_os);
//   return r.finish(std::move(out));
// The first failure is kept and every later read is skipped, so `finish` reports the message of the
// first field that failed, as an early return would.
class ObjectReader {
 public:
  // Starts failed with "invalid type: <...>, expected struct X" when `value` is not an object.
  ObjectReader(const Json& value, std::string_view record_name);
  ObjectReader(const Json&&, std::string_view) = delete;  // the reader keeps a pointer to the value

  // Required fields: "missing field `key`" when absent, the value reader's message otherwise.
  ObjectReader& read(std::string_view key, std::string& out);
  ObjectReader& read(std::string_view key, bool& out);
  ObjectReader& read(std::string_view key, std::uint32_t& out);
  ObjectReader& read(std::string_view key, std::uint64_t& out);
  ObjectReader& read(std::string_view key, std::int64_t& out);
  ObjectReader& read(std::string_view key, std::vector<std::string>& out);
  // Optional fields: absent or null gives none.
  ObjectReader& read(std::string_view key, std::optional<std::string>& out);
  ObjectReader& read(std::string_view key, std::optional<std::int64_t>& out);

  // An optional nested value read by `read_value` (a `Result<T>(const Json&)`); absent or null gives none.
  template <class T, class Reader>
  ObjectReader& read(std::string_view key, std::optional<T>& out, Reader read_value) {
    if (const Json* v = present(key)) return store(read_value(*v), out);
    if (!error_) out.reset();
    return *this;
  }

  // A required sequence, read element by element as `read_array` does.
  template <class T, class ElementReader>
  ObjectReader& read_list(std::string_view key, std::vector<T>& out, ElementReader read_element) {
    return required_value(key, out, [&](const Json& v) { return read_array(v, read_element); });
  }

  // A sequence where an absent or null key stands for an empty one.
  template <class T, class ElementReader>
  ObjectReader& read_list_or_empty(std::string_view key, std::vector<T>& out, ElementReader read_element) {
    if (const Json* v = present(key)) return store(read_array(*v, read_element), out);
    if (!error_) out.clear();
    return *this;
  }

  // `record` when every read so far succeeded, else the first failure.
  template <class T>
  Result<T> finish(T record) const {
    if (error_) return fail(*error_);
    return record;
  }

 private:
  const Json* find(std::string_view key) const;
  // Both give nullptr once a read has failed. An absent key is a failure for `required`; absent
  // and null keys are simply not `present`.
  const Json* required(std::string_view key);
  const Json* present(std::string_view key) const;

  template <class Out, class Reader>
  ObjectReader& required_value(std::string_view key, Out& out, Reader read_value) {
    if (const Json* v = required(key)) store(read_value(*v), out);
    return *this;
  }

  // Stores a read value in `out`, or keeps its failure.
  template <class V, class Out>
  ObjectReader& store(Result<V>&& value, Out& out) {
    if (value) {
      out = std::move(*value);
    } else {
      error_ = std::move(value.error());
    }
    return *this;
  }

  const Json* value_;
  std::optional<std::string> error_;
};

// Dumps for the page: invalid UTF-8 (file names) is replaced rather than throwing.
std::string dump_for_page(const OJson& value);
std::string dump_for_page(const Json& value);

}  // namespace vm::json
