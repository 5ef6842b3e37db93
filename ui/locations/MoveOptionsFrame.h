#pragma once
// The part of the file-operation dialog where the user picks what happens to
// the checked results (move, copy, delete, zip, pass them to a program), the
// destination and the options, which are checked before the operation runs.
// It converts between its controls and one TFileOperationOptions record
// (Apply, AssignTo), shows only the options that apply to the chosen
// operation, remembers the last destination per kind of operation in the
// options ("MovePath", "ZipPath", "ExecPath"), and warns about options that
// a remote destination cannot honour.
//
//   auto* frame = new TMoveOptionsFrame(dialog);
//   frame->Apply(options.GetLastFileOperation());
//   ... on OK:
//   if (frame->VerifyOperationSettings()) frame->AssignTo(options);
//
// GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QWidget>

#include "core/files/File.h"
#include "core/paths/URL.h"
#include "product/FileOperationSettings.h"

class QComboBox;
class QLabel;

namespace qel {

class IScanTargetBrowser;
class TQelCheckBox;
class TQelGroupBox;
class TQelPathEdit;
class TQelRadioButton;
class TQelSpinEditEx;

class TMoveOptionsFrame : public QWidget {
 public:
  using TBrowserFactory = std::function<std::shared_ptr<IScanTargetBrowser>()>;

  // isAdministrator: whether permissions can be preserved (the process runs
  // as root by default); browser: the destination browser (the registered
  // one by default).
  explicit TMoveOptionsFrame(QWidget* parent = nullptr, std::function<bool()> isAdministrator = {},
                             TBrowserFactory browser = {});

  // Loads the controls from the record.
  void Apply(const TFileOperationOptions& pFileOperationOptions);
  // Writes the record from the controls; members the frame has no control
  // for stay as they are.
  void AssignTo(TFileOperationOptions& pFileOperationOptions) const;
  // False for Delete and No operation.
  [[nodiscard]] bool DestinationPathNeeded() const;
  // True when the operation may run: a local destination, no option that a
  // remote one cannot honour, or the user chose to continue anyway.
  [[nodiscard]] bool VerifyOperationSettings() const;

  // Raises EUnknownEnumException when no operation is chosen (or, setting,
  // for a type without a button).
  [[nodiscard]] TFileOperationType MoveType() const;
  void SetMoveType(TFileOperationType value);
  [[nodiscard]] std::string MovePath() const;
  void SetMovePath(const std::string& value);
  [[nodiscard]] TFileOperationFlags MoveFlags() const;
  void SetMoveFlags(TFileOperationFlags value);
  [[nodiscard]] TFileCollisionBehavior FileCollisionBehavior() const;
  void SetFileCollisionBehavior(TFileCollisionBehavior value);
  [[nodiscard]] bool DeleteEmptyFoldersAfterMove() const;
  void SetDeleteEmptyFoldersAfterMove(bool value);
  [[nodiscard]] bool PreservePermissions() const;
  void SetPreservePermissions(bool value);
  [[nodiscard]] bool PreserveTimestamps() const;
  void SetPreserveTimestamps(bool value);
  [[nodiscard]] bool KeepOriginalItemsAfterZip() const;
  void SetKeepOriginalItemsAfterZip(bool value);
  [[nodiscard]] TLinkType MoveLeaveLinkType() const;
  void SetMoveLeaveLinkType(TLinkType value);
  // The path when its box is checked and the path not empty, else empty.
  [[nodiscard]] std::string LogFile() const;
  void SetLogFile(const std::string& path, bool enabled);
  [[nodiscard]] std::string UndoScript() const;
  void SetUndoScript(const std::string& path, bool enabled);
  // -1 when the directory structure is not preserved.
  [[nodiscard]] int PreserveDirectoryLevel() const;
  void SetPreserveDirectoryLevel(int value);

  // The destination as a URL, kept in step with the path edit.
  [[nodiscard]] const TURL& DestinationURL() const noexcept { return fDestinationURL; }
  // Opens the destination browser as the path edit's button does.
  void BrowseDestination();

  // The destinations offered when nothing was stored.
  [[nodiscard]] static std::string DefaultMovePath();
  [[nodiscard]] static std::string DefaultZipPath();

