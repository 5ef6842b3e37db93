#include "core/security/FileSecurityTransfer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/SecurityPosixAcl.h"
#include "platform/SecurityProvider.h"
#include "platform/SecurityXattr.h"

namespace qel {

namespace {

using platform::winerror::ERROR_INVALID_PARAMETER;
using platform::winerror::ERROR_NOT_SUPPORTED;

// What a file's security was when read: always the Unix part; the Windows
// descriptor only where the file system keeps one (ntfs-3g).
class TAclSecuritySnapshot : public TInterfacedObject, public virtual IAccessControlSnapshot {
 public:
  std::uint32_t GroupId = 0;
  std::uint32_t Mode = 0;
  bool IsFolder = false;
  std::vector<platform::TPosixAclEntry> AccessEntries;
  std::vector<platform::TPosixAclEntry> DefaultEntries;  // folders only
  std::optional<std::vector<std::uint8_t>> NtfsDescriptor;
};

platform::TUnixFileFacts ReadAclTransferFacts(std::string_view path) {
  platform::TUnixFileFacts facts;
  if (const auto error = platform::ReadUnixFileFacts(path, facts)) throw EOSError(error, path);
  return facts;
}

class TAclFileSecurityTransfer : public TInterfacedObject, public virtual IFileSecurityTransfer {
 public:
  std::shared_ptr<IAccessControlSnapshot> ReadAccessControlList(std::string_view path) override {
    auto snapshot = New<TAclSecuritySnapshot>();
    const auto facts = ReadAclTransferFacts(path);
    snapshot->GroupId = facts.Gid;
    snapshot->Mode = facts.Mode;
    snapshot->IsFolder = facts.IsFolder;
    const auto attribute = platform::ReadExtendedAttribute(path, DescriptorAttribute());
    if (attribute.Error != 0) throw EOSError(attribute.Error, path);
    if (!attribute.Absent) snapshot->NtfsDescriptor = attribute.Value;
    // A file system without ACLs answers the mode's entries and no default ACL.
    if (const auto error = platform::ReadPosixAcl(path, false, facts, snapshot->AccessEntries))
      throw EOSError(error, path);
    if (const auto error = platform::ReadPosixAcl(path, true, facts, snapshot->DefaultEntries))
      throw EOSError(error, path);
    return snapshot;
  }

  void WriteAccessControlList(std::string_view path, const IAccessControlSnapshot& list) override {
    const auto* snapshot = dynamic_cast<const TAclSecuritySnapshot*>(&list);
    if (snapshot == nullptr) throw EOSError(ERROR_INVALID_PARAMETER, path);
    // On NTFS the descriptor is the whole security, owner, group and mode bits included.
    if (snapshot->NtfsDescriptor && WriteNtfsDescriptor(path, *snapshot->NtfsDescriptor)) return;

    auto facts = ReadAclTransferFacts(path);
    // Without CAP_CHOWN a file goes only to its owner's own groups; for any
    // other group the copy keeps the one it was made with, and the ACL and
    // mode below still travel.
    if (facts.Gid != snapshot->GroupId)
      if (const auto error = platform::ChangeFileOwnership(path, std::nullopt, snapshot->GroupId))
        if (error != ERROR_ACCESS_DENIED || platform::EnableCapability(platform::TCapability::Chown))
          throw EOSError(error, path);
    // Written even when it holds only the mode's entries: that removes the
    // entries the target inherited from its folder's default ACL.
    const auto accessError = platform::WritePosixAcl(path, false, snapshot->AccessEntries);
    if (accessError != 0 && accessError != ERROR_NOT_SUPPORTED) throw EOSError(accessError, path);
    // The group change may have cleared set-id bits and the ACL set the
    // permission bits; without ACLs the mode alone carries the permissions.
    facts = ReadAclTransferFacts(path);
    if (facts.Mode != snapshot->Mode)
      if (const auto error = platform::ChangeFileMode(path, snapshot->Mode)) throw EOSError(error, path);
    if (facts.IsFolder && accessError == 0) {
      // An empty list removes the default ACL the new folder inherited.
      const auto defaultError = platform::WritePosixAcl(path, true, snapshot->DefaultEntries);
      if (defaultError != 0 && defaultError != ERROR_NOT_SUPPORTED) throw EOSError(defaultError, path);
    }
  }

 private:
  static std::string DescriptorAttribute() { return platform::SecurityProvider()->Options().DescriptorAttribute; }

  // False when the target's file system keeps no Windows descriptor.
  static bool WriteNtfsDescriptor(std::string_view path, const std::vector<std::uint8_t>& descriptor) {
    const auto error = platform::WriteExtendedAttribute(path, DescriptorAttribute(), descriptor);
    if (error == ERROR_NOT_SUPPORTED) return false;
    if (error != 0) throw EOSError(error, path);
    return true;
  }
};

}  // namespace

std::shared_ptr<IFileSecurityTransfer> CreateAclFileSecurityTransfer() { return New<TAclFileSecurityTransfer>(); }

void InstallFileSecurityTransfer() { SetFileSecurityTransfer(CreateAclFileSecurityTransfer()); }

}  // namespace qel
