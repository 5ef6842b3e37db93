/*
 * Runs a browse in one of two dialogs and turns the answer into an item. Execute picks the tree
 * dialog or a QFileDialog from the options and the root. The tree dialog writes the selection and
 * the OK state straight into its owner's fields, while the owner's setters reach the open dialog
 * through fDialog, which is set only during ExecuteFolderBrowser. Successful results go into one
 * program-wide slot, except after a typed path that named nothing, and the constructor reads that
 * slot as the start folder.
 */
#include "shell/controls/BrowseForFolder.h"

#include <filesystem>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/ShellTree.h"

namespace qel {

namespace {

// One slot for the whole program, null until a browse fills it. Returning a reference lets callers
// assign to it as well as read it.
std::shared_ptr<IItemIdList>& BrowseLastChosenFolder() {
  static std::shared_ptr<IItemIdList> folder;
  return folder;
}

bool BrowseItemIsValid(const std::shared_ptr<IItemIdList>& item) { return item != nullptr && !item->IsInvalid(); }

}  // namespace

// ---- The folder browser

TQelBrowseForFolderDialog::TQelBrowseForFolderDialog(TQelBrowseForFolder& owner, QWidget* parent)
    : TQELForm<QDialog>(parent), fOwner(owner) {
  setObjectName("BrowseForFolderDialog");
  SetPreserveFormSettings(false);
  const TQelBrowseFlags options = owner.Options();
  setWindowTitle(QString::fromStdString(owner.WindowTitle().empty() ? Translate("Browse For Folder")
                                                                    : owner.WindowTitle()));
  auto* layout = new QVBoxLayout(this);
  fTitle = new QLabel(QString::fromStdString(owner.Title()), this);
  fTitle->setObjectName("BrowseForFolderDialog_Title");
  fTitle->setWordWrap(true);
  // A hidden label takes no space in the layout, so without a title the tree starts at the top.
  fTitle->setVisible(!owner.Title().empty());
  layout->addWidget(fTitle);
  fTree = new TQelShellTree(this);
  fTree->setObjectName("BrowseForFolderDialog_Tree");
  fTree->SetShowFiles(options.Contains(TQelBrowseFlag::bfBrowseIncludeFiles));
  // Only switches hidden folders on; without the option the tree keeps its own setting.
  if (options.Contains(TQelBrowseFlag::bfForceHiddenFolders)) fTree->SetShowHidden(true);
  // The root: the folder when it exists, else the special folder; the
  // desktop shows Explorer's roots.
  if (!owner.RootedAtFileSystemFolder().empty() && std::filesystem::is_directory(owner.RootedAtFileSystemFolder())) {
    fTree->SetMultipleRoots(TMultipleRoots::mrSingleRoot);
    fTree->SetRootedAtFileSystemFolder(owner.RootedAtFileSystemFolder());
  } else if (owner.RootedAt() != TQelShellFolder::SF_DESKTOP &&
             owner.RootedAt() != TQelShellFolder::SF_FILESYSTEMFOLDER) {
    // SF_FILESYSTEMFOLDER with a folder that does not exist reaches neither branch, so the tree
    // keeps its default root.
    fTree->SetRootedAt(owner.RootedAt());
  }
  if (BrowseItemIsValid(owner.ItemIdList())) fTree->SetSelectedItemIdList(owner.ItemIdList());
  layout->addWidget(fTree, 1);
  if (options.Contains(TQelBrowseFlag::bfEditBox)) {
    fEdit = new QLineEdit(this);
    fEdit->setObjectName("BrowseForFolderDialog_Edit");
    fEdit->setText(QString::fromStdString(owner.Path()));
    // QLineEdit emits textEdited for the user's edits but not for setText, so filling the box from
    // code does not count as typing.
    connect(fEdit, &QLineEdit::textEdited, this, [this] { fTyped = true; });
    layout->addWidget(fEdit);
  }
  fButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  if (!owner.DialogButtonCaption().empty())
    fButtons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(owner.DialogButtonCaption()));
  layout->addWidget(fButtons);
  // OK closes the dialog only if the flag allows it and the handler, which may clear canClose,
  // agrees; otherwise the dialog stays open.
  connect(fButtons, &QDialogButtonBox::accepted, this, [this] {
    bool canClose = fOwner.fOKButtonEnabled;
    if (canClose && fOwner.OnOkButtonClicked) fOwner.OnOkButtonClicked(fOwner, canClose);
    if (canClose) accept();
  });
  connect(fButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected after the edit box and the buttons exist, because SelectionChanged uses both.
  fTree->OnSelectionChanged = [this](TQelShellTree*, const std::shared_ptr<IItemIdList>& item) {
    SelectionChanged(item);
  };
  resize(TShellControlHelper::ScaledPixels(320), TShellControlHelper::ScaledPixels(420));
}

void TQelBrowseForFolderDialog::SelectionChanged(const std::shared_ptr<IItemIdList>& item) {
  if (item == nullptr) return;
  // Stored first, because the OK check below reads the owner's Path. This overwrites the start
  // item, which is why ExecuteFolderBrowser holds a copy for Cancel.
  fOwner.fItemIdList = item;
  if (fEdit != nullptr) {
    fEdit->setText(QString::fromStdString(item->Path().empty() ? item->DisplayPath() : item->Path()));
    fTyped = false;
  }
  if (fOwner.Options().Contains(TQelBrowseFlag::bfFileSystemOnly)) SetOkEnabled(!fOwner.Path().empty());
  // Comes last, so a handler can override the OK state just set.
  if (fOwner.OnChange) fOwner.OnChange(fOwner);
}

// Keeps flag and button in step; the accepted handler checks the flag, not the button.
void TQelBrowseForFolderDialog::SetOkEnabled(bool enabled) {
  fOwner.fOKButtonEnabled = enabled;
  fButtons->button(QDialogButtonBox::Ok)->setEnabled(enabled);
}

void TQelBrowseForFolderDialog::Place() {
  const int left = fOwner.fDialogLeft;
  const int top = fOwner.fDialogTop;
  // Both coordinates must be at least 1, otherwise the dialog is centred, even if one of them was
  // set. On a 1920 x 1080 screen at the origin, a dialog of 320 x 420 goes to 960 - 160 = 800 and
  // 540 - 210 = 330.
  if (left < 1 || top < 1) {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
    return;
  }
  move(left, top);
}

// ---- The component

TQelBrowseForFolder::TQelBrowseForFolder()
    : fOptions{TQelBrowseFlag::bfNewDialogStyle, TQelBrowseFlag::bfEditBox},
      fItemIdList(BrowseLastChosenFolder() != nullptr ? BrowseLastChosenFolder() : TQelItemIdList::NullItem()) {}

std::shared_ptr<IItemIdList> TQelBrowseForFolder::LastChosenFolder() { return BrowseLastChosenFolder(); }
// Browsers that already exist keep their item; only those constructed afterwards start at the null
// item.
void TQelBrowseForFolder::ResetLastChosenFolder() { BrowseLastChosenFolder() = nullptr; }

void TQelBrowseForFolder::SetOptions(TQelBrowseFlags value) {
  if (value.Contains(TQelBrowseFlag::bfNewDialogStyle) && !value.Contains(TQelBrowseFlag::bfEditBox)) {
    // Looks at the options held before the call, so repeating a call can change the result: on a
    // fresh object {bfNewDialogStyle} gives the empty set, and the same call again gives
    // {bfNewDialogStyle, bfEditBox}.
    if (fOptions.Contains(TQelBrowseFlag::bfEditBox))
      value.Exclude(TQelBrowseFlag::bfNewDialogStyle);
    else
      value.Include(TQelBrowseFlag::bfEditBox);
  }
  // Runs after the pairing above, so an edit box added there stays although the style goes.
  if (value.Contains(TQelBrowseFlag::bfBrowseForComputer)) value.Exclude(TQelBrowseFlag::bfNewDialogStyle);
  fOptions = value;
}

void TQelBrowseForFolder::SetRootedAt(TQelShellFolder value) {
  // The dialog tries the folder path before the special folder, so a path left here could win over
  // the new root.
  if (value != TQelShellFolder::SF_FILESYSTEMFOLDER) fRootedAtFileSystemFolder.clear();
  fRootedAt = value;
}

void TQelBrowseForFolder::SetRootedAtFileSystemFolder(const std::string& path) {
  fRootedAtFileSystemFolder = path;
  fRootedAt = TQelShellFolder::SF_FILESYSTEMFOLDER;
}

void TQelBrowseForFolder::SetWindowTitle(std::string value) {
  fWindowTitle = std::move(value);
  if (fDialog != nullptr) fDialog->setWindowTitle(QString::fromStdString(fWindowTitle));
}

void TQelBrowseForFolder::SetDialogButtonCaption(std::string value) {
  fDialogButtonCaption = std::move(value);
  if (fDialog != nullptr)
    fDialog->Buttons().button(QDialogButtonBox::Ok)->setText(QString::fromStdString(fDialogButtonCaption));
}

// The live position while the folder browser is open, else the stored one; dragging the dialog
// does not change the stored one.
int TQelBrowseForFolder::DialogLeft() const { return fDialog != nullptr ? fDialog->x() : fDialogLeft; }
int TQelBrowseForFolder::DialogTop() const { return fDialog != nullptr ? fDialog->y() : fDialogTop; }
void TQelBrowseForFolder::SetDialogLeft(int value) {
  fDialogLeft = value;
  if (fDialog != nullptr) fDialog->Place();
}
void TQelBrowseForFolder::SetDialogTop(int value) {
  fDialogTop = value;
  if (fDialog != nullptr) fDialog->Place();
}

// ExecuteFolderBrowser sets this state anew from the options, so a value meant for the folder
// browser has to be set from OnShow or a later handler.
void TQelBrowseForFolder::SetOKButtonEnabled(bool value) {
  fOKButtonEnabled = value;
  if (fDialog != nullptr) fDialog->SetOkEnabled(value);
}

std::string TQelBrowseForFolder::Path() const { return fItemIdList != nullptr ? fItemIdList->Path() : std::string(); }
void TQelBrowseForFolder::SetPath(const std::string& value) { fItemIdList = TQelItemIdList::CreateFromPath(value); }

TQelShellFolder TQelBrowseForFolder::SpecialFolder() const {
  return fItemIdList != nullptr ? fItemIdList->SpecialFolder() : TQelShellFolder::SF_INVALID;
}
void TQelBrowseForFolder::SetSpecialFolder(TQelShellFolder value) {
  fItemIdList = TQelItemIdList::CreateForSpecialFolder(value, true);
}

// A fresh object meets none of these conditions and gets the file dialog.
// SetRootedAtFileSystemFolder moves fRootedAt off the desktop and so leads to the folder browser.
bool TQelBrowseForFolder::UsesFolderBrowser() const {
  // The file dialog needs the new style at the desktop root; there is no
  // Server Core here.
  return fRootedAt != TQelShellFolder::SF_DESKTOP || fOptions.Contains(TQelBrowseFlag::bfBrowseForComputer) ||
         fOptions.Contains(TQelBrowseFlag::bfBrowseIncludeFiles) || !fOptions.Contains(TQelBrowseFlag::bfNewDialogStyle);
}

bool TQelBrowseForFolder::Execute(QWidget* parent) {
  return UsesFolderBrowser() ? ExecuteFolderBrowser(parent) : ExecuteFileDialog(parent);
}

bool TQelBrowseForFolder::ExecuteFolderBrowser(QWidget* parent) {
  fReturnInvalidPathEnteredInDialog = false;
  const std::shared_ptr<IItemIdList> before = fItemIdList;
  TQelBrowseForFolderDialog dialog(*this, parent);
  // The dialog lives on the stack, so this pointer is cleared after exec; setters called later
  // would otherwise reach a destroyed dialog.
  fDialog = &dialog;
  dialog.SetOkEnabled(!fOptions.Contains(TQelBrowseFlag::bfFileSystemOnly) || !Path().empty());
  dialog.Place();
  // Called after the OK state and the position are set, so the handler can change both.
  if (OnShow) OnShow(dialog);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Typed text counts only when it is newer than the last tree selection, because a selection
  // clears the typed mark.
  if (accepted && dialog.EditBox() != nullptr && dialog.EditBoxTyped()) {
    const std::string typed = dialog.EditBox()->text().trimmed().toStdString();
    const auto item = TQelItemIdList::Parse(typed);
    if (BrowseItemIsValid(item)) {
      fItemIdList = item;
    } else {
      // A typed path that names nothing: the folder selected in the tree is
      // the result, and it is not remembered as the last chosen one.
      fReturnInvalidPathEnteredInDialog = true;
      fItemIdList = dialog.Tree().SelectedItemIdList();
    }
  } else if (accepted) {
    // Without a selection the item stays as it was.
    if (auto selected = dialog.Tree().SelectedItemIdList()) fItemIdList = selected;
  }
  fDialog = nullptr;
  if (!accepted) {
    fItemIdList = before;
    return false;
  }
  // An accepted dialog can still answer false, for example when a typed path named nothing and the
  // tree had no selection either.
  const bool valid = BrowseItemIsValid(fItemIdList);
  if (valid && !fReturnInvalidPathEnteredInDialog) BrowseLastChosenFolder() = fItemIdList;
  return valid;
}

bool TQelBrowseForFolder::ExecuteFileDialog(QWidget* parent) {
  fReturnInvalidPathEnteredInDialog = false;
  QFileDialog dialog(parent, QString::fromStdString(fWindowTitle), QString::fromStdString(Path()));
  dialog.setObjectName("BrowseForFolderFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (!fOptions.Contains(TQelBrowseFlag::bfBrowseIncludeFiles)) {
    // ShowDirsOnly works only together with the Directory mode, so the two are set as a pair.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
  } else {
    dialog.setFileMode(fOptions.Contains(TQelBrowseFlag::bfReturnInvalidPath) ? QFileDialog::AnyFile
                                                                               : QFileDialog::ExistingFile);
  }
  if (fOptions.Contains(TQelBrowseFlag::bfForceHiddenFolders))
    dialog.setFilter(dialog.filter() | QDir::Hidden);
  if (!fDialogButtonCaption.empty()) dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(fDialogButtonCaption));
  fOKButtonEnabled = fOptions.Contains(TQelBrowseFlag::bfReturnInvalidPath);
  if (OnShow) OnShow(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    // Cancelling here leaves the null item, whereas the folder browser puts its start item back.
    fItemIdList = TQelItemIdList::NullItem();
    return false;
  }
  fItemIdList = TQelItemIdList::Parse(dialog.selectedFiles().front().toStdString());
  BrowseLastChosenFolder() = fItemIdList;
  return true;
}

}  // namespace qel
