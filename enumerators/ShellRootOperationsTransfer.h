#pragma once
// Copying, moving and linking local paths into a folder, as drops and copy
// commands do it: folder trees are copied whole (links copied as links)
// through the local storage service's copy, so that files and folders keep
// the source's owner and access control list; a move is a rename (a copy
// and a delete across file systems), nothing is ever overwritten, and a
// name taken in the target folder gets the free name of a copy
// ("a - Copy.txt").

#include <cstdint>
#include <string>
#include <vector>

namespace qel {

enum class TPathTransfer { Copy, Move, Link };

// Something (a link too, not followed) is at the path.
[[nodiscard]] bool LocalPathExists(const std::string& pPath);

// Whether the folder is the source folder or lies inside it, however
// either is spelled ("//", "/./", "..", links on the way, a bind mount):
// the folders along the target's real path are compared with the source by
// device and inode. A part of the target that does not exist yet counts as
// inside its deepest existing folder. A source that is no folder holds
// nothing (a link is copied or moved as the link; with a trailing "/" it
// stands for its folder).
[[nodiscard]] bool IsSameOrInsideFolderTree(const std::string& pSource, const std::string& pFolder);

// Whether the item at the path (a link itself, not followed) is already the
// folder's entry of its name, however either is spelled: the folder holding
// the item and the folder are compared by device and inode of their real
// paths. False when either does not exist.
[[nodiscard]] bool IsItemInFolder(const std::string& pPath, const std::string& pFolder);

// Raises EOSError (87) with a message naming both when a copy or move of the
// source into the folder would put the source into itself.
void RefuseTransferIntoItself(const std::string& pSource, const std::string& pFolder);
// Raises that error for the two.
[[noreturn]] void RaiseTransferIntoItself(const std::string& pSource, const std::string& pFolder);
// Whether the folder's path is the source's path or lies under it by their
// texts (trailing "/" aside): a link to a folder pasted into a path through
// that link.
[[nodiscard]] bool HoldsFolderByText(const std::string& pSource, const std::string& pFolder);

// Copies the file, link or folder tree to the target path, which must not
// exist (EOSError 80); a failure of the item itself raises EOSError with the
// path concerned. Inside a folder an entry that fails leaves the others to
// be copied; then EItemsNotDone names the entries not copied. A folder is
// listed before its copy is made, so that a copy inside it is never copied
// again.
void CopyPathTree(const std::string& pSource, const std::string& pTarget);

// Transfers the path into the folder under its own name, or under the free
// name of a copy when that is taken; answers the new path. A move to another
// file system that cannot copy everything takes its copy away again and
// leaves the source as it was. A copy or move
// into itself is refused before anything is written (RefuseTransferIntoItself);
// a move of an item to the folder it is in changes nothing and answers the path.
std::string TransferPathIntoFolder(const std::string& pSource, const std::string& pFolder, TPathTransfer pTransfer);

// The drop effect (one of kDropEffectCopy, Move, Link, or none) for dropping
// the paths into the folder with the key state, among the allowed effects:
// Control and Shift together, or Alt, link; Control copies; Shift moves;
// without keys paths of the folder's file system are moved, others copied.
// When that effect is not allowed, the first allowed one of copy, move and
// link. None when a path is the folder or holds it (IsSameOrInsideFolderTree,
// or by its text), or when a move would leave a path where it is
// (IsItemInFolder, or by its text).
[[nodiscard]] std::uint32_t ChooseDropEffect(std::uint32_t pAllowed, std::uint32_t pKeyState,
                                             const std::vector<std::string>& pPaths, const std::string& pFolder);

}  // namespace qel
