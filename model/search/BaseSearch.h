#pragma once
// The base of every search: the state of one run with its handlers, the
// errors met, a status text, the cancellation token of the current run, the
// search's own worker pool, and the roots and paths it covers. Derived
// searches supply the expressions and the progress.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkerThreadPool.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ExportRecords.h"
#include "model/search/ContentReaderCheck.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

class TBaseSearch : public TDisposableObject, public virtual ISearch, public virtual IHasStatusInformation {
 public:
  // ssInitializing, no errors; no token, pool, roots or paths yet.
  TBaseSearch();
  ~TBaseSearch() override;

  // The search registered in the service container, kept once resolved;
  // empty while none is registered (a later call asks again).
  [[nodiscard]] static std::shared_ptr<ISearch> Instance();
  // Forgets the resolved search (without disposing it).
  static void DisposeInstance();

  // Cancels the current token.
  void Dispose() override;

  void SetScanErrors(PResultList pList) override;
  [[nodiscard]] PResultList GetScanErrors() const override;
  // The pool is made once, under a lock, with a CPU limit of 90 percent; its
  // all-done notice ends the run through ThreadsDone.
  [[nodiscard]] std::shared_ptr<TWorkerThreadPool> GetThreadPool() override;
  [[nodiscard]] TSearchStateEvent& GetOnStateChanged() override;
  void SetSearchRoots(std::shared_ptr<IScanRoots> pRoots) override;
  // A new root collection on first use; two threads asking at once get the same.
  [[nodiscard]] std::shared_ptr<IScanRoots> GetSearchRoots() override;
  // A new state calls every handler once with this search, on the calling
  // thread; the current state calls none. Changes are made one at a time,
  // each with its handler calls, so handlers see the changes in the order
  // they were made and the state they are told of is the state the search is
  // in (a handler may change the state again; another thread waits).
  void SetState(TSearchState pState) override;
  [[nodiscard]] TSearchState GetState() const override;
  // Stops a running search; clears the errors and the status text.
  void Reset() override;
  // A new token (the old one is let go, not cancelled), failed sign-ins of
  // the roots forgotten, ssSearching.
  void Start(const TPresenterIDs& pPresenterIDs) override;
  // Cancels and frees the pool; ssFinished.
  void Stop() override;
  [[nodiscard]] std::vector<std::string> GetSearchPaths() const override;
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override = 0;

  // Percent, -1 when unknown.
  [[nodiscard]] virtual int GetProgress() = 0;

  // Neither waits: a status written while another thread holds the text is
  // dropped, one read meanwhile is empty.
  void SetStatusInformation(const std::string& pValue) override;
  [[nodiscard]] std::string GetStatusInformation() const override;

  // The token of the current (or last) run; empty before the first Start.
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetCancellationToken() const;
  [[nodiscard]] std::shared_ptr<ISimpleDictionary<std::string, TItemCount>> GetNumberOfProcessedItems() const;

  // Warns before a content search when no content reader for Office files is
  // installed: mrAbort when the user aborts or opens the help, otherwise
  // mrContinue. Nothing is asked when the warning option is off, or with
  // pCheckExpression when the expression searches no file content.
  [[nodiscard]] static TModalResult CheckIfIFilterMissing(const TExpressionPtr& pExpression, bool pCheckExpression);

 protected:
  // The pool's all-done notice: ssFinished.
  virtual void ThreadsDone();
  // Cancels the token and the cancellable expressions, then frees the pool;
  // the next GetThreadPool makes a new one.
  void CancelAndFreeThreadPool();
  void SetCancellationToken(std::shared_ptr<ICancellationToken> pToken);

  std::vector<std::string> fSearchPaths;

 private:
  mutable std::timed_mutex fLock;
  std::string fLastSeenPath;
  TAtomicInterface<IResultList> fScanErrors;
  TAtomicInterface<ICancellationToken> fCancellationToken;
  TSearchStateEvent fOnStateChanged;
  std::mutex fPoolLock;
  std::shared_ptr<TWorkerThreadPool> fSearchThreadPool;
  const std::shared_ptr<ISimpleDictionary<std::string, TItemCount>> fNumberOfProcessedItems;
  // Held across a state change and its handler calls; recursive because a
  // handler may set the state in turn.
  std::recursive_mutex fStateLock;
  std::atomic<TSearchState> fState{TSearchState::ssInitializing};
  TAtomicInterface<IScanRoots> fSearchRoots;
};

}  // namespace qel
