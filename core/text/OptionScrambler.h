#pragma once
// The scrambling of option values that the options file stores enciphered.
// Not encryption in any strong sense: it only keeps values
// from being read at a glance.
//
// Each byte of the value is combined by exclusive or with the high byte of a
// 16-bit running key; the key starts at the caller's key and after each byte
// becomes (key + enciphered byte) * 52845 + 22719 in 16-bit arithmetic.
// Enciphered bytes are written as two upper-case hex digits each.
//
// Older files were written by a walk that counted bytes in an 8-bit counter,
// so values of 256 bytes or more lost data. Here the whole value is walked; a
// value of up to 255 bytes gives exactly the text of those files, and any
// value round-trips.

#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

inline constexpr std::uint16_t kOptionScramblerMultiplier = 52845;
inline constexpr std::uint16_t kOptionScramblerAddend = 22719;

// value: any bytes (the options code passes the text's 8-bit form).
[[nodiscard]] std::string EncryptOptionString(std::string_view value, std::uint16_t key);
// hex: what EncryptOptionString wrote (upper- or lower-case digits). Raises
// EConvertError for an odd number of digits or a character that is no hex digit.
[[nodiscard]] std::string DecryptOptionString(std::string_view hex, std::uint16_t key);

}  // namespace qel
