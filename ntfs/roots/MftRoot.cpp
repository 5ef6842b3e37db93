/*
 * Collects the entries that a scan delivers into a folder and a file dictionary, and answers
 * paths, progress, errors and volume data of the root. A fill writes through the GetFillFolders
 * and GetFillFiles side, while readers take GetFolders and GetFiles; both sides may be the same
 * objects. PrepareScan has to run before entries are added, and PublishFilledIndex after the last
 * one, so that readers see the result. THierarchicalMftRoot extends those two steps with a list of
 * sub-folders per parent, which must stay in step with the folder dictionary.
 */
#include "ntfs/roots/MftRoot.h"

#include <cmath>
#include <string_view>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "model/results/ColumnInfoProviders.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "ntfs/FileDictionary.h"
#include "ntfs/FolderDictionary.h"
#include "ntfs/MftVolumeInformation.h"
#include "ntfs/roots/HierarchicalElementDummy.h"
#include "ntfs/roots/MftRootOptions.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// The volume name among the root's own columns.
constexpr TShellColumnId kMftRootVolumeNameColumn{RootColumnFmtid, 53};

[[nodiscard]] TShellColumnId MftRootViewColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// One trailing slash is ignored, so "a.zip" and the stored form "a.zip/" give the same answer. The
// strict size test means that the bare text ".zip" is no archive.
[[nodiscard]] bool IsZipArchivePath(std::string_view pPath) {
  constexpr std::string_view kZipExtension = ".zip";
  if (pPath.ends_with('/')) pPath.remove_suffix(1);
  return pPath.size() > kZipExtension.size() &&
         SameTextFolded(pPath.substr(pPath.size() - kZipExtension.size()), kZipExtension);
}

}  // namespace

std::uint32_t AdjustedMftItemAttributes(std::uint32_t pAttributes, std::int64_t pSize) noexcept {
  using namespace file_attribute;
  constexpr std::uint32_t kCloudPlaceholder = kReparsePoint | kRecallOnDataAccess;
  // Both bits must be present: 0x400420 becomes 0x20, while a lone reparse bit stays for the next
  // test. Once this line has cleared the reparse bit, the next one no longer applies, so a
  // placeholder keeps its sparse bit.
  if ((pAttributes & kCloudPlaceholder) == kCloudPlaceholder) pAttributes &= ~kCloudPlaceholder;
  // With a size of 10, 0x620 becomes 0x20; with size 0 it stays 0x620, so a reparse point without
  // data is still recognisable as one.
  if (pSize > 0 && (pAttributes & kReparsePoint) != 0) pAttributes &= ~(kReparsePoint | kSparseFile);
  return pAttributes;
}

void AdjustMftItemAttributes(TMftItemData& pEntry) {
  auto& attributes = pEntry.MftHardlinkData.MftCommonHardlinkData.Attributes;
  attributes = TAttributes::FromBits(AdjustedMftItemAttributes(attributes.Bits(), pEntry.MftFileSizeData.Size));
}

std::string TBaseMftRoot::ProtocolPrefixForPath(const std::string& pPath) {
  // The URL test comes first, so a web address that ends in ".zip" is still "webdav:".
  if (TURL::IsURL(pPath)) return "webdav:";
  return IsZipArchivePath(pPath) ? "zip:" : "file:";
}

std::string TBaseMftRoot::RootPathFor(const std::string& pPath) {
  // GetPathOfRecord appends names directly to the root path and relies on this closing slash.
  // Applying the method twice changes nothing.
  return pPath.ends_with('/') ? pPath : pPath + '/';
}

TBaseMftRoot::TBaseMftRoot(const std::string& pPath, bool pFillAsync)
    : TBaseMftRoot(pPath, false, nullptr, pFillAsync) {}

