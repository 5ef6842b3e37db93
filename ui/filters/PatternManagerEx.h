#pragma once
// A panel that edits one list of include and exclude patterns as a table:
// a header with the columns "Active", "Action", "Pattern", "Match Against",
// "Type", "Delete" and "Add", one row per pattern below it, optional "&Add"
// and "&Remove" buttons and a context menu. Callers fill it from a pattern
// list (Assign, AddPatterns) and write it back (AssignTo). Keys: Ctrl+A
// selects every row, "+" adds a row, Delete and "-" delete the selected rows.
//
//   TPatternManagerEx manager(parent);
//   manager.SetAvailablePatternTargets({TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath});
//   manager.Assign(*options.GetExcludePatterns());
//   ...
//   manager.AssignTo(*options.GetExcludePatterns(), TIncludeType::itAll);

#include <functional>
#include <memory>
#include <vector>

#include <QtWidgets/QWidget>

#include "columns/PatternTargets.h"
#include "filters/PatternMatchingEx.h"
#include "ui/filters/PatternManagerTypes.h"
#include "ui/filters/PatternScrollBox.h"
#include "ui/filters/PatternTargetList.h"

class QMenu;
class QPushButton;

namespace qel {

class TPatternManagerEx : public QWidget {
 public:
  using TChangeEvent = std::function<void(TPatternManagerEx& sender)>;

  explicit TPatternManagerEx(QWidget* parent);
  ~TPatternManagerEx() override;

  // Replaces every row by the list's patterns, then applies the empty-row rule.
  void Assign(const IPatterns& patterns);
  // Appends a row per pattern; with checkExisting a pattern equal to a row
  // adds nothing and gives that row its active state.
  void AddPatterns(const IPatterns* patterns, bool checkExisting);
  // Clears the list and fills it from the rows that have a pattern. Without
  // the "Active" column every pattern written is active.
  void AssignTo(IPatterns& patterns, TIncludeType include) const;

  [[nodiscard]] TPatternScrollBox& ScrollBox() const noexcept { return *fScrollBox; }
  [[nodiscard]] TPatternGridPanel* GetPatternGridPanel(int index) const { return fScrollBox->GetPatternGridPanel(index); }
  [[nodiscard]] int Count() const { return fScrollBox->Count(); }

  // The add command: a new row after the last selected one, selected and focused.
  TPatternGridPanel& AddCommand();
  // The delete command: the selected rows go, then OnChange.
  void DeleteCommand();
  // "&Remove" is enabled exactly when a row is selected.
  void UpdateButtons();
  void SelectAll() { fScrollBox->SelectAllPanels(true); }
  void ClearSelection() { fScrollBox->SelectAllPanels(false); }
  void InvertSelection();
  // As wide as the header columns and a margin.
  void ApplyOptimalWidth();
  void ApplyOptimalHeight(int numberOfPatterns);

  // --- settings ---
  [[nodiscard]] bool ShowBottomButtons() const noexcept { return fShowBottomButtons; }
  void SetShowBottomButtons(bool value);
  [[nodiscard]] bool EnablePopupMenu() const noexcept { return fEnablePopupMenu; }
  void SetEnablePopupMenu(bool value) { fEnablePopupMenu = value; }
  [[nodiscard]] TOptionalColumns OptionalColumns() const noexcept { return fOptionalColumns; }
  void SetOptionalColumns(TOptionalColumns value);
  [[nodiscard]] TPatternType DefaultPatternType() const noexcept { return fDefaultPatternType; }
  void SetDefaultPatternType(TPatternType value) { fDefaultPatternType = value; }
  [[nodiscard]] TPatternTarget DefaultPatternTarget() const noexcept { return fDefaultPatternTarget; }
  // Also offered from now on.
  void SetDefaultPatternTarget(TPatternTarget value);
  // The targets offered, in the order of the enumeration; the default target is always among them.
  void SetAvailablePatternTargets(const std::vector<TPatternTarget>& targets);
  [[nodiscard]] const std::shared_ptr<TPatternTargetList>& AvailableTargets() const noexcept { return fTargets; }
  // Shares another manager's targets (the preview shares its row's).
  void SetAvailableTargets(std::shared_ptr<TPatternTargetList> targets);
  [[nodiscard]] bool InsertEmptyPanel() const noexcept { return fInsertEmptyPanel; }
  void SetInsertEmptyPanel(bool value);
  [[nodiscard]] bool ShowLines() const noexcept { return fShowLines; }
  void SetShowLines(bool value);
  [[nodiscard]] bool HighlightSelectedPatterns() const noexcept { return fHighlightSelectedPatterns; }
  void SetHighlightSelectedPatterns(bool value);
  [[nodiscard]] bool AllowCustomTargets() const noexcept { return fAllowCustomTargets; }
  void SetAllowCustomTargets(bool value) { fAllowCustomTargets = value; }

  [[nodiscard]] QPushButton* AddButton() const noexcept { return fAddButton; }
  [[nodiscard]] QPushButton* DeleteButton() const noexcept { return fDeleteButton; }
  // Import and export run on the worker pool; the table changes (or the
  // error shows) back on the GUI thread. A file read replaces every row; on
  // any failure the rows stay as they were and the reader's error shows.
  // Files over 16 MiB are refused. Export writes every row: ".txt" as
  // comma-separated text, ".csv" separated by the locale's list separator,
  // any other name as options XML.
  void ImportFromFile(const std::string& path);
  void ExportToFile(const std::string& path) const;
  // Called on the GUI thread when an import or export has finished, with the
  // error message or an empty one.
  std::function<void(const std::string& error)> OnFileDone;

  // The context menu as it would open now.
  [[nodiscard]] std::unique_ptr<QMenu> BuildPopupMenu();

  // Fired after any edit of a row and after deletions.
  TChangeEvent OnChange;

  // Keys of the manager, its row list and its rows; true when used.
  bool HandleKey(const QKeyEvent& event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPatternGridPanel& NewRow(std::shared_ptr<IPattern> pattern);
  void RowChanged();
  void DeletePanelB(TPatternGridPanelB& row);
  void ApplyInsertEmptyPanel();
  void UpdateHeader();
  void CreateBottomButtons();
  void PasteFromClipboard();
  void ChooseImportFile();
  void ChooseExportFile();
  void CopyToClipboard(bool asXml);
  [[nodiscard]] std::shared_ptr<TPatternList> SelectedOrAllPatterns() const;

  TPatternScrollBox* fScrollBox;
  QWidget* fButtonPanel = nullptr;
  QPushButton* fAddButton = nullptr;
  QPushButton* fDeleteButton = nullptr;
  std::shared_ptr<TPatternTargetList> fTargets;
  bool fShowBottomButtons = true;
  bool fEnablePopupMenu = true;
  bool fShowLines = false;
  bool fHighlightSelectedPatterns = true;
  bool fInsertEmptyPanel = false;
  bool fAllowCustomTargets = false;
  TPatternType fDefaultPatternType = TPatternType::ptyInclude;
  TPatternTarget fDefaultPatternTarget = TPatternTarget::ptaObjectName;
  TOptionalColumns fOptionalColumns{TOptionalColumn::hcActive, TOptionalColumn::hcAction,
                                    TOptionalColumn::hcPatternType};
};

}  // namespace qel
