#pragma once
// The dialog in which the user chooses list columns: the columns a folder
// offers, columns of the program's own and columns an event supplies, with a
// filter box (by title; a text with a dot also by canonical property name,
// such as "system.size"), check boxes, and OK and Cancel. After OK it hands
// back the chosen and the unchosen column ids.
//
//   TQelShellColumnSelectionDialog dialog(parent);
//   dialog.SetFolderIdList(folder);
//   dialog.SelectedColumns() = visibleColumns;  // pre-checked
//   if (dialog.Execute()) Apply(dialog.SelectedColumns(), dialog.DeselectedColumns());

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "columns/ShellColumns.h"
#include "shell/ColumnSchemaProvider.h"
#include "shell/ItemIdListTypes.h"
#include "ui/kit/Form.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qel {

class TQelSearchEdit;

// The version of the shell controls, as dialogs report it.
inline constexpr const char* kShellControlsVersion = "1.0.0.0";

class TQelShellColumnSelectionDialog : public TQELForm<QDialog> {
 public:
  struct TColInfoWithState {
    TColumnInfo ColInfo;
    bool Checked = false;
  };

  // A folder column about to be offered: the handler may change its caption
  // or hide it.
  using TBeforeAddColumnEvent = std::function<void(TQelShellColumnSelectionDialog& sender,
                                                   const TShellColumnId& column, std::string& caption, bool& hide)>;
  // Asked again and again for one more column until it sets finished; id
  // and caption carry over from one call to the next.
  using TAddColumnEvent = std::function<void(TQelShellColumnSelectionDialog& sender, TShellColumnId& column,
                                             std::string& caption, bool& finished)>;

  // The provider defaults to the shell's column provider.
  explicit TQelShellColumnSelectionDialog(QWidget* parent = nullptr,
                                          std::shared_ptr<IQelShellColumnProvider> provider = nullptr);
  ~TQelShellColumnSelectionDialog() override;

  // Shows the dialog modally; true when it closed with OK.
  bool Execute();
  // Appends a column of the program's own; its index among them.
  int AddCustomColumn(const TShellColumnId& column, const std::string& caption);
  // Removes the rows of the list.
  void Clear();
  // Empties SelectedColumns and closes with Cancel.
  void Cancel();
  // OK: hands back the chosen (and, with check boxes, the unchosen) columns
  // and closes.
  void Accept();

  TBeforeAddColumnEvent OnColumnsAdd;
  TAddColumnEvent OnAdditionalColumnsAdd;

  [[nodiscard]] const std::string& Title() const noexcept { return fTitle; }
  void SetTitle(std::string value) { fTitle = std::move(value); }
  [[nodiscard]] const std::string& Prompt() const noexcept { return fPrompt; }
  void SetPrompt(std::string value) { fPrompt = std::move(value); }
  // Kept for callers; the dialog shows neither.
  [[nodiscard]] const std::string& CaptionShow() const noexcept { return fCaptionShow; }
  void SetCaptionShow(std::string value) { fCaptionShow = std::move(value); }
  [[nodiscard]] const std::string& CaptionHide() const noexcept { return fCaptionHide; }
  void SetCaptionHide(std::string value) { fCaptionHide = std::move(value); }
  // Check boxes and a choice of many (true), or one selected row.
  [[nodiscard]] bool MultiSelect() const noexcept { return fMultiSelect; }
  void SetMultiSelect(bool value) noexcept { fMultiSelect = value; }
  [[nodiscard]] TQelShellFolder SpecialFolder() const;
  void SetSpecialFolder(TQelShellFolder value);
  [[nodiscard]] const std::shared_ptr<IItemIdList>& FolderIdList() const noexcept { return fFolderIdList; }
  void SetFolderIdList(std::shared_ptr<IItemIdList> folder) { fFolderIdList = std::move(folder); }
  // Before showing: the columns to pre-check; after OK: the chosen ones.
  [[nodiscard]] std::vector<TShellColumnId>& SelectedColumns() noexcept { return fSelectedColumns; }
  [[nodiscard]] const std::vector<TShellColumnId>& DeselectedColumns() const noexcept { return fDeselectedColumns; }
  // "TQelShellColumnSelectionDialog V" and the version of the shell controls.
  [[nodiscard]] static std::string Version();

  // The filter as the filter box applies it.
  void ApplyFilter(const std::string& text);
  [[nodiscard]] const std::vector<TColInfoWithState>& AllColumns() const noexcept { return fAllColumns; }
  [[nodiscard]] QListWidget& ColumnsList() const noexcept { return *fColumnsList; }
  [[nodiscard]] TQelSearchEdit& FilterEdit() const noexcept { return *fFilterEdit; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InitializeDialog();
  void FillColumns();
  void AddColumn(const TColumnInfo& info);
  void RowChanged(QListWidgetItem& row);
  [[nodiscard]] std::size_t EntryOfRow(const QListWidgetItem& row) const;

  std::shared_ptr<IQelShellColumnProvider> fProvider;
  QLabel* fPromptLabel;
  TQelSearchEdit* fFilterEdit;
  QListWidget* fColumnsList;
  QPushButton* fOkButton;
  QPushButton* fCancelButton;
  std::shared_ptr<IItemIdList> fFolderIdList;
  std::vector<TColInfoWithState> fAllColumns;
  std::vector<std::size_t> fFilteredColumns;
  std::vector<TShellColumnId> fSelectedColumns;
  std::vector<TShellColumnId> fDeselectedColumns;
  std::vector<std::pair<TShellColumnId, std::string>> fCustomColumns;
  std::string fTitle;
  std::string fPrompt;
  std::string fCaptionOk;
  std::string fCaptionCancel;
  std::string fCaptionShow;
  std::string fCaptionHide;
  bool fMultiSelect = true;
  bool fUpdating = false;
};

}  // namespace qel