// The fill dictionaries start as the published ones, so both sides are usable before the first
// scan. This depends on fFolders and fFiles being declared ahead of fFillFolders and fFillFiles,
// because members are initialized in declaration order.
TBaseMftRoot::TBaseMftRoot(const std::string& pPath, bool pHasMftAccess, TNotifyEvent pWorkDoneEvent,
                           bool pFillAsync)
    : TBaseRoot(RootPathFor(pPath)),
      fProtocolPrefix(ProtocolPrefixForPath(pPath)),
      fPathDelimiter("/"),
      fFillAsync(pFillAsync),
      fWorkDoneEvent(std::move(pWorkDoneEvent)),
      fHasMftAccess(pHasMftAccess),
      fRootObservers(New<TRootObservable>()),
      fFolders(New<TFolderDictionary>()),
      fFiles(New<TFileDictionary>()),
      fFillFolders(fFolders.Load()),
      fFillFiles(fFiles.Load()) {
  // The storage service of the root's kind supplies the root's own columns
  // where it can.
  std::shared_ptr<IRemoteStorageService> service;
  if (TQelGlobalContainer::TryResolve<IRemoteStorageService>(service, fProtocolPrefix, GetPath()))
    if (auto supplier = Supports<IMetaDataSupplier>(service)) SetMetaDataSupplier(std::move(supplier));
}

void TBaseMftRoot::AuthenticateStorage() {
  // Local volumes and folders need no sign-in; asking would make an
  // enumerator of the root only to learn that.
  if (fProtocolPrefix == "file:") return;
  if (const auto service = GetRemoteStorageService()) service->Authenticate(false);
}

// The entry is taken by value, so the attribute change touches only this copy. The counter rises
// after the add, so a counted entry has already been handed to its dictionary.
void TBaseMftRoot::AddItem(TMftItemData pEntry) {
  AdjustMftItemAttributes(pEntry);
  if (pEntry.Isfolder())
    GetFillFolders()->Add(pEntry);
  else
    GetFillFiles()->Add(pEntry);
  fTotalObjectsFound.fetch_add(1);
}

// Changes the attributes inside the caller's batch, and finishes that for all entries before
// either dictionary sees them. The folder count then saves a pass: with 100 entries of which 100
// are folders, the file dictionary is not called, and an empty batch reaches neither.
void TBaseMftRoot::AddItems(TMftEntryBatch& pEntries) {
  std::size_t folders = 0;
  for (auto& entry : pEntries.Entries()) {
    entry.Packed.SetAttributes(
        AdjustedMftItemAttributes(entry.Packed.Attributes(entry.Extras), entry.Packed.Size(entry.Extras)), entry.Extras);
    if (entry.IsFolder()) ++folders;
  }
  // Each dictionary takes its kind of entry, in their order.
  if (folders > 0) GetFillFolders()->AddRange(pEntries);
  if (folders < pEntries.Size()) GetFillFiles()->AddRange(pEntries);
  fTotalObjectsFound.fetch_add(static_cast<std::int32_t>(pEntries.Size()));
}

void TBaseMftRoot::AddError(const std::shared_ptr<IHierarchicalObject>& pItem) {
  constexpr TRootStates kNoErrorsKept = TRootStates{4} | RootStateBit(rsShowScanDate);
  if ((GetState() & kNoErrorsKept) != 0) return;
  std::lock_guard lock(fErrorsLock);
  fErrors.push_back(pItem);
}

void TBaseMftRoot::FillFailed(const std::string& pMessage) {
  // The flag is set apart from the error list because AddError may drop the entry, depending on
  // the root's state; the failure is remembered either way.
  fFillFailed.store(true);
  AddError(THierarchicalBaseDummy::Create(GetPath(), pMessage,
                                          std::dynamic_pointer_cast<IHierarchicalRoot>(shared_from_this())));
}

std::vector<std::shared_ptr<IHierarchicalObject>> TBaseMftRoot::GetErrors() const {
  // The caller gets a copy of the list and can walk it without the lock while further errors
  // arrive; the error objects themselves are shared.
  std::lock_guard lock(fErrorsLock);
  return fErrors;
}

std::int32_t TBaseMftRoot::EstimateFromOptions(bool pFiles) {
  const auto counts = MftRootEstimatedItemCount(GetPath());
  return static_cast<std::int32_t>(pFiles ? counts.Files : counts.Folders);
}

