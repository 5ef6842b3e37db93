/*
 * Decides which verbs are offered for a set of paths or for the background of a folder, and
 * carries out the chosen one. A command is first turned into a verb name, and
 * ItemVerbOfferedByName then applies the rules; building the list, asking about a single command
 * and invoking it all go through that function, so they cannot disagree about the rules. An empty
 * list of paths stands for the background throughout. The properties handler is the only state
 * kept between calls, and InstallItemVerbs hooks two of the commands into the shell path commands.
 */
#include "shell/ItemVerbs.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/ShellLink.h"
#include "core/paths/Path.h"
#include "enumerators/ShellPathCommands.h"
#include "enumerators/ShellRootOperations.h"
#include "model/ClipboardAccess.h"
#include "model/CommandMenu.h"
#include "model/KeyboardModifiers.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ItemVerbsOpenWith.h"
#include "shell/VirtualFolders.h"

namespace qel {

using namespace platform::winerror;

namespace {

// Guards the properties handler. It is held only while the handler is copied or replaced, not
// while it runs.
std::mutex gItemVerbsLock;

// The static is created at the first call, so a handler can be set while other globals are still
// being initialized. Callers must hold gItemVerbsLock as long as they use the reference.
TItemPropertiesHandler& ItemVerbsPropertiesHandler() {
  static TItemPropertiesHandler handler;
  return handler;
}

// Returns a copy, so that the handler runs without the lock. A handler that itself calls
// SetItemPropertiesHandler would otherwise block on the mutex it already holds.
TItemPropertiesHandler CurrentItemPropertiesHandler() {
  const std::lock_guard lock(gItemVerbsLock);
  return ItemVerbsPropertiesHandler();
}

// A path whose status cannot be read counts as no folder, so a missing item is treated like a file
// and its folder is its parent.
bool ItemVerbIsFolder(const std::string& pPath) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(pPath, true, status) == ERROR_SUCCESS && status.IsFolder();
}

// A clipboard that cannot be read counts as empty: paste is then not offered, and the rest of the
// menu is still built.
bool ItemVerbClipboardHasFiles() {
  try {
    const auto files = GetClipboardAccess()->GetFileList();
    return files && !files->empty();
  } catch (const EClipboardException&) {
    return false;
  }
}

// The folder a terminal or file manager opens for the item: a folder
// itself, a file its folder.
std::string ItemVerbFolderOf(const std::string& pPath) {
  return ItemVerbIsFolder(pPath) ? pPath : TPath::GetParentFolder(pPath);
}

// A name shown as a menu caption stays text: "&" marks no shortcut.
std::string ItemVerbCaptionText(std::string_view pText) {
  std::string caption;
  for (const char c : pText) {
    // The ampersand is written twice, so "r&d" becomes "r&&d" and shows as "r&d". Line breaks and
    // tabs turn into spaces to keep the caption on one line.
    if (c == '&') caption += '&';
    caption += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  }
  return caption;
}

// The applications are looked up for the first path alone, but the chosen one receives all paths.
// The list must not be empty.
void ItemVerbOpenWith(const std::vector<std::string>& pPaths) {
  const auto applications = OpenWithApplications(pPaths.front());
  TCommandMenu menu;
  if (applications.empty()) {
    // Said in the menu, so that the choice does not end in silence.
    TCommandMenuItem none;
    none.Caption = Translate("No application is registered for this type of file");
    none.Enabled = false;
    menu.push_back(std::move(none));
  }
  std::optional<std::size_t> chosen;
  for (std::size_t index = 0; index < applications.size(); ++index) {
    TCommandMenuItem item;
    item.Caption = ItemVerbCaptionText(applications[index].Name.empty() ? applications[index].Id
                                                                          : applications[index].Name);
    // The index is captured by value because it changes with the loop, while chosen is captured by
    // reference and read after the menu has closed. If the menu is dismissed, chosen stays empty
    // and nothing is run.
    item.OnClick = [&chosen, index] { chosen = index; };
    menu.push_back(std::move(item));
  }
  // The menu follows the context menu it was chosen from, at the mouse.
  const QPoint at = QCursor::pos();
  (void)ShowCommandMenu(menu, TPoint{at.x(), at.y()});
  if (chosen) RunOpenWithApplication(applications[*chosen], pPaths);
}

// The order here is the order of the verbs in the list that ItemVerbsFor returns. A new verb also
// needs a rule in ItemVerbOfferedByName, a case in ItemVerbNameOf and a branch in InvokeItemVerb.
constexpr std::array<std::string_view, 12> kItemVerbOrder{"open",  "openas", "explore", "cmd",      "cut",       "copy",
                                                          "paste", "delete", "rename",  "copypath", "pintohome", "properties"};
constexpr std::array<std::string_view, 4> kItemVerbBackgroundOrder{"NewFolder", "paste", "cmd", "properties"};

// The background folder counts only when there are no paths. Without either, nothing is offered.
bool ItemVerbOfferedByName(std::string_view pVerb, const std::vector<std::string>& pPaths,
                           const std::string& pBackgroundFolder) {
  if (pPaths.empty()) {
    if (pBackgroundFolder.empty()) return false;
    if (pVerb == "paste") return ItemVerbClipboardHasFiles();
    if (pVerb == "properties") return static_cast<bool>(CurrentItemPropertiesHandler());
    return pVerb == "NewFolder" || pVerb == "cmd";
  }
  // One item without a path withdraws every verb, since the actions below work on paths alone.
  for (const auto& path : pPaths)
    if (path.empty()) return false;
  if (pVerb == "paste") return pPaths.size() == 1 && ItemVerbIsFolder(pPaths.front()) && ItemVerbClipboardHasFiles();
  if (pVerb == "rename") return pPaths.size() == 1;
  // Only the first path is tested, which is also the one the list of applications is made for.
  if (pVerb == "openas") return !ItemVerbIsFolder(pPaths.front());
  if (pVerb == "pintohome") return std::all_of(pPaths.begin(), pPaths.end(), ItemVerbIsFolder);
  if (pVerb == "properties") return static_cast<bool>(CurrentItemPropertiesHandler());
  // "NewFolder" is not among these, so it is refused as soon as there are items.
  return pVerb == "open" || pVerb == "explore" || pVerb == "cmd" || pVerb == "cut" || pVerb == "copy" ||
         pVerb == "delete" || pVerb == "copypath";
}

// The verb of the command; empty for a command that is none of ours.
std::string_view ItemVerbNameOf(const TShellCommand& pCommand) {
  // Two pairs share a verb: default with open, and both kinds of deletion. InvokeItemVerb looks at
  // the command again to tell the deletions apart. The returned views point to literals and stay
  // valid.
  switch (pCommand.Action()) {
    case TShellAction::saDefault:
    case TShellAction::saOpen: return "open";
    case TShellAction::saExplore: return "explore";
    case TShellAction::saOpenCommandPrompt: return "cmd";
    case TShellAction::saCut: return "cut";
    case TShellAction::saCopy: return "copy";
    case TShellAction::saPaste: return "paste";
    case TShellAction::saDelete:
    case TShellAction::saDeleteNoUndo: return "delete";
    case TShellAction::saRename: return "rename";
    case TShellAction::saCopyPath: return "copypath";
    case TShellAction::saCreateNewFolder: return "NewFolder";
    case TShellAction::saOpenWith: return "openas";
    case TShellAction::saPinToHome: return "pintohome";
    case TShellAction::saProperties: return "properties";
    default: return {};
  }
}

}  // namespace

