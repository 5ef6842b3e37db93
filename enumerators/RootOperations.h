#pragma once
// The base of every root's file commands: the command menu, the dispatch of
// a command to the items, the before-command callback, change reports to the
// roots that show an object, the free name for a copy and temporary local
// copies of items. Derived classes say which commands they support
// (SupportsCommandCore) and carry them out (ExecuteCommand).

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/files/ComStream.h"
#include "core/files/TemporaryFiles.h"
#include "model/CommandMenu.h"
#include "model/RemoteStorageService.h"
#include "model/ResultObjects.h"
#include "model/RootOperations.h"
#include "model/ShellCommand.h"

namespace qel {

// No size limit for DownloadToTemporaryFile.
inline constexpr std::int64_t kNoDownloadSizeLimit = std::numeric_limits<std::int64_t>::max();

class TBaseRootOperations : public TInterfacedObject, public virtual IRootOperations {
 public:
  // pRoot may be empty. The command starts as saDefault.
  explicit TBaseRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot);

  // IRootOperations
  TShellCommand ShowContextMenu(const THierarchicalObjects& pItems, TPoint pPoint, const TCommandMenu& pPopupMenu,
                                const TCommandMenuAnchor& pMenuAnchor, TBeforeCommandEvent pBeforeCommand) override;
  // Copy-as-path of all items as one text (copy and cut without destination
  // too; cut marks the text to be moved); a permanent delete is confirmed
  // first (refused: EOSError 1223); anything else item by item.
  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override;
  // Copy-as-path, and copy without destination, put the path on the
  // clipboard; open and properties do nothing; anything else raises
  // sys::ENotImplemented.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // Copy-as-path always; anything else when CanOperate and SupportsCommandCore.
  [[nodiscard]] bool SupportsCommand(const TShellCommand& pCommand,
                                     const std::shared_ptr<IHierarchicalObject>& pItem) final;
  [[nodiscard]] std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects& pItems) override;
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTarget(
      const std::shared_ptr<IHierarchicalObject>& pFolder) override;
  // True, but a file collection raises EInvalidOperation.
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool pForce) override;

  // Without root, or while the root is accessible.
  [[nodiscard]] virtual bool CanOperate();
  // The menu caption with its accelerator mark; saUnknown raises EInvalidOperation.
  [[nodiscard]] virtual std::string GetCommandCaption(TShellAction pAction);
  // Reports each item removed, in order.
  virtual void NotifyRemoved(const THierarchicalObjects& pItems);

  // Reports a change at a path to every root of the scan-root collection that
  // holds the path, innermost first: to the object there (made for an add),
  // else as a change of each parent folder the root holds.
  static void NotifyViaRoot(const std::string& pPath, TElementOperation pOperation);
  // Reports a change of the object: an add or change refreshes it; a removed
  // folder is disposed (or its root told, code 13), a removed file is told to
  // its root (code 4) or disposed.
  static void NotifyViaRoot(const std::shared_ptr<IHierarchicalObject>& pObject, TElementOperation pOperation);

  // A path that does not exist yet on the operations' target: the path
  // itself, else with " - Copy" (and a number) before its extension.
  [[nodiscard]] static std::string GetUniquePath(const std::string& pPath, IRootOperations& pRootOperations);
  // The same on this object's target.
  [[nodiscard]] std::string GetUniquePath(const std::string& pPath);
  // The free path for pSource's name in pFolder.
  [[nodiscard]] std::string GetUniqueTargetPath(const std::string& pFolder, const std::string& pSource);

  // A local copy of the item in a new temporary file with the item's
  // extension, deleted when released. Empty when the item is larger than
  // pMaxObjectSize (unless that is kNoDownloadSizeLimit) or the download
  // fails with EOSError; other errors pass.
  [[nodiscard]] static std::shared_ptr<ITemporaryFile> DownloadToTemporaryFile(
      const std::shared_ptr<IRemoteStorageService>& pRemoteStorageProvider,
      const std::shared_ptr<IHierarchicalObject>& pSource, std::int64_t pMaxObjectSize);

  // The command chosen last.
  [[nodiscard]] const TShellCommand& GetOperation() const noexcept { return fOperation; }

 protected:
  // False in the base.
  [[nodiscard]] virtual bool SupportsCommandCore(const TShellCommand& pCommand,
                                                 const std::shared_ptr<IHierarchicalObject>& pItem);
  // The before-command callback's answer; true without one.
  [[nodiscard]] bool DoBeforeCommand(const TShellCommand& pCommand) const;
  [[nodiscard]] const std::shared_ptr<IHierarchicalRoot>& GetRootObject() const noexcept { return fRoot; }

 private:
  // A menu item of ShowContextMenu was chosen.
  void MenuItemClick(TShellAction pAction);

  THierarchicalObjects fObjects;
  const std::shared_ptr<IHierarchicalRoot> fRoot;
  TShellCommand fOperation;
  TBeforeCommandEvent fBeforeCommand;
};

// The full path of an item as the user may see it: without user name and password.
[[nodiscard]] std::string RootOperationsItemPath(const std::shared_ptr<IHierarchicalObject>& pItem);

}  // namespace qel
