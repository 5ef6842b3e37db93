/*
 * Carries out shell commands on items that stand for local paths. ExecuteCommandOnItems takes a
 * selection, turns it into paths, lets BeforeShellCommand stop the command, handles what concerns
 * the whole set (clipboard, copies into a folder, the shell layer's slot) and gives the rest item
 * by item to ExecuteCommand. What that does not handle goes on to TBaseRootOperations.
 * SupportsCommandCore answers separately which commands are offered, so a change to one side
 * usually needs a look at the other.
 */
#include "enumerators/ShellRootOperations.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/files/FolderOperations.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/system/WebLinks.h"
#include "enumerators/ShellRootOperationsDropTarget.h"
#include "enumerators/ShellPathCommands.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "model/ClipboardAccess.h"
#include "model/DragData.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/PathsEnvironment.h"
#include "platform/Process.h"

namespace qel {

using namespace platform::winerror;

namespace {

std::string ShellDisplayPathOf(const std::shared_ptr<IHierarchicalObject>& pItem) {
  return pItem->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath));
}

}  // namespace

// Returns once the opener has been started, not when the file is open. The exit handler runs later
// on another thread, so it holds its own copy of the path.
void OpenPathInDefaultProgram(const std::string& pPath) {
  // The message names the file and what is missing, not just "not found".
  if (platform::FindProgramInPath(kDefaultOpenerProgram).empty()) throw MissingOpenerError(pPath);
  // The opener's own failure (say, no program for the file's type) comes
  // later, as its exit status, and reaches the user as well.
  StartProgramFromPath(kDefaultOpenerProgram, {pPath}, {},
                       [pPath](const int pExitCode) { ReportOpenerExit(pPath, pExitCode); });
}

// The folder is passed as the working folder, not as an argument. TERMINAL counts only when
// x-terminal-emulator is not found, and its value is taken whole as one program name. With
// neither, StartProgramFromPath throws for "x-terminal-emulator".
void OpenTerminalInFolder(const std::string& pFolder) {
  std::string program = "x-terminal-emulator";
  if (platform::FindProgramInPath(program).empty()) {
    if (auto terminal = platform::GetEnvironmentValue("TERMINAL"); terminal && !terminal->empty())
      program = std::move(*terminal);
  }
  StartProgramFromPath(program, {}, pFolder);
}

void TBaseShellRootOperations::ExecuteCommandOnItems(const THierarchicalObjects& pItems,
                                                     const TShellCommand& pCommand) {
  if (pItems.empty()) return;
  TDebug::DebugLog(ClassName() + ".InvokeOperation(" + pCommand.ToString(true) +
                   "). Items: " + std::to_string(pItems.size()) +
                   "   First Item: " + (pItems.front() ? ShellDisplayPathOf(pItems.front()) : std::string()));
  std::vector<std::string> paths;
  // Both this and the veto below end the command silently, before anything has been changed.
  if (!FillPathCollection(pItems, paths, pCommand.Action())) return;
  bool proceed = true;
  BeforeShellCommand(pCommand, paths, proceed);
  if (!proceed) return;

  switch (pCommand.Action()) {
    case TShellAction::saCopyPath: TBaseRootOperations::ExecuteCommandOnItems(pItems, pCommand); return;
    case TShellAction::saCopy:
    case TShellAction::saCut:
      // Destination is a folder here, whereas ExecuteCommand takes it as the full path of the
      // copy: "/b" for "/a/x.txt" means a copy inside "/b" here, but a copy named "/b" there. A
      // cut ignores Destination and goes to the clipboard.
      if (!pCommand.Destination.empty() && pCommand == TShellAction::saCopy) {
        // An error in one copy ends the loop; the copies made before it stay and have already been
        // announced.
        for (const std::string& path : paths) {
          const std::string target = TransferPathIntoFolder(path, pCommand.Destination, TPathTransfer::Copy);
          NotifyViaRoot(target, TElementOperation::tvoAdd);
        }
        return;
      }
      PutPathsOnClipboard(paths, pCommand == TShellAction::saCut);
      return;
    case TShellAction::saOpenWith:
    case TShellAction::saProperties:
      // The shell layer's slot; without it the command is not offered.
      (void)ExecuteShellPathCommand(pCommand, paths);
      return;
    case TShellAction::saRename:
      // One new name cannot serve several items, so this is refused before the first is renamed.
      if (pItems.size() > 1) throw ENotSupportedException(ClassName() + " cannot handle renames of multiple objects");
      ExecuteCommand(pItems.front(), pCommand);
      return;
    default:
      // An item that throws keeps those after it from being tried.
      for (const auto& item : pItems) ExecuteCommand(item, pCommand);
      return;
  }
}

