// The percent-encoder and the set of bytes it keeps.
#include <gtest/gtest.h>

#include "shell/core/url.hpp"

namespace {

using vm::url::ByteSet;

TEST(PercentEncode, KeepsExactlyTheGivenSet) {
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
  for (const Case& c : cases) EXPECT_EQ(vm::url::percent_encode(c.text, c.keep), c.encoded) << c.text;
}

}  // namespace
