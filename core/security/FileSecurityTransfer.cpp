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

// The file whose security is read or written: through its descriptor when
// there is one (a copy's open ends), else through its path. A folder's
// default ACL has no descriptor form, so folders always go by path.
struct TAclTransferItem {
  int Handle = -1;
  std::string_view Path;

  [[nodiscard]] platform::TUnixFileFacts Facts() const {
    platform::TUnixFileFacts facts;
    const auto error = Handle < 0 ? platform::ReadUnixFileFacts(Path, facts) : platform::ReadUnixFileFacts(Handle, facts);
    if (error) throw EOSError(error, Path);
    return facts;
  }
  [[nodiscard]] platform::TExtendedAttribute ReadAttribute(std::string_view name) const {
    return Handle < 0 ? platform::ReadExtendedAttribute(Path, name) : platform::ReadExtendedAttribute(Handle, name);
  }
  [[nodiscard]] std::uint32_t WriteAttribute(std::string_view name, const std::vector<std::uint8_t>& value) const {
    return Handle < 0 ? platform::WriteExtendedAttribute(Path, name, value)
                      : platform::WriteExtendedAttribute(Handle, name, value);
  }
  [[nodiscard]] std::uint32_t ReadAccessAcl(const platform::TUnixFileFacts& facts,
                                            std::vector<platform::TPosixAclEntry>& entries) const {
    return Handle < 0 ? platform::ReadPosixAcl(Path, false, facts, entries)
                      : platform::ReadPosixAcl(Handle, facts, entries);
  }
  [[nodiscard]] std::uint32_t WriteAccessAcl(const std::vector<platform::TPosixAclEntry>& entries) const {
    return Handle < 0 ? platform::WritePosixAcl(Path, false, entries) : platform::WritePosixAcl(Handle, entries);
  }
  [[nodiscard]] std::uint32_t ChangeGroup(std::uint32_t groupId) const {
    return Handle < 0 ? platform::ChangeFileOwnership(Path, std::nullopt, groupId)
                      : platform::ChangeOwner(Handle, -1, groupId);
  }
  [[nodiscard]] std::uint32_t ChangeMode(std::uint32_t mode) const {
    return Handle < 0 ? platform::ChangeFileMode(Path, mode) : platform::ChangeMode(Handle, mode);
  }
};

class TAclFileSecurityTransfer : public TInterfacedObject, public virtual IFileSecurityTransfer {
 public:
  std::shared_ptr<IAccessControlSnapshot> ReadAccessControlList(std::string_view path) override {
    return Read({-1, path});
  }
  void WriteAccessControlList(std::string_view path, const IAccessControlSnapshot& list) override {
    Write({-1, path}, list);
  }
  std::shared_ptr<IAccessControlSnapshot> ReadAccessControlListOf(int handle, std::string_view path) override {
    return Read({handle, path});
  }
  void WriteAccessControlListOf(int handle, std::string_view path, const IAccessControlSnapshot& list) override {
    Write({handle, path}, list);
  }

 private:
  static std::shared_ptr<IAccessControlSnapshot> Read(TAclTransferItem item) {
    auto snapshot = New<TAclSecuritySnapshot>();
    const auto facts = item.Facts();
    if (facts.IsFolder) item.Handle = -1;
    snapshot->GroupId = facts.Gid;
    snapshot->Mode = facts.Mode;
    snapshot->IsFolder = facts.IsFolder;
    const auto attribute = item.ReadAttribute(DescriptorAttribute());
    if (attribute.Error != 0) throw EOSError(attribute.Error, item.Path);
    if (!attribute.Absent) snapshot->NtfsDescriptor = attribute.Value;
    // A file system without ACLs answers the mode's entries and no default ACL.
    if (const auto error = item.ReadAccessAcl(facts, snapshot->AccessEntries)) throw EOSError(error, item.Path);
    if (const auto error = platform::ReadPosixAcl(item.Path, true, facts, snapshot->DefaultEntries))
      throw EOSError(error, item.Path);
    return snapshot;
  }

  static void Write(TAclTransferItem item, const IAccessControlSnapshot& list) {
    const auto* snapshot = dynamic_cast<const TAclSecuritySnapshot*>(&list);
    if (snapshot == nullptr) throw EOSError(ERROR_INVALID_PARAMETER, item.Path);
    // On NTFS the descriptor is the whole security, owner, group and mode bits included.
    if (snapshot->NtfsDescriptor && WriteNtfsDescriptor(item, *snapshot->NtfsDescriptor)) return;

    auto facts = item.Facts();
    if (facts.IsFolder) item.Handle = -1;
    // Without CAP_CHOWN a file goes only to its owner's own groups; for any
    // other group the copy keeps the one it was made with, and the ACL and
    // mode below still travel.
    if (facts.Gid != snapshot->GroupId)
      if (const auto error = item.ChangeGroup(snapshot->GroupId))
        if (error != ERROR_ACCESS_DENIED || platform::EnableCapability(platform::TCapability::Chown))
          throw EOSError(error, item.Path);
    // Written even when it holds only the mode's entries: that removes the
    // entries the target inherited from its folder's default ACL.
    const auto accessError = item.WriteAccessAcl(snapshot->AccessEntries);
    if (accessError != 0 && accessError != ERROR_NOT_SUPPORTED) throw EOSError(accessError, item.Path);
    // The group change may have cleared set-id bits and the ACL set the
    // permission bits; without ACLs the mode alone carries the permissions.
    facts = item.Facts();
    if (facts.Mode != snapshot->Mode)
      if (const auto error = item.ChangeMode(snapshot->Mode)) throw EOSError(error, item.Path);
    if (facts.IsFolder && accessError == 0) {
      // An empty list removes the default ACL the new folder inherited.
      const auto defaultError = platform::WritePosixAcl(item.Path, true, snapshot->DefaultEntries);
      if (defaultError != 0 && defaultError != ERROR_NOT_SUPPORTED) throw EOSError(defaultError, item.Path);
    }
  }

  static std::string DescriptorAttribute() { return platform::SecurityProvider()->Options().DescriptorAttribute; }

  // False when the target's file system keeps no Windows descriptor.
  static bool WriteNtfsDescriptor(const TAclTransferItem& item, const std::vector<std::uint8_t>& descriptor) {
    const auto error = item.WriteAttribute(DescriptorAttribute(), descriptor);
    if (error == ERROR_NOT_SUPPORTED) return false;
    if (error != 0) throw EOSError(error, item.Path);
    return true;
  }
};

}  // namespace

std::shared_ptr<IFileSecurityTransfer> CreateAclFileSecurityTransfer() { return New<TAclFileSecurityTransfer>(); }

void InstallFileSecurityTransfer() { SetFileSecurityTransfer(CreateAclFileSecurityTransfer()); }

}  // namespace qel