void TBaseShellRootOperations::ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem,
                                              const TShellCommand& pCommand) {
  const std::string path = pItem->GetFullPath();
  // A case that breaks, such as a copy without a Destination or a paste onto something other than
  // a folder, is left to the base class.
  switch (pCommand.Action()) {
    case TShellAction::saRename: Rename(pItem, pCommand.Destination, pCommand.OperationOptions); return;
    case TShellAction::saCopy:
      if (pCommand.Destination.empty()) break;
      // Checked before ShellCopyItem, which would otherwise create the target's missing folders
      // for a source that is not there.
      if (!LocalPathExists(path)) throw EOSError(ERROR_FILE_NOT_FOUND, ShellDisplayPathOf(pItem));
      ShellCopyItem(path, pCommand.Destination);
      NotifyViaRoot(pCommand.Destination, TElementOperation::tvoAdd);
      return;
    case TShellAction::saPaste:
      if (!pItem->IsFolder()) break;
      PasteInto(path);
      return;
    case TShellAction::saDefault:
    case TShellAction::saOpen: OpenPathInDefaultProgram(path); return;
    // For a file the folder around it is opened: "/home/a/b.txt" opens "/home/a".
    case TShellAction::saExplore: OpenPathInDefaultProgram(pItem->IsFolder() ? path : TPath::GetParentFolder(path)); return;
    case TShellAction::saOpenCommandPrompt:
      OpenTerminalInFolder(pItem->IsFolder() ? path : TPath::GetParentFolder(path));
      return;
    default: break;
  }
  TBaseRootOperations::ExecuteCommand(pItem, pCommand);
}

std::shared_ptr<IDataObject> TBaseShellRootOperations::GetDataObject(const THierarchicalObjects& pItems) {
  if (!CanOperate()) return nullptr;
  std::vector<std::string> paths;
  if (!FillPathCollection(pItems, paths, TShellAction::saDefault)) return nullptr;
  return New<TDragDataObject>(TDragData{std::move(paths)});
}

std::shared_ptr<IDropTarget> TBaseShellRootOperations::GetDropTarget(
    const std::shared_ptr<IHierarchicalObject>& pFolder) {
  // Null means that nothing can be dropped here. Only a real folder gets a target, as the drop
  // needs a single path to put files into.
  if (!CanOperate() || !pFolder || pFolder->GetObjectType() != THierarchicalObjectType::htFolder) return nullptr;
  std::vector<std::string> paths;
  if (!FillPathCollection({pFolder}, paths, TShellAction::saPaste)) return nullptr;
  return New<TFolderDropTarget>(paths.front());
}

void TBaseShellRootOperations::Rename(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName,
                                      TOperationOptions /*pOptions*/) {
  // An empty answer means that the name was already the same. A failed rename throws, so the
  // item's shown name changes only after the file's has.
  if (RenamePathInFolder(pItem->GetFullPath(), pNewName).empty()) return;
  if (const auto setter = Supports<IViewTypeSetter>(pItem))
    setter->SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Name), TShellPropertyValue::FromString(pNewName));
}

void TBaseShellRootOperations::ShellCopyItem(const std::string& pSourcePath, const std::string& pTargetPath) {
  // A target without a parent folder skips both the check and the creation of folders.
  if (const std::string folder = TPath::GetParentFolder(pTargetPath); !folder.empty()) {
    // Refused before the missing folders are made.
    RefuseTransferIntoItself(pSourcePath, folder);
    CreateFolderPath(folder, {}, {});
  }
  CopyPathTree(pSourcePath, pTargetPath);
}

bool TBaseShellRootOperations::CanRename(const std::shared_ptr<IHierarchicalObject>& pItem) {
  if (!pItem || pItem->GetObjectType() == THierarchicalObjectType::htFileCollection) return false;
  const std::string folder = TPath::GetParentFolder(pItem->GetFullPath());
  // The parent folder is asked, not the item, because a rename changes the folder's entry. A path
  // without a parent, such as a root, cannot be renamed.
  return !folder.empty() && platform::CheckAccess(folder, false, true, false) == ERROR_SUCCESS;
}

void TBaseShellRootOperations::PasteInto(const std::string& pFolder) { PasteClipboardInto(pFolder); }

// A null target is accepted. Only the presence of a file list is tested: an empty list or a move
// to where the files already are still answers true, and PasteClipboardInto then does nothing.
bool TBaseShellRootOperations::CanPaste(const std::shared_ptr<IHierarchicalObject>& pTarget) {
  if (pTarget && pTarget->GetObjectType() != THierarchicalObjectType::htFolder) return false;
  try {
    return GetClipboardAccess()->GetFileList().has_value();
  } catch (const EClipboardException&) {
    // A clipboard that cannot be read merely makes the command unavailable, so asking what is
    // supported does not fail because of it.
    return false;
  }
}

void TBaseShellRootOperations::BeforeShellCommand(const TShellCommand& pCommand, const std::vector<std::string>&,
                                                  bool& pProceed) {
  // The paths play no part in this decision; DoBeforeCommand sees only the command.
  pProceed = DoBeforeCommand(pCommand);
}

bool TBaseShellRootOperations::SupportsCommandCore(const TShellCommand& pCommand,
                                                   const std::shared_ptr<IHierarchicalObject>& pItem) {
  switch (pCommand.Action()) {
    case TShellAction::saRename: return CanRename(pItem);
    case TShellAction::saPaste: return CanPaste(pItem);
    case TShellAction::saProperties:
    case TShellAction::saOpenWith: {
      // Offered by the shell layer through its slot, for one item with a path.
      std::vector<std::string> paths;
      // A null item or a file collection leaves the list empty, and the command is then not
      // offered.
      if (pItem && pItem->GetObjectType() != THierarchicalObjectType::htFileCollection)
        paths.push_back(pItem->GetFullPath());
      return !paths.empty() && !paths.front().empty() && ShellPathCommandSupported(pCommand, paths);
    }
    case TShellAction::saPinToHome:
    case TShellAction::saBdeUnlock:
    case TShellAction::saGoUp:
    case TShellAction::saUnknown: return false;
    // Actions not listed above count as supported, so a new one that cannot be carried out here
    // must be added to the refused cases.
    default: return true;
  }
}

}  // namespace qel
