#pragma once
// One run of a search: its cancellation token and the work items queued for
// it. The engine's runs share one pool, so a run ends when its starter and
// each of its own items have left it, whatever else the pool still holds.

#include <atomic>
#include <functional>
#include <memory>

#include "core/threading/ThreadingTypes.h"

namespace qel {

class TSearchRun {
 public:
  // Called once, on the thread of the last share that leaves.
  using TEnded = std::function<void(const TSearchRun& run)>;

  // A share in a run, held by its starter and by each of its work items.
  // It leaves when told to or, at the latest, when it is destroyed, so that
  // an item that never runs cannot keep its run open.
  class TShare {
   public:
    TShare() = default;
    TShare(TShare&& other) noexcept;
    TShare& operator=(TShare&& other) noexcept;
    TShare(const TShare&) = delete;
    TShare& operator=(const TShare&) = delete;
    ~TShare() { Leave(); }

    void Leave() noexcept;

   private:
    friend class TSearchRun;
    explicit TShare(std::shared_ptr<TSearchRun> run) : fRun(std::move(run)) {}
    std::shared_ptr<TSearchRun> fRun;
  };

  TSearchRun(std::shared_ptr<ICancellationToken> token, TEnded onEnded);

  // A new share; a share taken after the run ended ends nothing again.
  [[nodiscard]] static TShare Join(const std::shared_ptr<TSearchRun>& run);

  [[nodiscard]] const std::shared_ptr<ICancellationToken>& Token() const noexcept { return fToken; }
  [[nodiscard]] bool Ended() const noexcept { return fEnded.load(); }

 private:
  void Leave() noexcept;

  const std::shared_ptr<ICancellationToken> fToken;
  const TEnded fOnEnded;
  std::atomic<int> fShares{0};
  std::atomic<bool> fEnded{false};
};

}  // namespace qel
