#pragma once
// The classic find-file enumerator: lists one folder with opendir/readdir,
// optionally only the names that match a wildcard mask after the folder
// ("/data/*.txt"), or reports exactly one named object. It stands in for
// the NT API enumerator when legacy enumeration is asked for, and is the
// enumerator the folder routines use.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/text/MaskMatch.h"
#include "enumerators/BaseFileSystemEnumerator.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"

namespace qel {

class TCustomFileSystemEnumerator : public TBaseFileSystemEnumerator {
 public:
  // A folder (with or without trailing "/") or a folder followed by a mask.
  TCustomFileSystemEnumerator(std::string path, THierarchicalEnumeratorOptions options);

  // The enumerator of the parent's current folder item.
  [[nodiscard]] static std::shared_ptr<TCustomFileSystemEnumerator> CreateForChild(
      const IHierarchicalEnumerator& parent, const THierarchicalEnumeratorOptions& options);
  // Positioned on the one object; EOSError 2 when it does not exist.
  template <class T = TCustomFileSystemEnumerator>
  [[nodiscard]] static std::shared_ptr<T> CreateForSingleObject(const std::string& pathToObject,
                                                                const THierarchicalEnumeratorOptions& options) {
    auto enumerator = New<T>(SingleObjectSearchPath(pathToObject), options);
    enumerator->PositionOnSingleObject(pathToObject);
    return enumerator;
  }
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForObject(
      const std::string& pathToObject, const THierarchicalEnumeratorOptions& options);

  // Access denied at the start tries the backup privilege and a stored
  // account, then raises EOSError; a mask that matches nothing lists nothing.
  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  // The listed folder itself as a single object; nothing when it is gone.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetLinkTargetEnumerator() override;

  // Raises EInvalidOperation without a current entry.
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  // What the entry holds on disk, rounded up to whole clusters; with hard
  // links tracked the streams are added and the sum is shared among the links.
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;

  [[nodiscard]] bool HasHandle() const override;
  [[nodiscard]] std::string GetSearchPath() override;
  [[nodiscard]] bool CheckStreamsAndHardLinks() const override;
  void SetAttributes(TAttributes attributes) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> Clone() override;

 protected:
  [[nodiscard]] std::string GetItemPath() const override;

 private:
  struct TFindEntry {
    std::string Name;
    platform::TFileStatus Status;
    std::uint32_t Attributes = 0;
  };

  [[nodiscard]] static std::string SingleObjectSearchPath(const std::string& pathToObject);
  void PositionOnSingleObject(const std::string& pathToObject);
  // The first entry; false for an empty match.
  [[nodiscard]] bool OpenListing();
  [[nodiscard]] bool ReadListedEntry();
  [[nodiscard]] bool ReadSingleObject();
  void Close();
  [[nodiscard]] const TFindEntry& Current() const;

  platform::TDirectoryStream fStream;
  // Whether the listed folder's file system may keep NTFS attribute words.
  bool fMayKeepNtfsWord = true;
  bool fListing = false;
  std::optional<TMaskList> fMask;
  mutable std::optional<TFindEntry> fEntry;
  bool fSingleObjectOnly = false;
};

// The class under the name that the factory registers.
class TFileSystemEnumerator : public TCustomFileSystemEnumerator {
 public:
  using TCustomFileSystemEnumerator::TCustomFileSystemEnumerator;

  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);
};

}  // namespace qel
