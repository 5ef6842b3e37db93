/*
 * Builds a popup that edits a list of drives and folders: browsing, typing, pasting, importing,
 * removing and resetting all end in changes to one list widget. Single locations go through
 * AddPathChecked, which takes the path off the exclude list and adds it ticked, while bulk imports
 * add to the list directly. Removing does the reverse and puts the path on the exclude list.
 * Typing borrows the keyboard from the window that opened the popup, so each way out of it hides
 * the editor and gives the focus back. Hiding the popup in the middle of typing keeps the text
 * unless the popup was cancelled.
 */
#include "ui/locations/DriveListPopup.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "enumerators/NetworkPaths.h"
#include "model/ClipboardAccess.h"
#include "ui/kit/PopupPanel.h"

namespace qel {
namespace {

// Cuts blanks, tabs and line ends from both ends only, so " /my dir\r" gives "/my dir". Text made
// up of nothing else gives an empty string.
std::string DriveListPopupTrim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A non-empty file list wins over the text. Otherwise each line is split at tabs and empty fields
// are dropped, so "/a\t/b\r\n/c" gives three names; the trim also takes off the carriage return.
std::vector<std::string> DriveListPopupClipboardNames() {
  auto clipboard = GetClipboardAccess();
  if (auto files = clipboard->GetFileList(); files && !files->empty()) return *files;
  std::vector<std::string> names;
  std::istringstream lines(clipboard->GetText());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) {
      field = DriveListPopupTrim(field);
      if (!field.empty()) names.push_back(field);
    }
  }
  return names;
}

}  // namespace

// Accepts text of 1 to 4096 bytes that is a path or a URL by form. Whether the location exists is
// not checked.
bool IsTypedLocation(const std::string& text) {
  if (text.empty() || text.size() > 4096) return false;
  // Bytes that do not decode become U+FFFD, which encodes back as EF BF BD, so a lone FF no longer
  // equals the original.
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (QString::fromUtf8(bytes).toUtf8() != bytes) return false;  // not valid UTF-8
  // The cast matters where char is signed: the byte C3 of an accented letter would be -61 there
  // and would count as a control character.
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return false;
  return TPath::IsPath(text) || TURL::IsURL(text);
}

