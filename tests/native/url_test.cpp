// Percent-encoding and decoding, origins, and the parser that prints an address as a browser would.
#include <gtest/gtest.h>

#include "shell/core/url.hpp"

namespace {

using vm::url::ByteSet;

TEST(PercentEncode, KeepsExactlyTheGivenSet) {
  // The printable range 0x21 through 0x7E leaves out space (0x20), 0x00, 0x7F and 0xFF, so all
  // four are escaped.
  const ByteSet printable = ByteSet::range(0x21, 0x7E);
  struct Case {
    std::string text;
    ByteSet keep;
    const char* encoded;
  } cases[] = {
      {"a b/\xC3\xBC~", vm::url::kUnreserved, "a%20b%2F%C3%BC~"},
      {"a b/?", vm::url::kUnreserved | ByteSet("/ "), "a b/%3F"},
      {"<x y>\"%", printable.without("<>\""), "%3Cx%20y%3E%22%"},
      {std::string("\x00\x7F\xFF", 3), printable, "%00%7F%FF"},
      {"", ByteSet(), ""},
      {"az", ByteSet(), "%61%7A"},
  };
  // Bytes outside the keep set become %XX with uppercase hex: the UTF-8 bytes C3 BC of ü give
  // "%C3%BC". An empty set escapes even letters, so "az" gives "%61%7A".
  for (const Case& c : cases) EXPECT_EQ(vm::url::percent_encode(c.text, c.keep), c.encoded) << c.text;
}

TEST(PercentEncode, EncodeKeepsOnlyUnreservedBytes) {
  EXPECT_EQ(vm::url::encode("a b/\xC3\xBC~[x]"), "a%20b%2F%C3%BC~%5Bx%5D");
  // The length argument keeps the embedded NUL, which would otherwise end the string after "a".
  EXPECT_EQ(vm::url::encode(std::string("a\0b", 3)), "a%00b");
}

TEST(PercentDecode, DecodesEachEscapeAndKeepsAStrayPercent) {
  // A percent not followed by two hex digits stays literal, as in "%zz", "%4" or a trailing "%".
  // Hex may be either case. One pass only, so "%2541" yields "%41", not "A".
  const std::pair<std::string, std::string> cases[] = {
      {"/a%2Fb%2f", "/a/b/"},   {"/%41%zz%", "/A%zz%"},         {"/%%41", "/%A"},
      {"/%4", "/%4"},           {"/a%00b", std::string("/a\0b", 4)}, {"/%e9%C3%A9", "/\xE9\xC3\xA9"},
      {"/%2541", "/%41"},       {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(vm::url::percent_decode(in), out) << in;
}

TEST(WebOrigin, SchemeHostAndPortOnly) {
  // The scheme is lowercased, the port is kept, and path, query and fragment are dropped. Input
  // with no "//" authority yields an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"https://cdn.example", "https://cdn.example"},
      {"HTTP://127.0.0.1:4200/api?x#y", "http://127.0.0.1:4200"},
      {"http://[::1]:4100/v2", "http://[::1]:4100"},
      {"https://h/%zz", "https://h"},
      {"no address", ""},
      {"https:/x", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(vm::url::web_origin(in), out) << in;
}

// An address printed by the parser parses to itself; one pass used to drop a colon of "[::".
TEST(ParseWebUrl, APrintedAddressParsesToItselfOrIsRefused) {
  for (const char* in : {"http://u:p@[::1]:8080/x@y", "http://a@b@c/", "HTTP://H:0080/%61%zz/ a?%2f#%", "http://h\\a?c\\d#e",
                         "https://Auth.Example:443/a?b=c d#e f", "ftp://h;x:21", "file://", "file://etc/passwd"}) {
    auto once = vm::url::parse_web_url(in);
    ASSERT_TRUE(once.has_value()) << in << ": " << once.error();
    // Printing then parsing again must give back the same parsed value.
    EXPECT_EQ(vm::url::parse_web_url(*once), once) << in;
  }
  // Each refused input must fail with exactly this error text.
  const std::pair<const char*, const char*> refused[] = {
      {"http://u:p@[::/x@[::1]/", "invalid domain character"},
      {"http://[::1%25eth0]/", "invalid domain character"},
      {"file://:/x", "empty host"},
  };
  for (auto [in, error] : refused) {
    auto parsed = vm::url::parse_web_url(in);
    ASSERT_FALSE(parsed.has_value()) << in << " gave " << *parsed;
    EXPECT_EQ(parsed.error(), error) << in;
  }
}

}  // namespace
