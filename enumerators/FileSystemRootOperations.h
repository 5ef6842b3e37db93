#pragma once
// The file commands of file-system roots (local volumes, mounted shares,
// WebDAV mounts, virtual disks): the local-path commands of the base, plus
// delete with progress (to the trash or for good), new folders, owners and
// the rules of the volume under the root. Registered in the service
// container as "IRootOperations" followed by "file:" and "vdisk:", made for a
// root; "webdav:" gets TWebDavRootOperations, which builds on these.
//
// No volume here offers "compress": the volume facts report no file
// compression (ntfs-3g can only mark folders compressed).

#include <memory>
#include <string>
#include <vector>

#include "enumerators/ShellRootOperations.h"

namespace qel {

class TFileSystemRootOperations : public TBaseShellRootOperations {
 public:
  using TBaseShellRootOperations::TBaseShellRootOperations;

  // New folder (exactly one folder, else EInvalidArgumentValue), delete to
  // the trash (for good while Shift is held) and delete for good (both
  // confirmed unless the program runs without user interface); the rest as
  // the base.
  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override;
  // Copy of a file to Destination; delete for good (folders with their
  // contents) and to the trash; "setowner" to the account in Destination;
  // the rest as the base.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // The base check, then whether the item's path exists.
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  // The file's content; empty for a folder, for a file that cannot be
  // opened, and without pForce for an offline file.
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool pForce) override;

  // Deletes the objects (file collections by their members), to the trash
  // with pAllowUndo, for good otherwise, each reported removed once gone; a
  // missing item counts as deleted. With pShowConfirmation system folders
  // are warned about and the delete is confirmed first (refused: EOSError
  // 1223); called so on the main thread, the work runs on a thread of its
  // own and the call returns at once, its errors going to the exception
  // handler. A progress display counts the objects and may cancel between
  // them (EOSError 1223). Raises EInvalidArgumentValue for no objects.
  // pAsync has no meaning here: the delete runs on the thread given above.
  void DeleteWithProgress(const THierarchicalObjects& pObjects, bool pAllowUndo, bool pAsync, bool pShowConfirmation);
  // Creates the folder pName in pFolder (a taken name numbered " (1)", " (2)", ...);
  // false when that fails.
  [[nodiscard]] bool CreateNewFolder(const std::shared_ptr<IHierarchicalObject>& pFolder, const std::string& pName);
  // Moves the item to the trash, whatever the length of its path, and reports it removed.
  static void DeleteFileWithUndo(const std::shared_ptr<IHierarchicalObject>& pItem);

 protected:
  // File collections are replaced by their members (except to open the
  // file manager or paste); an empty item raises EArgumentNilException.
  [[nodiscard]] bool FillPathCollection(const THierarchicalObjects& pItems, std::vector<std::string>& pPaths,
                                        TShellAction pAction) override;
  // Nothing on the network root; copy, rename and the defaults as the base;
  // "setowner" on volumes that keep owners; "compress" and "decompress" on
  // volumes with file compression; everything else as the base and on a
  // volume that can be written. Without a volume (no root path and no
  // item) nothing.
  [[nodiscard]] bool SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>& pItem) override;

 private:
  // The delete itself, on the calling thread; it needs nothing of the object.
  static void DeleteNow(THierarchicalObjects pObjects, bool pAllowUndo, bool pShowConfirmation);
};

// Registers the operations for their prefixes, and the WebDAV ones for
// "webdav:"; the next Build of the container makes them resolvable. Runs
// while the library's units initialise; callable again.
void RegisterFileSystemRootOperations();

}  // namespace qel
