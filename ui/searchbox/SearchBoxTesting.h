#pragma once
// A search engine for tests of the search box and the windows that hold it:
// it records the requests, stops and discards it is asked for and searches
// nothing.

#include <memory>
#include <string>
#include <vector>

#include "model/search/BaseSearch.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/MftSearchOptions.h"
#include "query/QueryTesting.h"

namespace qel::testing {

// Each request's search filter in its described form, and its filter flags.
class TRecordingSearchEngine : public TBaseSearch, public virtual IMftSearch {
 public:
  void StartSearch(const std::shared_ptr<IMftSearchOptions>& pSearchOptions) override {
    Queries.push_back(DescribeQueryExpression(pSearchOptions->GetFilter(TMftSearchFilterKind::Search)));
    FilterFlags.push_back(pSearchOptions->GetFilterFlags());
  }
  void Stop() override { ++Stops; }
  void DiscardSearch() override { ++Discards; }

  std::shared_ptr<IHierarchicalRoot> AddImage(const std::string&, bool) override { return nullptr; }
  void RemoveImage(const std::string&, bool) override {}
  void RefreshRoots(const TSearchPaths&) override {}
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> GetSearchOptions() const override { return nullptr; }
  [[nodiscard]] std::shared_ptr<ISearchProgress> GetSearchProgress() const override { return nullptr; }
  [[nodiscard]] TSearchFilterFlags GetUsedRootFilterFlags() override { return {TSearchFilterFlag::LocalDrive}; }
  void SetOnBeforeClearResultList(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetOnBeforeClearResultList() const override { return {}; }
  void SetOnAfterClearResultList(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetOnAfterClearResultList() const override { return {}; }
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetSearchCancellationToken() const override { return nullptr; }
  [[nodiscard]] int GetProgress() override { return -1; }
  [[nodiscard]] TSearchRun::TShare JoinSearchRun() override { return {}; }
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override { return nullptr; }

  std::vector<std::string> Queries;
  std::vector<TSearchFilterFlags> FilterFlags;
  int Stops = 0;
  int Discards = 0;
};

}  // namespace qel::testing
