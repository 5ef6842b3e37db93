#include "ui/kit/ExecuteLater.h"

#include <exception>
#include <utility>

#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"

namespace qel {

void ExecuteLater(QObject* owner, TThreadProcedure procedure) {
  if (!procedure) return;
  if (!IsMainThread()) {
    QueueToMainThread(std::move(procedure));
    return;
  }
  if (owner == nullptr) throw EArgumentException("ExecuteLater needs an owner on the GUI thread");
  // A call queued to the owner is an event posted to it: Qt delivers it after
  // the current handler returns and drops it when the owner is destroyed.
  QMetaObject::invokeMethod(
      owner,
      [call = std::move(procedure)] {
        // Exceptions must not pass through Qt's event loop.
        try {
          call();
        } catch (...) {
          HandleUnhandledError(std::current_exception());
        }
      },
      Qt::QueuedConnection);
}

}  // namespace qel
