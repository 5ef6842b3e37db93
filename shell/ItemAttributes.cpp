#include "shell/ItemAttributes.h"

#include "core/files/File.h"
#include "core/files/FileAttributes.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"

namespace qel {

namespace {

constexpr std::uint32_t kItemAttrFolder = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE;
constexpr std::uint32_t kItemAttrFile = SFGAO_FILESYSTEM | SFGAO_STREAM;
constexpr std::uint32_t kItemAttrChangeable = SFGAO_CANRENAME | SFGAO_CANMOVE | SFGAO_CANDELETE;
constexpr std::uint32_t kItemAttrStickyBit = 01000;

std::string_view ItemAttrLastName(const std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool ItemAttrIsZip(const std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view extension = name.substr(name.size() - 4);
  return extension.size() == 4 && extension[0] == '.' && (extension[1] | 0x20) == 'z' &&
         (extension[2] | 0x20) == 'i' && (extension[3] | 0x20) == 'p';
}

// Whether the folder holds a folder; links to folders count, as a view
// shows them as folders too.
bool ItemAttrHasSubFolder(const std::string_view path) {
  platform::TDirectoryStream stream;
  if (stream.Open(path) != 0) return false;
  platform::TDirectoryEntry entry;
  while (stream.Next(entry) == 0) {
    if (entry.Name == "." || entry.Name == "..") continue;
    if (entry.Type == platform::TDirectoryEntryType::Folder) return true;
    if (entry.Type == platform::TDirectoryEntryType::SymbolicLink ||
        entry.Type == platform::TDirectoryEntryType::Unknown) {
      platform::TFileStatus status;
      if (platform::QueryFileStatusAt(stream.Handle(), entry.Name, status) == 0 && status.IsFolder()) return true;
      if (status.IsSymbolicLink()) {
        const std::string target = std::string(path) + "/" + entry.Name;
        if (platform::QueryFileStatus(target, true, status) == 0 && status.IsFolder()) return true;
      }
    }
  }
  return false;
}

// The kind bits of an object that is no link; the folder is listed only
// when HASSUBFOLDER is asked.
std::uint32_t ItemAttrKind(const std::string_view path, const platform::TFileStatus& status,
                           const std::uint32_t requested) {
  if (status.IsFolder())
    return kItemAttrFolder |
           ((requested & SFGAO_HASSUBFOLDER) != 0 && ItemAttrHasSubFolder(path) ? SFGAO_HASSUBFOLDER : 0);
  return kItemAttrFile | (ItemAttrIsZip(ItemAttrLastName(path)) ? SFGAO_FOLDER : 0);
}

// Renaming, moving and deleting an entry change its parent folder. In a
// sticky folder (such as /tmp) only the owner of the entry or of the folder
// (or the administrator) may do so, whatever the write access says.
bool ItemAttrParentAllowsChange(const std::string_view path, const platform::TFileStatus& status) {
  // A mount point is held by its mount.
  if (status.MountRoot) return false;
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return false;
  const std::string parent(slash == 0 ? std::string_view("/") : path.substr(0, slash));
  if ( platform::CheckAccess(parent, false, true, false) != 0) return false;
  platform::TFileStatus parentStatus;
  if (platform::QueryFileStatus(parent, true, parentStatus) != 0) return false;
  if ((parentStatus.Mode & kItemAttrStickyBit) == 0) return true;
  const std::uint32_t user = platform::EffectiveUserId();
  return user == 0 || user == status.OwnerId || user == parentStatus.OwnerId;
}

}  // namespace

std::uint32_t GetFileSystemItemAttributes(const std::string_view path, const std::uint32_t requested) {
  platform::TFileStatus status;
  if (path.empty() || platform::QueryFileStatus(path, false, status) != 0) return 0;
  std::uint32_t attributes = SFGAO_CANCOPY | SFGAO_CANLINK;
  if (status.IsSymbolicLink()) {
    platform::TFileStatus target;
    const bool found = platform::QueryFileStatus(path, true, target) == 0;
    attributes |= SFGAO_LINK | (found ? ItemAttrKind(path, target, requested) : kItemAttrFile);
  } else {
    attributes |= ItemAttrKind(path, status, requested);
  }
  if ((requested & kItemAttrChangeable) != 0 && ItemAttrParentAllowsChange(path, status))
    attributes |= kItemAttrChangeable;
  if (ItemAttrLastName(path).starts_with('.')) attributes |= SFGAO_HIDDEN;
  const std::uint32_t word = TFile::GetAttributes(path);
  if (word != fileattr::INVALID_FILE_ATTRIBUTES && (word & fileattr::FILE_ATTRIBUTE_READONLY) != 0)
    attributes |= SFGAO_READONLY;
  return attributes;
}

std::uint32_t GetItemIdListAttributes(const TItemIdList& list, const std::string_view path,
                                      const std::uint32_t requested) {
  if (!path.empty()) return GetFileSystemItemAttributes(path, requested);
  if (list.IsDesktop()) return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
  const std::span<const std::byte> last = list.LastId();
  if (const std::optional<TGUID> classId = ReadVirtualFolderItemId(last)) {
    if (*classId == ComputerFolderClassId()) return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
    if (*classId == NetworkFolderClassId()) return SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
    return SFGAO_FOLDER;
  }
  if (ReadDriveItemId(last)) return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
  if (ReadSearchFolderItemId(last)) return SFGAO_FOLDER;
  return 0;
}

}  // namespace qel