// Returns -1 when the clipboard gives no names, otherwise the number of rows gained, which can be
// 0.
int ImportPathsFromClipboard(TQelCustomFileList& list, TQelPathList& excludeList, bool checked,
                             const std::function<void(const std::string&)>& onImported) {
  const auto names = DriveListPopupClipboardNames();
  if (names.empty()) {
    (void)ShowTaskDialog(TTaskDialogProperties::Error("", "Clipboard does not contain any valid paths."));
    return -1;
  }
  const int before = list.ItemCount();
  list.BeginUpdate();
  try {
    for (const auto& name : names) {
      // Names already listed are skipped, so they keep their present tick and leave the count
      // alone. Names that are not existing folders are skipped too.
      if (list.IsItemInList(name) || !DirectoryExistsNT(name)) continue;
      excludeList.Remove(name);
      if (list.Add(name, checked) != nullptr && onImported) onImported(name);
    }
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, also when adding a name throws.
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
  // With three names, one already listed and one not a folder, the difference is 1.
  const int added = list.ItemCount() - before;
  (void)ShowTaskDialog(TTaskDialogProperties::Information(
      "", "A total number of " + std::to_string(added) + " path(s) has been imported from clipboard."));
  return added;
}

// The order of construction matters: CreateActions uses the list and the context menu, and the
// tool buttons use the actions it makes.
TQelDriveListPopup::TQelDriveListPopup(QWidget* parent, const TListFactory& factory, TDriveListHooks hooks)
    : TQelAutoHideForm(parent), fHooks(std::move(hooks)) {
  setObjectName(QStringLiteral("DriveListPopup"));
  setMinimumSize(400, 200);
  resize(566, 263);
  SetBorderWidth(1);
  // A caller can supply its own list type through the factory; without one the plain list is used.
  // Either way the popup becomes its parent.
  fDriveList = factory ? factory(this) : new TQelCustomFileList(this);
  fDriveList->setParent(this);
  fDriveList->setObjectName(QStringLiteral("DriveList"));
  fDriveList->SetCheckboxes(true);

  fNewPathEdit = new QLineEdit(this);
  fNewPathEdit->setObjectName(QStringLiteral("NewPathEdit"));
  fNewPathEdit->hide();
  // Lets eventFilter see Return and Escape before the editor does.
  fNewPathEdit->installEventFilter(this);

  fButtonPanel = new QWidget(this);
  fButtonPanel->setObjectName(QStringLiteral("PopupButtonPanel"));
  fButtonPanel->setFixedHeight(41);
  fContextMenu = new QMenu(this);
  fContextMenu->setObjectName(QStringLiteral("ContextMenu"));
  CreateActions();

  auto* buttons = new QHBoxLayout(fButtonPanel);
  buttons->setContentsMargins(6, 6, 2, 2);
  for (QAction* action : {BrowseAndAddPathAction, AddUNCPathAction}) {
    auto* button = new QToolButton(fButtonPanel);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setDefaultAction(action);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  buttons->addWidget(new QSizeGrip(fButtonPanel), 0, Qt::AlignBottom | Qt::AlignRight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(fDriveList, 1);
  layout->addWidget(fNewPathEdit);
  layout->addWidget(fButtonPanel);

  // Ctrl+V in the list adds the pasted location ticked.
  fDriveList->ReportView().installEventFilter(this);
  fDriveList->IconView().installEventFilter(this);
  // A right click beside the rows opens the popup's menu; a row keeps its
  // own shell menu. Installed after the list's own filter, so it comes first.
  fDriveList->ReportView().viewport()->installEventFilter(this);
  fDriveList->IconView().viewport()->installEventFilter(this);

  // The list's own menu entries stay; ours come first.
  fDriveList->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(fDriveList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    RemoveFromDriveListAction->setEnabled(!fDriveList->SelectedIndexes().empty());
    fContextMenu->popup(fDriveList->mapToGlobal(pos));
  });
  // eventFilter opens this menu without going through the handler above, so the remove entry is
  // also brought up to date here.
  QObject::connect(fContextMenu, &QMenu::aboutToShow, this,
                   [this] { RemoveFromDriveListAction->setEnabled(!fDriveList->SelectedIndexes().empty()); });
}

void TQelDriveListPopup::CreateActions() {
  const auto make = [this](auto handler) {
    auto* action = new QAction(this);
    QObject::connect(action, &QAction::triggered, this, handler);
    return action;
  };
  RemoveFromDriveListAction = make([this] { RemoveSelected(); });
  BrowseAndAddPathAction = make([this] { BrowseForFolder(); });
  BrowseAndAddPathAction->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
  AddUNCPathAction = make([this] { AddTypedPath(); });
  AddUNCPathAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
  ImportPathsFromClipboardAction = make([this] { ImportFromClipboard(); });
  // fChooseImportFile, when set, replaces the file dialog. An empty name means nothing was chosen.
  ImportPathstoDriveListAction = make([this] {
    const std::string file =
        fChooseImportFile
            ? fChooseImportFile()
            : QFileDialog::getOpenFileName(
                  this, QString::fromStdString(Translate("Import paths from file")), {},
                  QStringLiteral("Text files (*.txt);;CSV files (*.csv);;All files (*)"))
                  .toStdString();
    if (!file.empty()) ImportPathsFromFile(file);
  });
  DriveViewCopyAction = new TListViewCopy(this);
  DriveViewCopyAction->SetListView(&fDriveList->ReportView());
  ResetToDefaultAction = make([this] { ResetToDefault(); });
  // Sets the text of every action, so all of them must exist by now.
  Retranslate();
  fContextMenu->addAction(BrowseAndAddPathAction);
  fContextMenu->addAction(AddUNCPathAction);
  fContextMenu->addAction(RemoveFromDriveListAction);
  fContextMenu->addSeparator();
  fContextMenu->addAction(ImportPathsFromClipboardAction);
  fContextMenu->addAction(ImportPathstoDriveListAction);
  fContextMenu->addAction(DriveViewCopyAction);
  fContextMenu->addSeparator();
  fContextMenu->addAction(ResetToDefaultAction);
}

// Looks the captions up afresh on each call, so it can run again after a change of language or of
// fLocalPathsOnly.
void TQelDriveListPopup::Retranslate() {
  const auto caption = [](QAction* action, const char* text, const char* hint) {
    action->setText(QString::fromStdString(Translate(text)));
    action->setToolTip(QString::fromStdString(Translate(hint)));
    action->setStatusTip(action->toolTip());
  };
  caption(RemoveFromDriveListAction, "&Remove path from list",
          "Remove the selected path or drive permanently from the list.");
  caption(BrowseAndAddPathAction, "Browse and add &path", "Browse for an additional drive or path using a dialog box.");
  if (fLocalPathsOnly)
    caption(AddUNCPathAction, "&Add path", "Enter a drive or directory path manually");
  else
    caption(AddUNCPathAction, "&Add path",
            "Enter a local or network path manually, such as /mnt/share or smb://host/share.");
  caption(ImportPathsFromClipboardAction, "Import paths from clipboard",
          "Import all paths currently contained in the clipboard into the list.");
  caption(ImportPathstoDriveListAction, "Import paths from file...",
          "Opens a text file with paths and adds them to the list.");
  caption(DriveViewCopyAction, "&Copy list to clipboard", "Copy the contents of the list to the clipboard.");
  caption(ResetToDefaultAction, "Reset to default",
          "Resets the drive list to its default state, where all drives are listed. Paths that were added manually "
          "will be removed again. ");
}

void TQelDriveListPopup::SetLocalPathsOnly(bool value) {
  fLocalPathsOnly = value;
  // The caption is the editor's placeholder and also a marker: typed text equal to it is treated
  // as no input.
  fNewItemCaption = value ? "/" : "/mnt/share, smb://host/share";
  Retranslate();
}

void TQelDriveListPopup::changeEvent(QEvent* event) {
  // The form passes a change of the program's language on as this event.
  if (event->type() == QEvent::LanguageChange) Retranslate();
  TQelAutoHideForm::changeEvent(event);
}

void TQelDriveListPopup::hideEvent(QHideEvent* event) {
  TQelAutoHideForm::hideEvent(event);
  // isHidden tells whether the editor itself was hidden. isVisible would not do here, as it is
  // false for every child once the popup is hidden.
  if (fNewPathEdit->isHidden()) return;
  // A typed sign-in is kept for its server; the list holds the plain URL.
  const std::string text = TakeSmbSignIn(DriveListPopupTrim(fNewPathEdit->text().toStdString()));
  fNewPathEdit->hide();
  fNewPathEdit->clear();
  // The focus went elsewhere on its own: it is not taken back.
  fFocusBeforeTyping = nullptr;
  ReturnKeyboardFocus(*this, nullptr);
  // Only mrCancel drops the text; a popup that closes with another result still adds a valid
  // location.
  if (ModalResult() != TPopupResult::mrCancel && !text.empty() && text != fNewItemCaption && IsTypedLocation(text))
    (void)AddPathChecked(text);
}

// Uses the owner's list when the hook is set, so exclusions are shared with it; otherwise the
// popup keeps its own.
TQelPathList& TQelDriveListPopup::ExcludeList() {
  return fHooks.ExcludeList ? fHooks.ExcludeList() : fOwnExcludeList;
}

void TQelDriveListPopup::SetRestricted(bool value) {
  fRestricted = value;
  fButtonPanel->setVisible(!value);
}

// Returns false when the list gives no row or rejects the argument; other exceptions pass through.
// The path leaves the exclude list first, whatever the outcome.
bool TQelDriveListPopup::AddPathChecked(const std::string& path) {
  ExcludeList().Remove(path);
  try {
    return fDriveList->Add(path, true) != nullptr;
  } catch (const EArgumentException&) {
    return false;  // a location the list cannot show
  }
}

void TQelDriveListPopup::BrowseForFolder() {
  if (!fBrowseAction) return;
  const std::string path = fBrowseAction();
  if (path.empty()) return;
  // Remembered before adding, so it is kept even if the list refuses the path.
  fLastSelectedPath = path;
  (void)AddPathChecked(path);
}

void TQelDriveListPopup::AddTypedPath() {
  ExcludeList().Remove(fNewItemCaption);
  fNewPathEdit->setPlaceholderText(QString::fromStdString(fNewItemCaption));
  fNewPathEdit->clear();
  // The editor must be shown before it is lent the keyboard, because a hidden widget cannot hold
  // the focus.
  fNewPathEdit->show();
  // The popup otherwise leaves the keyboard with the window that opened it;
  // the typed path needs it until the typing ends.
  const QPointer<QWidget> previous = LendKeyboardFocus(*this, *fNewPathEdit);
  // If the action is triggered again while typing, the first focus owner is kept.
  if (fFocusBeforeTyping.isNull()) fFocusBeforeTyping = previous;
}

// Shared end for Return and Escape. Hiding the editor first also means a later hideEvent finds no
// typing to finish and adds nothing.
void TQelDriveListPopup::EndTyping() {
  fNewPathEdit->hide();
  fNewPathEdit->clear();
  fDriveList->setFocus();
  ReturnKeyboardFocus(*this, fFocusBeforeTyping.data());
  fFocusBeforeTyping = nullptr;
}

bool TQelDriveListPopup::IsEditing() const { return fNewPathEdit->isVisible(); }

void TQelDriveListPopup::CommitTypedPath() {
  // Read before EndTyping, which clears the editor.
  const std::string text = DriveListPopupTrim(fNewPathEdit->text().toStdString());
  EndTyping();
  if (text.empty() || text == fNewItemCaption || !IsTypedLocation(text)) return;
  (void)AddPathChecked(text);
}

bool TQelDriveListPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fNewPathEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CommitTypedPath();
      return true;
    }
    if (key == Qt::Key_Escape) {  // ends the typing, not the popup
      EndTyping();
      return true;
    }
  }
  if (event->type() == QEvent::ContextMenu) {
    const auto& request = static_cast<const QContextMenuEvent&>(*event);
    // Only a mouse request over empty space is taken. One from the keyboard, or over a valid row,
    // goes on to the other handlers.
    for (const QAbstractItemView* view : {static_cast<QAbstractItemView*>(&fDriveList->ReportView()),
                                          static_cast<QAbstractItemView*>(&fDriveList->IconView())})
      if (watched == view->viewport() && request.reason() == QContextMenuEvent::Mouse &&
          !view->indexAt(request.pos()).isValid()) {
        fContextMenu->popup(request.globalPos());
        return true;
      }
  }
  // While the editor is open, paste is left alone here.
  if (event->type() == QEvent::KeyPress && !IsEditing() && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
      (watched == &fDriveList->ReportView() || watched == &fDriveList->IconView())) {
    PasteFromClipboard();
    return true;
  }
  return TQelAutoHideForm::eventFilter(watched, event);
}

