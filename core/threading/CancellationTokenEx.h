#pragma once
// A cancellation token that also calls an event when it is cancelled.

#include <mutex>

#include "core/Interfaces.h"
#include "core/threading/CancellationToken.h"

namespace qel {

class TCancellationTokenEx : public TCancellationToken, public virtual ICancellationEvent {
 public:
  // Calls the OnCancel handler with the token as sender, then sets the flag:
  // the handler still sees the token as not cancelled.
  void Cancel() override;

  void SetOnCancel(TNotifyEvent handler) override;
  [[nodiscard]] TNotifyEvent GetOnCancel() const override;

 private:
  mutable std::mutex fHandlerLock;
  TNotifyEvent fOnCancel;
};

}  // namespace qel
