/*
 * Calls a lock-guarded handler before setting the token's flag.
 */
#include "core/threading/CancellationTokenEx.h"

namespace qel {

void TCancellationTokenEx::Cancel() {
  // The handler runs as a copy, outside the lock, so it may call SetOnCancel.
  if (auto handler = GetOnCancel()) handler(this);
  TCancellationToken::Cancel();
}

void TCancellationTokenEx::SetOnCancel(TNotifyEvent handler) {
  std::lock_guard lock(fHandlerLock);
  fOnCancel = std::move(handler);
}

TNotifyEvent TCancellationTokenEx::GetOnCancel() const {
  std::lock_guard lock(fHandlerLock);
  return fOnCancel;
}

}  // namespace qel
