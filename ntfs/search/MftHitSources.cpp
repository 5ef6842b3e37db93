#include "ntfs/search/MftHitSources.h"

#include <utility>

#include "ntfs/search/MftFileSystemData.h"

namespace qel {

TMftSnapshotHitSource::TMftSnapshotHitSource(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                             std::shared_ptr<const TMftFileSnapshot> pSnapshot)
    : fRoot(pRoot), fRootAddress(pRoot.get()), fSnapshot(std::move(pSnapshot)) {}

PHierarchicalObject TMftSnapshotHitSource::MakeHit(std::uint32_t pPosition) const {
  return TMftFileSystemData::Create(fRoot.lock(), fSnapshot->View(pPosition));
}

std::optional<TSearchHitEntry> TMftSnapshotHitSource::Entry(std::uint32_t pPosition) const {
  return TSearchHitEntry{fRootAddress, fSnapshot->Parent(pPosition), fSnapshot->Name(pPosition)};
}

TMftFolderHitSource::TMftFolderHitSource(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                         std::shared_ptr<const TFolderEntries> pFolders)
    : fRoot(pRoot), fRootAddress(pRoot.get()), fFolders(std::move(pFolders)) {}

TMftItemData TMftFolderHitSource::FolderRecord(const TMftHardlinkData& pFolder) {
  TMftItemData record;
  record.MftFileSizeData.Reset();
  record.NumberOfHardlinks = 1;
  record.MftHardlinkData = pFolder;
  return record;
}

PHierarchicalObject TMftFolderHitSource::MakeHit(std::uint32_t pPosition) const {
  return TMftFileSystemData::Create(fRoot.lock(), FolderRecord((*fFolders)[pPosition].Value));
}

std::optional<TSearchHitEntry> TMftFolderHitSource::Entry(std::uint32_t pPosition) const {
  const auto& unique = (*fFolders)[pPosition].Value.MftUniqueHardlinkData;
  return TSearchHitEntry{fRootAddress, unique.ParentFRN, unique.Name};
}

}  // namespace qel
