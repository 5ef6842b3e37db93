#pragma once
// Authenticated encryption of short texts (stored passwords and tokens, the
// password of "/ENCRYPTEDPASSWORD") under a key text.
//
// Cipher: AES-256-GCM. The key is derived from the key text with
// PBKDF2-HMAC-SHA256 over a fixed salt and kTextCipherIterations rounds; each
// encryption draws a fresh random 12-byte nonce, so one text enciphers
// differently every time. The cipher text is printable: the base64 form of
// version byte || nonce || encrypted bytes || 16-byte tag, the version byte
// also authenticated. Whoever holds the key text can make a cipher text that
// the program reads; a text that was changed in any byte, or enciphered under
// another key, is refused.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace qel {

// Raised for a cipher text that cannot be deciphered (damaged, of another
// key or of an unknown version) and for a failure of the cipher library. The
// message never holds the text, the key or the plain text.
QEL_EXCEPTION_CLASS(ETextCipherError, Exception);

inline constexpr std::uint8_t kTextCipherVersion = 1;
inline constexpr int kTextCipherIterations = 100000;

[[nodiscard]] std::string EncryptText(std::string_view plainText, std::string_view keyText);
[[nodiscard]] std::string DecryptText(std::string_view cipherText, std::string_view keyText);

}  // namespace qel
