#pragma once
// A row of the drive list: a file-list item that also knows the total and
// free space of its volume and its drive type. Both arrive from the
// background; until the first answer the total reads -1 (not known), a
// volume that cannot tell its space has total and free 0 (unavailable).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <QtCore/QLineF>
#include <QtCore/QSize>

#include "core/Interfaces.h"
#include "shell/controls/FileListItem.h"

namespace qel {

class TQelDriveList;

// The caption of a row: its path, or with shell object names a volume's
// name as a file manager shows it, "Label (mount point)", while the volume
// has a label.
[[nodiscard]] std::string DriveRowCaption(const std::string& path, const std::string& label, bool volumeRoot,
                                          bool showShellObjectNames);

// The grey cross over the icon of a row whose volume cannot be reached: a
// square of 6 scaled pixels whose bottom-right corner lies 4 pixels inside
// the icon's, with both diagonals, drawn with a pen of 2 scaled pixels.
struct TDriveUnavailableCross {
  QLineF Down;  // top-left to bottom-right
  QLineF Up;    // top-right to bottom-left
  int PenWidth = 2;
};
[[nodiscard]] TDriveUnavailableCross DriveUnavailableCrossOf(QSize iconSize, double scale);

// Which folder a local path names on disk: two spellings of one folder
// (through a link, a bind mount, "..") have the same device and inode.
struct TFolderIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  friend bool operator==(const TFolderIdentity&, const TFolderIdentity&) = default;
};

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

  // The volume's label, told with its space; empty when it has none.
  [[nodiscard]] const std::string& VolumeLabel() const noexcept { return fVolumeLabel; }
  void SetVolumeLabel(std::string value) { fVolumeLabel = std::move(value); }
  // The row is a volume of the computer (from the mount table or a root
  // path), whose caption may show the volume's label.
  [[nodiscard]] bool IsVolumeRoot() const noexcept { return fVolumeRoot; }
  void SetVolumeRoot(bool value) noexcept { fVolumeRoot = value; }

  // The folder the row's path names, once the background has told it (a
  // local path of an existing folder); empty before and for other rows.
  [[nodiscard]] const std::optional<TFolderIdentity>& Identity() const noexcept { return fIdentity; }
  void SetIdentity(std::optional<TFolderIdentity> value) noexcept { fIdentity = value; }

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
  std::string fVolumeLabel;
  std::optional<TFolderIdentity> fIdentity;
  bool fVolumeRoot = false;
  bool fSpacePending = false;
};

}  // namespace qel
