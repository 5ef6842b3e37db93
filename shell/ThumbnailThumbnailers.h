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
#include <string_view>
#include <vector>

#include "shell/ThumbnailCache.h"

namespace qel {

struct TThumbnailer {
  std::string TryExec;
  std::string Exec;
  std::vector<std::string> MimeTypes;
};

// One thumbnailer file's text; nothing when it has no Exec or no MIME type.
[[nodiscard]] std::optional<TThumbnailer> ParseThumbnailer(std::string_view text);

struct TThumbnailerFields {
  std::string Input;
  std::string Uri;
  std::string Output;
  int Size = 0;
};

// The program and its arguments from an Exec line, fields expanded within
// each argument ("%%" is "%", unknown codes are dropped); empty for a line
// with an open quote or without a program.
[[nodiscard]] std::vector<std::string> ThumbnailerArguments(std::string_view exec, const TThumbnailerFields& fields);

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
