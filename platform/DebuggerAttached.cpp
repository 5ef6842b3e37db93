#include "platform/DebuggerAttached.h"

#include <fstream>
#include <iterator>
#include <string>

namespace qel::platform {

bool StatusShowsTracer(std::string_view procStatusText) noexcept {
  constexpr std::string_view key = "TracerPid:";
  std::size_t start = 0;
  while (start < procStatusText.size()) {
    std::size_t end = procStatusText.find('\n', start);
    if (end == std::string_view::npos) end = procStatusText.size();
    std::string_view line = procStatusText.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() < '0' || line.front() > '9') return false;
    for (const char c : line) {
      if (c < '0' || c > '9') break;
      if (c != '0') return true;
    }
    return false;
  }
  return false;
}

bool IsDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  if (!status) return false;
  const std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
  return StatusShowsTracer(text);
}

}  // namespace qel::platform
