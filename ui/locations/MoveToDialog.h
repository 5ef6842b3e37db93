#pragma once
// The "File Operation" dialog: what happens to the checked (or selected)
// result items - move, copy, delete, zip, run a program on them, or nothing -
// with the destination and the options of the operation. Its body is the
// move-options frame; the dialog adds the number and total size of the
// items, the last destination per kind of operation, the checks before it
// closes, the sign-in to remote sources, and the hand-over to the
// file-operation engine with a notification when the operation is done.
//
//   TFileOperationOptions options = globalOptions.GetLastUsedFileOperationOptions();
//   const int result = TMoveToDialog::ShowFileOperationDialog(items, options, TMarkState::ms_Checked, onFinished);
//   if (result != mrCancel) globalOptions.SetLastUsedFileOperationOptions(options);
//
// "Execute" runs the operation; "Save && Close" keeps the choices (and the
// destination) without running anything; "Cancel" keeps nothing. Without
// user interface the dialog is not shown and the operation runs as passed.
// GUI thread only; the completion handler runs on the engine's thread.

#include <cstdint>
#include <functional>
#include <string>

#include <QtWidgets/QDialog>

#include "core/Interfaces.h"
#include "fileops/FileOperationRecords.h"
#include "model/ResultObjects.h"
#include "options/common/SizeFormat.h"
#include "product/FileOperationSettings.h"
#include "ui/kit/Form.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace qel {

class TMoveOptionsFrame;

class TMoveToDialog : public TQELForm<QDialog> {
 public:
  // The one entry point: shows the dialog over the items (modal results
  // mrOk, mrCancel, mrAbort). pFileOperationOptions is read into the dialog
  // and, unless it was cancelled, receives the choices; on mrOk the
  // operation starts. pFileOperationFinished (may be empty) hears its end.
  static int ShowFileOperationDialog(const THierarchicalObjects& pObjects, TFileOperationOptions& pFileOperationOptions,
                                     TMarkState pMarkState, TOnOperationFinishedEvent pFileOperationFinished,
                                     QWidget* pParent = nullptr);
  // The total of the known sizes; items of unknown size add nothing.
  [[nodiscard]] static std::int64_t TotalSizeOf(const THierarchicalObjects& pObjects);

  explicit TMoveToDialog(THierarchicalObjects pObjects, QWidget* pParent = nullptr);
  ~TMoveToDialog() override;

  // Fills the options frame from the record.
  void Apply(const TFileOperationOptions& pFileOperationOptions);
  // Writes the frame's choices into the record.
  void AssignTo(TFileOperationOptions& pFileOperationOptions) const;
  // Without user interface: mrOk at once, nothing shown.
  int ShowModal();

  [[nodiscard]] int NumberOfFiles() const noexcept { return fNumberOfFiles; }
  void SetNumberOfFiles(int pValue);
  [[nodiscard]] std::int64_t TotalSizeOfFiles() const noexcept { return fTotalSizeOfFiles; }
  void SetTotalSizeOfFiles(std::int64_t pValue);
  [[nodiscard]] TMarkState MarkState() const noexcept { return fMarkState; }
  void SetMarkState(TMarkState pValue);
  void SetDecimals(int pValue);

  // What decides whether the destination's settings may be used when they
  // need checking; the frame's question by default.
  void SetSettingsVerifier(std::function<bool()> pVerifier) { fVerifySettings = std::move(pVerifier); }

  // The controls, for the tests.
  [[nodiscard]] TMoveOptionsFrame& MoveOptionsFrame() const noexcept { return *fMoveOptionsFrame; }
  [[nodiscard]] QLabel& NumberOfFilesLabel() const noexcept { return *fNumberOfFilesLabel; }
  [[nodiscard]] QLabel& NumberOfFilesStaticLabel() const noexcept { return *fNumberofFilesStaticLabel; }
  [[nodiscard]] QLabel& TotalSizeOfFilesLabel() const noexcept { return *fTotalSizeOfFilesLabel; }
  [[nodiscard]] QLabel& TotalSizeOfFilesStaticLabel() const noexcept { return *fTotalSizeOfFilesStaticLabel; }
  [[nodiscard]] QLabel& DescriptionItemsLabel() const noexcept { return *fDescriptionItemsLabel; }
  [[nodiscard]] QPushButton& OKButton() const noexcept { return *fOKButton; }
  [[nodiscard]] QPushButton& CancelButton() const noexcept { return *fCancelButton; }
  [[nodiscard]] QPushButton& CloseButton() const noexcept { return *fCloseButton; }

  // Execute: the checks before the dialog may close with mrOk.
  void accept() override;
  void reject() override;
  // Refuses mrOk for a destination that is neither a path nor a URL; stores
  // the destination unless cancelled.
  void done(int pResult) override;

 protected:
  void showEvent(QShowEvent* pEvent) override;
  // Return in the destination: Execute.
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void CreateControls();
  void RefreshTexts();
  // The sign-in and checks of Execute; false keeps the dialog open.
  [[nodiscard]] bool OKButtonClick();
  void FocusChosenOperation();
  void StoreDestination() const;

  THierarchicalObjects fObjects;
  int fNumberOfFiles = 0;
  std::int64_t fTotalSizeOfFiles = 0;
  TMarkState fMarkState = TMarkState::ms_Checked;
  TSizeFormat fSizeFormat = TSizeFormat::Default();
  bool fOptionsApplied = false;
  std::function<bool()> fVerifySettings;

  QScrollArea* fContentScrollBox = nullptr;
  QLabel* fDescriptionItemsLabel = nullptr;
  QWidget* fSizeOfFilesPanel = nullptr;
  QLabel* fTotalSizeOfFilesStaticLabel = nullptr;
  QLabel* fTotalSizeOfFilesLabel = nullptr;
  QWidget* fNumberOfFilesPanel = nullptr;
  QLabel* fNumberofFilesStaticLabel = nullptr;
  QLabel* fNumberOfFilesLabel = nullptr;
  TMoveOptionsFrame* fMoveOptionsFrame = nullptr;
  QPushButton* fOKButton = nullptr;
  QPushButton* fCancelButton = nullptr;
  QPushButton* fCloseButton = nullptr;
};

}  // namespace qel
