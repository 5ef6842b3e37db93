#include "ntfs/search/MftFileSystemData.h"

#include <memory>
#include <mutex>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/CompactNew.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

namespace {

// The entry as a view of its own fields, for the one constructor both forms share.
TMftItemView MftFileSystemDataView(const TMftItemData& pMftItemData) {
  const auto& unique = pMftItemData.MftHardlinkData.MftUniqueHardlinkData;
  return TMftItemView{pMftItemData.MftFileSizeData, pMftItemData.NumberOfHardlinks,
                      pMftItemData.MftHardlinkData.MftCommonHardlinkData, unique.ParentFRN, unique.DOSName, unique.Name};
}

}  // namespace

TMftFileSystemData::TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                       const TMftItemData& pMftItemData)
    : TMftFileSystemData(pRoot, MftFileSystemDataView(pMftItemData)) {}

TMftFileSystemData::TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemView& pEntry)
    : THierarchicalObject(pRoot),
      fParentMftRecordNumber(pEntry.ParentFRN),
      fADSSizeOnDisk(pEntry.MftFileSizeData.ADSSizeOnDisk),
      fHardlinks(pEntry.NumberOfHardlinks) {
  const auto& common = pEntry.MftCommonHardlinkData;
  fName = pEntry.Name;
  SetDates(common.CreationDate, common.LastChangeDate, common.LastAccessDate);
  fAttributes = common.Attributes;
  SetAllocated(pEntry.MftFileSizeData.SizeOnDisk);
  fSize = pEntry.MftFileSizeData.Size;
}

std::shared_ptr<TMftFileSystemData> TMftFileSystemData::Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                               const TMftItemData& pMftItemData) {
  return NewCompact<TMftFileSystemData>(pRoot, pMftItemData);
}

std::shared_ptr<TMftFileSystemData> TMftFileSystemData::Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                               const TMftItemView& pEntry) {
  return NewCompact<TMftFileSystemData>(pRoot, pEntry);
}

std::string TMftFileSystemData::GetParentPath() const {
  {
    const std::lock_guard lock(fFieldsLock);
    if (fParentPath) return *fParentPath;
  }
  const auto root = std::dynamic_pointer_cast<IBaseMftRoot>(GetRoot());
  if (!root) return {};
  std::string path = IncludePathDelimiter(root->GetPathOfRecord(fParentMftRecordNumber, std::string()));
  // A path the root cannot tell yet is asked again next time.
  if (path == IncludePathDelimiter(Translate("calculating..."))) return path;
  auto known = std::make_unique<const std::string>(path);
  const std::lock_guard lock(fFieldsLock);
  if (!fParentPath) fParentPath = std::move(known);
  return path;
}

std::string TMftFileSystemData::GetFullPath() const {
  const std::string parent = GetParentPath();
  return parent.empty() ? std::string() : parent + fName;
}

bool TMftFileSystemData::HasRealRoot() const {
  const auto root = GetRoot();
  return root && !std::dynamic_pointer_cast<IVirtualMftRoot>(root);
}

std::int64_t TMftFileSystemData::GetHardlinks() const {
  {
    const std::lock_guard lock(fFieldsLock);
    if (fHardlinks >= 1) return fHardlinks;
  }
  const auto count = static_cast<std::int32_t>(TFile::GetHardLinkCount(GetFullPath(), 1));
  const std::lock_guard lock(fFieldsLock);
  fHardlinks = count;
  return count;
}

std::int64_t TMftFileSystemData::GetADSSizeOnDisk() const {
  {
    const std::lock_guard lock(fFieldsLock);
    if (fADSSizeOnDisk != TMftFileSizeData::kUnknownSize) return fADSSizeOnDisk;
  }
  const std::int64_t size = TFile::GetAlternateStreamsSize(GetFullPath());
  const std::lock_guard lock(fFieldsLock);
  fADSSizeOnDisk = size;
  return size;
}

std::int64_t TMftFileSystemData::GetAllocated() const {
  if (!HasRealRoot()) return THierarchicalObject::GetAllocated();
  std::int64_t allocated = THierarchicalObject::GetAllocated();
  if (HasAnyMftAttribute(fAttributes, file_attribute::kAlternateStreams)) allocated += GetADSSizeOnDisk();
  const std::int64_t links = GetHardlinks();
  return links >= 2 ? allocated / links : allocated;
}

std::string TMftFileSystemData::GetFormattedString(const TShellColumnId& pViewType) const {
  if (TMetaDataHelper::IsViewType(pViewType)) {
    switch (TMetaDataHelper::GetViewType(pViewType)) {
      case TViewType::vt_PathWithoutName: return GetParentPath();
      case TViewType::vt_FullPath: return GetFullPath();
      case TViewType::vt_Size:
      case TViewType::vt_Allocated:
        if (HasRealRoot() && IsFolder()) return {};
        break;
      case TViewType::vt_Hardlinks:
        if (HasRealRoot()) return std::to_string(GetHardlinks());
        break;
      default: break;
    }
  }
  return THierarchicalObject::GetFormattedString(pViewType);
}

std::int64_t TMftFileSystemData::GetPlainValue(const TShellColumnId& pViewType) const {
  if (TMetaDataHelper::IsViewType(pViewType)) {
    switch (TMetaDataHelper::GetViewType(pViewType)) {
      case TViewType::vt_Size:
      case TViewType::vt_Allocated:
        if (IsFolder()) return NoValue;
        return TMetaDataHelper::GetViewType(pViewType) == TViewType::vt_Size ? GetSize() : GetAllocated();
      case TViewType::vt_Hardlinks:
        if (HasRealRoot()) return GetHardlinks();
        break;
      case TViewType::vt_ADS:
        if (HasRealRoot()) return GetADSSizeOnDisk();
        break;
      default: break;
    }
  }
  return THierarchicalObject::GetPlainValue(pViewType);
}

}  // namespace qel
