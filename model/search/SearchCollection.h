#pragma once
// Presenter identifier to result list: the first request for an identifier
// makes its list (under the collection's lock) and announces the identifier
// to the collection's observers (tvoAdd) after the lock is released.

#include <memory>

#include "core/containers/ConcurrentObservableDictionary.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

class TSearchCollection : public TConcurrentObservableDictionary<TGUID, PResultList, TPresenterIDHash> {
 public:
  explicit TSearchCollection(TValueFactory pValueFactory);

  // A factory that makes an empty result list.
  [[nodiscard]] static TValueFactory ResultListFactory();
};

}  // namespace qel
