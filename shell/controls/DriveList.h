#pragma once
// The list from which the user picks where to search: one row per volume
// of the computer (the mounts the drive enumerator reports from the mount
// table), plus the folders, shares and images added by path. Each row shows
// its total and free space and a free-space bar. The volumes are read, and
// the space of each row is asked, on the global worker pool; results come
// back on the main thread, so a hung mount never blocks the list. The list
// keeps itself current through its change notifier (mounts, unmounts and
// space changes refresh it one second later) and a refresh timer. Rows the
// user deleted are remembered in ExcludeList and do not come back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPointer>

#include "core/Interfaces.h"
#include "core/paths/PathList.h"
#include "shell/controls/DriveListBar.h"
#include "shell/controls/DriveListItem.h"
#include "shell/controls/FileList.h"

class QLineEdit;
class QTimer;

namespace qel {

// Total and free bytes of a volume, negative when it cannot tell, and its drive type.
struct TDriveSpace {
  std::int64_t TotalSpace = -1;
  std::int64_t FreeSpace = -1;
  TDriveType DriveType = TDriveType::dtUnknown;
};

// The space of the volume that holds the path, asked on a worker thread:
// the volume-information cache's figures.
[[nodiscard]] TDriveSpace QueryDriveSpace(const std::string& path);
// The label of the volume mounted at the path (worker thread); empty when it
// has none or the path is no mount point.
[[nodiscard]] std::string QueryVolumeLabel(const std::string& path);

// The device and inode of the folder a local path names (worker thread;
// links followed); empty for anything else or when it cannot be read.
[[nodiscard]] std::optional<TFolderIdentity> QueryFolderIdentity(const std::string& path);

// The volumes of the computer as the drive enumerator reports them from the
// current mount table: mount point with a trailing "/" and drive type.
[[nodiscard]] std::vector<std::pair<std::string, TDriveType>> EnumerateComputerDrives();

class TQelDriveList : public TQelCustomFileList {
 public:
  using TOnDriveSpaceChanged =
      std::function<void(TQelDriveList* sender, const std::string& path, std::int64_t totalSpace, std::int64_t freeSpace)>;
  using TOnDeletion = std::function<void(TQelDriveList* sender, const std::string& path)>;
  using TSpaceQuery = std::function<TDriveSpace(const std::string& path)>;
  using TLabelQuery = std::function<std::string(const std::string& path)>;

  static constexpr unsigned kDefaultUpdateInterval = 10000;
  // Mount, unmount and space events are gathered into one refresh this much later.
  static constexpr int kChangeRefreshDelay = 1000;
  // Where the "% Free" column stands when it is shown.
  static constexpr int kFreePercentageColumnIndex = 4;

  explicit TQelDriveList(QWidget* parent = nullptr);
  ~TQelDriveList() override;

  // Reads the volumes in the background and adds each as an unchecked row;
  // nothing while a reading runs.
  void FillDriveList();
  [[nodiscard]] bool IsPopulating() const noexcept { return fPopulating; }

  // Adds a path as a row (a volume, a folder, a share, an image file). An
  // excluded path is not added (nullptr). Another spelling of a row's path
  // ("/r/./a" for "/r/a") answers that row; the row's space, and the folder
  // it names, are asked in the background, and a folder row that turns out
  // to name the folder of another row joins it (see MergeWithRowOfSameFolder).
  using TQelCustomFileList::Add;
  TQelFileListItem* Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos = -1) override;
  // A row whose path the user types in place; nullptr while one is typed.
  // Accepting adds the typed path (even an excluded one), checked; an empty
  // or unchanged text, or Escape, removes the row.
  TQelFileListItem* AddEditable(const std::string& path, bool checked);
  [[nodiscard]] bool IsEditing() const noexcept { return !fEditor.isNull(); }

  // Reads the volumes again (new mounts become rows) and every row's space.
  void SmartRefresh() override;
  // Drops pending work and every row, then reads everything again.
  void FullRefresh() override;
  // Asks the space of one row, or of every row, in the background.
  void RefreshItemData(TQelDriveListItem& item);
  void RefreshAllItemData();
  // A space answer reaches its row (main thread). A row whose space cannot
  // be read shows no bar and empty space cells; an optical drive without a
  // disc (or any row with CheckIfExists) is removed instead.
  void DiskSpaceCalculated(const std::string& path, const TDriveSpace& space);

  // The full paths of the checked rows, sorted.
  [[nodiscard]] std::vector<std::string> CheckedDrives() const;
  [[nodiscard]] TQelDriveListItem& DriveItem(int index) const;

