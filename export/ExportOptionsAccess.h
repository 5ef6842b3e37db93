#pragma once
// The options an export reads: the program's options object when there is
// one, and the media settings it owns (defaults of every medium without it).

#include <memory>

#include "product/DiskSpaceGlobalOptions.h"
#include "product/MediaOptions.h"

namespace qel {

// nullptr when no options object of the program exists.
[[nodiscard]] TQELDiskSpaceGlobalOptions* ExportProgramOptions() noexcept;
[[nodiscard]] std::shared_ptr<IMediaOptions> ExportMediaOptions();

}  // namespace qel
