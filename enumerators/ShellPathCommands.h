#pragma once
// The local-path file commands, one implementation each, shared by the root
// operations of local paths and the shell layer's item verbs: starting
// programs (through one replaceable starter, so tests record instead of
// starting), the clipboard's file list, pasting, the trash, deleting for
// good, renaming without replacing and new folders. Also the slot through
// which the shell layer offers what the root operations cannot do
// themselves ("open with", the item properties).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "enumerators/ShellRootOperationsTransfer.h"
#include "model/ShellCommand.h"
#include "platform/Process.h"

namespace qel {

// Starts a program (an absolute path) with argv and a working folder (empty:
// this process's); answers 0 or the program's error number.
using TProgramStarter = std::function<std::uint32_t(const std::string& pProgram,
                                                    const std::vector<std::string>& pArguments,
                                                    const std::string& pWorkingFolder)>;
// Installs the starter every command below uses; an empty one brings back
// platform::StartProcess.
void SetProgramStarter(TProgramStarter pStarter);
// Starts the program (found in PATH unless it holds "/") through the
// starter; EOSError 2 when it cannot be found, EOSError with the starter's
// error when it cannot be started. Without an installed starter, onExit
// (when given) receives the program's exit status once it ends, on a thread
// of its own.
void StartProgramFromPath(const std::string& pProgram, const std::vector<std::string>& pArguments,
                          const std::string& pWorkingFolder = {}, platform::TProcessExitHandler pOnExit = {});

// Runs the work on a thread of its own. Called on the main thread, the
// window keeps handling its events until the work ends (a slow or stuck file
// never freezes it); the work's error reaches the caller. Elsewhere the work
// runs on the calling thread.
void RunWhileTheWindowWaits(const std::function<void()>& pWork);

// The paths as the clipboard's file list; a cut marks them to be moved.
void PutPathsOnClipboard(const std::vector<std::string>& pPaths, bool pCut);
// The paths as the clipboard's text, one per line, without a line break
// after the last.
void PutPathTextsOnClipboard(const std::vector<std::string>& pPaths);
// Copies the clipboard's file list into the folder, or moves it after a cut
// (then empties the clipboard, or keeps on it the files that could not be
// moved). Nothing without a file list and for a move to where the files
// already are; files that would go into themselves are refused (EOSError
// 87). The work runs as PastePathsWithProgress.
void PasteClipboardInto(const std::string& pFolder);
// Whether the paths may be pasted into the folder (moved after a cut, else
// copied): false for a move to where they already are; a path that would go
// into itself, also through a link, is refused (EOSError 87).
[[nodiscard]] bool MayPastePathsInto(const std::vector<std::string>& pPaths, const std::string& pFolder, bool pMove);
// Transfers the paths into the folder one after the other with a progress
// display (TransferPathsIntoFolder for each), on a thread of its own when
// called on the main thread, which handles its events meanwhile. An item
// that fails leaves the others to be tried; then EItemsNotDone names the
// items left and why. A cancel stops between items (EOSError 1223).
void PastePathsWithProgress(const std::vector<std::string>& pPaths, const std::string& pFolder,
                                                TPathTransfer pTransfer);

// Moves the item at the path to the trash; a drive or mount root is
// refused (EOSError 50); EOSError with the trash's error otherwise.
void MovePathToTrash(const std::string& pPath);
// Deletes a file, or a folder with its contents, for good (read-only ones
// too; links are not followed); 0 or the error number.
[[nodiscard]] std::uint32_t TryDeletePathForGood(const std::string& pPath);

// Renames the item in its folder, never over an existing item (EOSError
// 80); an empty name, one with "/", "." and ".." raise EOSError 123. The
// new path, or empty when the name is the same.
std::string RenamePathInFolder(const std::string& pPath, const std::string& pNewName);

// Makes the folder pName in pFolder; when that name is taken, pName
// followed by " (1)", " (2)" and so on, giving up after 10,000 tries with
// the last error (EOSError). The path of the new folder.
std::string CreateNewFolderIn(const std::string& pFolder, const std::string& pName);

// What the shell layer adds to the menu of local paths: whether it offers
// the command for the paths (none: the folder's background), and carrying
// it out.
struct TShellPathCommandSlot {
  std::function<bool(const TShellCommand& pCommand, const std::vector<std::string>& pPaths)> Supports;
  std::function<void(const TShellCommand& pCommand, const std::vector<std::string>& pPaths)> Execute;
};
// Installs the slot (the shell layer does so at start-up); an empty slot
// offers nothing.
void SetShellPathCommandSlot(TShellPathCommandSlot pSlot);
// False without a slot.
[[nodiscard]] bool ShellPathCommandSupported(const TShellCommand& pCommand, const std::vector<std::string>& pPaths);
// False (nothing done) without a slot or when it does not offer the command.
bool ExecuteShellPathCommand(const TShellCommand& pCommand, const std::vector<std::string>& pPaths);

}  // namespace qel
