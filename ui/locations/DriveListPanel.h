#pragma once
// The one-line strip under the search box: the ticked search locations as
// path labels with check boxes in path order, a plus button that adds a
// location, "..." when not every label fits, and a press anywhere else that
// drops down the full list (TQelDriveListPopup). Labels follow the ticks of
// the list and the list follows the labels' check boxes; a label can be
// selected, edited in place, removed, and folders dropped onto the strip
// become ticked locations. Its events are what the drive-list presenter
// handles.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include "core/Interfaces.h"
#include "shell/controls/DropFiles.h"
#include "shell/controls/PathEdit.h"
#include "shell/controls/PathLabel.h"
#include "ui/kit/PopupPanel.h"
#include "ui/locations/DriveListPopup.h"

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace tolvane {
class TGlobalOptions;
}

namespace qel {

// A location on a local disk: an absolute path that is not on a network
// share (nor a share's name or address).
[[nodiscard]] bool IsLocalDrive(const std::string& path);

// Which label the remove button belongs to: the first of the labels (their
// rectangles, in strip order) that lies in the first row (top above
// rowHeight) and whose rectangle grown by the margins holds the point
// (a negative left margin makes it narrower there); -1 when none.
[[nodiscard]] int RemoveButtonTarget(const std::vector<QRect>& labels, const QPoint& point, int rowHeight,
                                     const QMargins& grow);

// A label of the strip: it can be selected (drawn highlighted) and made
// read-only (never edited).
class TPathLabelEx : public TQelPathLabel {
 public:
  using TQelPathLabel::TQelPathLabel;

  [[nodiscard]] bool Selected() const noexcept { return fSelected; }
  void SetSelected(bool value);
  [[nodiscard]] bool ReadOnly() const noexcept { return fReadOnly; }
  void SetReadOnly(bool value) noexcept { fReadOnly = value; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool fSelected = false;
  bool fReadOnly = false;
};

class TQelDriveListPanel : public TQelPopupPanel<TQelDriveListPopup> {
 public:
  using TOnAddItem = std::function<void(TQelFileListItem& item, bool& canAdd)>;
  using TOnCheckStateChanged =
      std::function<void(QWidget& sender, int itemIndex, const std::string& path, TQelSelectionState state)>;
  using TPathEvent = std::function<void(const std::string& path)>;
  using TOnAfterEdit = std::function<void(const std::string& newPath, const std::string& oldPath)>;
  using TLabelEvent = std::function<void(TPathLabelEx& label)>;

  explicit TQelDriveListPanel(QWidget* parent = nullptr, const TQelDriveListPopup::TListFactory& factory = {},
                              TDriveListHooks hooks = {});
  ~TQelDriveListPanel() override;

  [[nodiscard]] TQelCustomFileList& DriveList() const { return Popup()->DriveList(); }

  // Takes the path out of the exclude list and adds it to the list (ticked
  // or not); an unticked path gets an unticked label only when asked.
  void AddPath(const std::string& path, bool checked, bool showUncheckedPathInPanel = false);
  // One update: an entry with leading "-" is added unticked without them.
  void AddPaths(const std::vector<std::string>& paths, bool addUncheckedPathsToPanel);
  // Removes the path's label (its list item stays) and raises OnDeletePathFromPanel.
  virtual void DeletePathFromPanel(const std::string& path);
  // Unticks the path's items and removes its label: what the user's remove does.
  void RemovePath(const std::string& path);
  void Clear();
  // Ticked items get labels, labels of items that are gone go; unticked
  // items keep theirs.
  void RefreshPathLabels();
  [[nodiscard]] std::vector<std::string> GetPathsInPanel(TSelection which) const;
  [[nodiscard]] TPathLabelEx* PathLabel(const std::string& path) const;
  // The label of this path leads the strip, whatever its path order.
  void SetLeadingPath(std::string path);
  // The labels in strip order.
  [[nodiscard]] std::vector<TPathLabelEx*> Labels() const;
  // The list deleted the item of the path: its label goes too. The popup's
  // own removal calls it; a list that deletes items itself must too.
  void ItemDeleted(const std::string& path) { DeletePathFromPanel(path); }

  // Adds "/" ticked when it can be read.
  void EnsurePathSelected();
  // Inserts into the drop-down's context menu at index, or appends for index < 0.
  void AddMenuItem(QAction* item, int index);
  // The context-menu entry whose data is the tag; null when none.
  [[nodiscard]] QAction* GetMenuItemByTag(int tag) const;

  // ---- Editing a label's path in place.
  void StartEdit(TPathLabelEx& label);
  // Commits the open edit (what leaving the editor does).
  void EndEdit();
  [[nodiscard]] bool IsEditing() const noexcept { return fPathEditShowing; }
  // The editor's text field, and the whole editor with its browse button.
  [[nodiscard]] QLineEdit& PathEdit() const noexcept { return fPathEdit->Edit(); }
  [[nodiscard]] TQelPathEdit& PathEditor() const noexcept { return *fPathEdit; }

  // ---- Selection of labels.
  void DeselectAll();
  void SelectAll();

