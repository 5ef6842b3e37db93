#pragma once
// The view model of a search result list: its title is the search summary
// with the search's failures and paths, its item counts come from the
// running summary, file collections are drawn in bold, and the invalid sort
// column keeps the list in arrival order.

#include <cstdint>
#include <memory>
#include <string>

#include "model/results/ResultSummary.h"
#include "model/results/ViewModelProvider.h"

namespace qel {

class TSearchViewModelProvider final : public TResultListViewModelProvider<IHierarchicalObject> {
 public:
  TSearchViewModelProvider(TViewModelResultList pResultList, std::string pTitle,
                           std::shared_ptr<ISearchResultSummary> pResultSummary);

  // 0 for the invalid sort column (the list keeps its order); otherwise as
  // every view model compares.
  [[nodiscard]] int CompareItems(const TViewModelItem& pItem1, const TViewModelItem& pItem2,
                                 const std::shared_ptr<IHierarchicalObject>& pCurrent) const override;
  // The summary's count for the level's mark state (checked, selected, else
  // all), whatever the item.
  [[nodiscard]] std::int64_t GetItemCount(const TViewModelItem& pObject, const TRecursionLevel& pRecursionLevel,
                                          bool& pFromObject) const override;
  // The element rules, then bold exactly for file collections.
  void CalculateStyleSettings(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                              const std::shared_ptr<IHierarchicalObject>& pCurrent,
                              TCustomStyleSettings& pStyles) const override;
  using TResultListViewModelProvider<IHierarchicalObject>::GetTitle;
  // The plain title for ms_UnSpecified, otherwise "<title>: 12 files found
  // (3 MB)" for the mark state; then ", 3 objects could not be processed"
  // when the search met errors, and a second line "Search path(s): "/a",
  // "/b"". A copy of the view model takes the whole text as its title.
  [[nodiscard]] std::string GetTitle(TMarkState pMarkState) const override;
  // The plain title.
  [[nodiscard]] std::string GetSubTitle() const override { return Title(); }

 private:
  const std::shared_ptr<ISearchResultSummary> fResultSummary;
};

}  // namespace qel
