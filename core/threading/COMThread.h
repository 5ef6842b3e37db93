#pragma once
// Runs one call on a thread of its own, so that a caller facing a call that
// may hang (shell folders, network lookups) can wait with a time-out and give
// up. An object handed in stays alive until the thread object is destroyed.

#include <functional>
#include <memory>

#include "core/threading/Thread.h"

namespace qel {

class TCOMThread : public TThread {
 public:
  explicit TCOMThread(std::function<void()> execute, std::shared_ptr<IInterface> objectToKeepAlive = nullptr);

  // Makes and starts the thread. It frees itself when it ends and nobody holds
  // it; whoever does may wait for it (WaitFor with a time-out) or drop it.
  static std::shared_ptr<TCOMThread> Run(std::function<void()> execute,
                                         std::shared_ptr<IInterface> objectToKeepAlive = nullptr);

 protected:
  // An error of the call goes to the handler of unhandled errors; the thread
  // then ends normally.
  void Execute() override;

 private:
  const std::shared_ptr<IInterface> fComObjectToKeepAlive;
  const std::function<void()> fExecute;
};

}  // namespace qel
