#pragma once
// A presenter that shows the content of one folder (its current object): it
// takes drops onto the folder itself where no item lies under the cursor, and
// a paste without a selected folder goes into that folder.

#include <memory>

#include "model/DragManager.h"
#include "model/ResultObjects.h"

namespace qel {

class IFolderContentPresenter : public virtual IDropTargetProvider {
 public:
  // The folder shown; empty when none is.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalObject> GetCurrentFolder() = 0;
};

}  // namespace qel
