#pragma once
// A freedesktop thumbnailer file ("*.thumbnailer": the program and the MIME
// types it makes thumbnails of) and the arguments of its Exec line. Pure text
// functions without Qt, so that the fuzz build can feed them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace qel
