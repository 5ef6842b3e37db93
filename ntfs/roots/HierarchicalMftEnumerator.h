#pragma once
// Lists one folder of an index root straight from the root's dictionaries:
// first its sub-folders, then its files. The lists are copied at the first
// Next, so that a walk sees whole entries while the fill or live changes
// still add to the index.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "enumerators/BaseFileSystemEnumerator.h"
#include "ntfs/MftItemData.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

// The record numbers of an enumerator's current item and of its folder.
class IMftRecordNumberProvider : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::int64_t GetCurrentMftRecordNumber() const = 0;
  [[nodiscard]] virtual std::int64_t GetParentMftRecordNumber() const = 0;
};

// The record number of the folder at pPath as the root's index holds it:
// 5 for the root's own path, else found name by name (compared as NTFS
// does) through the sub-folders; -1 when the index has no such folder or
// the path is not below the root.
[[nodiscard]] std::int64_t MftFolderRecordOfPath(IHierarchicalMftRoot& pRoot, const std::string& pPath);

class THierarchicalMftEnumerator : public TBaseFileSystemEnumerator, public virtual IMftRecordNumberProvider {
 public:
  // pRoot nil: a new root for the path, filled on the calling thread.
  THierarchicalMftEnumerator(std::shared_ptr<IHierarchicalMftRoot> pRoot, const std::string& pParent,
                             THierarchicalEnumeratorOptions pOptions, std::int64_t pParentMftRecordNumber,
                             bool pFoldersOnly);
  // The folder the parent enumerator is on; heoNoCaching is dropped.
  THierarchicalMftEnumerator(const IHierarchicalEnumerator& pParent, THierarchicalEnumeratorOptions pOptions,
                             std::shared_ptr<IHierarchicalMftRoot> pRoot, std::int64_t pParentMftRecordNumber,
                             bool pFoldersOnly);
  // A new root for the path, filled at once; lists the path's own folder.
  THierarchicalMftEnumerator(const std::string& pParent, THierarchicalEnumeratorOptions pOptions);

  // Nothing unless the path is a volume root whose table may be read with
  // these options.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions);

  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags pFlags) override;
  // A folder other than the listed one: the index's enumerator of it; a
  // reparse point: the file system's, when links are followed there.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  // 0 for an empty file. With heoTrackHardLinksAndADS the streams are added
  // and the sum is shared among the file's hard links.
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] std::int32_t GetNumberOfHardlinks() const;
  // The allocation of the alternate streams; 0 when not known.
  [[nodiscard]] std::int64_t GetADSSize() const;

  [[nodiscard]] std::int64_t GetCurrentMftRecordNumber() const override;
  [[nodiscard]] std::int64_t GetParentMftRecordNumber() const override { return fParentMftRecordNumber; }

  [[nodiscard]] bool HasHandle() const override;
  // The index tells streams and links; the file system is not asked.
  [[nodiscard]] bool CheckStreamsAndHardLinks() const override { return ReadHardlinksAndADS(); }
  // Changes the index entry itself, and the copy being walked.
  void SetAttributes(TAttributes pAttributes) override;
  // The same folder on the same root, before its first item.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> Clone() override;

  [[nodiscard]] const std::shared_ptr<IHierarchicalMftRoot>& GetRoot() const noexcept { return fRoot; }

 private:
  // The common part of an entry of either phase.
  [[nodiscard]] const TMftCommonHardlinkData* CurrentCommon() const;
  [[nodiscard]] const TMftItemData* CurrentFile() const;
  [[nodiscard]] const TMftHardlinkData* CurrentFolder() const;
  // Sets the hard-link count; true when the file has streams or more than one name.
  bool ReadHardlinksAndADS() const;

  const bool fFoldersOnly;
  const std::int64_t fParentMftRecordNumber;
  int fCurrentItemIndex = -1;
  bool fIsFolderIndex = true;
  bool fListsFetched = false;
  std::vector<TMftHardlinkData> fCurrentFolderList;
  std::vector<TMftItemData> fCurrentFileList;
  std::shared_ptr<IHierarchicalMftRoot> fRoot;
};

}  // namespace qel