  // Paths the user removed. Adding one removes its row.
  [[nodiscard]] TQelPathList& ExcludeList() noexcept { return fExcludeList; }
  void SetExcludeList(const std::vector<std::string>& paths);

  [[nodiscard]] const TDriveBarColors& BarColors() const noexcept { return fColors; }
  void SetBarColors(const TDriveBarColors& value);
  [[nodiscard]] bool ReadOnly() const noexcept { return fReadOnly; }
  void SetReadOnly(bool value) noexcept { fReadOnly = value; }
  // Volumes are captioned "Label (mount point)" while they have a label;
  // off: every row shows its path.
  [[nodiscard]] bool ShowShellObjectNames() const noexcept { return fShowShellObjectNames; }
  void SetShowShellObjectNames(bool value);
  // Milliseconds between refreshes of the rows' space; 0: no periodic refresh.
  [[nodiscard]] unsigned DefaultUpdateInterval() const noexcept { return fDefaultUpdateInterval; }
  void SetDefaultUpdateInterval(unsigned value);
  // The timer's current interval and whether it runs (for owners and tests).
  [[nodiscard]] QTimer& UpdateTimer() const noexcept { return *fUpdateTimer; }
  // Tests stand in for the volumes' answers.
  void SetSpaceQuery(TSpaceQuery value) { fSpaceQuery = std::move(value); }
  void SetLabelQuery(TLabelQuery value) { fLabelQuery = std::move(value); }

  // ---- Hooks of the base lists.
  [[nodiscard]] std::unique_ptr<TQelCheckableListItem> CreateItem() override;
  void InitItem(TQelCheckableListItem& item) override;
  // A row whose volume cannot be reached shows a grey cross over its icon.
  [[nodiscard]] QVariant ItemDecoration(TQelCheckableListItem& item, int column) override;
  // The row's space is asked again before its hint shows.
  [[nodiscard]] QVariant ItemHint(TQelCheckableListItem& item, int column) override;
  void RestoreColumns() override;
  void FillItem(TQelCheckableListItem& item, int column, bool asynchronous) override;
  bool CustomDrawItem(QPainter& painter, const QStyleOptionViewItem& option, TQelCheckableListItem& item,
                      int column) override;
  void ShellChangeNotification(TNotificationEvent event, const std::string& path1, const std::string& path2) override;
  // The "% Free" column keeps its place, in the header and in its menu.
  [[nodiscard]] int GetNewColumnPosition(int columnIndex) const override;
  int ShowColumn(const TShellColumnId& id) override;

  TOnDriveSpaceChanged OnDriveSpaceChanged;
  // A row the list removed by itself or on Delete, with its path.
  TOnDeletion OnDeletion;

 protected:
  void CreateHeaderMenu(QMenu& menu) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Adds or finds the row of the path, unless excluded; no scrolling.
  TQelFileListItem* AddInternal(const std::string& path, bool checked);
  void DeleteRow(const std::string& path);
  // Of two rows that show one folder the one added later goes, leaving the
  // other ticked when either was; a volume of the mount table always keeps
  // its row, and two volumes are never merged. Whether the row itself went.
  bool MergeWithRowOfSameFolder(TQelDriveListItem& row);
  void UpdateCaption(TQelDriveListItem& item);
  // A mount event: the path's drive type is asked in the background; a path
  // without a volume counts as removed.
  void DriveAdded(const std::string& path);
  void DeleteSelectedRows();
  void EditFinished(bool accepted);
  // One refresh of the rows' space kChangeRefreshDelay from now.
  void ScheduleChangeRefresh();
  void TimerElapsed();
  [[nodiscard]] TQelDriveListItem* DriveItemOfPath(const std::string& path) const;

  TQelPathList fExcludeList;
  TDriveBarColors fColors;
  TSpaceQuery fSpaceQuery;
  TLabelQuery fLabelQuery;
  QTimer* fUpdateTimer;  // a child object
  QPointer<QLineEdit> fEditor;
  std::int64_t fEditTag = 0;
  std::string fEditOriginal;
  unsigned fDefaultUpdateInterval = kDefaultUpdateInterval;
  // Counts the readings of the volumes; an answer of an older one is dropped.
  std::uint64_t fFillGeneration = 0;
  bool fPopulating = false;
  bool fReadOnly = true;
  bool fShowShellObjectNames = true;
  // The rows being added are volumes of the mount table.
  bool fAddingVolumes = false;
  bool fOldReadOnly = true;
  bool fRefreshLater = false;
  bool fShownOnce = false;
};

}  // namespace qel
