#include "core/security/ProcessOutput.h"

#include "regfile/Utf8.h"

namespace qel {

void TProcessOutputText::Append(std::string_view chunk) {
  if (!fMarked && chunk.size() > 2 && chunk.starts_with(kUtf8ByteOrderMark)) {
    fMarked = true;
    chunk.remove_prefix(kUtf8ByteOrderMark.size());
  }
  fText.append(chunk);
}

std::string TProcessOutputText::Text() const {
  std::size_t end = fText.size();
  while (end > 0 && static_cast<unsigned char>(fText[end - 1]) <= ' ') --end;
  return fText.substr(0, end);
}

std::vector<std::string> TProcessOutputText::Lines() const {
  const std::string text = Text();
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace qel
