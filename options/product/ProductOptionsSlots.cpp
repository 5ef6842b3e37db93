#include "options/product/ProductOptionsSlots.h"

#include <mutex>
#include <utility>

#include "core/Core.h"
#include "options/global/GlobalOptions.h"
#include "options/product/FilterOptions.h"

namespace tolvane {
namespace {

std::mutex gProductOptionsSlotsLock;
TFilterOptionsSource gFilterOptionsSource;
TOptionsSaveRequest gOptionsSaveRequest;

std::shared_ptr<IXQTFilterOptions> ProcessWideFilterOptions() {
  static const std::shared_ptr<IXQTFilterOptions> options = qel::New<TXQTFilterOptions>();
  return options;
}

}  // namespace

std::shared_ptr<IXQTFilterOptions> GetCurrentFilterOptions() {
  TFilterOptionsSource source;
  {
    const std::lock_guard lock(gProductOptionsSlotsLock);
    source = gFilterOptionsSource;
  }
  // Called outside the lock: the source may reach back into these slots.
  return source ? source() : ProcessWideFilterOptions();
}

void SetCurrentFilterOptionsSource(TFilterOptionsSource pSource) {
  const std::lock_guard lock(gProductOptionsSlotsLock);
  gFilterOptionsSource = std::move(pSource);
}

void RequestOptionsSave() {
  TOptionsSaveRequest request;
  {
    const std::lock_guard lock(gProductOptionsSlotsLock);
    request = gOptionsSaveRequest;
  }
  if (request) {
    request();
  } else if (qel::TQelGlobalOptions* options = qel::TQelGlobalOptions::Instance()) {
    options->WriteOptionsIfIntended();
  }
}

void SetOptionsSaveRequest(TOptionsSaveRequest pRequest) {
  const std::lock_guard lock(gProductOptionsSlotsLock);
  gOptionsSaveRequest = std::move(pRequest);
}

}  // namespace tolvane