void TQelDriveListPopup::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) && !IsEditing()) {
    PasteFromClipboard();
    event->accept();
    return;
  }
  TQelAutoHideForm::keyPressEvent(event);
}

void TQelDriveListPopup::PasteFromClipboard() {
  std::string text;
  try {
    text = DriveListPopupTrim(GetClipboardAccess()->GetText());
  } catch (const EClipboardException&) {
    return;
  }
  // The whole text must be one location: "/a\n/b" contains a line feed and is rejected, so several
  // paths need the clipboard import.
  if (IsTypedLocation(text)) (void)AddPathChecked(text);
}

void TQelDriveListPopup::ImportFromClipboard() { (void)ImportPathsFromClipboard(*fDriveList, ExcludeList(), true); }

void TQelDriveListPopup::ImportPathsFromFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file) throw EFileNotFoundException("Cannot open " + fileName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    // A UTF-8 byte order mark would otherwise become part of the first path.
    if (lines.empty() && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    line = DriveListPopupTrim(line);
    // A leading minus is left out of the check but stays in the stored line: "-/mnt/a" is tested
    // as "/mnt/a" and handed to the list as "-/mnt/a".
    if (line.empty() || !IsTypedLocation(line.front() == '-' ? line.substr(1) : line)) continue;
    ExcludeList().Remove(line.front() == '-' ? line.substr(1) : line);
    lines.push_back(line);
  }
  // The rows stay in file order while they are added; the sort order comes
  // back afterwards, also when adding fails.
  const bool sorted = fDriveList->IsSorted();
  fDriveList->SetIsSorted(false);
  try {
    fDriveList->AddStrings(lines, false);
  } catch (...) {
    fDriveList->SetIsSorted(sorted);
    throw;
  }
  fDriveList->SetIsSorted(sorted);
}