// An empty handler withdraws the properties verb, because the verb is offered only while a handler
// is set.
void SetItemPropertiesHandler(TItemPropertiesHandler pHandler) {
  const std::lock_guard lock(gItemVerbsLock);
  ItemVerbsPropertiesHandler() = std::move(pHandler);
}

std::vector<std::string> ItemVerbsFor(const std::vector<std::string>& pPaths, const std::string& pBackgroundFolder) {
  std::vector<std::string> verbs;
  const auto add = [&](const auto& pOrder) {
    for (const std::string_view verb : pOrder)
      if (ItemVerbOfferedByName(verb, pPaths, pBackgroundFolder)) verbs.emplace_back(verb);
  };
  if (pPaths.empty())
    add(kItemVerbBackgroundOrder);
  else
    add(kItemVerbOrder);
  return verbs;
}

bool ItemVerbOffered(const TShellCommand& pCommand, const std::vector<std::string>& pPaths,
                     const std::string& pBackgroundFolder) {
  const std::string_view verb = ItemVerbNameOf(pCommand);
  return !verb.empty() && ItemVerbOfferedByName(verb, pPaths, pBackgroundFolder);
}

void InvokeItemVerb(const TShellCommand& pCommand, const std::vector<std::string>& pPaths,
                    const std::string& pBackgroundFolder) {
  const std::string_view verb = ItemVerbNameOf(pCommand);
  // The rules are applied again at this point, because the clipboard, the files or the handler may
  // have changed since the menu was shown.
  if (verb.empty() || !ItemVerbOfferedByName(verb, pPaths, pBackgroundFolder))
    throw EInvalidOperation("The verb \"" + pCommand.ToCommand() + "\" is not offered here");
  // With several items the first one decides the folder, so "cmd" opens a single terminal.
  const std::string folder = pPaths.empty() ? pBackgroundFolder : ItemVerbFolderOf(pPaths.front());
  if (verb == "open") {
    for (const auto& path : pPaths) OpenPathInDefaultProgram(path);
  } else if (verb == "explore") {
    for (const auto& path : pPaths) OpenPathInDefaultProgram(ItemVerbFolderOf(path));
  } else if (verb == "cmd") {
    OpenTerminalInFolder(folder);
  } else if (verb == "cut" || verb == "copy") {
    PutPathsOnClipboard(pPaths, verb == "cut");
  } else if (verb == "paste") {
    // Paste is offered for exactly one folder, so the first path is the whole selection.
    PasteClipboardInto(pPaths.empty() ? pBackgroundFolder : pPaths.front());
  } else if (verb == "delete") {
    // Any one of three things skips the trash: the command itself, options without soAllowUndo, or
    // a held Shift key. The key is read once before the loop, so all paths are treated alike.
    const bool forGood = pCommand == TShellAction::saDeleteNoUndo ||
                         !pCommand.OperationOptions.Contains(TOperationOption::soAllowUndo) || IsShiftKeyDown();
    // The first failure ends the loop with an exception: of three paths with a failing second, the
    // first is already gone and the third is untouched.
    for (const auto& path : pPaths) {
      if (!forGood) {
        MovePathToTrash(path);
      } else if (const std::uint32_t error = TryDeletePathForGood(path); error != ERROR_SUCCESS) {
        throw EOSError(error, path);
      }
    }
  } else if (verb == "rename") {
    (void)RenamePathInFolder(pPaths.front(), pCommand.Destination);
  } else if (verb == "copypath") {
    PutPathTextsOnClipboard(pPaths);
  } else if (verb == "NewFolder") {
    (void)CreateNewFolderIn(pBackgroundFolder,
                            pCommand.Destination.empty() ? Translate("New Folder") : pCommand.Destination);
  } else if (verb == "openas") {
    ItemVerbOpenWith(pPaths);
  } else if (verb == "pintohome") {
    for (const auto& path : pPaths) PinFolderToHome(path);
  } else if (verb == "properties") {
    // The handler may have been withdrawn since the check above; then nothing happens. For a
    // background it receives a list with that one folder.
    if (const auto handler = CurrentItemPropertiesHandler()) handler(pPaths.empty() ? std::vector{pBackgroundFolder} : pPaths);
  }
}

