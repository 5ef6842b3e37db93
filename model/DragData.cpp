#include "model/DragData.h"

#include "core/paths/URL.h"
#include "platform/Trash.h"

namespace qel {

namespace {

constexpr std::string_view kDragFileScheme = "file://";

}  // namespace

std::string TDragData::ToUriList() const {
  std::string text;
  for (const std::string& path : Paths) {
    // The trash's path encoding is that of a URI path: every byte but the
    // unreserved characters and "/" escaped.
    text.append(kDragFileScheme).append(platform::EncodeTrashInfoPath(path)).append("\r\n");
  }
  return text;
}

TDragData TDragData::FromUriList(const std::string_view pText) {
  TDragData data;
  std::size_t start = 0;
  while (start < pText.size()) {
    std::size_t end = pText.find('\n', start);
    if (end == std::string_view::npos) end = pText.size();
    std::string_view line = pText.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || !line.starts_with(kDragFileScheme)) continue;
    line.remove_prefix(kDragFileScheme.size());
    // The host part: none or this computer.
    const std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    if (const std::string_view host = line.substr(0, slash); !host.empty() && host != "localhost") continue;
    try {
      data.Paths.push_back(PercentDecode(line.substr(slash)));
    } catch (const EEncodingError&) {
      // A malformed escape: the line names no path.
    }
  }
  return data;
}

}  // namespace qel