std::int32_t TBaseMftRoot::GetEstimatedFileCount() {
  // Loaded once, so the value tested is the value returned even if another thread stores an
  // estimate in between.
  const auto estimate = fEstimatedFileCount.load();
  return estimate == kUnknownEstimate ? EstimateFromOptions(true) : static_cast<std::int32_t>(estimate);
}

std::int32_t TBaseMftRoot::GetEstimatedFolderCount() {
  const auto estimate = fEstimatedFolderCount.load();
  return estimate == kUnknownEstimate ? EstimateFromOptions(false) : static_cast<std::int32_t>(estimate);
}

int TBaseMftRoot::GetProgress() {
  // Summed as double, since two large 32-bit counts could overflow an int.
  const double expected = static_cast<double>(GetEstimatedFileCount()) + GetEstimatedFolderCount();
  // Without any estimate there is nothing to divide by, and -1 stands for unknown. Otherwise, 25
  // objects found of 150 files and 50 folders expected are 12.5, which rounds to 12. The result is
  // not capped, so a low estimate can lead to more than 100.
  if (expected < 1) return -1;
  // Halves to the even integer, as the default rounding mode does.
  return static_cast<int>(std::nearbyint(fTotalObjectsFound.load() / expected * 100));
}

// pMftRecordNumber is the folder that holds pName, not the record of pName itself. The path grows
// from its end: for "linked.dat" in Projects, "Projects/" is inserted first and "Documents/" then
// goes in front of it. If the chain cannot be followed to the root, the caller gets the
// placeholder text instead of a partial path.
std::string TBaseMftRoot::GetPathOfRecord(std::int64_t pMftRecordNumber, const std::string& pName) {
  const std::string separator = GetFormattedString(MftRootViewColumn(TViewType::vt_PathDelimiter));
  // One dictionary serves the whole walk, even if a fill publishes another meanwhile.
  const auto folders = GetFolders();
  std::string result;
  std::int64_t current = pMftRecordNumber;
  // A damaged parent chain may loop: the record at each power-of-two step is
  // remembered, and meeting it again means the chain runs in a circle.
  std::int64_t remembered = current;
  int nextRemembered = 1;
  // The bound is inclusive so that the root test at the top still runs after the last permitted
  // link.
  for (int depth = 0; depth <= kMaxPathDepth; ++depth) {
    if (current == -1 || current == kRootFolderMftRecordNumber) return GetPath() + result + pName;
    std::string name;
    TMftHardlinkData folder;
    if (folders->TryGetValue(current, folder)) {
      name = std::move(folder.MftUniqueHardlinkData.Name);
      current = folder.MftUniqueHardlinkData.ParentFRN;
    } else {
      // ReadMftItemData gives a long name wherever the record has one.
      TMftItemData entry;
      if (!ReadMftItemData(current, entry)) break;
      name = std::move(entry.MftHardlinkData.MftUniqueHardlinkData.Name);
      current = entry.MftHardlinkData.MftUniqueHardlinkData.ParentFRN;
    }
    result.insert(0, name.ends_with(separator) ? name : name + separator);
    // Two folders that name each other as parent are caught at the fourth lookup: the remembered
    // record moves after steps 1 and 2, then stays put until step 4 returns to it.
    if (current == remembered) break;
    if (depth + 1 == nextRemembered) {
      remembered = current;
      nextRemembered *= 2;
    }
  }
  return Translate("calculating...");
}

std::shared_ptr<IHierarchicalElement> TBaseMftRoot::GetRootElement() const {
  auto self = std::const_pointer_cast<TBaseRoot>(shared_from_this());
  return New<THierarchicalElementDummy>(GetPath(), std::dynamic_pointer_cast<IHierarchicalRoot>(self));
}

std::shared_ptr<IHierarchicalObject> TBaseMftRoot::GetObjectForPath(const std::string&, bool, THierarchicalObjectTypes,
                                                                    const std::shared_ptr<IHierarchicalElement>&) {
  throw ENotImplemented();
}

