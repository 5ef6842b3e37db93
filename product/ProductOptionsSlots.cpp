#include "product/ProductOptionsSlots.h"

#include <utility>

#include "core/Core.h"
#include "core/Slot.h"
#include "options/global/GlobalOptions.h"
#include "product/FilterOptions.h"

namespace tolvane {
namespace {

constinit qel::TSlot<TFilterOptionsSource> gFilterOptionsSource;
constinit qel::TSlot<TOptionsSaveRequest> gOptionsSaveRequest;

std::shared_ptr<IXQTFilterOptions> ProcessWideFilterOptions() {
  static const std::shared_ptr<IXQTFilterOptions> options = qel::New<TXQTFilterOptions>();
  return options;
}

}  // namespace

std::shared_ptr<IXQTFilterOptions> GetCurrentFilterOptions() {
  const TFilterOptionsSource source = gFilterOptionsSource.Get();
  return source ? source() : ProcessWideFilterOptions();
}

void SetCurrentFilterOptionsSource(TFilterOptionsSource pSource) {
  gFilterOptionsSource.Install(std::move(pSource));
}

void RequestOptionsSave() {
  const TOptionsSaveRequest request = gOptionsSaveRequest.Get();
  if (request) {
    request();
  } else if (qel::TQelGlobalOptions* options = qel::TQelGlobalOptions::Instance()) {
    options->WriteOptionsIfIntended();
  }
}

void SetOptionsSaveRequest(TOptionsSaveRequest pRequest) {
  gOptionsSaveRequest.Install(std::move(pRequest));
}

}  // namespace tolvane
