/*
 * Answers questions about search hits straight from the index entries, so that a result object is
 * made only when MakeHit is called. Both sources keep a weak reference to the root, its address,
 * and a shared hold on the entries, which they read by position: one over a file snapshot, the
 * other over folder entries. Column values from either pass through one function, which has to
 * agree with what TMftFileSystemData would answer for the same entry. The caller must pass a
 * position that lies within the entries.
 */
#include "ntfs/search/MftHitSources.h"

#include <utility>

#include "columns/VariantMetaDataProvider.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/search/MftFileSystemData.h"

namespace qel {

namespace {

// A null root counts as no table root, as in TMftFileSystemData::HasRealRoot.
bool IsTableRoot(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  return pRoot != nullptr && std::dynamic_pointer_cast<IVirtualMftRoot>(pRoot) == nullptr;
}

bool IsFolderEntry(const TMftItemView& pEntry) noexcept {
  return HasAnyMftAttribute(pEntry.MftCommonHardlinkData.Attributes, file_attribute::kDirectory);
}

std::int64_t FileTimeValue(const TQelFileTime pTime) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(pTime));
}

// The plain value a TMftFileSystemData made from the entry answers for the
// column, where it needs neither the file system nor the path; nullopt
// otherwise. pTableRoot: the hit's root is alive and read from a table.
std::optional<std::int64_t> MftHitPlainValue(const TMftItemView& pEntry, const TViewType pColumn,
                                             const bool pTableRoot) {
  const auto& common = pEntry.MftCommonHardlinkData;
  const auto& sizes = pEntry.MftFileSizeData;
  switch (pColumn) {
    // NoValue is an answer here, unlike nullopt: a folder has no size to show.
    case TViewType::vt_Size: return IsFolderEntry(pEntry) ? NoValue : sizes.Size;
    // The steps keep the order of TMftFileSystemData::GetAllocated: streams are added before the
    // links share the sum. With 8192 bytes on disk, 4096 in streams and 3 links, the result is
    // 12288 / 3 = 4096.
    case TViewType::vt_Allocated: {
      if (IsFolderEntry(pEntry)) return NoValue;
      std::int64_t allocated = sizes.SizeOnDisk;
      // The unknown marker must leave before any arithmetic, which would turn it into an
      // ordinary-looking size.
      if (!pTableRoot || allocated == TMftFileSizeData::kUnknownSize) return allocated;
      if (HasAnyMftAttribute(common.Attributes, file_attribute::kAlternateStreams)) {
        // Not known from the index: the object asks the file system.
        if (sizes.ADSSizeOnDisk == TMftFileSizeData::kUnknownSize) return std::nullopt;
        allocated += sizes.ADSSizeOnDisk;
      }
      // A count below 1 means the entry does not know it; GetHardlinks would ask the file system.
      if (pEntry.NumberOfHardlinks < 1) return std::nullopt;
      return pEntry.NumberOfHardlinks >= 2 ? allocated / pEntry.NumberOfHardlinks : allocated;
    }
    case TViewType::vt_LastChange: return FileTimeValue(common.LastChangeDate);
    case TViewType::vt_CreationDate: return FileTimeValue(common.CreationDate);
    case TViewType::vt_LastAccess: {
      // An access before the last change shows the change, as the object does.
      const auto access = static_cast<std::uint64_t>(common.LastAccessDate);
      // With access 50 and change 80 the answer is 80; an access of 0 stays 0.
      if (access > 0 && access < static_cast<std::uint64_t>(common.LastChangeDate))
        return FileTimeValue(common.LastChangeDate);
      return FileTimeValue(common.LastAccessDate);
    }
    case TViewType::vt_Attributes: return TAttributesHelper::ToFileAttributes(common.Attributes);
    // The hard link count and the stream size end here too, even when the entry holds them.
    default: return std::nullopt;
  }
}

}  // namespace

TMftSnapshotHitSource::TMftSnapshotHitSource(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                             std::shared_ptr<const TMftFileSnapshot> pSnapshot)
    : fRoot(pRoot), fRootAddress(pRoot.get()), fTableRoot(IsTableRoot(pRoot)), fSnapshot(std::move(pSnapshot)) {}

PHierarchicalObject TMftSnapshotHitSource::MakeHit(std::uint32_t pPosition) const {
  // If the root is gone, lock gives null and the hit is made without one, so its paths are empty.
  // The hit copies the name and does not need the snapshot afterwards.
  return TMftFileSystemData::Create(fRoot.lock(), fSnapshot->View(pPosition));
}

std::optional<TSearchHitEntry> TMftSnapshotHitSource::Entry(std::uint32_t pPosition) const {
  return TSearchHitEntry{fRootAddress, fSnapshot->Parent(pPosition), fSnapshot->Name(pPosition)};
}

std::optional<std::string_view> TMftSnapshotHitSource::Name(std::uint32_t pPosition) const {
  return fSnapshot->Name(pPosition);
}

std::optional<bool> TMftSnapshotHitSource::IsFolder(std::uint32_t pPosition) const {
  return IsFolderEntry(fSnapshot->View(pPosition));
}

std::optional<std::int64_t> TMftSnapshotHitSource::PlainValue(std::uint32_t pPosition, TViewType pColumn) const {
  // Whether the root still lives is tested at each call, since a hit without root reports its
  // allocation as stored: 8192 bytes with 2 links read 4096 before the root goes and 8192 after.
  return MftHitPlainValue(fSnapshot->View(pPosition), pColumn, fTableRoot && !fRoot.expired());
}

TMftFolderHitSource::TMftFolderHitSource(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                         std::shared_ptr<const TFolderEntries> pFolders)
    : fRoot(pRoot), fRootAddress(pRoot.get()), fTableRoot(IsTableRoot(pRoot)), fFolders(std::move(pFolders)) {}

// A folder entry carries link data only, so the sizes are reset. The count of 1 keeps GetHardlinks
// from asking the file system.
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

std::optional<std::string_view> TMftFolderHitSource::Name(std::uint32_t pPosition) const {
  // The view borrows the entry's own string and must not outlive the folder entries.
  return std::string_view((*fFolders)[pPosition].Value.MftUniqueHardlinkData.Name);
}

std::optional<bool> TMftFolderHitSource::IsFolder(std::uint32_t pPosition) const {
  return HasAnyMftAttribute((*fFolders)[pPosition].Value.MftCommonHardlinkData.Attributes,
                            file_attribute::kDirectory);
}

std::optional<std::int64_t> TMftFolderHitSource::PlainValue(std::uint32_t pPosition, TViewType pColumn) const {
  // The entry FolderRecord makes, without copying the name.
  const auto& folder = (*fFolders)[pPosition].Value;
  const auto& unique = folder.MftUniqueHardlinkData;
  const TMftItemView view{TMftFileSizeData{}, 1, folder.MftCommonHardlinkData, unique.ParentFRN, unique.DOSName,
                          unique.Name};
  return MftHitPlainValue(view, pColumn, fTableRoot && !fRoot.expired());
}

}  // namespace qel
