// The navigator's attribute questions about its current object.

#include <array>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/dates/FileTime.h"
#include "core/paths/ShellPaths.h"
#include "shell/DriveChecks.h"
#include "shell/ItemAttributes.h"
#include "shell/Paneview.h"

namespace qel {

namespace {

// The bits of the item among the asked ones, one question per bit.
std::uint32_t PaneviewItemAttributes(const std::shared_ptr<IItemIdList>& item, const std::uint32_t attributes) {
  // A missing or invalid item has none of the asked attributes, so callers need no check of their
  // own.
  if (!item || item->IsInvalid()) return 0;
  std::uint32_t found = 0;
  // The unsigned shift turns 0x80000000 into 0, which ends the loop after 32 rounds. Asking for
  // 0x5 puts two questions, 0x1 and 0x4, and joins the bits answered with yes.
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
    if ((attributes & bit) != 0 && item->HasAttributes(bit)) found |= bit;
  }
  return found;
}

}  // namespace

bool TPaneview::CheckIfValid(const bool folderOnly) {
  const bool folderValid = fFolderIdList && !fFolderIdList->IsInvalid();
  if (folderOnly) return folderValid;
  if (folderValid && HasValidObject()) return true;
  // A folder of depth 0 is valid without an object. At any other depth a missing object leaves
  // only the selection below to make the navigator valid, and that counts even when the folder is
  // not.
  if (folderValid && !HasObject() && fFolderIdList->Depth() == 0) return true;
  return fMultiObjects && fMultiObjects->Count() > 0;
}

std::uint32_t TPaneview::GetAttributes(const std::uint32_t attributes) {
  if (!CheckIfValid(false)) return 0;
  // Only a question for this single bit goes to IsBrowsable; combined with others it is answered
  // like any other bit.
  if (attributes == SFGAO_BROWSABLE) return IsBrowsable() ? attributes : 0;
  // Without an object the folder itself is asked about, through its item:
  // a folder asked for none of its children would answer every bit.
  if (HasObject()) {
    std::shared_ptr<IShellFolder> folder;
    try {
      folder = GetShellFolder();
    } catch (const EPaneviewError&) {
    }
    if (const TItemIdList* const own = fItemIdList->WindowsPointer(); folder && own != nullptr) {
      // The variable carries the asked bits in and the answer out. The mask on return drops bits
      // nobody asked for, and any result but S_OK falls through to the item's own answer.
      std::uint32_t found = attributes;
      if (folder->GetAttributesOf(std::span<const TItemIdList>(own, 1), found) == S_OK) return found & attributes;
    }
  }
  return PaneviewItemAttributes(GetAbsoluteItemIdList(), attributes);
}

bool TPaneview::IsBrowsable() {
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  if (!absolute || absolute->IsInvalid() || !absolute->HasAttributes(SFGAO_BROWSABLE)) return false;
  return !(fFileSystemOnly && absolute->HasAttributes(SFGAO_STREAM));
}

bool TPaneview::IsFolder() {
  if (!HasObject()) return false;
  if (!fFileSystemOnly) return GetAttributes(SFGAO_FOLDER) != 0;
  // Only what the file system holds, and no file that shows as a folder
  // (an archive).
  const std::uint32_t found = GetAttributes(SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STREAM);
  // With file systems only, folder plus file system plus stream gives false, while folder plus
  // file system ancestor gives true.
  return (found & SFGAO_FOLDER) != 0 && (found & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) != 0 &&
         (found & SFGAO_STREAM) == 0;
}

bool TPaneview::IsFileSystemFolder() {
  if (!fFolderIdList || fFolderIdList->IsSpecialFolder(TQelShellFolder::SF_DESKTOP)) return false;
  return !GetFolder().empty() && !fFolderIdList->HasAttributes(SFGAO_STREAM);
}

bool TPaneview::HasSubFolders() {
  if (!HasValidObject()) {
    if (fFolderIdList && fFolderIdList->IsSpecialFolder(TQelShellFolder::SF_DESKTOP)) return true;
    throw EInvalidOperation("No valid folder is currently assigned");
  }
  // The first answer is kept, so whatever changes the object has to set fHasSubFolders back to
  // Unknown or the old answer stays.
  if (fHasSubFolders != THasSubFolders::Unknown) return fHasSubFolders == THasSubFolders::Yes;
  bool yes = false;
  if (HasFileExtension(GetObjectName(), ".ZIP")) {
    // An archive is listed as a folder only where virtual folders count.
    yes = !fFileSystemOnly;
  } else if (fFileSystemOnly) {
    const std::uint32_t found = GetAttributes(SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR);
    yes = (found & SFGAO_HASSUBFOLDER) != 0 && (found & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) != 0;
  } else {
    yes = GetAttributes(SFGAO_HASSUBFOLDER) != 0;
  }
  fHasSubFolders = yes ? THasSubFolders::Yes : THasSubFolders::No;
  return yes;
}

bool TPaneview::IsHidden() { return GetAttributes(SFGAO_HIDDEN) != 0; }

bool TPaneview::IsLink() { return GetAttributes(SFGAO_LINK) != 0; }

bool TPaneview::IsDrive() { return IsRootPath(GetFullPath()); }

TDateTime TPaneview::GetLastChangeDate() {
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  if (!absolute || !HasObject()) return 0;
  const TShellPropertyValue value = absolute->GetPropertyValue(TShellColumns::WriteTime());
  // A date is returned as it stands, while a file time is converted to local time first. 0 means
  // that there is no date.
  if (const std::optional<TDateTime> date = value.AsDate()) return *date;
  if (const std::optional<TQelFileTime> time = value.AsFileTime()) return time->ToLocal();
  return 0;
}

std::int64_t TPaneview::GetFileSize() {
  const std::string path = GetFullPath();
  // The result is -1 without a path or an object, because 0 is the size of an empty file.
  return path.empty() || !HasObject() ? -1 : GetFileSizeByName(path);
}

}  // namespace qel
