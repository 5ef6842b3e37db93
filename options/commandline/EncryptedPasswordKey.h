#pragma once
// The key that deciphers the value of "/ENCRYPTEDPASSWORD". It is a setting,
// so that each site can use a key of its own: the string value
// "EncryptedPasswordKey" of the program's key under HKEY_LOCAL_MACHINE
// ("Software\QEL Software\<title>"). Whoever encrypts a password for the
// switch uses the same key; it serves for nothing else.

#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kEncryptedPasswordKeyValueName = "EncryptedPasswordKey";
// Used while the setting is absent: the key that encrypted passwords for
// "/ENCRYPTEDPASSWORD" have always been made with, so that they still work.
inline constexpr std::string_view kDefaultEncryptedPasswordKey = "Wq4!pLz8#Tn2^vBk9&Hs6*Xe3%Jm7@Rc";

[[nodiscard]] std::string GetEncryptedPasswordKey();

}  // namespace qel
