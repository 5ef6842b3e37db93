/*
 * Translates between the monitor's own change types and those of the platform layer. On the way
 * in, NotifyMask turns a filter set into the bits a watch is started with; on the way out,
 * FromRecord turns a platform record into the action and paths given to the callback.
 */
#include "ntfs/roots/FileChangeMonitorTypes.h"

#include <array>

#include "platform/ChangeNotificationMasks.h"

namespace qel {

namespace {

// Both AllPathChangeActions and NotifyMask loop over this list, so an action missing here would be
// absent from the default filter and ignored in any other.
constexpr std::array kEveryPathChangeAction{
    TPathChangeAction::pcChangeFileName,   TPathChangeAction::pcChangeDirName,  TPathChangeAction::pcChangeAttributes,
    TPathChangeAction::pcChangeSize,       TPathChangeAction::pcChangeLastWrite, TPathChangeAction::pcChangeLastAccess,
    TPathChangeAction::pcChangeCreation,   TPathChangeAction::pcChangeSecurity};

}  // namespace

TPathChangeActions AllPathChangeActions() noexcept {
  TPathChangeActions all;
  for (const auto action : kEveryPathChangeAction) all.Include(action);
  return all;
}

std::uint32_t NotifyFlag(TPathChangeAction pAction) noexcept {
  using namespace platform::notify_filter;
  switch (pAction) {
    case TPathChangeAction::pcChangeFileName: return kFileName;
    case TPathChangeAction::pcChangeDirName: return kFolderName;
    case TPathChangeAction::pcChangeAttributes: return kAttributes;
    case TPathChangeAction::pcChangeSize: return kSize;
    case TPathChangeAction::pcChangeLastWrite: return kLastWrite;
    case TPathChangeAction::pcChangeLastAccess: return kLastAccess;
    case TPathChangeAction::pcChangeCreation: return kCreation;
    case TPathChangeAction::pcChangeSecurity: return kSecurity;
  }
  // Reached only for a value outside the cases above; zero adds no bit to a mask.
  return 0;
}

// A filter of pcChangeSize and pcChangeLastWrite gives kSize | kLastWrite; an empty filter gives
// 0.
std::uint32_t NotifyMask(TPathChangeActions pFilter) noexcept {
  std::uint32_t mask = 0;
  for (const auto action : kEveryPathChangeAction)
    if (pFilter.Contains(action)) mask |= NotifyFlag(action);
  return mask;
}

void TFileChangeMonitorData::SetInvalid() {
  Newpath.clear();
  OldPath.clear();
  Event = TDirectoryChangeAction::dcInvalid;
}

TFileChangeMonitorData TFileChangeMonitorData::FromRecord(const platform::TChangeRecord& pRecord) {
  using enum TDirectoryChangeAction;
  using platform::TChangeKind;
  // Starts as dcInvalid with an empty old path, so a kind without a case below stays marked
  // invalid.
  TFileChangeMonitorData data{pRecord.Path, {}, dcInvalid};
  switch (pRecord.Kind) {
    case TChangeKind::Added: data.Event = pRecord.Folder ? dcFolderCreate : dcFileCreate; break;
    // Files and folders share one action here, unlike for creation, modification and renaming.
    case TChangeKind::Removed: data.Event = dcDelete; break;
    case TChangeKind::Modified:
    case TChangeKind::AttributesChanged: data.Event = pRecord.Folder ? dcFolderModified : dcFileChange; break;
    case TChangeKind::Renamed:
      data.Event = pRecord.Folder ? dcFolderRename : dcFileRename;
      // Only renames fill the old path: for a file going from "a" to "b", Newpath is "b" and
      // OldPath is "a".
      data.OldPath = pRecord.OldPath;
      break;
    case TChangeKind::Overflow: data.Event = dcFileChange; break;
  }
  return data;
}

}  // namespace qel
