#include "enumerators/IsoImageEnumerator.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string_view>
#include <utility>

#include "core/Exceptions.h"
#include "core/files/FileEntry.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::uint32_t kIsoImageFolderAttributes = 0x10;
constexpr std::uint32_t kIsoImageFileAttributes = 0x01;  // read-only: an image cannot be written here

struct TIsoArchiveCloser {
  void operator()(archive* pArchive) const noexcept { archive_read_free(pArchive); }
};

TQelFileTime IsoImageFileTime(std::int64_t pSeconds, long pNanoseconds) {
  return FileTimeOfTimestamp({pSeconds, static_cast<std::uint32_t>(pNanoseconds), true});
}

std::string IsoImageEntryPath(std::string_view pName) {
  while (pName.starts_with("./")) pName.remove_prefix(2);
  while (pName.starts_with('/')) pName.remove_prefix(1);
  while (pName.ends_with('/')) pName.remove_suffix(1);
  return pName == "." ? std::string() : std::string(pName);
}

[[noreturn]] void RaiseIsoImageError(archive* pArchive) {
  const int number = archive_errno(pArchive);
  const char* text = archive_error_string(pArchive);
  // libarchive passes the system's errors on; its own are format errors
  // (EILSEQ on Linux) or have no number.
  const std::uint32_t code = number > 0 && number != EILSEQ ? platform::WinErrorFromErrno(number)
                                                            : platform::winerror::ERROR_INVALID_DATA;
  throw EOSError("Unable to open virtual disk. " + std::string(text ? text : platform::SystemErrorText(code)), code);
}

// The folder part of an entry path; empty at the top level.
std::string_view IsoImageParentOf(std::string_view pPath) {
  const auto slash = pPath.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : pPath.substr(0, slash);
}

// The folder an entry lies in, or a folder path itself: the key of the
// binary search over entries sorted by their folder.
std::string_view IsoImageParentOfEither(const TIsoImageEntry& pEntry) { return IsoImageParentOf(pEntry.Path); }
std::string_view IsoImageParentOfEither(std::string_view pFolder) { return pFolder; }

}  // namespace

std::vector<TIsoImageEntry> ReadIsoImageEntries(const std::string& pImagePath) {
  std::unique_ptr<archive, TIsoArchiveCloser> reader(archive_read_new());
  archive_read_support_format_iso9660(reader.get());
  if (archive_read_open_filename(reader.get(), pImagePath.c_str(), 64 * 1024) != ARCHIVE_OK)
    RaiseIsoImageError(reader.get());
  std::vector<TIsoImageEntry> entries;
  std::set<std::string> folders;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) RaiseIsoImageError(reader.get());
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    TIsoImageEntry item;
    item.Path = IsoImageEntryPath(name ? name : "");
    if (item.Path.empty()) continue;
    item.IsFolder = archive_entry_filetype(entry) == AE_IFDIR;
    item.Size = item.IsFolder ? 0 : archive_entry_size(entry);
    if (archive_entry_mtime_is_set(entry))
      item.LastChange = IsoImageFileTime(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry));
    if (archive_entry_atime_is_set(entry))
      item.LastAccess = IsoImageFileTime(archive_entry_atime(entry), archive_entry_atime_nsec(entry));
    if (archive_entry_birthtime_is_set(entry))
      item.Creation = IsoImageFileTime(archive_entry_birthtime(entry), archive_entry_birthtime_nsec(entry));
    else if (archive_entry_ctime_is_set(entry))
      item.Creation = IsoImageFileTime(archive_entry_ctime(entry), archive_entry_ctime_nsec(entry));
    if (item.IsFolder) folders.insert(item.Path);
    entries.push_back(std::move(item));
  }
  // Folders that only occur in the paths of their entries.
  const std::size_t read = entries.size();
  for (std::size_t i = 0; i < read; ++i)
    for (std::string_view parent = IsoImageParentOf(entries[i].Path); !parent.empty();
         parent = IsoImageParentOf(parent))
      if (folders.insert(std::string(parent)).second) entries.push_back({std::string(parent), true, 0, {}, {}, {}});
  // Each folder's entries in one run, in the image's order, so that a folder
  // level finds its own by a binary search instead of a pass over them all.
  std::stable_sort(entries.begin(), entries.end(), [](const TIsoImageEntry& left, const TIsoImageEntry& right) {
    return IsoImageParentOf(left.Path) < IsoImageParentOf(right.Path);
  });
  return entries;
}

