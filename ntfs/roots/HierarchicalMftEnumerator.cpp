#include "ntfs/roots/HierarchicalMftEnumerator.h"

#include <string_view>
#include <utility>

#include "core/files/FileReference.h"
#include "core/paths/PathUtils.h"
#include "enumerators/NTApiEnumerator.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/NtfsNames.h"
#include "ntfs/roots/MftRoot.h"

namespace qel {

namespace {

std::shared_ptr<IHierarchicalMftRoot> FilledHierarchicalMftRootFor(const std::string& pPath) {
  auto root = New<THierarchicalMftRoot>(pPath, false);
  root->Scan();
  return root;
}

THierarchicalEnumeratorOptions HierarchicalMftOptionsWithoutCaching(THierarchicalEnumeratorOptions pOptions) {
  pOptions.Flags = pOptions.Flags - THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoNoCaching};
  return pOptions;
}

}  // namespace

std::int64_t MftFolderRecordOfPath(IHierarchicalMftRoot& pRoot, const std::string& pPath) {
  const std::string rootText = pRoot.GetPath();
  std::string_view rootPath = rootText;
  while (rootPath.size() > 1 && rootPath.ends_with('/')) rootPath.remove_suffix(1);
  std::string_view path = pPath;
  if (!path.starts_with(rootPath)) return -1;
  path.remove_prefix(rootPath.size());
  if (!path.empty() && !path.starts_with('/') && !rootPath.ends_with('/')) return -1;
  std::int64_t record = kRootFolderMftRecordNumber;
  while (!path.empty()) {
    const std::size_t start = path.find_first_not_of('/');
    if (start == std::string_view::npos) break;
    path.remove_prefix(start);
    const std::string_view name = path.substr(0, path.find('/'));
    path.remove_prefix(name.size());
    std::int64_t child = -1;
    for (const auto& folder : pRoot.GetSubFolderEntries(record))
      if (SameNtfsName(folder.MftUniqueHardlinkData.Name, name)) {
        child = folder.MftCommonHardlinkData.MftRecordNumber;
        break;
      }
    if (child < 0) return -1;
    record = child;
  }
  return record;
}

THierarchicalMftEnumerator::THierarchicalMftEnumerator(std::shared_ptr<IHierarchicalMftRoot> pRoot,
                                                       const std::string& pParent,
                                                       THierarchicalEnumeratorOptions pOptions,
                                                       std::int64_t pParentMftRecordNumber, bool pFoldersOnly)
    : TBaseFileSystemEnumerator(TPathUtils::IncludeTrailingPathDelimiter(pParent), std::move(pOptions)),
      fFoldersOnly(pFoldersOnly),
      fParentMftRecordNumber(pParentMftRecordNumber),
      fRoot(pRoot ? std::move(pRoot) : std::shared_ptr<IHierarchicalMftRoot>(New<THierarchicalMftRoot>(pParent, false))) {}

THierarchicalMftEnumerator::THierarchicalMftEnumerator(const IHierarchicalEnumerator& pParent,
                                                       THierarchicalEnumeratorOptions pOptions,
                                                       std::shared_ptr<IHierarchicalMftRoot> pRoot,
                                                       std::int64_t pParentMftRecordNumber, bool pFoldersOnly)
    : THierarchicalMftEnumerator(std::move(pRoot), pParent.GetFullPath(),
                                 HierarchicalMftOptionsWithoutCaching(std::move(pOptions)), pParentMftRecordNumber,
                                 pFoldersOnly) {
  SetParentWasSymLink(HasAnyMftAttribute(pParent.GetAttributes(), file_attribute::kReparsePoint));
  ContinueWalkOf(pParent);
}

THierarchicalMftEnumerator::THierarchicalMftEnumerator(const std::string& pParent,
                                                       THierarchicalEnumeratorOptions pOptions)
    // The root is made for the path itself, so the path is its root folder.
    : THierarchicalMftEnumerator(FilledHierarchicalMftRootFor(pParent), pParent, std::move(pOptions),
                                 kRootFolderMftRecordNumber, false) {}

