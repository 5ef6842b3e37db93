// Feeds arbitrary text to the thumbnailer-file reader and the Exec line's
// splitting, and checks what they accept. Built and run for a few seconds by
// ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/ThumbnailerEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto thumbnailer = qel::ParseThumbnailer(text)) {
    if (thumbnailer->Exec.empty() || thumbnailer->MimeTypes.empty()) std::abort();
    for (const auto& type : thumbnailer->MimeTypes)
      if (type.empty()) std::abort();
  }
  // The whole input as an Exec line: a program first, or nothing at all.
  const qel::TThumbnailerFields fields{"/in put", "file:///in%20put", "/out", 128};
  const auto arguments = qel::ThumbnailerArguments(text, fields);
  if (!arguments.empty() && arguments.front().empty()) std::abort();
  return 0;
}
