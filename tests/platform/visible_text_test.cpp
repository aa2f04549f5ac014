// Network text as a window shows it: which characters are dropped, by one
// table of texts and what remains of them, and the strict UTF-8 rule that
// decides whether a text is read as UTF-8 at all.
#include "platform/visible_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using platform::Lines;
using namespace std::string_view_literals;

// The compiler's own UTF-8 for the rows, so that they read as characters.
std::string Bytes(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

TEST(VisibleUtf8, DropsEveryCharacterThatChangesTheTextWithoutShowing) {
  struct Case {
    std::u8string_view text;
    Lines lines;
    std::u8string_view shown;
  } cases[] = {
      // A right-to-left override would show this as "invoice_exe.pdf".
      {u8"invoice_\u202Efdp.exe", Lines::kOne, u8"invoice_fdp.exe"},
      // Embeddings, overrides and their pop; isolates and theirs; the marks.
      {u8"a\u202Ab\u202Bc\u202Cd\u202De", Lines::kOne, u8"abcde"},
      {u8"a\u2066b\u2067c\u2068d\u2069e", Lines::kOne, u8"abcde"},
      {u8"1.0\u200E.2\u200F.3\u061C", Lines::kOne, u8"1.0.2.3"},
      // Zero-width space, non-joiner, joiner, word joiner, no-break space.
      {u8"\uFEFFa\u200Bb\u200Cc\u200Dd\u2060e", Lines::kOne, u8"abcde"},
      // C0 controls, DEL and C1 controls (NEL, CSI) written as UTF-8.
      {u8"a\u0000b\u0001\u001B[31mc\rd\u007Fe\u0085f\u009Bg"sv, Lines::kOne,
       u8"ab[31mcdefg"},
      // A tab shows as a gap; a line feed where the control shows lines.
      {u8"1.2\tfixes\nnew", Lines::kSeveral, u8"1.2\tfixes\nnew"},
      {u8"1.2\tfixes\nnew", Lines::kOne, u8"1.2\tfixesnew"},
      // Line and paragraph separators break lines in any control.
      {u8"a\u2028b\u2029c", Lines::kOne, u8"abc"},
      {u8"a\u2028b\u2029c", Lines::kSeveral, u8"abc"},
      // Soft hyphen; invisible times, separator, plus and function
      // application; the deprecated shaping controls.
      {u8"pay\u00ADpal", Lines::kOne, u8"paypal"},
      {u8"a\u2061b\u2062c\u2063d\u2064e", Lines::kOne, u8"abcde"},
      {u8"a\u206Ab\u206Ec\u206Fd", Lines::kOne, u8"abcd"},
      // Mongolian vowel separator and free variation selectors; combining
      // grapheme joiner; variation selectors, first, emoji and last.
      {u8"a\u180Bb\u180Ec\u180Fd\u034Fe", Lines::kOne, u8"abcde"},
      {u8"a\uFE00b\uFE0Fc\U000E0100d\U000E01EFe", Lines::kOne, u8"abcde"},
      // Tag characters: a whole hidden "exe" spelled in tags, the language
      // tag, and both ends of the block.
      {u8"setup\U000E0065\U000E0078\U000E0065.msi", Lines::kOne, u8"setup.msi"},
      {u8"a\U000E0000b\U000E0001c\U000E007Fd", Lines::kOne, u8"abcd"},
      // The Hangul fillers.
      {u8"a\u115Fb\u1160c\u3164d\uFFA0e", Lines::kOne, u8"abcde"},
      // Interlinear annotation: anchor, separator, terminator.
      {u8"1.0\uFFF9 2.0\uFFFA\uFFFB", Lines::kOne, u8"1.0 2.0"},
      // Format characters beyond the Basic Multilingual Plane.
      {u8"a\U000110BDb\U0001343Fc\U0001BCA0d\U0001D173e", Lines::kOne,
       u8"abcde"},
      // Neighbours of dropped ranges that show: not sign, narrow no-break
      // space, medium mathematical space, superscript zero, replacement
      // character, an emoji, and a Hangul letter beside its fillers.
      {u8"\u00AC\u202F\u205F\u2070\uFFFD\U0001F600\u3163\u3165", Lines::kOne,
       u8"\u00AC\u202F\u205F\u2070\uFFFD\U0001F600\u3163\u3165"},
  };
  for (const Case& c : cases) {
    const std::string text = Bytes(c.text);
    ASSERT_TRUE(platform::IsUtf8(text)) << text;
    EXPECT_EQ(platform::VisibleUtf8(text, c.lines), Bytes(c.shown)) << text;
  }
}

TEST(VisibleUtf8, TakesOnlyWhatRfc3629Allows) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", true},
      {std::string("a\0b", 3), true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xEF\xBF\xBF", true},       // U+FFFF
      {"\xC0\xAF", false},          // an overlong "/"
      {"\xE0\x80\xAF", false},      // the same in three bytes
      {"\xF0\x80\x80\xAF", false},  // and in four
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},
      {"\xE2\x80", false},  // cut short at the end
      {"\xE2\x80"
       "a",
       false},          // and by a letter
      {"\x80", false},  // a continuation alone
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsUtf8(c.bytes), c.utf8) << c.bytes;
  }
  EXPECT_EQ(platform::VisibleUtf8("ok\xC0\xAF", Lines::kOne), "");
}

// Every scalar value written by AppendUtf8 reads back as itself, in the
// length RFC 3629 gives it; the 1252 path of a toolkit relies on both.
TEST(VisibleUtf8, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text;
    platform::AppendUtf8(text, c);
    const std::size_t length = c < 0x80      ? 1
                               : c < 0x800   ? 2
                               : c < 0x10000 ? 3
                                             : 4;
    ASSERT_EQ(text.size(), length) << std::hex << static_cast<std::uint32_t>(c);
    std::size_t at = 0;
    ASSERT_EQ(platform::NextUtf8(text, at), std::optional<char32_t>(c))
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(at, length);
  }
}

}  // namespace
