/*
 * Turns file status or bare directory listings into find data, and runs searches that yield one
 * entry at a time. A search starts in FindFirst, which either looks up a single path or opens a
 * folder stream, keeps the folder and mask, and takes its first match through FindNext. Each later
 * FindNext reads on from the same stream, so the handle holds the position and the caller's find
 * data is overwritten per match. Both routes fill that data from the entry's own status;
 * DescribeListedEntry does without a status call and gives less.
 */
#include "shell/SelectionListFiles.h"

#include "core/files/FileAttributes.h"
#include "core/files/FileEntry.h"
#include "platform/FileSystem.h"
#include "shell/ShellUtilities.h"

namespace qel {

namespace {

// Fills the find data of an entry from its own status (links not followed,
// so that a link to a folder is no folder and walks never loop through one).
void SelectionFilesFill(const std::string& path, std::string name, const platform::TFileStatus& status,
                        TSelectionFindData& findData) {
  findData.Name = std::move(name);
  std::uint32_t attributes = GetEntryAttributes(path, status, false);
  // The folder bit follows the status alone, whatever GetEntryAttributes returned, so IsFolder
  // agrees with the size rule below.
  if (status.IsFolder())
    attributes |= fileattr::FILE_ATTRIBUTE_DIRECTORY;
  else
    attributes &= ~fileattr::FILE_ATTRIBUTE_DIRECTORY;
  findData.FindData.Attributes = attributes;
  findData.FindData.Size = status.IsFolder() ? 0 : status.Size;
  findData.FindData.CreationTime = FileTimeOfTimestamp(status.BirthTime);
  findData.FindData.LastAccessTime = FileTimeOfTimestamp(status.AccessTime);
  findData.FindData.LastWriteTime = FileTimeOfTimestamp(status.ModifyTime);
}

bool SelectionFilesDescribe(const std::string& path, std::string name, TSelectionFindData& findData) {
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, false, status) != 0) return false;
  SelectionFilesFill(path, std::move(name), status, findData);
  return true;
}

}  // namespace

bool DescribeFolderEntry(const int folderHandle, const std::string& folder, const std::string_view name,
                         TSelectionFindData& findData) {
  // Relative to the open folder: a walk does this for every entry, and a
  // full path would be looked up name by name.
  platform::TFileStatus status;
  if (platform::QueryFileStatusAt(folderHandle, name, status) != 0) return false;
  // The name is appended with no separator, so folder must already end in "/": "/a/" and "f.txt"
  // give "/a/f.txt".
  std::string path = folder;
  path += name;
  SelectionFilesFill(path, std::string(name), status, findData);
  return true;
}

bool DescribeListedEntry(const platform::TDirectoryEntry& entry, TSelectionFindData& findData) {
  using platform::TDirectoryEntryType;
  std::uint32_t attributes = 0;
  switch (entry.Type) {
    case TDirectoryEntryType::Folder:
      attributes = fileattr::FILE_ATTRIBUTE_DIRECTORY;
      break;
    case TDirectoryEntryType::SymbolicLink:
      attributes = fileattr::FILE_ATTRIBUTE_REPARSE_POINT;
      break;
    case TDirectoryEntryType::Regular:
      break;
    default:
      // Returns before findData is touched, so the caller can fall back to reading the status.
      return false;
  }
  // As AttributesOf names hidden entries: by the leading ".".
  if (entry.Name.starts_with('.')) attributes |= fileattr::FILE_ATTRIBUTE_HIDDEN;
  // NORMAL stands only alone: "a.txt" gets it, while a folder ".x" has DIRECTORY and HIDDEN
  // instead.
  if (attributes == 0) attributes = fileattr::FILE_ATTRIBUTE_NORMAL;
  findData.Name = entry.Name;
  // Clears size and dates left from an earlier entry when the caller reuses findData.
  findData.FindData = TItemIdFindData{};
  findData.FindData.Attributes = attributes;
  return true;
}

bool TSelectionFindData::IsFolder() const noexcept {
  return (FindData.Attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TSelectionFindHandle::~TSelectionFindHandle() = default;

std::unique_ptr<TSelectionFindHandle> TSelectionFindHandle::FindFirst(const std::string_view path,
                                                                      TSelectionFindData& findData) {
  if (path.empty()) return nullptr;
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::unique_ptr<TSelectionFindHandle> handle(new TSelectionFindHandle());
  // A single-entry handle never opens its stream, so a later FindNext returns false at once.
  if (name.find_first_of("*?") == std::string_view::npos) return FindEntry(path, findData) ? std::move(handle) : nullptr;
  handle->fFolder = slash == std::string_view::npos ? std::string("./") : std::string(path.substr(0, slash + 1));
  handle->fMask = std::string(name);
  if (handle->fStream.Open(handle->fFolder) != 0) return nullptr;
  if (!handle->FindNext(findData)) return nullptr;
  return handle;
}

bool TSelectionFindHandle::FindEntry(const std::string_view path, TSelectionFindData& findData) {
  // The path itself, less one trailing "/".
  std::string entryPath(path);
  // The length test keeps "/" itself from becoming empty.
  if (entryPath.size() > 1 && entryPath.ends_with('/')) entryPath.pop_back();
  if (entryPath.empty()) return false;
  const std::size_t nameStart = entryPath.rfind('/');
  std::string entryName = nameStart == std::string::npos ? entryPath : entryPath.substr(nameStart + 1);
  // For "/" nothing follows the slash, so the whole path serves as the name.
  if (entryName.empty()) entryName = entryPath;
  return SelectionFilesDescribe(entryPath, std::move(entryName), findData);
}

bool TSelectionFindHandle::FindNext(TSelectionFindData& findData) {
  if (!fStream.IsOpen()) return false;
  platform::TDirectoryEntry entry;
  while (fStream.Next(entry) == 0) {
    if (entry.Name == "." || entry.Name == "..") continue;
    if (fMask != "*" && !MatchesWildcard(entry.Name, fMask)) continue;
    // An entry that vanished since the listing read it is passed over.
    if (DescribeFolderEntry(fStream.Handle(), fFolder, entry.Name, findData)) return true;
  }
  // Closing here makes every further call stop at the IsOpen test.
  fStream.Close();
  return false;
}

}  // namespace qel