void TQelDriveListPopup::RemoveSelected() {
  if (IsEditing()) return;
  std::vector<std::string> paths;
  // Paths are collected first because deleting a row shifts the indexes after it: once row 1 is
  // gone, the old row 2 is row 1.
  for (const int index : fDriveList->SelectedIndexes()) paths.push_back(fDriveList->GetFullPath(index));
  for (const auto& path : paths) ExcludeList().Add(path);
  for (const auto& path : paths) {
    fDriveList->DeleteItem(path);
    if (OnPathRemoved) OnPathRemoved(path);
  }
}

void TQelDriveListPopup::ResetToDefault() {
  std::vector<std::string> paths;
  // The paths are copied before Clear, since OnPathRemoved still needs them afterwards.
  for (int i = 0; i < fDriveList->ItemCount(); ++i) paths.push_back(fDriveList->GetFullPath(i));
  fDriveList->Clear();
  if (OnPathRemoved)
    for (const auto& path : paths) OnPathRemoved(path);
  // Emptied before the refresh, so that earlier removals are no longer on record when the drives
  // are listed again.
  ExcludeList().Clear();
  if (fHooks.RefreshDrives)
    fHooks.RefreshDrives();
  else
    fDriveList->FullRefresh();
  // Added last, because the list is cleared and refilled above. A default path that is not an
  // existing folder is left out.
  if (!fHooks.DefaultPath.empty() && DirectoryExistsNT(fHooks.DefaultPath)) (void)AddPathChecked(fHooks.DefaultPath);
}

}  // namespace qel
