// The one rule by which every toolkit reads a text's bytes, and the reading
// direction a UTF-8 text starts in.
#include "platform/shown_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownEncoding, OnlyWellFormedUtf8BeyondAsciiShowsAsUtf8) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ASCII, even with \x01 and \x7F", false},
      {"caf\xC3\xA9", true},
      {"\xE4\xBF\xAE\xE5\xA4\x8D", true},     // CJK, three bytes each
      {"\xF0\x9F\x98\x80 emoji", true},       // four bytes
      {std::string("a\0\xC3\xA9", 4), true},  // a NUL is one more character
      {"caf\xE9", false},                     // Windows-1252
      {"caf\xC3\xA9\ncaf\xE9", false},        // one legacy line spoils all
      {"\xC3", false},                        // cut short
      {"\xC3\x28", false},                    // not a continuation byte
      {"\xC0\xAF", false},                    // overlong "/"
      {"\xE0\x80\xAF", false},                // overlong, three bytes
      {"\xED\xA0\x80", false},                // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},            // past U+10FFFF
      {"\xEF\xBB\xBFtext", true},  // a byte-order mark is a character
  };
  for (const auto& test : cases) {
    EXPECT_EQ(platform::ShowsAsUtf8(test.bytes), test.utf8) << test.bytes;
  }
}

TEST(ShownEncoding, ATextReadsRightToLeftWhenItsFirstLetterDoes) {
  const struct {
    const char* bytes;
    bool rightToLeft;
  } cases[] = {
      {"\xD7\xA9\xD7\x92\xD7\x99\xD7\x90\xD7\x94", true},  // Hebrew
      {"\xD8\xAE\xD8\xB7\xD8\xA3", true},                  // Arabic
      {"1.01 \"\xD7\xA9\" ...", true},  // digits and punctuation have no say
      {"\xD7\x9E\xD7\xA6\xD7\x91: Quorvel", true},
      {"Quorvel \xD7\x9E\xD7\xA6\xD7\x91", false},
      {"\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0", false},  // Cyrillic
      {"\xE9\x94\x99\xE8\xAF\xAF", false},                          // Chinese
      {"\xE2\x80\x94 1.01 \xD7\xA9", true},  // a dash carries no direction
      {"1.01", false},
      {"\xE9\xF9", false},  // a legacy text reads left to right
  };
  for (const auto& test : cases) {
    EXPECT_EQ(platform::ReadsRightToLeft(test.bytes), test.rightToLeft)
        << test.bytes;
  }
}

}  // namespace
