// The shell list's background menu: views, sorting by a visible column,
// refresh, paste and paste shortcut, "New" with a folder, a shortcut and
// the files of the user's templates folder, and the folder's properties.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/text/TextCompare.h"
#include "model/ClipboardAccess.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkHelper.h"
#include "shell/ShellTexts.h"
#include "shell/controls/ShellList.h"
#include "ui/kit/CheckBoxFileDialogs.h"

namespace qel {

namespace {

// A folder that already ends in a slash gets no second one, and an empty folder leaves the bare
// name: "/" and "a" give "/a", "/tmp" and "a" give "/tmp/a".
std::string ShellListMenuJoin(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// A status query that fails for whatever reason counts as "not there". The answer therefore only
// picks a candidate name; the exclusive open in CreateFileExclusively is what settles whether the
// name was free.
bool ShellListMenuExists(const std::string& path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, false, status) == platform::winerror::ERROR_SUCCESS;
}

// Closes a descriptor on every path.
class TShellListFileHandle {
 public:
  // Takes over the descriptor. A negative value from a failed open is accepted too, and the
  // destructor then leaves it alone; callers check Get() themselves.
  explicit TShellListFileHandle(int handle) noexcept : fHandle(handle) {}
  ~TShellListFileHandle() {
    if (fHandle >= 0) ::close(fHandle);
  }
  // A copy would close the same descriptor number twice, and the second close could hit a file
  // opened in between.
  TShellListFileHandle(const TShellListFileHandle&) = delete;
  TShellListFileHandle& operator=(const TShellListFileHandle&) = delete;
  [[nodiscard]] int Get() const noexcept { return fHandle; }
  // The result of close, so that a failed write-back is seen.
  int Close() noexcept {
    const int result = ::close(fHandle);
    // Forgotten even when close failed, so that the destructor does not close the number again.
    fHandle = -1;
    return result;
  }

 private:
  int fHandle;
};

// Removes each colon, not just a trailing one: "a:b:" becomes "ab". The menu uses it to turn a
// label text into a submenu title.
std::string ShellListRemoveColons(std::string text) {
  std::erase(text, ':');
  return text;
}

}  // namespace

// Tries the plain name, then the numbers 1 to 4, and gives up with an empty string. With
// "Text.txt" and "Text (1).txt" taken, the result is "Text (2).txt". The result is a name without
// its folder, and it is only as fresh as the moment of the check.
std::string FindFreeFileName(const std::string& folder, const std::string& name, const std::string& extension) {
  std::string candidate = name + extension;
  if (!ShellListMenuExists(ShellListMenuJoin(folder, candidate))) return candidate;
  for (int number = 1; number <= 4; ++number) {
    candidate = name + " (" + std::to_string(number) + ")" + extension;
    if (!ShellListMenuExists(ShellListMenuJoin(folder, candidate))) return candidate;
  }
  return {};
}

// Makes a new file, empty or with the bytes of the template, and throws EOSError when that fails.
// A failure after the open removes the new file again, so no half-written copy stays behind.
// Permissions come from mode 0666 less the process's umask, not from the template.
void CreateFileExclusively(const std::string& path, const std::string& templatePath) {
  // O_EXCL: a file of the name that appeared meanwhile is never replaced,
  // and a link of the name is not followed.
  TShellListFileHandle target(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  // Nothing is unlinked here: when the open fails because the name exists, the file there belongs
  // to someone else.
  if (target.Get() < 0) throw EOSError(platform::WinErrorFromErrno(errno), path);
  // Without a template the copy is skipped and the file stays empty.
  if (!templatePath.empty()) {
    const TShellListFileHandle source(::open(templatePath.c_str(), O_RDONLY | O_CLOEXEC));
    bool failed = source.Get() < 0;
    std::array<char, 65536> buffer{};
    while (!failed) {
      const ssize_t read = ::read(source.Get(), buffer.data(), buffer.size());
      if (read < 0 && errno == EINTR) continue;
      // Zero is the end of the template and ends the loop as a success; only a negative result is
      // a failure. An interrupted read was already retried above.
      if (read <= 0) {
        failed = read < 0;
        break;
      }
      // A write may take fewer bytes than offered. If 65536 were read and the first write takes
      // 40000, the next one starts at offset 40000 with the remaining 25536.
      for (ssize_t written = 0; written < read && !failed;) {
        const ssize_t part = ::write(target.Get(), buffer.data() + written, static_cast<std::size_t>(read - written));
        if (part < 0 && errno == EINTR) continue;
        if (part < 0) failed = true;
        else written += part;
      }
    }
    if (failed) {
      // Kept before unlink, which may overwrite errno; the exception would otherwise report the
      // wrong error.
      const int error = errno;
      ::unlink(path.c_str());
      throw EOSError(platform::WinErrorFromErrno(error), templatePath);
    }
  }
  // Closed by hand rather than by the destructor, which would drop the result. A failed close
  // counts as a failed copy, so the file is removed as above.
  if (target.Close() != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    throw EOSError(platform::WinErrorFromErrno(error), path);
  }
}

// Lists the templates for the "New" menu. An empty folder name, or a folder that cannot be opened,
// gives an empty list instead of an exception, and the menu then simply has no template entries.
std::vector<TQelNewFileEntry> ReadNewFileEntries(const std::string& templatesFolder) {
  std::vector<TQelNewFileEntry> entries;
  if (templatesFolder.empty()) return entries;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(templatesFolder, error)) {
    std::error_code statusError;
    // Follows symbolic links, so a link to a regular file counts as a template. Subfolders and
    // entries whose status cannot be read are passed over.
    if (!entry.is_regular_file(statusError)) continue;
    const std::string fileName = entry.path().filename().string();
    if (fileName.starts_with('.')) continue;
    const auto dot = fileName.rfind('.');
    TQelNewFileEntry item;
    // Splits at the last dot, which stays with the extension: "Letter.odt" gives "Letter" and
    // ".odt", "a.tar.gz" gives "a.tar" and ".gz", and "Makefile" has no extension.
    // FindFreeFileName relies on this to put its number before the dot.
    item.Name = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    item.Extension = dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot);
    item.Template = entry.path().string();
    entries.push_back(std::move(item));
  }
  // Directory iteration has no defined order. Sorting by the full path keeps the menu order the
  // same each time; the comparison is bytewise, so "Z" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const TQelNewFileEntry& left, const TQelNewFileEntry& right) { return left.Template < right.Template; });
  return entries;
}

