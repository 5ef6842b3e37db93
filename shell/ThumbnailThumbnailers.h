#pragma once
// The installed freedesktop thumbnailers: "*.thumbnailer" files in the
// "thumbnailers" folders of the XDG data folders name a program (Exec) and
// the MIME types it makes thumbnails of. A thumbnailer runs without a shell:
// its Exec line is split into arguments and the field codes %i (input path),
// %u (input URI), %o (output PNG) and %s (size) are put into them as they
// stand; it gets a time-out and is killed when it overruns.

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shell/ThumbnailCache.h"
#include "shell/ThumbnailerEntry.h"

namespace qel {

// The thumbnailer for the file's MIME type (or a type it derives from) among
// those installed; a thumbnailer whose TryExec program is missing is skipped.
[[nodiscard]] std::optional<TThumbnailer> FindThumbnailer(const std::string& path);

enum class TThumbnailerOutcome { Done, Failed, Pending };

struct TThumbnailerRun {
  TThumbnailerOutcome Outcome = TThumbnailerOutcome::Failed;
  QImage Image;
};

// Runs the thumbnailer for the file at the size (the longer side in pixels)
// and reads its output, scaled into size by size. Pending while another
// thread runs a thumbnailer for the same file; Failed when it cannot start,
// fails, overruns the time-out or writes no readable picture.
[[nodiscard]] TThumbnailerRun RunThumbnailer(const TThumbnailer& thumbnailer, const TThumbnailSource& source, int size,
                                             std::chrono::milliseconds timeout);

}  // namespace qel