TIsoImageEnumerator::TIsoImageEnumerator(std::string pImagePath, const THierarchicalEnumeratorOptions& pOptions)
    : TIsoImageEnumerator(std::move(pImagePath), pOptions, std::string(), nullptr) {}

TIsoImageEnumerator::TIsoImageEnumerator(std::string pImagePath, const THierarchicalEnumeratorOptions& pOptions,
                                         std::string pFolder,
                                         std::shared_ptr<const std::vector<TIsoImageEntry>> pEntries)
    : TBaseVisualHierarchicalEnumerator(pOptions),
      fImagePath(std::move(pImagePath)),
      fFolder(std::move(pFolder)),
      fEntries(std::move(pEntries)) {}

std::string TIsoImageEnumerator::GetEnumeratedPath() const {
  return fFolder.empty() ? fImagePath : fImagePath + "/" + fFolder;
}

bool TIsoImageEnumerator::Next() {
  if (!fEntries) fEntries = std::make_shared<const std::vector<TIsoImageEntry>>(ReadIsoImageEntries(fImagePath));
  if (!fStarted) {
    fStarted = true;
    const auto [first, end] = std::equal_range(
        fEntries->begin(), fEntries->end(), std::string_view(fFolder),
        [](const auto& left, const auto& right) { return IsoImageParentOfEither(left) < IsoImageParentOfEither(right); });
    fIndex = static_cast<std::size_t>(first - fEntries->begin());
    fEnd = static_cast<std::size_t>(end - fEntries->begin());
    return fIndex < fEnd;
  }
  if (fIndex < fEnd) ++fIndex;
  return fIndex < fEnd;
}

void TIsoImageEnumerator::Reset(THierarchicalEnumeratorFlags pFlags) {
  fIndex = 0;
  fEnd = 0;
  fStarted = false;
  TBaseVisualHierarchicalEnumerator::Reset(pFlags);
}

const TIsoImageEntry& TIsoImageEnumerator::Current() const {
  if (!fEntries || !fStarted || fIndex >= fEnd)
    throw EInvalidOperation("TIsoImageEnumerator: there is no current entry");
  return (*fEntries)[fIndex];
}

std::shared_ptr<IHierarchicalEnumerator> TIsoImageEnumerator::GetChildHierarchicalEnumerator() {
  const auto& entry = Current();
  if (!entry.IsFolder) return nullptr;
  return New<TIsoImageEnumerator>(fImagePath, GetChildOptions(), entry.Path, fEntries);
}

std::string TIsoImageEnumerator::GetObjectName() const {
  const std::string& path = Current().Path;
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TAttributes TIsoImageEnumerator::GetAttributes() const {
  return TAttributesHelper::FromFileAttributes(Current().IsFolder ? kIsoImageFolderAttributes : kIsoImageFileAttributes);
}

bool TIsoImageEnumerator::IsFolder() const { return Current().IsFolder; }
std::int64_t TIsoImageEnumerator::GetSize() const { return Current().Size; }
TQelFileTime TIsoImageEnumerator::GetLastAccessDate() const { return Current().LastAccess; }
TQelFileTime TIsoImageEnumerator::GetLastChangeDate() const { return Current().LastChange; }
TQelFileTime TIsoImageEnumerator::GetCreationDate() const { return Current().Creation; }

}  // namespace qel
