#pragma once
// Error numbers of account lookups and security descriptors, beside those of
// platform/OsError.h, and their texts.

#include <cstdint>
#include <string>

namespace qel::platform::winerror {

inline constexpr std::uint32_t ERROR_INVALID_OWNER = 1307;
inline constexpr std::uint32_t ERROR_INVALID_PRIMARY_GROUP = 1308;
inline constexpr std::uint32_t ERROR_NO_SUCH_USER = 1317;
inline constexpr std::uint32_t ERROR_NONE_MAPPED = 1332;
inline constexpr std::uint32_t ERROR_INVALID_ACL = 1336;
inline constexpr std::uint32_t ERROR_INVALID_SID = 1337;
inline constexpr std::uint32_t ERROR_INVALID_SECURITY_DESCR = 1338;
inline constexpr std::uint32_t NERR_UserNotFound = 2221;

// The text for one of the numbers above or of platform/OsError.h; empty when
// the number is unknown.
[[nodiscard]] std::string SecurityErrorText(std::uint32_t code);

}  // namespace qel::platform::winerror
