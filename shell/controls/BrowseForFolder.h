#pragma once
// TQelBrowseForFolder asks the user for a folder (or a file): either our
// folder browser, a dialog over the shell tree with a title, an edit box and
// OK and Cancel, or a non-native QFileDialog in folder mode. The options and
// the root decide which one. The result is an item (ItemIdList, Path); a
// successful browse becomes the start folder of every browse made later in
// the program.

#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QDialog>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/paths/ShellFolder.h"
#include "shell/ItemIdListTypes.h"
#include "ui/kit/Form.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qel {

class TQelShellTree;

QEL_ENUM(TQelBrowseFlag, bfNewDialogStyle, bfFileSystemOnly, bfBrowseIncludeFiles, bfEditBox, bfBrowseForComputer,
         bfReturnInvalidPath, bfForceHiddenFolders, bfAllowMultiSelect);
using TQelBrowseFlags = EnumSet<TQelBrowseFlag>;

class TQelBrowseForFolder;

// The folder browser: the tree, the title above it and the edit box below.
class TQelBrowseForFolderDialog final : public TQELForm<QDialog> {
 public:
  TQelBrowseForFolderDialog(TQelBrowseForFolder& owner, QWidget* parent);
  [[nodiscard]] TQelShellTree& Tree() const noexcept { return *fTree; }
  [[nodiscard]] QLineEdit* EditBox() const noexcept { return fEdit; }
  [[nodiscard]] QDialogButtonBox& Buttons() const noexcept { return *fButtons; }
  [[nodiscard]] QLabel& TitleLabel() const noexcept { return *fTitle; }
  // The text the user typed since the selection last filled the box.
  [[nodiscard]] bool EditBoxTyped() const noexcept { return fTyped; }
  void SetOkEnabled(bool enabled);
  // Centred without a position of its own, else at it.
  void Place();

 private:
  void SelectionChanged(const std::shared_ptr<IItemIdList>& item);

  TQelBrowseForFolder& fOwner;
  QLabel* fTitle;
  TQelShellTree* fTree;
  QLineEdit* fEdit = nullptr;
  QDialogButtonBox* fButtons;
  bool fFilling = false;
  bool fTyped = false;
};

class TQelBrowseForFolder {
 public:
  using TOnChange = std::function<void(TQelBrowseForFolder& sender)>;
  using TOnOkButtonClicked = std::function<void(TQelBrowseForFolder& sender, bool& canClose)>;
  using TOnDialog = std::function<void(QDialog& dialog)>;

  // Starts at the folder the last successful browse of the program chose.
  TQelBrowseForFolder();

  // Shows the dialog; true when an item was chosen.
  bool Execute(QWidget* parent = nullptr);
  // Whether Execute shows the folder browser (else the file dialog).
  [[nodiscard]] bool UsesFolderBrowser() const;

  [[nodiscard]] TQelBrowseFlags Options() const noexcept { return fOptions; }
  // The new dialog style needs the edit box: asking for the style alone adds
  // it, unless the box was there before (then the style goes as well);
  // browsing for a computer drops the new style.
  void SetOptions(TQelBrowseFlags value);
  [[nodiscard]] TQelShellFolder RootedAt() const noexcept { return fRootedAt; }
  void SetRootedAt(TQelShellFolder value);
  [[nodiscard]] const std::string& RootedAtFileSystemFolder() const noexcept { return fRootedAtFileSystemFolder; }
  void SetRootedAtFileSystemFolder(const std::string& path);
  [[nodiscard]] const std::string& Title() const noexcept { return fTitle; }
  void SetTitle(std::string value) { fTitle = std::move(value); }
  [[nodiscard]] const std::string& WindowTitle() const noexcept { return fWindowTitle; }
  void SetWindowTitle(std::string value);
  [[nodiscard]] const std::string& DialogButtonCaption() const noexcept { return fDialogButtonCaption; }
  void SetDialogButtonCaption(std::string value);
  // -1: centred.
  [[nodiscard]] int DialogLeft() const;
  [[nodiscard]] int DialogTop() const;
  void SetDialogLeft(int value);
  void SetDialogTop(int value);
  [[nodiscard]] bool OKButtonEnabled() const noexcept { return fOKButtonEnabled; }
  void SetOKButtonEnabled(bool value);

  // The start folder before, the chosen item after Execute.
  [[nodiscard]] const std::shared_ptr<IItemIdList>& ItemIdList() const noexcept { return fItemIdList; }
  void SetItemIdList(std::shared_ptr<IItemIdList> value) { fItemIdList = std::move(value); }
  [[nodiscard]] std::string Path() const;
  void SetPath(const std::string& value);
  [[nodiscard]] TQelShellFolder SpecialFolder() const;
  void SetSpecialFolder(TQelShellFolder value);
  // The user confirmed a typed path that named nothing.
  [[nodiscard]] bool ReturnedInvalidPath() const noexcept { return fReturnInvalidPathEnteredInDialog; }

  TOnChange OnChange;
  TOnOkButtonClicked OnOkButtonClicked;
  // Called with the dialog before it is shown (tests answer it).
  TOnDialog OnShow;

  // The last folder a browse chose, or nullptr.
  [[nodiscard]] static std::shared_ptr<IItemIdList> LastChosenFolder();
  static void ResetLastChosenFolder();

 private:
  friend class TQelBrowseForFolderDialog;
  bool ExecuteFolderBrowser(QWidget* parent);
  bool ExecuteFileDialog(QWidget* parent);
  void UpdateOkForFileSystemOnly();

  TQelBrowseFlags fOptions;
  TQelShellFolder fRootedAt = TQelShellFolder::SF_DESKTOP;
  std::string fRootedAtFileSystemFolder;
  std::string fTitle;
  std::string fWindowTitle;
  std::string fDialogButtonCaption;
  int fDialogLeft = -1;
  int fDialogTop = -1;
  bool fOKButtonEnabled = true;
  bool fReturnInvalidPathEnteredInDialog = false;
  std::shared_ptr<IItemIdList> fItemIdList;
  TQelBrowseForFolderDialog* fDialog = nullptr;
};

}  // namespace qel
