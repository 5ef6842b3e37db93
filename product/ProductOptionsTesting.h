#pragma once
// For tests: fresh filter options as the product's current ones, and saves
// of the options file counted instead of written, while the object lives.

#include <memory>

#include "core/Core.h"
#include "product/FilterOptions.h"
#include "product/ProductOptionsSlots.h"

namespace tolvane::testing {

class TScopedProductOptions {
 public:
  TScopedProductOptions() : fFilterOptions(qel::New<TXQTFilterOptions>()) {
    SetCurrentFilterOptionsSource([options = fFilterOptions] { return options; });
    SetOptionsSaveRequest([this] { ++fSaves; });
  }
  ~TScopedProductOptions() {
    SetCurrentFilterOptionsSource({});
    SetOptionsSaveRequest({});
  }
  TScopedProductOptions(const TScopedProductOptions&) = delete;
  TScopedProductOptions& operator=(const TScopedProductOptions&) = delete;

  [[nodiscard]] TXQTFilterOptions& FilterOptions() const { return *fFilterOptions; }
  [[nodiscard]] int Saves() const noexcept { return fSaves; }

 private:
  std::shared_ptr<TXQTFilterOptions> fFilterOptions;
  int fSaves = 0;
};

}  // namespace tolvane::testing