std::shared_ptr<IHierarchicalEnumerator> THierarchicalMftEnumerator::CreateForPath(
    const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions) {
  if (!TBaseMftEnumerator::IsAllowed(pPath, pOptions)) return nullptr;
  return New<THierarchicalMftEnumerator>(pPath, pOptions);
}

bool THierarchicalMftEnumerator::Next() {
  ForgetCurrentItem();
  if (!fListsFetched) {
    // Copies, taken once: the index's own lists may grow while they are walked.
    const std::int64_t parent = FileReferenceToRecordNumber(fParentMftRecordNumber);
    if (!fFoldersOnly) fCurrentFileList = fRoot->GetFilesOfFolder(parent)->ToArray();
    fCurrentFolderList = fRoot->GetSubFolderEntries(parent);
    fListsFetched = true;
  }
  if (fIsFolderIndex) {
    const int folders = static_cast<int>(fCurrentFolderList.size());
    if (fCurrentItemIndex < folders) ++fCurrentItemIndex;
    if (fCurrentItemIndex < folders || fFoldersOnly) return fCurrentItemIndex < folders;
    fIsFolderIndex = false;
    fCurrentItemIndex = -1;
  }
  const int files = static_cast<int>(fCurrentFileList.size());
  if (fCurrentItemIndex < files) ++fCurrentItemIndex;
  return fCurrentItemIndex < files;
}

void THierarchicalMftEnumerator::Reset(THierarchicalEnumeratorFlags pFlags) {
  fCurrentItemIndex = -1;
  fIsFolderIndex = true;
  fListsFetched = false;
  fCurrentFolderList.clear();
  fCurrentFileList.clear();
  ForgetCurrentItem();
  TBaseFileSystemEnumerator::Reset(pFlags);
}

const TMftHardlinkData* THierarchicalMftEnumerator::CurrentFolder() const {
  if (!fIsFolderIndex || fCurrentItemIndex < 0 || fCurrentItemIndex >= static_cast<int>(fCurrentFolderList.size()))
    return nullptr;
  return &fCurrentFolderList[static_cast<std::size_t>(fCurrentItemIndex)];
}

const TMftItemData* THierarchicalMftEnumerator::CurrentFile() const {
  if (fIsFolderIndex || fCurrentItemIndex < 0 || fCurrentItemIndex >= static_cast<int>(fCurrentFileList.size()))
    return nullptr;
  return &fCurrentFileList[static_cast<std::size_t>(fCurrentItemIndex)];
}

const TMftCommonHardlinkData* THierarchicalMftEnumerator::CurrentCommon() const {
  if (const auto* folder = CurrentFolder()) return &folder->MftCommonHardlinkData;
  if (const auto* file = CurrentFile()) return &file->MftHardlinkData.MftCommonHardlinkData;
  return nullptr;
}

std::shared_ptr<IHierarchicalEnumerator> THierarchicalMftEnumerator::GetChildHierarchicalEnumerator() {
  const auto* folder = CurrentFolder();
  // The root folder is its own parent: it is never entered again.
  if (!folder || folder->MftCommonHardlinkData.MftRecordNumber == fParentMftRecordNumber) return nullptr;
  if (!HasAnyMftAttribute(folder->MftCommonHardlinkData.Attributes, file_attribute::kReparsePoint)) {
    auto child = New<THierarchicalMftEnumerator>(fRoot, GetItemPath(), GetChildOptions(),
                                                 folder->MftCommonHardlinkData.MftRecordNumber, fFoldersOnly);
    // Links below it are entered once for the whole walk.
    child->ContinueWalkOf(*this);
    return child;
  }
  if (ShouldFollowLink()) return New<TNTApiEnumerator>(*this, GetChildOptions(), 0);
  return nullptr;
}

std::string THierarchicalMftEnumerator::GetObjectName() const {
  if (const auto* folder = CurrentFolder()) return folder->MftUniqueHardlinkData.Name;
  if (const auto* file = CurrentFile()) return file->MftHardlinkData.MftUniqueHardlinkData.Name;
  return {};
}

