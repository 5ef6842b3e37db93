/*
 * Hands the caller's value factory on to the observable dictionary, and offers a factory that
 * answers an identifier with an empty TSearchResultList.
 */
#include "model/search/SearchCollection.h"

#include <utility>

#include "model/search/SearchResultList.h"

namespace qel {

TSearchCollection::TSearchCollection(TValueFactory pValueFactory)
    : TConcurrentObservableDictionary(std::move(pValueFactory), 0) {}

TSearchCollection::TValueFactory TSearchCollection::ResultListFactory() {
  return [](const TGUID&) { return TSearchResultList::CreateList(nullptr, 0); };
}

}  // namespace qel
