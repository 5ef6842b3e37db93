#pragma once
// "Bulk Rename": renames many result items at once by a list of rules. The
// rule editor is on the left, the preview list on the right: each item with
// the name the rules give it, computed on the global pool (at most one run
// at a time, 100 ms apart) from a snapshot taken here. Execute and Undo run
// on the pool too, behind a progress window that can cancel; their results
// come back to the GUI thread, which never waits for them. One modeless
// window, hidden when closed and reused by the next ShowRenameDialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include "fileops/rename/BulkRenameModel.h"
#include "model/SaveDialogProperties.h"
#include "ui/kit/Form.h"

class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeView;

namespace qel {

class IScanRoots;
class TDialogHeaderFrame;
class TQelDropFiles;
class TRenamePreviewModel;
class TRenameRuleEditor;
class TUpdateAggregator;
class TWinProgressDialog;

class TRenamerDialog final : public TQELForm<QDialog> {
 public:
  // A file dialog: the properties in, the chosen names out; false when cancelled.
  using TFileChooser = std::function<bool(TQelSaveDialogProperties& pProperties)>;

  explicit TRenamerDialog(QWidget* pOwner = nullptr);
  ~TRenamerDialog() override;

  // Opens the one window with the items (a new working set; the rules stay).
  static TRenamerDialog& ShowRenameDialog(QWidget* pOwner, const THierarchicalObjects& pItems);
  // The window when one was made.
  [[nodiscard]] static TRenamerDialog* Instance();

  // A new working set: the earlier results go.
  void InitializeModel(const THierarchicalObjects& pItems);
  // Items for the paths (made on the pool); paths already present are skipped.
  void LoadPaths(const std::vector<std::string>& pPaths);
  // A preview run is requested; it reads the rules and the working set as they are now.
  void RequestPreview();
  void Execute();
  void Undo();
  // The report as text, for the clipboard or (pCsv) a CSV file.
  [[nodiscard]] std::string ReportText(TBulkRenameReport pReport, bool pCsv) const;
  void CopyReport(TBulkRenameReport pReport);
  void ExportReport(TBulkRenameReport pReport);
  void RemoveSelectedItems();
  // The rules to a rule-set file, and the rules of one (replacing the list
  // unless the file holds none); the file is written and read on the pool.
  void SaveRuleSet();
  void LoadRuleSet();

  [[nodiscard]] const TBulkRenameModel& Model() const noexcept { return fModel; }
  [[nodiscard]] TRenameRuleEditor& Editor() const noexcept { return *fEditor; }
  [[nodiscard]] QTreeView& PreviewList() const noexcept { return *fPreview; }
  [[nodiscard]] QAction& ExecuteAction() const noexcept { return *fExecute; }
  [[nodiscard]] QAction& UndoAction() const noexcept { return *fUndo; }
  [[nodiscard]] QAction& RemoveAction() const noexcept { return *fRemove; }
  [[nodiscard]] QAction& ReportAction(bool pToFile, TBulkRenameReport pReport) const;
  // A preview, a run or an undo is under way.
  [[nodiscard]] bool IsBusy() const noexcept {
    return fRunning || fRuleSetPending || fPreviewShown < fPreviewRequested;
  }
  // The progress window of the run under way; null between runs.
  [[nodiscard]] const std::shared_ptr<TWinProgressDialog>& Progress() const noexcept { return fProgress; }

  // The file dialogs; tests give their own.
  void SetSaveFileChooser(TFileChooser pChooser) { fChooseSaveFile = std::move(pChooser); }
  void SetOpenFileChooser(TFileChooser pChooser) { fChooseOpenFiles = std::move(pChooser); }

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  void changeEvent(QEvent* pEvent) override;

 private:
  // What a preview run is to compute next; the latest request wins.
  struct TPreviewChannel {
    std::mutex Lock;
    std::optional<TBulkRenameSnapshot> Pending;
    std::uint64_t PendingRequest = 0;
  };

  void BuildLayout();
  void BuildActions();
  QMenu* BuildPreviewMenu();
  void SetHeaderTexts();
  void ApplyColors();
  void UpdateActions();
  void HeaderClicked(int pSection);
  void AddFromDialog(bool pFolders);
  void PreviewArrived(std::uint64_t pRequest, const TBulkRenamePreview& pPreview);
  // The answers of the pool, back on the GUI thread.
  void RunFinished(TBulkRenameRunOutcome pOutcome);
  void UndoFinished(TBulkRenameUndoOutcome pOutcome);
  // Controls off while a run or an undo is under way.
  void SetRunning(bool pRunning);
  [[nodiscard]] std::shared_ptr<TWinProgressDialog> StartProgress(std::size_t pMax);
  [[nodiscard]] THierarchicalObjects SelectedItems() const;
  // The rules, saved to and read back from the options.
  void SaveRulesToOptions() const;
  void LoadRulesFromOptions();
  void ReleaseOwnRoots();

  TBulkRenameModel fModel;
  TDialogHeaderFrame* fHeader = nullptr;
  QSplitter* fSplitter = nullptr;
  TRenameRuleEditor* fEditor = nullptr;
  QTreeView* fPreview = nullptr;
  TRenamePreviewModel* fPreviewModel = nullptr;
  TQelDropFiles* fDropFiles = nullptr;
  QAction* fExecute = nullptr;
  QAction* fUndo = nullptr;
  QAction* fAddFiles = nullptr;
  QAction* fAddFolders = nullptr;
  QAction* fRemove = nullptr;
  std::vector<QAction*> fCopyActions;
  std::vector<QAction*> fExportActions;
  QPushButton* fCloseButton = nullptr;
  std::shared_ptr<TPreviewChannel> fChannel = std::make_shared<TPreviewChannel>();
  std::shared_ptr<TUpdateAggregator> fAggregator;
  std::shared_ptr<TWinProgressDialog> fProgress;
  // Root collections the window made for paths it was given; disposed at close.
  std::vector<std::shared_ptr<IScanRoots>> fOwnRoots;
  // Preview requests made and the latest one whose answer is shown.
  std::uint64_t fPreviewRequested = 0;
  std::uint64_t fPreviewShown = 0;
  bool fRunning = false;
  bool fRuleSetPending = false;
  int fSortColumn = -1;
  bool fSortDescending = false;
  TFileChooser fChooseSaveFile;
  TFileChooser fChooseOpenFiles;
};

// Makes the window the one the result lists' bulk rename opens.
void InstallBulkRenameDialog();

}  // namespace qel
