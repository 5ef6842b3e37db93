#pragma once
// The search-location strip with pinning: a pinned path keeps its label
// even while it is not ticked. The popup's list gets a "Pin" column with a
// pin drawn for pinned rows (and a faint one under the mouse); a press in
// that column toggles the pin of the selected rows, the list's menu offers
// "Pin to list" and "Unpin from list", and sorting by the pin column puts
// pinned rows first. Every pin change is reported (OnPinPath), and the
// handler may turn it round.

#include <functional>
#include <string>
#include <vector>

#include "columns/ShellColumnId.h"
#include "core/paths/PathList.h"
#include "ui/locations/DriveListPanel.h"

class QAction;

namespace qel {

// Pinned rows before the others, each group in natural order of the paths
// (a run of digits compares by value).
[[nodiscard]] int ComparePinnedPaths(const std::string& path1, bool pinned1, const std::string& path2, bool pinned2);

class TQelPinDriveListPanel : public TQelDriveListPanel {
 public:
  // (path, doPin): the handler may change doPin.
  using TPinPathEvent = std::function<void(const std::string& path, bool& doPin)>;

  explicit TQelPinDriveListPanel(QWidget* parent = nullptr, const TQelDriveListPopup::TListFactory& factory = {},
                                 TDriveListHooks hooks = {});
  ~TQelPinDriveListPanel() override;

  [[nodiscard]] bool IsPinned(const std::string& path) const { return fPinnedPaths.ContainsPath(path); }
  [[nodiscard]] const TQelPathList& PinnedPaths() const noexcept { return fPinnedPaths; }
  // Pins or unpins the path's row; without a row, adds it unticked first
  // when asked, else does nothing.
  void PinItem(const std::string& path, bool doPin, bool createIfNotExist);
  void PinItems(const std::vector<std::string>& paths, bool doPin, bool createIfNotExist);
  // Removing a label unpins its path.
  void DeletePathFromPanel(const std::string& path) override;

  [[nodiscard]] bool PinColumnVisible() const;
  void SetPinColumnVisible(bool value);
  [[nodiscard]] const TShellColumnId& PinColumnId() const noexcept { return fPinColumnID; }
  // Pins or unpins every selected row in row order.
  void PinSelected(bool doPin);
  // Shows the two menu entries as the selection calls for.
  void UpdatePinMenu();

  QAction* PinPath;
  QAction* UnpinPath;
  TPinPathEvent OnPinPath;
  std::function<void()> OnDriveListContextPopup;

 protected:
  void LanguageChanged() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreatePinColumn();
  void PinRow(int index, bool doPin);
  [[nodiscard]] int PinColumnIndex() const;

  TQelPathList fPinnedPaths;
  TShellColumnId fPinColumnID;
  QWidget* fPinOverlay = nullptr;  // a child of the list's viewport
  int fHotRow = -1;
};

}  // namespace qel
