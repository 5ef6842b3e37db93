#include "platform/SecurityProvider.h"

#include <mutex>

#include "platform/OsError.h"
#include "platform/SecurityErrors.h"
#include "platform/SecurityUnixFiles.h"
#include "platform/SecurityXattr.h"

namespace qel::platform {
namespace {

using namespace winerror;

std::mutex gProviderLock;
std::shared_ptr<const TSecurityProvider> gProvider;

TSecurityDescriptor RequestedParts(const TSecurityDescriptor& descriptor, std::uint32_t information) {
  return ReplaceDescriptorParts(TSecurityDescriptor(), descriptor, information);
}

}  // namespace

std::uint32_t TSecurityProvider::LookupAccountSid(const TSid& sid, TAccountName& account) const {
  return platform::LookupAccountSid(sid, account);
}

std::uint32_t TSecurityProvider::LookupAccountName(std::string_view name, TAccountSid& account) const {
  return platform::LookupAccountName(name, account);
}

std::uint32_t TSecurityProvider::GetUserAccountInfo(std::string_view userName, TUserAccountInfo& info) const {
  return platform::GetUserAccountInfo(userName, info);
}

std::string TSecurityProvider::CurrentUserName() const { return platform::CurrentUserName(); }

TSid TSecurityProvider::CurrentUserSid() const { return platform::CurrentUserSid(); }

std::vector<std::string> TSecurityProvider::UserGroupNames(std::string_view accountName) const {
  return platform::UserGroupNames(accountName);
}

TSecurityStatus TSecurityProvider::ReadFileSecurity(std::string_view path, std::uint32_t information,
                                                    TSecurityDescriptor& descriptor) const {
  descriptor = TSecurityDescriptor();
  const TExtendedAttribute attribute = ReadExtendedAttribute(path, fOptions.DescriptorAttribute);
  if (attribute.Error != 0) return {attribute.Error, {}};
  if (attribute.Absent) return ReadUnixFileSecurity(path, information, descriptor);
  TSecurityDescriptor stored;
  if (const std::uint32_t error = ParseSecurityDescriptor(attribute.Value, stored); error != 0) return {error, {}};
  descriptor = RequestedParts(stored, information);
  return {};
}

TSecurityStatus TSecurityProvider::WriteFileSecurity(std::string_view path, std::uint32_t information,
                                                     const TSecurityDescriptor& descriptor) const {
  const TExtendedAttribute attribute = ReadExtendedAttribute(path, fOptions.DescriptorAttribute);
  if (attribute.Error != 0) return {attribute.Error, {}};
  if (attribute.Absent) return WriteUnixFileSecurity(path, information, descriptor);
  // The attribute holds the whole descriptor: the parts not written stay.
  TSecurityDescriptor stored;
  if (const std::uint32_t error = ParseSecurityDescriptor(attribute.Value, stored); error != 0) return {error, {}};
  const auto bytes = ToSelfRelative(ReplaceDescriptorParts(stored, descriptor, information));
  return {WriteExtendedAttribute(path, fOptions.DescriptorAttribute, bytes), {}};
}

std::uint32_t TSecurityProvider::LogonUser(std::string_view /*user*/, std::string_view /*domain*/,
                                           std::string_view /*password*/, std::uint32_t /*logonType*/,
                                           std::uint64_t& token) const {
  token = kNoLogonToken;
  return ERROR_LOGON_FAILURE;
}

std::uint32_t TSecurityProvider::ImpersonateLoggedOnUser(std::uint64_t /*token*/) const {
  return ERROR_LOGON_FAILURE;
}

std::uint32_t TSecurityProvider::RevertToSelf() const { return ERROR_SUCCESS; }

void TSecurityProvider::CloseToken(std::uint64_t /*token*/) const {}

std::shared_ptr<const TSecurityProvider> SecurityProvider() {
  const std::lock_guard lock(gProviderLock);
  if (!gProvider) gProvider = std::make_shared<const TSecurityProvider>();
  return gProvider;
}

void SetSecurityProvider(std::shared_ptr<const TSecurityProvider> provider) {
  const std::lock_guard lock(gProviderLock);
  gProvider = std::move(provider);
}

}  // namespace qel::platform
