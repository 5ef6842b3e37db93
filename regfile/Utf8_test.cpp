/*
 * Checks the UTF-8 functions against hand-written byte strings: code points of one to four bytes,
 * ill-formed input, stepping in both directions, and the UTF-16, UTF-32 and wide conversions.
 * Several tests convert there and back, because undecodable bytes must come out unchanged.
 */
#include "regfile/Utf8.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// The offsets 1, 3, 6 and 10 show sequence lengths of 1, 2, 3 and 4 bytes.
TEST(Utf8, DecodesEveryLength) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, ä, €, 😀
  std::size_t pos = 0;
  EXPECT_EQ(Utf8Next(text, pos), U'a');
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(Utf8Next(text, pos), U'\u00E4');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(Utf8Next(text, pos), U'\u20AC');
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(Utf8Next(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 10u);
  EXPECT_EQ(Utf8Length(text), 4u);
}

TEST(Utf8, DecodesBackwards) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::size_t pos = text.size();
  EXPECT_EQ(Utf8Prev(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(Utf8Prev(text, pos), U'\u20AC');
  EXPECT_EQ(Utf8Prev(text, pos), U'\u00E4');
  EXPECT_EQ(Utf8Prev(text, pos), U'a');
  EXPECT_EQ(pos, 0u);
}

TEST(Utf8, IllFormedBytesAreEscapedOneByOne) {
  // Stray continuation, overlong form, encoded surrogate, truncated sequence.
  const std::string text = "\x80" "\xC0\xAF" "\xED\xA0\x80" "\xE2\x82";
  const std::u32string decoded = Utf8ToUtf32(text);
  // Equal sizes mean that each of the eight bytes became a code point of its own.
  ASSERT_EQ(decoded.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    EXPECT_TRUE(IsUtf8Escape(decoded[i]));
    EXPECT_EQ(decoded[i], kUtf8EscapeBase + static_cast<unsigned char>(text[i]));
  }
  EXPECT_EQ(Utf32ToUtf8(decoded), text);
}

// Mixes the cases where walking back could go wrong: two stray bytes right behind a complete
// sequence, and a four-byte sequence cut short before another lead byte.
TEST(Utf8, BackwardDecodingAgreesWithForwardDecoding) {
  const std::string text = "x\xE2\x82\xAC\x80\xBF" "y\xF0\x9F\x98" "\xC3\xA4";
  const std::u32string forward = Utf8ToUtf32(text);
  std::u32string backward;
  // Inserting at the front puts the code points back into reading order for the comparison.
  for (std::size_t pos = text.size(); pos > 0;) backward.insert(backward.begin(), Utf8Prev(text, pos));
  EXPECT_EQ(backward, forward);
}

TEST(Utf8, AdvanceAndRetreatCountCodePoints) {
  // The literal is split because b and c are hex digits and would be taken into the escape \xA4.
  // The code points start at offsets 0, 2, 3 and 4, and the text ends at 7.
  const std::string text = "\xC3\xA4" "bc\xE2\x82\xAC";
  EXPECT_EQ(Utf8Advance(text, 0, 1), 2u);
  EXPECT_EQ(Utf8Advance(text, 0, 3), 4u);
  EXPECT_EQ(Utf8Advance(text, 0, 10), text.size());
  EXPECT_EQ(Utf8Retreat(text, text.size(), 1), 4u);
  EXPECT_EQ(Utf8Retreat(text, text.size(), 10), 0u);
}

TEST(Utf8, Utf16RoundTrip) {
  // The last byte, 0xFF, is not valid UTF-8; it must cross UTF-16 as the lone surrogate 0xDCFF and
  // come back as the same byte.
  const std::string text = "a\xC3\xA4\xF0\x9F\x98\x80\xFF";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, (std::u16string{u'a', u'\u00E4', 0xD83D, 0xDE00, 0xDCFF}));
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  // A lone high surrogate becomes U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800}), "\xEF\xBF\xBD");
}

TEST(Utf8, WideRoundTrip) {
  const std::string text = "x\xE2\x82\xAC";
  EXPECT_EQ(Utf8ToWide(text), L"x\u20AC");
  EXPECT_EQ(WideToUtf8(L"x\u20AC"), text);
}

TEST(Utf8, EncodesReplacementForInvalidCodePoints) {
  EXPECT_EQ(Utf8Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8Encode(0x110000), "\xEF\xBF\xBD");
  // Only U+DC80..U+DCFF stand for bytes; the surrogates just below are replaced like the others.
  EXPECT_EQ(Utf8Encode(0xDC41), "\xEF\xBF\xBD");  // below the escape range
  EXPECT_EQ(Utf8Encode(0xDC80), "\x80");
}

TEST(Utf8, IsAscii) {
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii("plain.txt"));
  EXPECT_FALSE(IsAscii("caf\xC3\xA9"));
}

}  // namespace
}  // namespace qel
