#pragma once
// The search container of the program: it registers the search engine for
// the results presenter when made and answers the engine's roots (the
// registry of index roots) as its own.

#include <memory>

#include "model/search/SearchContainer.h"

namespace qel {

class TMftSearchContainer : public TSearchContainer {
 public:
  TMftSearchContainer() = default;

  void AfterConstruction() override;
  [[nodiscard]] std::shared_ptr<IScanRoots> GetSearchRoots() override;
};

}  // namespace qel
