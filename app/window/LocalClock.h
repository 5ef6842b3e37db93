#pragma once
// Local time as the options keep dates (days since 1899-12-30), with a
// clock that tests set.

#include <functional>

#include "core/text/DateTimeConvert.h"

namespace qel {

[[nodiscard]] TDateTime LocalNow();
// Replaces the clock; an empty function gives back the system's.
void SetLocalClockForTesting(std::function<TDateTime()> clock);

}  // namespace qel
