#pragma once
// The index of a place that has no master file table to read (any folder on
// ext4, btrfs or a network mount, an archive, a web folder): the same folder
// and file dictionaries as a volume's index, filled by walking the place with
// its enumerators, one work item per folder, in parallel on the root's pool.
// Every record number is made up, from 2147483648 upwards; the root folder
// itself is record 5, as on a volume.

#include <cstdint>
#include <memory>
#include <string>

#include "model/HierarchicalEnumerator.h"
#include "model/ScanRoots.h"
#include "ntfs/roots/FileChangeMftRoot.h"

namespace qel {

class TVirtualMftRoot : public TFileChangeMftRoot, public virtual IVirtualMftRoot {
 public:
  // Fills always on the root's pool; pFillAsync is taken for the common
  // signature of index roots only.
  explicit TVirtualMftRoot(const std::string& pPath, TNotifyEvent pWorkDoneEvent = nullptr, bool pFillAsync = true);
  // The form the service container calls; owner and root enumerator are not kept.
  TVirtualMftRoot(const std::shared_ptr<IScanRoots>& pOwner, const std::shared_ptr<IHierarchicalEnumerator>& pRootEnumerator,
                  const std::string& pPath);

  [[nodiscard]] std::int64_t NextUID() override { return NextMadeUpRecordNumber(); }
  [[nodiscard]] std::int64_t NextUIDs(std::int64_t pCount) override { return NextMadeUpRecordNumbers(pCount); }
  // From the item's own facts, with a new made-up number; without data when
  // the item cannot be read.
  [[nodiscard]] TMftItemData FillRecordFromPath(std::int64_t pParent, const std::string& pPath, bool pFolder) override;

 protected:
  // The top folder's walk.
  [[nodiscard]] std::shared_ptr<TMftRootWorkItem> CreateFillWorkItem() override;
  // There is no table: paths are built from the folder dictionary alone.
  bool ReadMftItemData(std::int64_t, TMftItemData&) override { return false; }
  [[nodiscard]] std::int64_t GetMftEntryCount() override { return -1; }
};

}  // namespace qel
