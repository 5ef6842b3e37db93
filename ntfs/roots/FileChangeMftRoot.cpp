#include "ntfs/roots/FileChangeMftRoot.h"

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "ntfs/MftVolumeInformation.h"

namespace qel {

namespace {

// The name of the item the path ends in, a folder's trailing delimiter aside.
std::string FileChangeRootItemName(const std::string& pPath) {
  return TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(pPath));
}

}  // namespace

TFileChangeMftRoot::TFileChangeMftRoot(const std::string& pPath, bool pHasMftAccess, TNotifyEvent pWorkDoneEvent,
                                       bool pFillAsync)
    : THierarchicalMftRoot(pPath, pHasMftAccess, std::move(pWorkDoneEvent), pFillAsync),
      fFileChangeExcludes(DefaultFileChangeExcludes()) {}

std::vector<std::string> TFileChangeMftRoot::DefaultFileChangeExcludes() {
  std::vector<std::string> excludes;
  for (const auto folder : {TQelShellFolder::SF_APPDATA, TQelShellFolder::SF_LOCAL_APPDATA, TQelShellFolder::SF_WINDOWS}) {
    const std::string path = GetSpecialFolderPath(folder);
    if (!path.empty()) excludes.push_back(TPathUtils::IncludeTrailingPathDelimiter(path));
  }
  return excludes;
}

void TFileChangeMftRoot::SetFileChangeExcludes(std::vector<std::string> pExcludes) {
  std::lock_guard lock(fExcludesLock);
  fFileChangeExcludes = std::move(pExcludes);
}

std::vector<std::string> TFileChangeMftRoot::GetFileChangeExcludes() const {
  std::lock_guard lock(fExcludesLock);
  return fFileChangeExcludes;
}

void TFileChangeMftRoot::SetState(TRootStates pState) {
  if (HasState(pState, rsDisposed))
    FreeChangeMonitor();
  else if (HasState(pState, rsAutomaticUpdates))
    EnableChangeMonitor(true);
  else if (HasState(GetState(), rsAutomaticUpdates))
    EnableChangeMonitor(false);
  THierarchicalMftRoot::SetState(pState);
}

void TFileChangeMftRoot::EnableChangeMonitor(bool pEnable) {
  // A disposed root never watches again.
  if (fMonitorFreed.load()) return;
  fWatching.store(pEnable);
}

void TFileChangeMftRoot::FreeChangeMonitor() {
  fMonitorFreed.store(true);
  fWatching.store(false);
}

void TFileChangeMftRoot::Dispose() {
  THierarchicalMftRoot::Dispose();
  FreeChangeMonitor();
}

void TFileChangeMftRoot::ResetState() {
  THierarchicalMftRoot::ResetState();
  fUIDCounter.store(kLastUnusedRecordNumber);
}

TMftItemData TFileChangeMftRoot::FillRecordFromPath(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  try {
    const std::int64_t record = TFile::GetRecordNumber(TPath::ExcludeTrailingPathDelimiter(pPath));
    TMftItemData entry = TMftVolumeInformationCache::GetMftVolumeInformation(GetPath())->GetMftItemData(record);
    // A volume without a table, or a record it does not hold, answers an
    // entry without number.
    if (entry.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber == -1)
      return RecordWithoutData(pParent, pPath, pFolder);
    entry.MftHardlinkData.MftUniqueHardlinkData.Name = FileChangeRootItemName(pPath);
    entry.MftHardlinkData.MftUniqueHardlinkData.DOSName = false;
    return entry;
  } catch (const EOSError&) {
    return RecordWithoutData(pParent, pPath, pFolder);
  }
}

TMftItemData TFileChangeMftRoot::RecordWithoutData(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  TMftItemData entry;
  auto& common = entry.MftHardlinkData.MftCommonHardlinkData;
  // The earliest file time rather than none: the item exists, its dates are
  // only not known.
  const TQelFileTime earliest = TQelFileTime::FromInt64(1);
  common.CreationDate = earliest;
  common.LastChangeDate = earliest;
  common.LastAccessDate = earliest;
  common.MftRecordNumber = NextMadeUpRecordNumber();
  common.Attributes = TAttributes::FromBits(pFolder ? file_attribute::kDirectory : 0);
  auto& unique = entry.MftHardlinkData.MftUniqueHardlinkData;
  unique.ParentFRN = pParent;
  unique.Name = FileChangeRootItemName(pPath);
  unique.DOSName = false;
  entry.MftFileSizeData = {TMftFileSizeData::kUnknownSize, TMftFileSizeData::kUnknownSize,
                           TMftFileSizeData::kUnknownSize};
  entry.NumberOfHardlinks = -1;
  return entry;
}

void TFileChangeMftRoot::AddRecordForPath(std::int64_t pParent, const std::string& pPath, bool pFolder) {
  AddItem(FillRecordFromPath(pParent, pPath, pFolder));
}

}  // namespace qel