// By the XDG user directory convention, a directory set to the home folder is switched off.
// Treating it as a templates folder would offer the visible files of the home folder as templates,
// so it gives an empty string, as a missing entry does.
std::string UserTemplatesFolder() {
  const TXdgFolders folders = ReadXdgFolders();
  const auto found = folders.UserDirs.find("TEMPLATES");
  if (found == folders.UserDirs.end() || found->second == folders.Home) return {};
  return found->second;
}

// Returns true once the file exists, even if its row is not found afterwards. It returns false
// when the list has no path, when FindFreeFileName runs out of names, or when creation fails; the
// last two show a message if ShowErrorMessages allows it.
bool TQelShellList::CreateNewFile(const TQelNewFileEntry& entry) {
  const std::string folder = Path();
  if (folder.empty()) return false;
  const std::string name = FindFreeFileName(folder, entry.Name, entry.Extension);
  if (name.empty()) {
    if (ShowErrorMessages()) QMessageBox::warning(this, QString(), QStringLiteral("File already exists"));
    return false;
  }
  try {
    // The name can be taken between the check and this call. That ends in the handler below; no
    // further name is tried.
    CreateFileExclusively(ShellListMenuJoin(folder, name), entry.Template);
  } catch (const EOSError& error) {
    if (ShowErrorMessages()) QMessageBox::critical(this, QString(), QString::fromStdString(error.Message()));
    return false;
  }
  // The refresh comes before the search because the row is looked up in the list, not on disk. If
  // it is found, it is selected and its caption opened for editing, so the user can name the file
  // at once.
  SmartRefresh();
  if (auto* item = FindItemByName(name)) {
    SelectAndShow(*item);
    EditSelected();
  }
  return true;
}

// Each clipboard file has its own try block, so one that cannot be linked does not stop the
// others. A clipboard that cannot be read ends the method quietly, without a refresh.
void TQelShellList::PasteShortcuts() {
  const std::string folder = Path();
  std::vector<std::string> files;
  try {
    if (auto list = GetClipboardAccess()->GetFileList()) files = std::move(*list);
  } catch (const EClipboardException&) {
    return;
  }
  for (const std::string& file : files) {
    try {
      TPaneview navigator(file);
      static_cast<void>(navigator.AddLinkTo(folder, {}));
    } catch (const EPaneviewError&) {
      // A file that cannot be linked is skipped.
    } catch (const EArgumentException&) {
    }
  }
  SmartRefresh();
}

