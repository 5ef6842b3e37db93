#pragma once
// The predefined date intervals: their display texts and their spans.

#include <string>

#include "core/dates/DateTypes.h"
#include "core/dates/Timespan.h"

namespace qel {

struct TIntervalDefinitionHelper {
  // "This week (Monday - Today)", "Last month (February)", "This year (2026)", ...
  // Raises EUnknownEnumException for a value outside TIntervalDefinition.
  [[nodiscard]] static std::string ToString(TIntervalDefinition interval);
  // The span the interval stands for, relative to today (CustomInterval: the
  // last 36 months as an absolute span). Raises as ToString does.
  [[nodiscard]] static TTimespan ToTimespan(TIntervalDefinition interval);
};

}  // namespace qel
