#pragma once
// The file commands of roots whose items are local paths (the file system,
// mounted shares, WebDAV mounts, virtual disks), carried out on the paths
// themselves: copies of files and folder trees, renames, opening items in
// their default program, folders in the file manager and in a terminal, the
// drag data of items, the drop target of a folder and pasting the
// clipboard's files into a folder. The menu is the
// program's own (the file manager's menu cannot be merged into it); the item
// properties and "open with" come from the shell layer through its slot
// (enumerators/ShellPathCommands.h) and are offered once it is installed.

#include <memory>
#include <string>
#include <vector>

#include "enumerators/RootOperations.h"

namespace qel {

class TBaseShellRootOperations : public TBaseRootOperations {
 public:
  using TBaseRootOperations::TBaseRootOperations;

  // Nothing for no items. The items' paths are collected (FillPathCollection);
  // the before-command callback may stop the command. Copy with a
  // destination copies every item into that folder; copy and cut without
  // one put the paths on the clipboard as a file list (cut marks them to be
  // moved); a permanent delete deletes them and reports them removed; a
  // rename takes exactly one item (more raise ENotSupportedException); every
  // other command runs item by item.
  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override;
  // Rename; copy to the full target path in Destination (the item must
  // exist: EOSError 2); paste into a folder (PasteInto); open (and the
  // default command) in the item's
  // program; the file manager on a folder (on a file's folder); a terminal
  // in it; anything else as the base.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // The items' paths as drag data; empty while the root is not accessible
  // or when no item has a path.
  [[nodiscard]] std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects& pItems) override;
  // A target that copies, moves or links dropped paths into the folder;
  // empty for anything but a folder and while the root is not accessible.
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTarget(
      const std::shared_ptr<IHierarchicalObject>& pFolder) override;

  // Gives the item its new name (nothing when the name is the same): the
  // item is renamed in its folder, never over an existing item (EOSError 80),
  // and takes the new name as its vt_Name.
  void Rename(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName,
              TOperationOptions pOptions);
  // Copies the file or folder tree to pTargetPath, making its folder first;
  // an existing target is never overwritten (EOSError 80).
  static void ShellCopyItem(const std::string& pSourcePath, const std::string& pTargetPath);
  // No file collection; an item whose folder can be written.
  [[nodiscard]] bool CanRename(const std::shared_ptr<IHierarchicalObject>& pItem);
  // Copies the clipboard's file list into the folder as a drop does (a
  // taken name gets the name of a copy), or moves it when the clipboard
  // prefers a move (after a cut); a move then empties the clipboard, whose
  // paths are gone. Nothing without a file list, for files that would go
  // into themselves, and for a move to where the files already are.
  // EClipboardException when the clipboard cannot be read; EOSError from
  // the transfer.
  void PasteInto(const std::string& pFolder);
  // A file list on the clipboard (an unreadable clipboard has none), and no
  // target or a folder as the target.
  [[nodiscard]] static bool CanPaste(const std::shared_ptr<IHierarchicalObject>& pTarget);

 protected:
  // The paths of the items for the action; true when there is at least one.
  [[nodiscard]] virtual bool FillPathCollection(const THierarchicalObjects& pItems, std::vector<std::string>& pPaths,
                                                TShellAction pAction) = 0;
  // Asked before a command runs on collected paths; the base asks the
  // before-command callback.
  virtual void BeforeShellCommand(const TShellCommand& pCommand, const std::vector<std::string>& pPaths,
                                  bool& pProceed);
  // Paste as CanPaste; rename as CanRename; the item properties and "open
  // with" for an item with a path when the shell layer's slot offers them;
  // pinning, drive unlock, going up and custom verbs have no counterpart
  // here; everything else is supported.
  [[nodiscard]] bool SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>& pItem) override;
};

// Opens the path in its default program (xdg-open); EOSError when no
// program can be started. When the opener starts and then fails, the error
// dialog says so (ReportOpenerExit).
void OpenPathInDefaultProgram(const std::string& pPath);
// Opens a terminal in the folder: x-terminal-emulator, else the program the
// TERMINAL variable names; EOSError 2 when there is neither.
void OpenTerminalInFolder(const std::string& pFolder);

}  // namespace qel
