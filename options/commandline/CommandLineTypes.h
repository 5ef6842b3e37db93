#pragma once
// When a registered switch runs, and whether a value follows it.

#include <cstdint>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"

namespace qel {

// The moments of the program's life at which switches are evaluated, in the
// order in which they are fired.
QEL_ENUM_TYPED(TTimeMoment, std::uint8_t, tmInitialize, tmCreate, tmShow, tmHide, tmDestroy, tmFinalize);
using TTimeMoments = EnumSet<TTimeMoment>;

QEL_ENUM(TValueExpected, veYes, veNo, veOptional);

}  // namespace qel
