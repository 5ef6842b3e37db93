/*
 * Starts a thread that runs the given closure once and passes whatever it throws to the handler of
 * unhandled errors, so the exception does not leave Execute.
 */
#include "core/threading/COMThread.h"

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"

namespace qel {

TCOMThread::TCOMThread(std::function<void()> execute, std::shared_ptr<IInterface> objectToKeepAlive)
    : fComObjectToKeepAlive(std::move(objectToKeepAlive)), fExecute(std::move(execute)) {
  // Tests the member, since the parameter has been moved from.
  if (!fExecute) throw EArgumentNilException("pExecute");
}

std::shared_ptr<TCOMThread> TCOMThread::Run(std::function<void()> execute,
                                            std::shared_ptr<IInterface> objectToKeepAlive) {
  auto thread = New<TCOMThread>(std::move(execute), std::move(objectToKeepAlive));
  thread->Start();
  return thread;
}

void TCOMThread::Execute() {
  try {
    fExecute();
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

}  // namespace qel
