/*
 * Finds the message for an error number, first in a small table of its own and then through
 * SystemErrorText. The table is searched in order, and a number found there never reaches the
 * general lookup.
 */
#include "platform/SecurityErrors.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/OsError.h"

namespace qel::platform::winerror {
namespace {

// The array size must match the number of rows. A size left too large would add pairs of 0 and an
// empty text, and code 0 would then match one of those instead of going on to SystemErrorText.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 9> kTexts{{
    {ERROR_INVALID_OWNER, "This security ID may not be assigned as the owner of this object"},
    {ERROR_INVALID_PRIMARY_GROUP, "This security ID may not be assigned as the primary group of an object"},
    {ERROR_NO_SUCH_USER, "The specified account does not exist"},
    {ERROR_NONE_MAPPED, "No mapping between account names and security IDs was done"},
    {ERROR_INVALID_ACL, "The access control list (ACL) structure is invalid"},
    {ERROR_INVALID_SID, "The security ID structure is invalid"},
    {ERROR_INVALID_SECURITY_DESCR, "The security descriptor structure is invalid"},
    {ERROR_LOGON_FAILURE, "The user name or password is incorrect"},
    {NERR_UserNotFound, "The user name could not be found"},
}};

}  // namespace

std::string SecurityErrorText(std::uint32_t code) {
  for (const auto& [ownCode, text] : kTexts)
    if (ownCode == code) return std::string(text);
  return SystemErrorText(code);
}

}  // namespace qel::platform::winerror
