#pragma once
// A row of the drive list: a file-list item that also knows the total and
// free space of its volume and its drive type. Both arrive from the
// background; until the first answer the total reads -1 (not known), a
// volume that cannot tell its space has total and free 0 (unavailable).

#include <cstdint>

#include "core/Interfaces.h"
#include "shell/controls/FileListItem.h"

namespace qel {

class TQelDriveList;

class TQelDriveListItem : public TQelFileListItem {
 public:
  explicit TQelDriveListItem(TQelCustomFileList* listView) : TQelFileListItem(listView) {}

  [[nodiscard]] std::int64_t TotalSpace() const noexcept { return fTotalSpace; }
  [[nodiscard]] std::int64_t FreeSpace() const noexcept { return fFreeSpace; }
  // 0 while the total is below 1.
  [[nodiscard]] double PercentFree() const noexcept;
  // Space known and above 0.
  [[nodiscard]] bool IsAvailable() const noexcept { return fTotalSpace > 0; }
  void SetSpace(std::int64_t totalSpace, std::int64_t freeSpace) noexcept {
    fTotalSpace = totalSpace;
    fFreeSpace = freeSpace;
  }

  // dtUnknown until the background has told it; asked once per row.
  [[nodiscard]] TDriveType DriveType() const noexcept { return fDriveType; }
  void SetDriveType(TDriveType value) noexcept { fDriveType = value; }

  // A space query of the row runs; a second one is not started.
  [[nodiscard]] bool SpacePending() const noexcept { return fSpacePending; }
  void SetSpacePending(bool value) noexcept { fSpacePending = value; }

  // The space is asked again: total back to "not known".
  void InitSizes() override;
  // Nothing while the row's existence check runs.
  void ResetItem() override;
  // The drive list's order (DriveListOrder.h) by name and by the space
  // columns; other columns as the file list orders them.
  [[nodiscard]] int Compare(TQelCheckableListItem& other) override;
  using TQelFileListItem::Compare;

 private:
  std::int64_t fTotalSpace = -1;
  std::int64_t fFreeSpace = 0;
  TDriveType fDriveType = TDriveType::dtUnknown;
  bool fSpacePending = false;
};

}  // namespace qel