  // The controls, for the dialog's layout and the tests.
  [[nodiscard]] TQelPathEdit& PathEdit() const noexcept { return *fPathEdit; }
  [[nodiscard]] TQelPathEdit& LogFilePathEdit() const noexcept { return *fLogFilePathEdit; }
  [[nodiscard]] TQelPathEdit& UndoScriptPathEdit() const noexcept { return *fUndoScriptPathEdit; }
  [[nodiscard]] TQelRadioButton& RadioButtonOf(TFileOperationType type) const;
  [[nodiscard]] TQelCheckBox& DeleteEmptyFoldersCheckBox() const noexcept { return *fDeleteEmptyFoldersCheckBox; }
  [[nodiscard]] TQelCheckBox& PreservePermissionsCheckBox() const noexcept { return *fPreservePermissionsCheckBox; }
  [[nodiscard]] TQelCheckBox& PreserveTimeStampsCheckbox() const noexcept { return *fPreserveTimeStampsCheckbox; }
  [[nodiscard]] TQelCheckBox& LeaveShortcutCheckbox() const noexcept { return *fLeaveShortcutCheckbox; }
  [[nodiscard]] TQelCheckBox& PreserveDirStructureCheckBox() const noexcept { return *fPreserveDirStructureCheckBox; }
  [[nodiscard]] TQelSpinEditEx& PreserveDirLevelSpinEdit() const noexcept { return *fPreserveDirLevelSpinEdit; }
  [[nodiscard]] TQelCheckBox& UndoScriptCheckBox() const noexcept { return *fUndoScriptCheckBox; }
  [[nodiscard]] TQelCheckBox& LogOperationsCheckBox() const noexcept { return *fLogOperationsCheckBox; }
  [[nodiscard]] TQelCheckBox& ZipKeepCheckBox() const noexcept { return *fZipKeepCheckBox; }
  [[nodiscard]] TQelCheckBox& RecycleCheckBox() const noexcept { return *fRecycleCheckBox; }

 private:
  void CreateOperationPanel();
  void CreateOptionsPanel();
  void CreateLoggingPanel();
  void MoveTypeRadioButtonClick();
  void UpdateOptionVisibility();
  void LeaveShortcutRule();
  void DeleteEmptyFoldersRule();
  void PreserveDirStructureRule();
  void PathEditChanged();
  void PathEditExit();
  [[nodiscard]] TFileOperationType CheckedType() const;

  std::function<bool()> fIsAdministrator;
  TBrowserFactory fBrowser;
  TURL fDestinationURL;
  bool fApplying = false;

  TQelGroupBox* fMoveOperationPanel = nullptr;
  TQelGroupBox* fMoveOptionsPanel = nullptr;
  TQelGroupBox* fLoggingPanel = nullptr;
  TQelRadioButton* fMoveRadioButton = nullptr;
  TQelRadioButton* fCopyRadioButton = nullptr;
  TQelRadioButton* fDeleteRadioButton = nullptr;
  TQelRadioButton* fZipRadioButton = nullptr;
  TQelRadioButton* fExecRadioButton = nullptr;
  TQelRadioButton* fNoOperationRadioButton = nullptr;
  QWidget* fDestinationPanel = nullptr;
  TQelPathEdit* fPathEdit = nullptr;
  QWidget* fHandleExistingPanel = nullptr;
  QComboBox* fHandleExistingFilesComboBox = nullptr;
  QWidget* fLeaveShortcutPanel = nullptr;
  TQelCheckBox* fLeaveShortcutCheckbox = nullptr;
  QComboBox* fLeaveShortcutComboBox = nullptr;
  TQelCheckBox* fZipKeepCheckBox = nullptr;
  TQelCheckBox* fRecycleCheckBox = nullptr;
  TQelCheckBox* fDeleteEmptyFoldersCheckBox = nullptr;
  TQelCheckBox* fPreservePermissionsCheckBox = nullptr;
  QWidget* fPreserveDirLevelPanel = nullptr;
  TQelCheckBox* fPreserveDirStructureCheckBox = nullptr;
  TQelSpinEditEx* fPreserveDirLevelSpinEdit = nullptr;
  TQelCheckBox* fPreserveTimeStampsCheckbox = nullptr;
  QWidget* fUndoScriptPanel = nullptr;
  TQelCheckBox* fUndoScriptCheckBox = nullptr;
  TQelPathEdit* fUndoScriptPathEdit = nullptr;
  TQelCheckBox* fLogOperationsCheckBox = nullptr;
  TQelPathEdit* fLogFilePathEdit = nullptr;
};

}  // namespace qel
