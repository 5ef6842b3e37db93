#pragma once
// A call deferred to the GUI thread: from the GUI thread it runs once after
// the current event handler has returned, and never when its owner is
// destroyed before; from any other thread it is queued to the GUI thread and
// runs whatever became of the owner.

#include <functional>

class QObject;

namespace qel {

using TThreadProcedure = std::function<void()>;

// An exception the procedure raises goes to the handler of unhandled errors.
// On the GUI thread the owner must be given (and live on the GUI thread);
// from other threads it is not used, not even read.
void ExecuteLater(QObject* owner, TThreadProcedure procedure);

}  // namespace qel
