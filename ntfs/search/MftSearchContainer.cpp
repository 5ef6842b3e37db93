/*
 * Asks TMftSearch::Instance() anew at each call and keeps no pointer; when it returns null,
 * nothing is registered and the base container's roots are answered.
 */
#include "ntfs/search/MftSearchContainer.h"

#include "model/PresenterIDs.h"
#include "ntfs/search/MftSearch.h"

namespace qel {

void TMftSearchContainer::AfterConstruction() {
  TSearchContainer::AfterConstruction();
  if (const auto search = TMftSearch::Instance()) RegisterSearch(search, {presenter_ids::Results});
}

std::shared_ptr<IScanRoots> TMftSearchContainer::GetSearchRoots() {
  const auto search = TMftSearch::Instance();
  return search ? search->GetSearchRoots() : TSearchContainer::GetSearchRoots();
}

}  // namespace qel
