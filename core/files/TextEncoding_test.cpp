/*
 * Pins down the exact bytes that TTextEncoding produces and accepts, along with mark detection,
 * lookup by number and name, and what happens to characters or bytes that cannot be mapped. Most
 * expectations use one sample text whose characters take one, two and three bytes in UTF-8, so
 * mistakes in splitting characters show up.
 */
#include "core/files/TextEncoding.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"

namespace qel {
namespace {

const std::string kKaese = "K\xC3\xA4se \xE2\x82\xAC";  // "Käse €"

TEST(TextEncodingTest, PreamblesAndDetection) {
  EXPECT_EQ(TTextEncoding::UTF8().Preamble(), "\xEF\xBB\xBF");
  EXPECT_EQ(TTextEncoding::UTF8NoBOM().Preamble(), "");
  EXPECT_EQ(TTextEncoding::Unicode().Preamble(), "\xFF\xFE");
  EXPECT_EQ(TTextEncoding::BigEndianUnicode().Preamble(), "\xFE\xFF");
  EXPECT_EQ(TTextEncoding::Ansi().Preamble(), "");

  // A start value that no mark has, so the checks show that FromPreamble writes the length.
  std::size_t length = 99;
  auto found = TTextEncoding::FromPreamble("\xEF\xBB\xBFx", length);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Kind(), TTextEncodingKind::Utf8);
  EXPECT_EQ(length, 3u);
  found = TTextEncoding::FromPreamble("\xFF\xFEx", length);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Kind(), TTextEncodingKind::Utf16LE);
  EXPECT_EQ(length, 2u);
  // The mark alone, with no text after it, is enough.
  found = TTextEncoding::FromPreamble("\xFE\xFF", length);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Kind(), TTextEncodingKind::Utf16BE);
  EXPECT_FALSE(TTextEncoding::FromPreamble("abc", length));
  // The 2 left by the previous call is cleared when no mark is found.
  EXPECT_EQ(length, 0u);
  // Two of the three UTF-8 mark bytes do not count as a mark.
  EXPECT_FALSE(TTextEncoding::FromPreamble("\xEF\xBB", length));
}

TEST(TextEncodingTest, Utf16BothWays) {
  const std::string le = TTextEncoding::Unicode().GetBytes(kKaese);
  // Six UTF-16 units make 12 bytes. The length is passed because the text contains NULs, at which
  // a plain literal would end.
  EXPECT_EQ(le, std::string("K\0\xE4\0s\0e\0 \0\xAC\x20", 12));
  EXPECT_EQ(TTextEncoding::Unicode().GetString(le), kKaese);
  const std::string be = TTextEncoding::BigEndianUnicode().GetBytes(kKaese);
  EXPECT_EQ(be, std::string("\0K\0\xE4\0s\0e\0 \x20\xAC", 12));
  EXPECT_EQ(TTextEncoding::BigEndianUnicode().GetString(be), kKaese);
  // Outside the BMP: a surrogate pair.
  const std::string clef = "\xF0\x9D\x84\x9E";
  // U+1D11E becomes the units D834 DD1E, stored as 34 D8 1E DD.
  EXPECT_EQ(TTextEncoding::Unicode().GetString(TTextEncoding::Unicode().GetBytes(clef)), clef);
  // An odd last byte is dropped.
  EXPECT_EQ(TTextEncoding::Unicode().GetString(std::string("A\0B", 3)), "A");
}

TEST(TextEncodingTest, Windows1252ThroughIcu) {
  const TTextEncoding ansi = TTextEncoding::FromCodePage(1252);
  EXPECT_EQ(ansi.Kind(), TTextEncodingKind::CodePage);
  EXPECT_EQ(ansi.CodePage(), 1252u);
  // The euro sign is byte 80 in Windows-1252.
  EXPECT_EQ(ansi.GetBytes(kKaese), "K\xE4se \x80");
  EXPECT_EQ(ansi.GetString("K\xE4se \x80"), kKaese);
  EXPECT_EQ(TTextEncoding::FromName("windows-1252").GetBytes("\xC3\xA4"), "\xE4");
  EXPECT_EQ(TTextEncoding::FromCodePage(28591).GetBytes("\xC3\xA4"), "\xE4");
  // Equality includes the preamble flag, so UTF8NoBOM() would not match here.
  EXPECT_EQ(TTextEncoding::FromCodePage(65001), TTextEncoding::UTF8());
  EXPECT_EQ(TTextEncoding::FromCodePage(1200), TTextEncoding::Unicode());
  EXPECT_THROW((void)TTextEncoding::FromName("no-such-encoding"), EArgumentException);
  // None of the spellings built from this number opens a converter, so the lookup ends in the
  // exception.
  EXPECT_THROW((void)TTextEncoding::FromCodePage(99999), EArgumentException);
}

TEST(TextEncodingTest, AnsiIsWindows1252AndUtf8KeepsBytes) {
  EXPECT_EQ(TTextEncoding::Ansi().Kind(), TTextEncodingKind::Ansi);
  EXPECT_EQ(TTextEncoding::Ansi().CodePage(), 1252u);
  EXPECT_EQ(TTextEncoding::Ansi().GetBytes(kKaese), "K\xE4se \x80");
  EXPECT_EQ(TTextEncoding::Ansi().GetString("K\xE4se \x80"), kKaese);
  // A character that Windows-1252 lacks becomes its substitution character.
  EXPECT_EQ(TTextEncoding::Ansi().GetBytes("\xE2\x88\x9E"), "\x1A");
  // The literal is split because "b" is a hex digit and would otherwise join the \xFF escape.
  const std::string invalid = "a\xFF" "b";
  EXPECT_EQ(TTextEncoding::UTF8NoBOM().GetBytes(invalid), invalid);
  EXPECT_EQ(TTextEncoding::UTF8NoBOM().GetString(invalid), invalid);
  EXPECT_EQ(TTextEncoding::UTF8().GetBytes(kKaese), kKaese);
  // The two-byte and the three-byte character each become one "?".
  EXPECT_EQ(TTextEncoding::Ascii().GetBytes(kKaese), "K?se ?");
  EXPECT_EQ(TTextEncoding::Ascii().GetString("a\xE4"), "a\xEF\xBF\xBD");
  // The fixed label is returned, not the ICU converter name that the object also holds.
  EXPECT_EQ(TTextEncoding::Ansi().Name(), "ANSI");
  EXPECT_EQ(TTextEncoding::Unicode().Name(), "UTF-16LE");
}

}  // namespace
}  // namespace qel
