#pragma once
// The one place through which the program's security model reaches this
// computer: account lookups, the security descriptors of files and folders,
// and logging on with other credentials.
//
// Files: on an NTFS volume mounted with ntfs-3g the file's own Windows
// security descriptor is its extended attribute "system.ntfs_acl", read and
// written as it is. Elsewhere owner and group are the file's uid and gid as
// Samba's SIDs and the DACL is translated from and to the mode bits and POSIX
// ACLs (platform/SecurityUnixDacl.h).
//
// Logon: a Linux process cannot take on another account's identity per
// thread, so logging on answers ERROR_LOGON_FAILURE.
//
// Tests install their own provider (another attribute name, or a subclass).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SecurityAccounts.h"
#include "platform/SecurityDescriptor.h"

namespace qel::platform {

struct TSecurityStatus {
  std::uint32_t Code = 0;  // the program's error number
  std::string Message;     // a text of our own for the error, or empty for the system's text

  [[nodiscard]] bool Ok() const noexcept { return Code == 0; }
};

// The token value of "not logged on".
inline constexpr std::uint64_t kNoLogonToken = ~std::uint64_t{0};

class TSecurityProvider {
 public:
  struct TOptions {
    // The extended attribute that holds a file's Windows security descriptor.
    std::string DescriptorAttribute = "system.ntfs_acl";
  };

  TSecurityProvider() = default;
  explicit TSecurityProvider(TOptions options) : fOptions(std::move(options)) {}
  virtual ~TSecurityProvider() = default;
  TSecurityProvider(const TSecurityProvider&) = delete;
  TSecurityProvider& operator=(const TSecurityProvider&) = delete;

  [[nodiscard]] virtual std::uint32_t LookupAccountSid(const TSid& sid, TAccountName& account) const;
  [[nodiscard]] virtual std::uint32_t LookupAccountName(std::string_view name, TAccountSid& account) const;
  [[nodiscard]] virtual std::uint32_t GetUserAccountInfo(std::string_view userName, TUserAccountInfo& info) const;
  [[nodiscard]] virtual std::string CurrentUserName() const;
  [[nodiscard]] virtual TSid CurrentUserSid() const;
  // The Unix groups of a user of this computer (platform/SecurityAccounts.h).
  [[nodiscard]] virtual std::vector<std::string> UserGroupNames(std::string_view accountName) const;

  // The parts of the file's descriptor that `information` names
  // (OWNER_/GROUP_/DACL_SECURITY_INFORMATION); the others stay empty.
  [[nodiscard]] virtual TSecurityStatus ReadFileSecurity(std::string_view path, std::uint32_t information,
                                                         TSecurityDescriptor& descriptor) const;
  // Writes the parts of `descriptor` that `information` names; the others stay
  // as they are. A part without Unix form gives ERROR_NOT_SUPPORTED and a
  // message, and changes nothing of that part.
  [[nodiscard]] virtual TSecurityStatus WriteFileSecurity(std::string_view path, std::uint32_t information,
                                                          const TSecurityDescriptor& descriptor) const;

  // ERROR_LOGON_FAILURE; token stays kNoLogonToken.
  [[nodiscard]] virtual std::uint32_t LogonUser(std::string_view user, std::string_view domain,
                                                std::string_view password, std::uint32_t logonType,
                                                std::uint64_t& token) const;
  [[nodiscard]] virtual std::uint32_t ImpersonateLoggedOnUser(std::uint64_t token) const;
  // The calling thread acts as the process itself again: 0.
  [[nodiscard]] virtual std::uint32_t RevertToSelf() const;
  virtual void CloseToken(std::uint64_t token) const;

  [[nodiscard]] const TOptions& Options() const noexcept { return fOptions; }

 private:
  TOptions fOptions;
};

// The provider in use; the default one until another is installed.
[[nodiscard]] std::shared_ptr<const TSecurityProvider> SecurityProvider();
// Installs a provider; an empty pointer brings the default one back.
void SetSecurityProvider(std::shared_ptr<const TSecurityProvider> provider);

}  // namespace qel::platform
