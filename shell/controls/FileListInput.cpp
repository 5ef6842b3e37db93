// Adding the paths that pasted text and dropped uri-lists name. These come
// from other programs and may be anything: only local absolute paths and
// local file URIs are taken, and an item that cannot be added is skipped
// instead of ending the whole addition.

#include "core/Exceptions.h"
#include "model/DragData.h"
#include "shell/controls/FileList.h"

namespace qel {

int TQelCustomFileList::AddEach(const std::vector<std::string>& paths) {
  int added = 0;
  BeginUpdate();
  try {
    for (const auto& path : paths) {
      try {
        if (Add(path, false, -1) != nullptr) ++added;
      } catch (const EArgumentException&) {
        // Not an item this list may hold (no path, or a virtual item in a
        // file-system-only list): left out.
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return added;
}

int TQelCustomFileList::AddFromUriList(std::string_view text) {
  return AddEach(TDragData::FromUriList(text).Paths);
}

std::vector<std::string> TQelCustomFileList::PathsOfText(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with('/')) {
      paths.emplace_back(line);
    } else if (line.starts_with("file:")) {
      for (auto& path : TDragData::FromUriList(line).Paths) paths.push_back(std::move(path));
    }
  }
  return paths;
}

int TQelCustomFileList::AddFromText(std::string_view text) { return AddEach(PathsOfText(text)); }

}  // namespace qel
