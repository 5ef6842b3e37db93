/*
 * Ends a run when its last share leaves: Join counts one up, Leave counts one down, and the thread
 * that reaches zero makes the end callback.
 */
#include "ntfs/search/SearchRun.h"

#include <exception>
#include <utility>

#include "core/MainThreadQueue.h"

namespace qel {

TSearchRun::TShare::TShare(TShare&& other) noexcept : fRun(std::move(other.fRun)) {}

TSearchRun::TShare& TSearchRun::TShare::operator=(TShare&& other) noexcept {
  if (this != &other) {
    Leave();
    fRun = std::move(other.fRun);
  }
  return *this;
}

void TSearchRun::TShare::Leave() noexcept {
  // Emptied first, so that a second Leave or the destructor counts nothing down.
  if (const auto run = std::exchange(fRun, nullptr)) run->Leave();
}

TSearchRun::TSearchRun(std::shared_ptr<ICancellationToken> token, TEnded onEnded)
    : fToken(std::move(token)), fOnEnded(std::move(onEnded)) {}

TSearchRun::TShare TSearchRun::Join(const std::shared_ptr<TSearchRun>& run) {
  if (!run) return {};
  run->fShares.fetch_add(1);
  return TShare(run);
}

void TSearchRun::Leave() noexcept {
  if (fShares.fetch_sub(1) != 1) return;
  // A share joined after the end reaches zero again; this flag stops a second callback.
  if (fEnded.exchange(true)) return;
  if (!fOnEnded) return;
  try {
    fOnEnded(*this);
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

}  // namespace qel
