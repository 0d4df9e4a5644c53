/*
 * Parses JSON strictly and turns values into typed fields with uniform error messages.
 * `parse_strict` runs nlohmann's parser with a callback that tracks nesting depth and a stack of
 * key sets, one per open object. The callback signals a violation by throwing one of two private
 * types, which are caught and turned into failures along with the library's own errors. `describe`
 * and `invalid_type` build the wording shared by the `as_*` readers. `ObjectReader` checks fields
 * through `required` or `present`, and those both return nothing once `error_` is set, so only the
 * first failure survives.
 */
#include "shell/core/json_read.hpp"

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

namespace vm::json {
namespace {

struct DuplicateKey {
  std::string key;
};

struct TooDeep {};

std::string float_text(double d) {
  std::ostringstream out;
  out.precision(17);
  out << d;
  std::string s = out.str();
  if (std::isfinite(d) && s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

std::string strip_exception_prefix(std::string what) {
  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." -> "parse error at ..."
  if (!what.empty() && what.front() == '[') {
    // A message without "] " is returned whole.
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
  }
  return what;
}

}  // namespace

Result<Json> parse_strict(std::string_view text, std::size_t max_depth) {
  // A leading UTF-8 byte-order mark is refused with the same wording the parser gives for a value
  // that cannot start.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
    return fail("expected value at line 1 column 1");
  }
  // One set of keys already seen for each object still open; the innermost object is at the back.
  std::vector<std::set<std::string>> open_objects;
  // `depth` counts the arrays and objects already open around the one that starts.
  auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        // With max_depth 1, a top-level object arrives at depth 0 and is accepted, while an object
        // nested inside it arrives at depth 1 and throws.
        if (static_cast<std::size_t>(depth) >= max_depth) throw TooDeep{};
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::array_start:
        if (static_cast<std::size_t>(depth) >= max_depth) throw TooDeep{};
        break;
      case Json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        // `insert` reports false when the key is already in the innermost object's set, so the
        // second occurrence throws.
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second)
          throw DuplicateKey{parsed.get<std::string>()};
        break;
      default:
        break;
    }
    // Returning true keeps every parsed value in the result.
    return true;
  };
  try {
    // Exceptions are on and comments are refused; text left after the value makes the parser
    // throw.
    return Json::parse(text.begin(), text.end(), callback, true, false);
  } catch (const DuplicateKey& d) {
    return fail("duplicate field `" + d.key + "`");
  } catch (const TooDeep&) {
    return fail("nested more than " + std::to_string(max_depth) + " levels deep");
  } catch (const Json::exception& e) {
    return fail(strip_exception_prefix(e.what()));
  }
}

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(v.get<double>()) + "`";
    // The text is dumped as a JSON string, so it is quoted and escaped, and invalid UTF-8 is
    // replaced instead of throwing.
    case Json::value_t::string: return "string " + Json(v.get<std::string>()).dump(-1, ' ', false, Json::error_handler_t::replace);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

Result<std::string> as_string(const Json& v) {
  if (!v.is_string()) return fail(invalid_type(v, "a string"));
  return v.get<std::string>();
}

Result<bool> as_bool(const Json& v) {
  if (!v.is_boolean()) return fail(invalid_type(v, "a boolean"));
  return v.get<bool>();
}

namespace {
template <class T>
Result<T> as_integer(const Json& v, std::string_view name) {
  // A negative number is never stored as unsigned, so this branch only checks the upper bound:
  // 4294967296 read as u32 fails with "invalid value: integer `4294967296`, expected u32".
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
      return fail("invalid value: integer `" + std::to_string(u) + "`, expected " + std::string(name));
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    // -1 read as u32 fails here, while a negative value read as i64 passes.
    if (i < 0 && !std::numeric_limits<T>::is_signed)
      return fail("invalid value: integer `" + std::to_string(i) + "`, expected " + std::string(name));
    return static_cast<T>(i);
  }
  // Floats, strings and every other kind fail with the type message, so 1.0 is no integer.
  return fail(invalid_type(v, name));
}
}  // namespace

Result<std::uint32_t> as_u32(const Json& v) { return as_integer<std::uint32_t>(v, "u32"); }
Result<std::uint64_t> as_u64(const Json& v) { return as_integer<std::uint64_t>(v, "u64"); }
Result<std::int64_t> as_i64(const Json& v) { return as_integer<std::int64_t>(v, "i64"); }

ObjectReader::ObjectReader(const Json& value, std::string_view record_name) : value_(&value) {
  // Every later read checks `error_` first and skips the lookup, so `find` is never reached on a
  // value that is not an object.
  if (!value.is_object()) error_ = invalid_type(value, record_name);
}

const Json* ObjectReader::find(std::string_view key) const {
  auto it = value_->find(key);
  return it == value_->end() ? nullptr : &*it;
}

const Json* ObjectReader::required(std::string_view key) {
  // An earlier failure is left untouched, so `finish` reports the first field that failed.
  if (error_) return nullptr;
  const Json* v = find(key);
  if (!v) error_ = "missing field `" + std::string(key) + "`";
  return v;
}

const Json* ObjectReader::present(std::string_view key) const {
  if (error_) return nullptr;
  const Json* v = find(key);
  // A null counts as absent, and since this is const, a missing key never becomes a failure.
  return v && !v->is_null() ? v : nullptr;
}

ObjectReader& ObjectReader::read(std::string_view key, std::string& out) { return required_value(key, out, as_string); }

ObjectReader& ObjectReader::read(std::string_view key, bool& out) { return required_value(key, out, as_bool); }

ObjectReader& ObjectReader::read(std::string_view key, std::uint32_t& out) { return required_value(key, out, as_u32); }

ObjectReader& ObjectReader::read(std::string_view key, std::uint64_t& out) { return required_value(key, out, as_u64); }

ObjectReader& ObjectReader::read(std::string_view key, std::int64_t& out) { return required_value(key, out, as_i64); }

ObjectReader& ObjectReader::read(std::string_view key, std::vector<std::string>& out) {
  return read_list(key, out, as_string);
}

// Delegates to the template overload, which clears `out` when the key is absent or null.
ObjectReader& ObjectReader::read(std::string_view key, std::optional<std::string>& out) {
  return read(key, out, as_string);
}

ObjectReader& ObjectReader::read(std::string_view key, std::optional<std::int64_t>& out) {
  return read(key, out, as_i64);
}

// Dumps without indentation (-1).
std::string dump_for_page(const OJson& value) { return value.dump(-1, ' ', false, OJson::error_handler_t::replace); }
std::string dump_for_page(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace vm::json
