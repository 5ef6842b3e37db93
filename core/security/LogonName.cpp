/*
 * Splits account names into domain and name and puts them together again in the chosen format,
 * asking TUser for full names and keeping one process-wide default format.
 */
#include "core/security/LogonName.h"

#include <atomic>

#include "core/Exceptions.h"
#include "core/security/User.h"

namespace qel {
namespace {

// Atomic, so that threads can read and change the default without a lock.
std::atomic<TUsernameFormat> gDefaultFormat{TUsernameFormat::unfUsernameOnly};

}  // namespace

TUsernameFormat DefaultUsernameFormat() noexcept { return gDefaultFormat.load(); }

void SetDefaultUsernameFormat(TUsernameFormat format) noexcept { gDefaultFormat.store(format); }

TLogonName TLogonName::Create(std::string_view logonName, bool isGroup) {
  TLogonName result;
  result.IsGroup = isGroup;
  const std::size_t slash = logonName.find('\\');
  if (slash == std::string_view::npos) {
    result.Name = logonName;
  } else {
    result.Domain = logonName.substr(0, slash);
    result.Name = logonName.substr(slash + 1);
  }
  return result;
}

// The formats build on each other by recursion: user and full name asks for the full name, which
// asks TUser with the qualified name.
std::string TLogonName::ToString(TUsernameFormat userNameFormat) const {
  switch (userNameFormat) {
    case TUsernameFormat::unfUsernameOnly:
      return Name;
    case TUsernameFormat::unfUserAndDomainName:
      return Domain.empty() ? Name : Domain + "\\" + Name;
    case TUsernameFormat::unfFullName:
      return TUser::GetUserFullName(ToString(TUsernameFormat::unfUserAndDomainName));
    case TUsernameFormat::unfUserAndFullName: {
      const std::string fullName = ToString(TUsernameFormat::unfFullName);
      return fullName.empty() ? Name : Name + " (" + fullName + ")";
    }
  }
  // Reached only by a value cast from outside the enumeration.
  throw EUnknownEnumException::CreateFor(userNameFormat);
}

}  // namespace qel
