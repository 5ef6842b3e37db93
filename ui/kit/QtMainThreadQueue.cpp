/*
 * Carries calls to the GUI thread as queued Qt events on a receiver object that lives there. Post
 * wraps a call into such an event, the event loop or Pump runs it, and a counter of the calls run
 * gives Pump its result. The installation object registers the queue and a message pump for the
 * program and removes both when it is destroyed.
 */
#include "ui/kit/QtMainThreadQueue.h"

#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include "core/system/SysUtils.h"

namespace qel {

TQtMainThreadQueue::TQtMainThreadQueue() : fReceiver(std::make_unique<QObject>()) {
  // A queued call runs on its receiver's thread, so the receiver has to belong to the
  // application's thread whichever thread builds the queue.
  fReceiver->moveToThread(QCoreApplication::instance()->thread());
}

// Defined here, where QObject is a complete type. Destroying the receiver also drops its pending
// events, whose lambdas hold a pointer to this queue.
TQtMainThreadQueue::~TQtMainThreadQueue() = default;

void TQtMainThreadQueue::Post(TMainThreadCall call) {
  const std::scoped_lock handOff(fHandOff);
  QMetaObject::invokeMethod(
      fReceiver.get(),
      [this, call = std::move(call)] {
        { const std::scoped_lock received(fHandOff); }
        // Counted before the call, so one that throws is still part of Pump's result.
        ++fCallsRun;
        try {
          call();
        } catch (...) {
          // An exception must not travel through Qt's event loop, so it ends here.
          HandleUnhandledError(std::current_exception());
        }
      },
      Qt::QueuedConnection);
}

void TQtMainThreadQueue::PostAndWait(TMainThreadCall call) { PostAndWaitThrough(*this, std::move(call)); }

std::size_t TQtMainThreadQueue::Pump(std::chrono::milliseconds wait) {
  const std::size_t before = fCallsRun.load();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (fCallsRun.load() == before && wait.count() > 0) {
    // A timer bounds the wait for the next event.
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(wait);
    // Waits once only: any event ends the wait, so Pump can return 0 before the full time is over.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return fCallsRun.load() - before;
}

TQtMainThreadQueueInstallation::TQtMainThreadQueueInstallation() {
  SetMainThreadQueue(std::make_shared<TQtMainThreadQueue>());
  TSystem::SetMessagePump([](TSystem::TProcessMessages kind) {
    switch (kind) {
      case TSystem::TProcessMessages::pmNoMessages:
        return;
      case TSystem::TProcessMessages::pmPaintMessages:
        // Windows repaint, while clicks and keys stay queued until a later full pass.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
      default:
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
  });
}

TQtMainThreadQueueInstallation::~TQtMainThreadQueueInstallation() {
  TSystem::SetMessagePump({});
  SetMainThreadQueue({});
}

}  // namespace qel
