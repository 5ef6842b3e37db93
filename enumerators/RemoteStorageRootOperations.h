#pragma once
// The base of roots whose items change through a storage service (archives,
// cloud targets): copy, paste, rename and delete go to the service, and the
// content of a small item comes as a temporary local copy.

#include <memory>
#include <string>

#include "enumerators/RootOperations.h"
#include "model/RemoteStorageService.h"

namespace qel {

// The largest item GetStream serves without being forced.
inline constexpr std::int64_t kRemoteStreamSizeLimit = 1048576;

class TBaseRemoteStorageRootOperations : public TBaseRootOperations {
 public:
  using TBaseRootOperations::TBaseRootOperations;

  // Copy to a URL (a copy on the service) or to a rooted local path (a
  // download); copy without destination as the base. Paste into the folder
  // item from URL lines or the clipboard's file list; rename as a copy under
  // the new name and a delete; delete with or without undo.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // Empty for an item above 1 MiB unless pForce, and when the download fails.
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool pForce) override;
  // The base test, and a storage service whose sign-in neither failed nor
  // was cancelled. When that fails, the root stops counting as accessible,
  // so that it stops asking the user.
  [[nodiscard]] bool CanOperate() override;

  // The clipboard holds a file list or an "ssh:" text, and pTarget is empty
  // or a folder; false when the clipboard cannot be read.
  [[nodiscard]] virtual bool CanPaste(const std::shared_ptr<IHierarchicalObject>& pTarget);
  // Whether a paste uploads folders from the clipboard's file list too
  // (false: only files are uploaded).
  [[nodiscard]] virtual bool CanUploadFolders() const { return false; }
  // The root's protocol prefix without its ":".
  [[nodiscard]] virtual std::string GetProtocol();
  // The root's provider's service, else the root itself as service; empty without.
  [[nodiscard]] virtual std::shared_ptr<IRemoteStorageService> GetRemoteStorageService();

  // Deletes a file or folder through the service and reports it removed; a
  // file collection member by member, then reports the collection changed.
  void DeleteItem(const std::shared_ptr<IHierarchicalObject>& pItem, bool pNoUndo);

 private:
  // The service; EInvalidOperation when the root has none.
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> RequireRemoteStorageService();
  void CopyItem(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand);
  void PasteInto(const std::shared_ptr<IHierarchicalObject>& pFolder);
  void RenameItem(const std::shared_ptr<IHierarchicalObject>& pItem, const std::string& pNewName);
};

}  // namespace qel
