#pragma once
// The file commands (open, copy, cut, paste, delete, rename, new folder, the
// custom verbs) that the result views offer for the items of one scan root. A
// root hands its operations out anew on every request.

#include <functional>
#include <memory>

#include "core/Object.h"
#include "core/files/ComStream.h"
#include "model/CommandMenu.h"
#include "model/DragData.h"
#include "model/ResultObjects.h"
#include "model/ShellCommand.h"
#include "options/global/OptionGeometry.h"

namespace qel {

// Asked before a command runs; clearing pProceed stops it.
using TBeforeCommandEvent = std::function<void(const TShellCommand& pCommand, bool& pProceed)>;

class IRootOperations : public virtual IInterface {
 public:
  // Shows a copy of the caller's menu extended by the commands the items
  // support (at the anchored item's level, else at the top) and runs the
  // chosen one, except a rename, which the caller carries out. Answers the
  // command chosen (the previous one when nothing was chosen).
  virtual TShellCommand ShowContextMenu(const THierarchicalObjects& pItems, TPoint pPoint,
                                        const TCommandMenu& pPopupMenu, const TCommandMenuAnchor& pMenuAnchor,
                                        TBeforeCommandEvent pBeforeCommand) = 0;
  virtual void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) = 0;
  virtual void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) = 0;
  // pItem may be empty.
  [[nodiscard]] virtual bool SupportsCommand(const TShellCommand& pCommand,
                                             const std::shared_ptr<IHierarchicalObject>& pItem) = 0;
  // Empty when the root offers none.
  [[nodiscard]] virtual std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects& pItems) = 0;
  [[nodiscard]] virtual std::shared_ptr<IDropTarget> GetDropTarget(
      const std::shared_ptr<IHierarchicalObject>& pFolder) = 0;
  // The item still exists on the root's target.
  [[nodiscard]] virtual bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) = 0;
  // The item's content; empty when there is none to give (pForce: whatever its size).
  [[nodiscard]] virtual std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>& pItem,
                                                           bool pForce) = 0;
};

// The operations of the root: its own when it implements them, else those
// registered in the global container under "IRootOperations" and the root's
// protocol prefix, made for the root; empty for a disposed root, a root
// without prefix and a prefix without registration.
[[nodiscard]] std::shared_ptr<IRootOperations> ResolveRootOperations(const std::shared_ptr<IHierarchicalRoot>& pRoot);

}  // namespace qel
