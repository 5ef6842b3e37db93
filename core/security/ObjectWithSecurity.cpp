#include "core/security/ObjectWithSecurity.h"

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/security/Sid2Username.h"

namespace qel {

using namespace platform;

TObjectWithSecurity::TObjectWithSecurity() = default;

TObjectWithSecurity::~TObjectWithSecurity() = default;

std::string TObjectWithSecurity::GetOwner() {
  const TSid& sid = GetOwnerSID();
  if (sid.Empty()) return Translate("No information");
  return TSID2Username::GetUserNameFromSystem(sid, {}).ToString();
}

std::string TObjectWithSecurity::GetGroup() {
  const TSid& sid = GetGroupSID();
  if (sid.Empty()) return Translate("No information");
  return TSID2Username::GetUserNameFromSystem(sid, {}).ToString();
}

const TSid& TObjectWithSecurity::GetOwnerSID() {
  if (!fOwnerSecurityDescriptor) ReadSecurityInformation(OWNER_SECURITY_INFORMATION, fOwnerSecurityDescriptor);
  return fOwnerSecurityDescriptor->Owner;
}

const TSid& TObjectWithSecurity::GetGroupSID() {
  if (!fGroupSecurityDescriptor) ReadSecurityInformation(GROUP_SECURITY_INFORMATION, fGroupSecurityDescriptor);
  return fGroupSecurityDescriptor->Group;
}

TAccessControlList& TObjectWithSecurity::GetAccessControlList() {
  if (!fAccessControlList) {
    ReadSecurityInformation(DACL_SECURITY_INFORMATION, fDACLSecurityDescriptor);
    auto list = std::make_unique<TAccessControlList>(this);
    if (fDACLSecurityDescriptor->Dacl) {
      list->SetPresent(true);
      list->LoadFromAcl(*fDACLSecurityDescriptor->Dacl);
    }
    fAccessControlList = std::move(list);
  }
  return *fAccessControlList;
}

void TObjectWithSecurity::SetAccessControlList(const TAccessControlList& value) {
  TAccessControlList& own = GetAccessControlList();
  if (&value == &own) return;
  own.Clear();
  for (std::size_t i = 0; i < value.Count(); ++i) own.AddCopy(value[i]);
  // A list of an object without DACL stays one: an empty DACL would lock everyone out.
  own.SetPresent(value.Present());
  ApplyAccessControlList();
}

void TObjectWithSecurity::ApplyAccessControlList() {
  TAccessControlList& list = GetAccessControlList();
  list.SortCanonical();
  TSecurityDescriptor descriptor;
  // Only a list of an object without DACL that gained no elements is written without DACL.
  if (!list.Empty() || list.Present()) descriptor.Dacl = list.BuildAcl();
  WriteSecurityInformation(DACL_SECURITY_INFORMATION, descriptor);
  fDACLSecurityDescriptor = descriptor;
  list.SetPresent(descriptor.Dacl.has_value());
}

bool TObjectWithSecurity::Equals(TObjectWithSecurity* object) {
  if (object == nullptr) return false;
  return GetOwnerSID() == object->GetOwnerSID() && GetGroupSID() == object->GetGroupSID() &&
         GetAccessControlList().Equals(&object->GetAccessControlList());
}

std::string TObjectWithSecurity::ToString(TAclInheritance inheritance, std::string_view separator) {
  try {
    return GetAccessControlList().ToString(inheritance, separator);
  } catch (EOSError& error) {
    return GetOSErrorMessage(error);
  }
}

const std::string& TObjectWithSecurity::RemoteSystemName() {
  if (!fRemoteSystemName) fRemoteSystemName = DefaultRemoteSystemName();
  return *fRemoteSystemName;
}

void TObjectWithSecurity::SetRemoteSystemName(std::string_view value) {
  ReleaseSecurityData();
  fRemoteSystemName = IsNetworkPath(value) ? TPath::GetServerName(value) : std::string(value);
}

void TObjectWithSecurity::ReleaseSecurityData() {
  fOwnerSecurityDescriptor.reset();
  fGroupSecurityDescriptor.reset();
  fDACLSecurityDescriptor.reset();
  fAccessControlList.reset();
  fSystemAccessControlList.reset();
}

void TObjectWithSecurity::ReleaseAccessControlList() noexcept { fAccessControlList.reset(); }

}  // namespace qel
