#pragma once
// The key that deciphers the value of "/ENCRYPTEDPASSWORD". It is a setting,
// not part of the program: the string value "EncryptedPasswordKey" of the
// program's key under HKEY_LOCAL_MACHINE ("Software\QEL Software\<title>"),
// which administrators set to the key that the stored credentials use.

#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kEncryptedPasswordKeyValueName = "EncryptedPasswordKey";
// Used while the setting is absent.
inline constexpr std::string_view kDefaultEncryptedPasswordKey = "";

[[nodiscard]] std::string GetEncryptedPasswordKey();

}  // namespace qel
