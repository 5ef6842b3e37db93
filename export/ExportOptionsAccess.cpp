/*
 * Looks the options up on each call, so an options object created later takes over from the
 * defaults.
 */
#include "export/ExportOptionsAccess.h"

namespace qel {

TQELDiskSpaceGlobalOptions* ExportProgramOptions() noexcept {
  return CachedDynamicCast<TQELDiskSpaceGlobalOptions>(TQelGlobalOptions::Instance());
}

std::shared_ptr<IMediaOptions> ExportMediaOptions() {
  if (const auto* options = ExportProgramOptions(); options != nullptr && options->GetMedia())
    return options->GetMedia();
  // Created once, at first need; later callers without options share this object.
  static const std::shared_ptr<IMediaOptions> defaults = New<TMediaOptions>();
  return defaults;
}

}  // namespace qel
