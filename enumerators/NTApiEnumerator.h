#pragma once
// The enumerator that the factory prefers for ordinary paths: it lists a
// folder through an open folder handle, 64 KiB of entries per getdents64
// call, and reads each entry's facts with one statx relative to that handle.
// It can also be positioned on one single object (CreateForObject), which is
// how the folder routines, the column values and the file routines read one
// object's facts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "enumerators/BaseFileSystemEnumerator.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"

namespace qel {

class TLentFolderHandle;

// Empty flags and no root enumerator, plus heoLegacy when the command line
// carries "UseLegacyEnumerator" followed by a true value. Read once.
[[nodiscard]] const THierarchicalEnumeratorOptions& DefaultEnumeratorOptions();
// The NT API enumerator lists ordinary paths unless legacy enumeration is
// asked for (heoLegacy), and always with the switch "QEL_ForceNTEnumerator".
[[nodiscard]] bool UseNTApiEnumerator(THierarchicalEnumeratorFlags flags);

class TCustomNTApiEnumerator : public TBaseFileSystemEnumerator {
 public:
  TCustomNTApiEnumerator(std::string path, THierarchicalEnumeratorOptions options);
  // The enumerator of the parent's current folder item; a cluster size of 0
  // is asked again (a link's target may lie on another volume).
  TCustomNTApiEnumerator(const IHierarchicalEnumerator& parent, THierarchicalEnumeratorOptions options,
                         std::int64_t clusterSize);

  // The enumerator positioned on one object, its facts current before any
  // Next: the find-file variant when legacy enumeration is asked for or the
  // path is a WebDAV or HTTP address. Raises EOSError when the object does
  // not exist.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForObject(
      const std::string& pathToObject, const THierarchicalEnumeratorOptions& options);
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForObject(const std::string& pathToObject);
  // Positions a new enumerator on the object: the entry of that name in its
  // parent's listing, or, where the parent cannot be listed (or for "/"),
  // the object's own status. A further Next lists the object when it is a
  // folder and raises EOSError 3 for a file.
  [[nodiscard]] static std::shared_ptr<TCustomNTApiEnumerator> CreateOnObject(
      const std::string& path, const THierarchicalEnumeratorOptions& options);
  // Nothing for WebDAV or HTTP addresses and when legacy enumeration is asked for.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);

  // A path that is no folder raises EOSError 3; an error in the middle of a
  // listing ends it.
  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  // The blocks the entry holds; less than one cluster counts as 0 (data
  // kept inside the file record). With hard links tracked, the streams are
  // added and the sum is shared among the links.
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  // The last write of the content.
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  // The last change of the entry's status (ctime).
  [[nodiscard]] TQelFileTime GetLastModifyDate() const;

  [[nodiscard]] bool HasHandle() const override;
  [[nodiscard]] bool CheckStreamsAndHardLinks() const override;
  void SetAttributes(TAttributes attributes) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> Clone() override;

  // Closes the listing: no handle, no buffer, no current entry.
  void Close();

 protected:
  [[nodiscard]] const platform::TFileStatus* ListedStatus() const override;

 private:
  // One entry as the listing reads it.
  struct TNTApiEntry {
    std::string Name;
    platform::TFileStatus Status;
    std::int64_t AllocationSize = 0;
  };

  void Open();
  // Opens the folder relative to the parent's open folder, where the parent
  // lent it; false when it did not, and the path is opened instead.
  [[nodiscard]] bool OpenInParent();
  void OpenByPath();
  // The next entry of the listing, read into entry (whose buffers are
  // reused); false at its end.
  [[nodiscard]] bool ReadEntry(TNTApiEntry& entry);
  // The entry in fEntry becomes the current item.
  void MakeCurrent(std::uint32_t systemWord);
  // Describes the object at fPath itself, without its parent's listing.
  void DescribeObject();
  // Entries that tell no allocation although they hold data are asked for
  // their size on disk, once per entry.
  void CheckCompressedFileSize() const;

  // The open folder while it is listed; shared with the enumerators of its
  // sub-folders until they have opened themselves relative to it.
  std::shared_ptr<platform::TDirectoryHandle> fHandle;
  // The parent's open folder, lent until this folder is opened, and this
  // folder's name in it.
  std::shared_ptr<TLentFolderHandle> fParentFolder;
  std::string fNameInParent;
  // Whether the listing has lent its open folder to its first sub-folder.
  bool fLentToFirstSubFolder = false;
  std::unique_ptr<platform::TDirectoryReader> fReader;
  // Whether the listed folder's file system may keep NTFS attribute words.
  bool fMayKeepNtfsWord = true;
  // Told by the parent for a folder on its own file system (no link, the
  // same device), so that the listing does not ask the file system again.
  bool fMayKeepNtfsWordKnown = false;
  // The device of the listed folder, where the parent's listing told it.
  std::optional<std::uint64_t> fFolderDevice;
  // The listing's last entry; kept so that its name's buffer is reused.
  platform::TDirectoryEntry fListed;
  mutable std::optional<TNTApiEntry> fEntry;
  mutable std::uint32_t fAttributes = 0;
  mutable bool fCheckedForCompressedFileSize = false;
  // A name filter: the listing returns only the entry of that name.
  std::string fForFile;
  bool fForFileRead = false;
  // Positioned on an object through its own status: the next Next lists it.
  bool fDescribedObject = false;
};

// The class under the name that the factory registers.
class TNTApiEnumerator : public TCustomNTApiEnumerator {
 public:
  using TCustomNTApiEnumerator::TCustomNTApiEnumerator;

  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);
};

}  // namespace qel
