#pragma once
// For tests of searches and the search container: a search whose
// expressions the test sets, that counts its stops and disposals, and a
// recorder of state changes.

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "model/search/BaseSearch.h"

namespace qel::testing {

class TTestSearch : public TBaseSearch {
 public:
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override { return Expressions; }
  [[nodiscard]] int GetProgress() override { return -1; }

  void Stop() override {
    ++Stops;
    TBaseSearch::Stop();
  }
  void Dispose() override {
    ++Disposals;
    TBaseSearch::Dispose();
  }
  void Start(const TPresenterIDs& pPresenterIDs) override {
    StartedWith = pPresenterIDs;
    TBaseSearch::Start(pPresenterIDs);
  }

  // Empty: the search has no expressions.
  std::shared_ptr<ISearchExpressions> Expressions;
  std::atomic<int> Stops{0};
  std::atomic<int> Disposals{0};
  TPresenterIDs StartedWith;
};

// Records (sender, state) of every call, from any thread.
class TStateRecorder {
 public:
  struct TCall {
    IInterface* Sender;
    TSearchState State;
    friend bool operator==(const TCall&, const TCall&) = default;
  };

  [[nodiscard]] TSearchStateHandler Handler() {
    return [this](IInterface* pSender, TSearchState pState) {
      const std::lock_guard lock(fLock);
      fCalls.push_back({pSender, pState});
    };
  }
  [[nodiscard]] std::vector<TCall> Calls() const {
    const std::lock_guard lock(fLock);
    return fCalls;
  }
  [[nodiscard]] std::vector<TSearchState> States() const {
    std::vector<TSearchState> states;
    for (const auto& call : Calls()) states.push_back(call.State);
    return states;
  }

 private:
  mutable std::mutex fLock;
  std::vector<TCall> fCalls;
};

}  // namespace qel::testing