// A ShortcutTargetDialog handler, if set, replaces the built-in file dialog entirely. Either way
// an empty target means the user chose nothing, and the folder is left as it is.
void TQelShellList::CreateShortcut() {
  std::string target;
  if (ShortcutTargetDialog) {
    target = ShortcutTargetDialog(this, Path());
  } else {
    TQELCheckBoxOpenDialog dialog(this);
    dialog.setDirectory(QString::fromStdString(Path()));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      target = dialog.selectedFiles().front().toStdString();
  }
  if (target.empty()) return;
  try {
    static_cast<void>(TShellLinkHelper::AddLinkTo(TQelItemIdList::Parse(target), Path(), {}));
  } catch (const EPaneviewError& error) {
    if (ShowErrorMessages()) QMessageBox::critical(this, QString(), QString::fromStdString(error.Message()));
    return;
  }
  SmartRefresh();
}

// Builds the menu on first use and then returns the same one. Captions and template entries are
// fixed at that point, so a template added later shows up only in a newly built menu. Whatever
// depends on the folder, the clipboard, the columns or the view is set in the aboutToShow handler
// at the end.
QMenu& TQelShellList::BackgroundMenu() {
  if (fBackgroundMenu != nullptr) return *fBackgroundMenu;
  auto* menu = new QMenu(this);  // a child object, dropped at the next folder change
  fBackgroundMenu = menu;
  menu->setObjectName(objectName() + "_BackgroundMenu");

  auto* view = menu->addMenu(QString::fromStdString(ShellString(33585)));
  auto* viewGroup = new QActionGroup(view);
  auto* thumbnails = view->addAction(QString::fromStdString(ShellString(33577)));
  auto* extraLarge = view->addAction(QString::fromStdString(ShellString31138()));
  auto* list = view->addAction(QString::fromStdString(ShellString(33579)));
  auto* details = view->addAction(QString::fromStdString(ShellString(33580)));
  for (QAction* action : {thumbnails, extraLarge, list, details}) {
    action->setCheckable(true);
    viewGroup->addAction(action);
  }
  connect(thumbnails, &QAction::triggered, this, [this] {
    SetViewStyle(TQelViewStyle::vsIcon);
    SetThumbnails(true);
  });
  // Thumbnails and extra large icons share the vsIcon style and differ only in the thumbnails
  // flag, so this entry has to switch the flag off.
  connect(extraLarge, &QAction::triggered, this, [this] {
    SetThumbnails(false);
    SetIconSize(TQelIconSize::ExtraLarge);
    SetViewStyle(TQelViewStyle::vsIcon);
  });
  connect(list, &QAction::triggered, this, [this] { SetViewStyle(TQelViewStyle::vsList); });
  connect(details, &QAction::triggered, this, [this] { SetViewStyle(TQelViewStyle::vsReport); });
  menu->addSeparator();
  auto* sort = menu->addMenu(QString::fromStdString(ShellListRemoveColons(ShellString(50690))));
  sort->setObjectName(objectName() + "_SortMenu");
  auto* refresh = menu->addAction(QString::fromStdString(ShellStringRefresh()));
  connect(refresh, &QAction::triggered, this, [this] { FullRefresh(); });
  menu->addSeparator();
  const std::string pasteText = ShellString(33562);
  auto* paste = menu->addAction(QString::fromStdString(pasteText));
  connect(paste, &QAction::triggered, this,
          [this] { static_cast<void>(InvokeCommandOnFolder(TShellCommand(TShellAction::saPaste))); });
  auto* pasteShortcut =
      menu->addAction(QString::fromStdString(ShellString(30318) + " " + AsciiLowerCase(pasteText)));
  connect(pasteShortcut, &QAction::triggered, this, [this] { PasteShortcuts(); });
  menu->addSeparator();
  auto* newMenu = menu->addMenu(QString::fromStdString(ShellString(30315)));
  newMenu->setObjectName(objectName() + "_NewMenu");
  auto* newFolder = newMenu->addAction(QString::fromStdString(ShellString(30317)));
  connect(newFolder, &QAction::triggered, this, [this] { static_cast<void>(CreateDir({}, true)); });
  auto* newShortcut = newMenu->addAction(QString::fromStdString(ShellString(30318)));
  connect(newShortcut, &QAction::triggered, this, [this] { CreateShortcut(); });
  newMenu->addSeparator();
  for (const TQelNewFileEntry& entry : ReadNewFileEntries(UserTemplatesFolder())) {
    auto* action = newMenu->addAction(QString::fromStdString(entry.Name));
    // The entry is captured by value, since the vector it comes from is gone when the loop ends,
    // long before a click.
    connect(action, &QAction::triggered, this, [this, entry] { static_cast<void>(CreateNewFile(entry)); });
  }
  menu->addSeparator();
  auto* properties = menu->addAction(QString::fromStdString(ShellString(33555)));
  connect(properties, &QAction::triggered, this,
          [this] { static_cast<void>(InvokeCommandOnFolder(TShellCommand(TShellAction::saProperties))); });
  auto* separator = menu->addSeparator();
  auto* topNewFolder = menu->addAction(QString::fromStdString(ShellStringNewFolder()));
  connect(topNewFolder, &QAction::triggered, this, [this] { static_cast<void>(CreateDir({}, true)); });

  // The captured pointers belong to the menu's object tree, and the menu is also the sender, so
  // this handler cannot outlive them.
  connect(menu, &QMenu::aboutToShow, this,
          [this, newMenu, separator, topNewFolder, paste, pasteShortcut, sort, thumbnails, extraLarge, list, details] {
            const auto folder = FolderIdList();
            const bool fileSystem = folder && folder->HasAttributes(SFGAO_FILESYSTEM);
            const bool storage = folder && folder->HasAttributes(SFGAO_STORAGE);
            // At most one way to make a folder is shown at this level. A writable file system
            // folder with storage gets the "New" submenu, storage outside the file system gets the
            // single entry at the bottom, and no folder or a read-only list gets neither.
            newMenu->menuAction()->setVisible(fileSystem && storage && !ReadOnly());
            topNewFolder->setVisible(!(fileSystem && storage) && storage && !ReadOnly());
            separator->setVisible(topNewFolder->isVisible());
            bool hasFiles = false;
            // A clipboard that cannot be read counts as one without files, so both paste entries
            // are disabled and the menu still opens.
            try {
              const auto files = GetClipboardAccess()->GetFileList();
              hasFiles = files && !files->empty();
            } catch (const EClipboardException&) {
            }
            paste->setEnabled(hasFiles && !ReadOnly());
            pasteShortcut->setEnabled(paste->isEnabled());
            // Sort by: every visible column, the sorted one checked.
            sort->clear();
            sort->menuAction()->setVisible(Columns().Count() > 0);
            auto* group = new QActionGroup(sort);
            for (const TShellColumnId& id : GetVisibleColumns()) {
              // The position in Columns(), not among the visible ones, is what SetSortColumn
              // takes. With columns 0, 1 and 2 and column 1 hidden, the second entry carries 2.
              const int position = GetColumnPosition(id);
              auto* entry = sort->addAction(QString::fromStdString(Columns()[position].Caption));
              entry->setObjectName(objectName() + "_SortColumnPopupMenuItem" + QString::number(position));
              entry->setCheckable(true);
              entry->setChecked(IsSorted() && SortColumn() == position);
              group->addAction(entry);
              connect(entry, &QAction::triggered, this, [this, position] { SetSortColumn(position); });
            }
            // All marks are cleared first because a vsIcon view with neither thumbnails nor extra
            // large icons checks none of them. setChecked does not emit triggered, so the view
            // style is not set again from here.
            for (QAction* action : {thumbnails, extraLarge, list, details}) action->setChecked(false);
            switch (ViewStyle()) {
              case TQelViewStyle::vsIcon:
                if (Thumbnails())
                  thumbnails->setChecked(true);
                else if (IconSize() == TQelIconSize::ExtraLarge)
                  extraLarge->setChecked(true);
                break;
              case TQelViewStyle::vsSmallIcon:
                extraLarge->setChecked(true);
                break;
              case TQelViewStyle::vsList:
                list->setChecked(true);
                break;
              case TQelViewStyle::vsReport:
                details->setChecked(true);
                break;
            }
          });
  return *menu;
}

// A menu in fBackgroundPopupMenu takes precedence, and the built-in one is then not even built.
// QMenu::popup returns at once, so the result does not tell whether an entry was chosen.
bool TQelShellList::ShowBackgroundMenu(const QPoint& globalPos) {
  if (fBackgroundPopupMenu != nullptr)
    fBackgroundPopupMenu->popup(globalPos);
  else
    BackgroundMenu().popup(globalPos);
  return true;
}

}  // namespace qel
