#pragma once
// The operations over objects of several roots: a command on a selection is
// split by the objects' roots and each share runs through its own root's
// operations. A view holds one object for its selection whatever roots the
// items come from, and hears through one handler how a command ended.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "enumerators/RootOperations.h"
#include "fileops/FileOperationRecords.h"
#include "model/ResultObjects.h"
#include "model/ShellCommand.h"
#include "product/FileOperationSettings.h"

namespace qel {

// The objects of one root, in the order given.
struct TRootShare {
  std::shared_ptr<IHierarchicalRoot> Root;
  THierarchicalObjects Objects;
};

// The file operation a command stands for (a copy, a cut is a move, ...);
// NoOperation for commands that move no file.
[[nodiscard]] TFileOperationType FileOperationTypeOf(const TShellCommand& pCommand);

class TMetaRootOperations : public TBaseRootOperations {
 public:
  // pRoot (may be empty) owns the objects that have no root of their own;
  // pOnOperationFinished (may be empty) hears the end of every command run
  // through these operations.
  TMetaRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot, TOnOperationFinishedEvent pOnOperationFinished);
  // Without a completion handler (the service container's form).
  explicit TMetaRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot);

  // The engine's operation for deletion and compression; none for the
  // commands the roots run themselves. A paste into a plain folder goes to
  // the engine too, once the clipboard's paths passed the roots' checks.
  [[nodiscard]] static std::optional<TFileOperationType> EngineOperationOf(const TShellCommand& pCommand);

  [[nodiscard]] static std::shared_ptr<IRootOperations> Create(
      const std::shared_ptr<IHierarchicalRoot>& pRoot, TOnOperationFinishedEvent pOnOperationFinished = nullptr);

  // The objects grouped by root, in the order the roots first appear; objects
  // without root count as pRoot's, empty entries are skipped.
  // EInvalidArgumentValue for no objects.
  [[nodiscard]] static std::vector<TRootShare> SplitByRoot(const THierarchicalObjects& pObjects,
                                                           const std::shared_ptr<IHierarchicalRoot>& pRoot = nullptr);

  // Runs the command on the objects, each root's share through its own
  // operations. A share whose root has no operations (disposed, unknown
  // kind) is left alone. pSender: when it is a TMetaRootOperations, its
  // completion handler hears the end.
  static void Invoke(const std::shared_ptr<IHierarchicalRoot>& pRoot, const THierarchicalObjects& pObjects,
                     const TShellCommand& pCommand, TObject* pSender);
  static void Invoke(const std::shared_ptr<IHierarchicalRoot>& pRoot, const THierarchicalObjects& pObjects,
                     const TShellCommand& pCommand, TOnOperationFinishedEvent pOnOperationFinished);

  // IRootOperations
  // The commands every root of the items supports (each asked for its first
  // item); the chosen one runs through ExecuteCommandOnItems, a rename is
  // left to the caller.
  TShellCommand ShowContextMenu(const THierarchicalObjects& pItems, TPoint pPoint, const TCommandMenu& pPopupMenu,
                                const TCommandMenuAnchor& pMenuAnchor, TBeforeCommandEvent pBeforeCommand) override;
  // Deletion, compression and a paste into a folder of the file system go
  // to the file-operation engine, which
  // runs them in the background (the handler hears the end on the main
  // thread). Other commands: each root's share through its operations, one
  // after the other. With a
  // completion handler the handler hears the outcome (a cancellation stops
  // the remaining shares) and the first error (not a cancellation) is shown
  // in the error dialog, never raised; without one the first error is raised
  // once every share has run (a cancellation at once).
  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override;
  // The item's root's operations; EInvalidOperation when it has none.
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override;
  // One data object with the dragged paths of all roots; empty when any root
  // offers none for its share.
  [[nodiscard]] std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects& pItems) override;
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTarget(
      const std::shared_ptr<IHierarchicalObject>& pFolder) override;
  // False when the item's root has no operations.
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override;
  [[nodiscard]] std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                   bool pForce) override;

 protected:
  // The item's root's answer (pRoot's for an item without root, or no item).
  [[nodiscard]] bool SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>& pItem) override;

 private:
  // The operations of the item's root, else of pRoot; empty when there are none.
  [[nodiscard]] std::shared_ptr<IRootOperations> OperationsFor(const std::shared_ptr<IHierarchicalObject>& pItem) const;
  [[nodiscard]] bool AllSharesSupport(const std::vector<TRootShare>& pShares, TShellAction pAction) const;
  void MenuCommandChosen(TShellAction pAction, const THierarchicalObjects& pItems);
  // A paste into a folder of the local file system goes to the engine.
  [[nodiscard]] bool PastesThroughEngine(const std::shared_ptr<IHierarchicalObject>& pFolder) const;
  // The clipboard's file list copied into the folder, moved after a cut,
  // by the engine with new names for taken ones. Refused as the roots'
  // own paste refuses it: into itself (the error shown, the folder failed),
  // or a move to where the files are (nothing happens).
  void PasteThroughEngine(const std::shared_ptr<IHierarchicalObject>& pFolder, const TShellCommand& pCommand);
  // The engine's end on the main thread: the paths left out in one message
  // naming the folder, a cut's moved paths off the clipboard (those left
  // stay cut), then the completion handler.
  [[nodiscard]] TOnOperationFinishedEvent PasteFinished(const std::string& pFolder) const;
  void ReportFinished(const TShellCommand& pCommand, THierarchicalObjects pAffected, THierarchicalObjects pErrors,
                      bool pCancelled) const;

  const TOnOperationFinishedEvent fOnOperationFinished;
  TShellCommand fChosen;
  TBeforeCommandEvent fMenuBeforeCommand;
};

// Registers the operations as IRootOperations "virtual", which the roots'
// own menus hand their commands to.
void RegisterMetaRootOperations();

}  // namespace qel
