#pragma once
// The result views' commands on items of a SharePoint root: open the
// document in the browser, open its folder there, delete to the recycle bin,
// rename, new folder and paste, all through the root's SharePoint service;
// the other commands go to the remote-storage base. A sign-in that is
// cancelled or refused during a command marks the root as no longer
// accessible, so that the views stop asking it for column values.

#include <memory>
#include <string>

#include "cloud/SharePointStorageService.h"
#include "enumerators/RemoteStorageRootOperations.h"

namespace qel {

class TSharepointOperations : public TBaseRemoteStorageRootOperations {
 public:
  using TBaseRemoteStorageRootOperations::TBaseRemoteStorageRootOperations;

  // "&Open in browser" and "&Navigate to here in browser" for the default
  // and explore actions.
  [[nodiscard]] std::string GetCommandCaption(TShellAction pAction) override;
  // EInvalidOperation when the root's service is not a SharePoint service.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // Whether the item is still on the server.
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  // Files only; above 1 MiB only when forced.
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool pForce) override;
  // Without item: a file list or a web address on the clipboard. With one:
  // a folder, and a file list or an address of the folder's scheme and host.
  [[nodiscard]] bool CanPaste(const std::shared_ptr<IHierarchicalObject>& pTarget) override;

  // The address the browser gets for the action (saDefault: the document
  // for viewing, saExplore: its folder).
  [[nodiscard]] static std::string BrowserAddress(const IHierarchicalObject& pItem, TShellAction pAction);

 protected:
  [[nodiscard]] bool SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>& pItem) override;

 private:
  [[nodiscard]] std::shared_ptr<ISharePointStorageService> RequireService();
  // Takes the root's access flag when the error is a cancelled or refused
  // sign-in; the caller raises the error again.
  void LoseAccessOn(const EOSError& pError);
};

}  // namespace qel