// Adds the folder as a line at the end of the GTK bookmarks file, unless a line for it is already
// there.
void PinFolderToHome(const std::string& pFolder) {
  const std::string bookmarks = GtkBookmarksFile();
  if (bookmarks.empty()) throw EOSError(ERROR_PATH_NOT_FOUND, "gtk-3.0/bookmarks");
  // The URL percent-encodes every byte outside the unreserved set, so no
  // name can break the one-line-per-bookmark layout.
  const std::string url = PathToFileUrl(pFolder);
  QFile file(QString::fromStdString(bookmarks));
  std::string text;
  // A file that cannot be opened for reading counts as empty, so the first pin creates it.
  if (file.open(QIODevice::ReadOnly)) {
    text = file.readAll().toStdString();
    file.close();
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A bookmark line is a URL, optionally followed by a space and a label. Only the part before
    // the first space is compared, so a folder with a label of its own is not added twice.
    if (line.substr(0, line.find(' ')) == url) return;
    // The last line may lack its line break; then the whole rest is dropped, which ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !file.open(QIODevice::Append))
    throw EOSError(ERROR_ACCESS_DENIED, bookmarks);
  // If the last line is not terminated, a line break goes in front, or the new URL would be glued
  // to it. An empty file, or one that ends in a line break, gets only the URL and its own line
  // break.
  std::string line = (text.empty() || text.ends_with('\n') ? std::string() : std::string("\n")) + url + "\n";
  // A write that takes fewer bytes than given counts as a failure too, not only one that returns
  // an error.
  if (file.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size()))
    throw EOSError(ERROR_WRITE_FAULT, bookmarks);
}

void InstallItemVerbs() {
  TShellPathCommandSlot slot;
  // Only these two commands are claimed here, and only for paths whose rules allow them. Execute
  // applies the same rules once more and throws if they no longer hold.
  slot.Supports = [](const TShellCommand& pCommand, const std::vector<std::string>& pPaths) {
    return pCommand.In({TShellAction::saOpenWith, TShellAction::saProperties}) && ItemVerbOffered(pCommand, pPaths);
  };
  slot.Execute = [](const TShellCommand& pCommand, const std::vector<std::string>& pPaths) {
    InvokeItemVerb(pCommand, pPaths);
  };
  SetShellPathCommandSlot(std::move(slot));
}

}  // namespace qel
