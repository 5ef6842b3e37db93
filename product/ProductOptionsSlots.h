#pragma once
// What the filters of this library need from the product's options object,
// which owns the search box's filter options and saves the options file.
// The product options install both when they are created; until then the
// filter options are one object of this process and saving goes to the
// options object, when there is one. An empty function brings the default back.

#include <functional>
#include <memory>

#include "product/OptionsInterfaces.h"

namespace tolvane {

using TFilterOptionsSource = std::function<std::shared_ptr<IXQTFilterOptions>()>;
using TOptionsSaveRequest = std::function<void()>;

// The filter options whose custom bounds the size filter reads and writes.
[[nodiscard]] std::shared_ptr<IXQTFilterOptions> GetCurrentFilterOptions();
void SetCurrentFilterOptionsSource(TFilterOptionsSource pSource);

// Saves the options file if the options intend to (by default through the
// options object's WriteOptionsIfIntended; nothing when there is no options object).
void RequestOptionsSave();
void SetOptionsSaveRequest(TOptionsSaveRequest pRequest);

}  // namespace tolvane
