/*
 * Checks the scrambler against hand-worked hex, against its own inverse and against LegacyEncrypt,
 * a second walk that spells out the constants and hex digits itself, so a change to the constants
 * in the header fails here. Lengths around 255 matter most, because beyond them the two walks
 * part.
 */
#include "core/text/OptionScrambler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "core/Exceptions.h"

namespace qel {
namespace {

// The walk of older files with its 8-bit byte counter (length modulo 256), for comparison.
std::string LegacyEncrypt(std::string_view value, std::uint16_t key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  // The cast keeps the length modulo 256: 255 stays 255, 256 becomes 0 and 300 becomes 44, and
  // just that many bytes get enciphered.
  const std::uint8_t count = static_cast<std::uint8_t>(value.size());
  for (std::uint8_t i = 0; i < count; ++i) {
    const auto enciphered = static_cast<std::uint8_t>(static_cast<std::uint8_t>(value[i]) ^ (key >> 8));
    result += kHex[enciphered >> 4];
    result += kHex[enciphered & 15];
    key = static_cast<std::uint16_t>((std::uint32_t{enciphered} + key) * 52845u + 22719u);
  }
  return result;
}

TEST(OptionScrambler, KnownValue) {
  // First byte: 'A' (0x41) xor high byte of the key 0x1234 (0x12) = 0x53.
  const std::string hex = EncryptOptionString("A", 0x1234);
  EXPECT_EQ(hex, "53");
  // Second byte: key = (0x1234 + 0x53) * 52845 + 22719 mod 65536.
  const std::uint16_t key2 = static_cast<std::uint16_t>((0x1234u + 0x53u) * 52845u + 22719u);
  // 0x1234 + 0x53 = 4743, which gives key2 = 56890 (0xDE3A), so 'B' (0x42) becomes 0x42 xor 0xDE =
  // 0x9C and the whole text is 539C.
  const auto second = static_cast<unsigned>('B' ^ (key2 >> 8));
  char expected[3];
  std::snprintf(expected, sizeof expected, "%02X", second);
  EXPECT_EQ(EncryptOptionString("AB", 0x1234), std::string("53") + expected);
}

TEST(OptionScrambler, UpperCaseHexTwoDigitsPerByte) {
  const std::string hex = EncryptOptionString("secret password", 4711);
  EXPECT_EQ(hex.size(), 30u);
  for (char c : hex) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
}

TEST(OptionScrambler, RoundTrip) {
  // Keys 0 and 1 have a zero high byte, so the first byte is written unchanged; 0xFFFF is the top
  // of the key range.
  for (std::uint16_t key : {0, 1, 4711, 0xFFFF}) {
    // The explicit length 8 keeps the bytes after the embedded NUL.
    for (const std::string& value :
         {std::string(), std::string("a"), std::string("p\xC3\xA4ssw\xC3\xB6rd"), std::string("with\0nul", 8)}) {
      EXPECT_EQ(DecryptOptionString(EncryptOptionString(value, key), key), value);
    }
  }
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  EXPECT_EQ(DecryptOptionString(EncryptOptionString(allBytes, 999), 999), allBytes);
}

TEST(OptionScrambler, DecryptAcceptsLowerCaseHex) {
  std::string hex = EncryptOptionString("value", 12345);
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(DecryptOptionString(hex, 12345), "value");
}

TEST(OptionScrambler, WrongKeyGivesOtherBytes) {
  // Both keys have high byte 0, so the first byte still comes out as 'v'; the difference shows
  // from the second byte on.
  EXPECT_NE(DecryptOptionString(EncryptOptionString("value", 1), 2), "value");
}

TEST(OptionScrambler, UpTo255BytesAsTheLegacyWalk) {
  for (std::size_t length : {1u, 17u, 254u, 255u}) {
    std::string value;
    for (std::size_t i = 0; i < length; ++i) value += static_cast<char>('a' + i % 26);
    EXPECT_EQ(EncryptOptionString(value, 31337), LegacyEncrypt(value, 31337)) << length;
  }
}

TEST(OptionScrambler, LongValuesRoundTripWhole) {
  std::string value;
  for (int i = 0; i < 300; ++i) value += static_cast<char>('0' + i % 75);
  const std::string hex = EncryptOptionString(value, 52845);
  EXPECT_EQ(hex.size(), 600u);
  EXPECT_EQ(DecryptOptionString(hex, 52845), value);
  // The first 255 bytes are enciphered exactly as before.
  EXPECT_EQ(hex.substr(0, 510), LegacyEncrypt(value.substr(0, 255), 52845));
}

TEST(OptionScrambler, MalformedHexRaisesConvertError) {
  EXPECT_THROW((void)DecryptOptionString("ABC", 1), EConvertError);
  EXPECT_THROW((void)DecryptOptionString("G0", 1), EConvertError);
  // Empty input has an even length and no digits to reject, so it gives an empty value rather than
  // an error.
  EXPECT_EQ(DecryptOptionString("", 1), "");
}

}  // namespace
}  // namespace qel
