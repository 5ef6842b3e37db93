#pragma once
// "Print list": the result list printed with the print dialog. The dialog
// and the start of the job run on the GUI thread; the pages are laid out,
// drawn and spooled on the worker pool. Main thread.

#include <memory>

#include "model/PresenterInterfaces.h"
#include "model/ResultObjects.h"

namespace qel {

// Every level of folders, files and file collections, as the list shows them.
void PrintResultList(const std::shared_ptr<IPresenter<IHierarchicalObject>>& pPresenter);

}  // namespace qel