std::string TBaseMftRoot::GetFormattedString(const TShellColumnId& pColumn) const {
  if (pColumn == MftRootViewColumn(TViewType::vt_ProtocolPrefix)) return fProtocolPrefix;
  if (pColumn == MftRootViewColumn(TViewType::vt_PathDelimiter)) return fPathDelimiter;
  if (pColumn == kMftRootVolumeNameColumn) {
    // The volume information is created at the first request and then reused. The lock covers
    // creation and reading, so simultaneous callers share one object.
    std::lock_guard lock(fVolumeInformationLock);
    if (!fVolumeInformation) fVolumeInformation = New<TVolumeInformation>(GetPath());
    return fVolumeInformation->VolumeName();
  }
  return TBaseRoot::GetFormattedString(pColumn);
}

void TBaseMftRoot::Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>> pObserver) {
  fRootObservers->Subscribe(std::move(pObserver));
}

void TBaseMftRoot::Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>>& pObserver) {
  fRootObservers->Unsubscribe(pObserver);
}

void TBaseMftRoot::Notify(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) {
  fRootObservers->Notify(pRoot, pOperation);
}

bool TBaseMftRoot::ReadMftItemData(std::int64_t pMftRecordNumber, TMftItemData& pEntry) {
  try {
    pEntry = TMftVolumeInformationCache::GetMftVolumeInformation(GetPath())->GetMftItemData(pMftRecordNumber);
  } catch (const Exception&) {
    return false;
  }
  // A record without a name counts as unreadable, although pEntry has been overwritten by then;
  // callers should use it only after true.
  return !pEntry.MftHardlinkData.MftUniqueHardlinkData.Name.empty();
}

std::int64_t TBaseMftRoot::GetMftEntryCount() {
  try {
    // This is a record number rather than a count: numbering starts at 0, so a highest record of
    // 99 means up to 100 records.
    return TMftVolumeInformationCache::GetMftVolumeInformation(GetPath())->GetLastMftRecordNumberInUse();
  } catch (const Exception&) {
    return -1;
  }
}

std::shared_ptr<IFileDictionary> TBaseMftRoot::CreateFileDictionary(int pCapacity) const {
  return New<TFileDictionary>(pCapacity);
}

std::shared_ptr<IMftFileList> THierarchicalMftRoot::GetFilesOfFolder(std::int64_t pMftRecordNumber) {
  return GetFiles()->GetFiles(pMftRecordNumber);
}

// A child that the folder dictionary does not hold is left out, so the result can be shorter than
// the child list. The root folder is its own parent and appears among its own children, which a
// recursive walk has to allow for.
std::vector<TMftHardlinkData> THierarchicalMftRoot::GetSubFolderEntries(std::int64_t pMftRecordNumber) {
  std::vector<TMftHardlinkData> entries;
  const auto folders = GetFolders();
  const auto children = GetSubFolderDictionary()->GetSubFolders(pMftRecordNumber);
  for (const std::int64_t child : *children) {
    TMftHardlinkData folder;
    if (folders->TryGetValue(child, folder)) entries.push_back(std::move(folder));
  }
  return entries;
}

void THierarchicalMftRoot::PrepareScan() {
  // The base step must come first: it decides whether the fresh dictionaries are published at
  // once, and the pointer comparison below reads that decision.
  TBaseMftRoot::PrepareScan();
  // Room is made for a quarter of the folders now published as parents: 1000 folders give 250, and
  // 10 give 2, as 2.5 rounds to even.
  const auto subFolders =
      New<TSubFolderDictionary>(static_cast<int>(std::nearbyint(GetFolders()->GetCount() / 4.0)));
  fFillSubFolderMftRecordNumbers.Store(subFolders);
  // Published with the other dictionaries.
  if (GetFillFolders() == GetFolders()) fSubFolderMftRecordNumbers.Store(subFolders);
}

void THierarchicalMftRoot::PublishFilledIndex() {
  // Folders are published before the sub-folder list, so the records named in the new list can
  // already be looked up. If the list was published in PrepareScan, the store below merely repeats
  // the same pointer.
  TBaseMftRoot::PublishFilledIndex();
  fSubFolderMftRecordNumbers.Store(fFillSubFolderMftRecordNumbers.Load());
}

}  // namespace qel
