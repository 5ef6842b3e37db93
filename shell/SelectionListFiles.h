#pragma once
// The file routines of the selection lists, over Linux calls: a find handle
// that lists a folder ("folder/*", or a pattern in the last component) or
// finds one entry, with the find data that the shell layer's ids carry; and
// the Windows long-path text forms, kept as pure text functions for paths
// that come from Windows sources.

#include <memory>
#include <string>
#include <string_view>

#include "platform/DirectoryReader.h"
#include "shell/ItemIds.h"

namespace qel {

// One entry a find handle answers.
struct TSelectionFindData {
  std::string Name;
  TItemIdFindData FindData;

  [[nodiscard]] bool IsFolder() const noexcept;
};

// The find data of the entry name of an open folder (folder: its path with
// a trailing "/") from the entry's own status, a link not followed; false
// when the status cannot be read (the entry is gone, or the folder may be
// listed but not searched).
[[nodiscard]] bool DescribeFolderEntry(int folderHandle, const std::string& folder, std::string_view name,
                                       TSelectionFindData& findData);
// What the listing alone tells of an entry that is no mount point: the
// folder bit of a folder, the link bit of a link and the hidden bit of a
// name with a leading "." are those DescribeFolderEntry gives; no size, no
// dates and no other bits. False for other types (devices, pipes, sockets)
// and where the file system does not tell the type: their status must be
// read.
[[nodiscard]] bool DescribeListedEntry(const platform::TDirectoryEntry& entry, TSelectionFindData& findData);

// An open search; closed with the object.
class TSelectionFindHandle {
 public:
  // The first entry that matches the path; nullptr when there is none or
  // the folder cannot be listed. A last component with "*" or "?" lists the
  // folder ("." and ".." are never answered); any other path finds that entry
  // itself, symbolic links not followed.
  [[nodiscard]] static std::unique_ptr<TSelectionFindHandle> FindFirst(std::string_view path,
                                                                       TSelectionFindData& findData);
  // The entry of the path itself, names taken as they are (a name may hold
  // "*" or "?" here); false when it is missing.
  [[nodiscard]] static bool FindEntry(std::string_view path, TSelectionFindData& findData);
  // The next matching entry; false at the end (and after it).
  [[nodiscard]] bool FindNext(TSelectionFindData& findData);

  TSelectionFindHandle(const TSelectionFindHandle&) = delete;
  TSelectionFindHandle& operator=(const TSelectionFindHandle&) = delete;
  ~TSelectionFindHandle();

 private:
  TSelectionFindHandle() = default;

  std::string fFolder;  // with a trailing "/"
  std::string fMask;    // empty for a single-entry search
  platform::TDirectoryStream fStream;
};

}  // namespace qel
