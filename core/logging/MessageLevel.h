#pragma once

#include "core/EnumTexts.h"

namespace qel {

// How detailed a message is; a handler's level is the most detailed it takes,
// and mlSilent switches a handler off.
QEL_ENUM(TMessageLevel, mlSilent, mlError, mlWarning, mlInformation, mlDetail, mlDebug);

}  // namespace qel
