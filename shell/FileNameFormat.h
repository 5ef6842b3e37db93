#pragma once
// Whether the shell controls show names with their file extensions: as the
// shell state says, always, or never.

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TQelFileNameFormat, Auto, IncludeExtensions, ExcludeExtensions);

}  // namespace qel
