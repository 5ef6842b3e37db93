#pragma once
// A compound control that edits a list of text patterns, each with a check
// box: the list on the left; on the right an edit with "Add Pattern" and
// "Remove" below it. The context menu edits, removes, checks, unchecks,
// imports and exports (TXT, CSV or XML files, PatternListFiles.h). The
// control knows nothing of what the patterns mean: the host decides through
// OnBeforeInsertNewPattern whether and in which form a typed pattern goes in.
// In text lists that carry the check state an unchecked pattern has "<||"
// in front. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

class QLineEdit;
class QMenu;
class QAction;

namespace qel {

class TButtonEx;
class TListViewEx;
struct TListViewItem;

// The format of the patterns a pattern manager's list drags.
inline constexpr const char* kPatternDragFormat = "application/x-tolvane-patterns";

class TQelPatternManager : public QWidget {
 public:
  // Before a pattern goes in: the handler may rewrite pInsert or set pReject.
  using TPatternInsertEvent = std::function<void(std::string& pInsert, bool& pReject)>;
  using TPatternInsertedEvent = std::function<void(const std::string& pInserted)>;

  explicit TQelPatternManager(QWidget* parent = nullptr);
  ~TQelPatternManager() override;

  [[nodiscard]] TListViewEx& ListBox() const noexcept { return *fListBox; }
  [[nodiscard]] QLineEdit& Edit() const noexcept { return *fEdit; }
  [[nodiscard]] TButtonEx& AddButton() const noexcept { return *fAddButton; }
  [[nodiscard]] TButtonEx& RemoveButton() const noexcept { return *fRemoveButton; }

  // --- settings ---
  [[nodiscard]] bool AutoFormatForPaths() const noexcept { return fAutoFormatForPaths; }
  void SetAutoFormatForPaths(bool value) noexcept { fAutoFormatForPaths = value; }
  [[nodiscard]] bool AllowEdit() const noexcept { return fAllowEdit; }
  void SetAllowEdit(bool value);
  [[nodiscard]] bool ShowCheckBoxes() const;
  // The context menu is built again, with or without its check entries.
  void SetShowCheckBoxes(bool value);
  [[nodiscard]] bool Sorted() const noexcept { return fSorted; }
  void SetSorted(bool value);
  [[nodiscard]] int RightPaneWidth() const;
  void SetRightPaneWidth(int value);
  // With drag and drop on, a left-button drag from a selected pattern hands
  // the selected patterns to a drop target (kPatternDragFormat, one per line).
  [[nodiscard]] bool AllowDragAndDrop() const noexcept { return fAllowDragAndDrop; }
  void SetAllowDragAndDrop(bool value) noexcept { fAllowDragAndDrop = value; }
  // The add button's caption; a wider caption widens the right pane by the difference.
  void SetAddButtonCaption(const QString& pCaption);

  // --- the patterns ---
  void Clear();
  // Inserts one pattern (see the algorithm in the source); a pattern already
  // listed in any letter case adds nothing and, with pAutoCheck, is checked.
  void AddString(const std::string& pString, bool pAutoCheck);
  // Each in order; one with "<||" in front goes in unchecked, without the mark.
  void AddStrings(const std::vector<std::string>& pStrings);
  void Assign(const std::vector<std::string>& pStrings);
  // In list order, trimmed: the checked ones (all while the check boxes are
  // hidden); the unchecked ones too unless pCheckedOnly, with "<||" in front
  // when pAddUncheckedPrefix.
  [[nodiscard]] std::vector<std::string> GetStrings(bool pCheckedOnly, bool pAddUncheckedPrefix) const;
  // The first pattern equal to the text ignoring case; -1 for none.
  [[nodiscard]] int IndexOf(const std::string& pPattern) const;
  [[nodiscard]] int Count() const;
  [[nodiscard]] const std::string& Items(int index) const;
  [[nodiscard]] bool Checked(int index) const;
  void SetChecked(int index, bool value);
  [[nodiscard]] bool Selected(int index) const;
  void SetSelected(int index, bool value);
  // The caption of the current selected pattern; empty when none is selected.
  [[nodiscard]] std::string SelectedText() const;
  void CheckSelected(bool pCheckState);
  // Deletes the selected patterns; the selection moves to the pattern at the
  // old place, or to the last one.
  void RemoveSelected();
  // Lets the user retype the selected pattern.
  void EditSelected();

  // --- files ---
  // Replaces the list by the file's patterns; on failure the list stays and
  // the error is shown. True when read.
  bool ImportFromFile(const std::string& pPath);
  // Writes the patterns (without "<||"); a failure is shown. True when written.
  bool ExportToFile(const std::string& pPath, bool pCheckedOnly);
  // The file dialogs of the context menu.
  void Import();
  void Export();

  // The context menu, built on first use.
  [[nodiscard]] QMenu& ListPopupMenu();

  TPatternInsertEvent OnBeforeInsertNewPattern;
  TPatternInsertedEvent OnAfterInsertNewPattern;
  // After every change of the list: patterns added, removed, edited, checked.
  std::function<void()> OnChange;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddButtonClick();
  void UpdateButtons(const QObject* pSender);
  void Changed();
  void ReplaceRows(std::vector<TListViewItem> pRows, int pSelect);
  [[nodiscard]] std::vector<int> SelectedRows() const;
  [[nodiscard]] int CurrentSelectedRow() const;
  void ShowListPopupMenu(const QPoint& pPosition);
  void UpdateMenuItems();
  bool ListViewportEvent(QEvent* event);

  TListViewEx* fListBox;
  QWidget* fPanel;
  QLineEdit* fEdit;
  TButtonEx* fAddButton;
  TButtonEx* fRemoveButton;
  QMenu* fListPopupMenu = nullptr;
  QAction* fEditMenuItem = nullptr;
  QAction* fRemoveMenuItem = nullptr;
  QAction* fCheckMenuItem = nullptr;
  QAction* fUnCheckMenuItem = nullptr;
  QAction* fExportMenuItem = nullptr;
  bool fAllowEdit = true;
  bool fAutoFormatForPaths = true;
  bool fSorted = false;
  bool fUpdateInProcess = false;
  bool fAllowDragAndDrop = false;
  // Where a left-button press that may start a drag went down; null: none.
  std::optional<QPoint> fDragStart;
  int fSilentChanges = 0;
};

}  // namespace qel
