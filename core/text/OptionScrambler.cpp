/*
 * Turns an option value into hex text and back with a 16-bit running key. Both directions walk the
 * bytes from front to back and feed the enciphered byte, which both of them know, into NextKey, so
 * they go through the same keys when given the same start key.
 */
#include "core/text/OptionScrambler.h"

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr std::uint16_t NextKey(std::uint16_t key, unsigned char enciphered) noexcept {
  // In unsigned 32-bit arithmetic (int would overflow), cut to 16 bits.
  const std::uint32_t sum = std::uint32_t{key} + enciphered;
  // The sum is at most 65535 + 255 = 65790, so product plus addend stays below 2^32 and only the
  // final cut drops bits.
  return static_cast<std::uint16_t>(sum * kOptionScramblerMultiplier + kOptionScramblerAddend);
}

}  // namespace

std::string EncryptOptionString(std::string_view value, std::uint16_t key) {
  std::string result;
  result.reserve(value.size() * 2);
  for (char c : value) {
    const auto enciphered =
        static_cast<unsigned char>(static_cast<unsigned char>(c) ^ static_cast<unsigned char>(key >> 8));
    result += kHexDigits[enciphered >> 4];
    result += kHexDigits[enciphered & 0x0F];
    key = NextKey(key, enciphered);
  }
  return result;
}

std::string DecryptOptionString(std::string_view hex, std::uint16_t key) {
  // An even length keeps hex[i + 1] below in range.
  if (hex.size() % 2 != 0)
    throw EConvertError("Enciphered option value has an odd number of hex digits");
  std::string result;
  result.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0)
      throw EConvertError("Enciphered option value holds a character that is no hex digit");
    const auto enciphered = static_cast<unsigned char>(high << 4 | low);
    result += static_cast<char>(enciphered ^ static_cast<unsigned char>(key >> 8));
    key = NextKey(key, enciphered);
  }
  return result;
}

}  // namespace qel
