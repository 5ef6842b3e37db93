#pragma once
// The vocabulary of the file change monitor: the classes of change it can
// watch, the kinds of change it reports, and one reported change.

#include <cstdint>
#include <functional>
#include <string>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "platform/ChangeNotification.h"

namespace qel {

QEL_ENUM(TPathChangeAction, pcChangeFileName, pcChangeDirName, pcChangeAttributes, pcChangeSize, pcChangeLastWrite,
         pcChangeLastAccess, pcChangeCreation, pcChangeSecurity);
using TPathChangeActions = EnumSet<TPathChangeAction>;

// Every class of change.
[[nodiscard]] TPathChangeActions AllPathChangeActions() noexcept;
// The notify-filter bit of one class (platform/ChangeNotificationMasks.h).
[[nodiscard]] std::uint32_t NotifyFlag(TPathChangeAction pAction) noexcept;
// The OR of the bits of the classes in the filter; 0 for an empty filter.
[[nodiscard]] std::uint32_t NotifyMask(TPathChangeActions pFilter) noexcept;

// The monitor reports only the first eight; the rest belong to its consumers.
QEL_ENUM(TDirectoryChangeAction, dcFileCreate, dcFolderCreate, dcDelete, dcFileChange, dcFolderModified,
         dcRenamedOldName, dcFileRename, dcFolderRename, dcFileDelete, dcFolderDelete, dcFileMove, dcFolderMove,
         dcInvalid);

// The change callback: the kind, the new path and the old path (empty except
// for renames).
using TDirectoryChangeEvent =
    std::function<void(TDirectoryChangeAction pAction, const std::string& pNewPath, const std::string& pOldPath)>;

struct TFileChangeMonitorData {
  std::string Newpath;
  std::string OldPath;
  TDirectoryChangeAction Event = TDirectoryChangeAction::dcInvalid;

  void SetInvalid();
  // The change a record of the folder watch stands for. A removal tells no
  // folder (nothing is left to test); an overflow is a change of the watched
  // folder, the sign that changes were lost.
  [[nodiscard]] static TFileChangeMonitorData FromRecord(const platform::TChangeRecord& pRecord);
  friend bool operator==(const TFileChangeMonitorData&, const TFileChangeMonitorData&) = default;
};

}  // namespace qel
