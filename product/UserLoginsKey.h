#pragma once
// The key that enciphers the stored logins (passwords and tokens) in the
// options file. It is a setting, so that a site can use a key of its own:
// the string value "UserLoginsKey" of the program's key under
// HKEY_LOCAL_MACHINE ("Software\QEL Software\<title>"), beside
// "EncryptedPasswordKey". A changed key makes the logins stored under the
// old one unreadable.

#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kUserLoginsKeyValueName = "UserLoginsKey";
// Used while the setting is absent: the key the stored logins have always
// been enciphered with, so that they stay readable.
inline constexpr std::string_view kDefaultUserLoginsKey = "{4547C816-06B2-452C-B1C6-60A96268AF65}";

[[nodiscard]] std::string GetUserLoginsKey();

}  // namespace qel
