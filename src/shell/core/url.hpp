#pragma once
// Web addresses on GLib's GUri: percent-encoding, the scheme and origin of an address, and the
// parser that serialises an absolute address the way a browser would before loading it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vm::url {

// A set of bytes: what the percent-encoder keeps as it is.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  constexpr explicit ByteSet(std::string_view bytes) {
    for (char c : bytes) add(static_cast<unsigned char>(c));
  }
  // The bytes from `first` to `last`, both included.
  static constexpr ByteSet range(unsigned char first, unsigned char last) {
    ByteSet set;
    for (unsigned c = first; c <= last; ++c) set.add(static_cast<unsigned char>(c));
    return set;
  }
  constexpr ByteSet operator|(const ByteSet& other) const {
    ByteSet set = *this;
    for (std::size_t i = 0; i < bits_.size(); ++i) set.bits_[i] |= other.bits_[i];
    return set;
  }
  constexpr ByteSet without(std::string_view bytes) const {
    ByteSet set = *this;
    for (char c : bytes) set.remove(static_cast<unsigned char>(c));
    return set;
  }
  constexpr bool contains(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }

 private:
  constexpr void add(unsigned char c) { bits_[c >> 6] |= std::uint64_t{1} << (c & 63); }
  constexpr void remove(unsigned char c) { bits_[c >> 6] &= ~(std::uint64_t{1} << (c & 63)); }
  std::array<std::uint64_t, 4> bits_{};
};

// A-Z a-z 0-9 - . _ ~
inline constexpr ByteSet kUnreserved =
    ByteSet::range('0', '9') | ByteSet::range('A', 'Z') | ByteSet::range('a', 'z') | ByteSet("-._~");

// Every byte outside `keep` becomes "%XX" (upper-case hex digits).
std::string percent_encode(std::string_view text, const ByteSet& keep);

// Percent-encodes every byte except the unreserved ones.
std::string encode(std::string_view text);

// Decodes every "%XX" escape to its byte; a "%" that starts none stands for itself.
std::string percent_decode(std::string_view text);

// application/x-www-form-urlencoded form of one key or value (space as "+").
std::string form_encode(std::string_view text);

// The scheme of an address, lower-cased, or empty when it has none.
std::string scheme(std::string_view address);

// The web origin ("https://host[:port]") of an address; empty when it has none.
std::string web_origin(const std::string& address);

// Parses an absolute web address and returns it serialised (scheme and host lower-cased,
// spaces and other unsafe bytes percent-encoded, default port dropped, empty path as "/").
Result<std::string> parse_web_url(std::string_view address);

}  // namespace vm::url