TAttributes THierarchicalMftEnumerator::GetAttributes() const {
  const auto* common = CurrentCommon();
  return common ? common->Attributes : TAttributes::FromBits(file_attribute::kUnknown);
}

bool THierarchicalMftEnumerator::IsFolder() const {
  if (CurrentFolder()) return true;
  const auto* file = CurrentFile();
  return file && file->Isfolder();
}

std::int64_t THierarchicalMftEnumerator::GetSize() const {
  const auto* file = CurrentFile();
  return file ? file->MftFileSizeData.Size : 0;
}

std::int64_t THierarchicalMftEnumerator::GetAllocated() const {
  const auto* file = CurrentFile();
  if (!file || file->MftFileSizeData.Size == 0) return 0;
  std::int64_t allocated = file->MftFileSizeData.SizeOnDisk;
  // A damaged record's size on disk is not known, whatever else it has.
  if (allocated == TMftFileSizeData::kUnknownSize) return allocated;
  if (HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS) && ReadHardlinksAndADS()) {
    allocated += GetADSSize();
    if (fNumberOfHardLinks > 1) allocated /= fNumberOfHardLinks;
  }
  return allocated;
}

TQelFileTime THierarchicalMftEnumerator::GetCreationDate() const {
  const auto* common = CurrentCommon();
  return common ? common->CreationDate : TQelFileTime();
}

TQelFileTime THierarchicalMftEnumerator::GetLastAccessDate() const {
  const auto* common = CurrentCommon();
  return common ? common->LastAccessDate : TQelFileTime();
}

TQelFileTime THierarchicalMftEnumerator::GetLastChangeDate() const {
  const auto* common = CurrentCommon();
  return common ? common->LastChangeDate : TQelFileTime();
}

std::int32_t THierarchicalMftEnumerator::GetNumberOfHardlinks() const {
  const auto* file = CurrentFile();
  return file ? file->NumberOfHardlinks : 1;
}

std::int64_t THierarchicalMftEnumerator::GetADSSize() const {
  const auto* file = CurrentFile();
  if (!file || file->MftFileSizeData.ADSSizeOnDisk == TMftFileSizeData::kUnknownSize) return 0;
  return file->MftFileSizeData.ADSSizeOnDisk;
}

std::int64_t THierarchicalMftEnumerator::GetCurrentMftRecordNumber() const {
  const auto* common = CurrentCommon();
  return common ? common->MftRecordNumber : -1;
}

bool THierarchicalMftEnumerator::ReadHardlinksAndADS() const {
  fNumberOfHardLinks = GetNumberOfHardlinks();
  fADSSize = GetADSSize();
  return fADSSize > 0 || fNumberOfHardLinks > 1;
}

bool THierarchicalMftEnumerator::HasHandle() const { return CurrentCommon() != nullptr; }

void THierarchicalMftEnumerator::SetAttributes(TAttributes pAttributes) {
  if (!HasHandle()) return;
  const auto index = static_cast<std::size_t>(fCurrentItemIndex);
  if (fIsFolderIndex) {
    auto& folder = fCurrentFolderList[index];
    folder.MftCommonHardlinkData.Attributes = pAttributes;
    fRoot->GetFolders()->AddOrSetValue(folder.MftCommonHardlinkData.MftRecordNumber, folder);
  } else {
    auto& file = fCurrentFileList[index];
    file.MftHardlinkData.MftCommonHardlinkData.Attributes = pAttributes;
    (void)fRoot->GetFiles()->Update(file, file.MftHardlinkData.MftUniqueHardlinkData.ParentFRN);
  }
}

std::shared_ptr<IHierarchicalEnumerator> THierarchicalMftEnumerator::Clone() {
  return New<THierarchicalMftEnumerator>(fRoot, fPath, GetChildOptions(), fParentMftRecordNumber, fFoldersOnly);
}

}  // namespace qel