  // ---- Updates: ticks between BeginUpdate and the last EndUpdate make
  // labels once, at that EndUpdate.
  void BeginUpdate() noexcept { ++fUpdateCount; }
  void EndUpdate();
  [[nodiscard]] bool IsUpdating() const noexcept { return fUpdateCount > 0; }

  // ---- Popup.
  [[nodiscard]] bool PopupShowing() const;
  void SetPopupShowing(bool value);
  void SetRestricted(bool value) { Popup()->SetRestricted(value); }
  void TogglePopup(QObject* sender) override;

  // ---- The small remove button over the label under the mouse.
  [[nodiscard]] QToolButton& RemoveButton() const noexcept { return *fRemoveButton; }
  // Shows the button at the right edge of the label under the point (of
  // the content panel), or hides it; the mouse's position while it is over
  // the strip.
  void UpdateRemoveButton(const QPoint& point);
  // Unticks and removes the label; anything but a path label raises
  // EInvalidOperation.
  void RemovePathLabel(QObject* component);

  // ---- Settings.
  // Only paths on local disks are listed; any other is refused and reported
  // through OnLocalDrivesOnlyError.
  [[nodiscard]] bool LocalDrivesOnly() const noexcept { return fLocalDrivesOnly; }
  void SetLocalDrivesOnly(bool value);
  // The drop-down's height comes from the option "DriveListPanelHeight" and
  // goes back to it each time the drop-down closes.
  void SetOptions(std::shared_ptr<tolvane::TGlobalOptions> options);
  [[nodiscard]] bool AutoAdd() const noexcept { return fAutoAdd; }
  void SetAutoAdd(bool value) noexcept { fAutoAdd = value; }
  [[nodiscard]] TDisplayType DisplayType() const noexcept { return fDisplayType; }
  void SetDisplayType(TDisplayType value) noexcept { fDisplayType = value; }

  // ---- The strip's controls.
  [[nodiscard]] QWidget& ContentPanel() const noexcept { return *fContentPanel; }
  [[nodiscard]] QLabel& Ellipsis() const noexcept { return *fEllipsis; }
  [[nodiscard]] QToolButton& AddNewButton() const noexcept { return *fAddNewButton; }
  [[nodiscard]] QLabel& ExpandHint() const noexcept { return *fExpandHint; }

  TOnAddItem OnDriveListAddItem;
  TLabelEvent OnPathLabelAdded;
  TOnCheckStateChanged OnCheckStateChanged;
  TPathEvent OnDeletePathFromPanel;
  TPathEvent OnBeforeEdit;
  TOnAfterEdit OnAfterEdit;
  TLabelEvent OnPathLabelDblClicked;
  TPathEvent OnLocalDrivesOnlyError;

 protected:
  // Re-captions the strip's texts after the program's language changed.
  virtual void LanguageChanged();
  void PopupShown(QObject* sender) override;
  void PopupHidden(QObject* sender) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Makes the label of a path unless it has one; the label or the existing one.
  TPathLabelEx* AddPathLabel(const std::string& path, bool checked);
  // Places labels, the ellipsis, the edit and the plus button.
  void LayoutStrip();

 private:
  void InitDropTarget();
  void DriveListAddItem(TQelFileListItem& item, bool& canAdd);
  void DriveListCheckStateChanged(int index, const std::string& path, TQelSelectionState state);
  void LabelCheckChanged(TQelPathLabel& label);
  void LabelPressed(TPathLabelEx& label, Qt::KeyboardModifiers modifiers);
  bool LabelKey(TPathLabelEx& label, int key, Qt::KeyboardModifiers modifiers);
  void PasteIntoStrip();
  void HideRemoveButton();
  void SetItemsChecked(const std::string& path, bool checked);
  [[nodiscard]] TPathLabelEx* LabelOf(QObject* object) const;

  QWidget* fContentPanel;      // a child
  QLabel* fEllipsis;           // a child
  QLabel* fExpandHint;         // a child of the content panel
  QToolButton* fAddNewButton;  // a child
  TQelPathEdit* fPathEdit;     // a child of the content panel
  QToolButton* fRemoveButton;  // a child of the content panel
  QTimer* fRemoveButtonTimer;  // a child; follows the mouse over the strip
  QPointer<TPathLabelEx> fRemoveButtonLabel;  // the label the remove button is over
  QAction* fAddNewAction;      // a child
  TQelDropFiles* fDropFiles = new TQelDropFiles(this);  // a child
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::size_t fLanguageHandler = 0;
  // Labels by path, in path order (children of the content panel).
  std::map<std::string, TPathLabelEx*> fLabels;
  TPathLabelEx* fLastFocused = nullptr;
  std::string fPathBeforeEdit;
  TDisplayType fDisplayType = TDisplayType::dtDisplayName;
  int fUpdateCount = 0;
  bool fAutoAdd = false;
  bool fPopupHasBeenShown = false;
  bool fPathEditShowing = false;
  bool fDestroying = false;
  bool fLocalDrivesOnly = false;
  bool fDriveListInitialised = false;
  std::string fLeadingPath;
};

}  // namespace qel
