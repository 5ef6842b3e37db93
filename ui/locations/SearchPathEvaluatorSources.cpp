/*
 * Turns the text of a bookmark file and of a recently-used list into local paths, and recent files
 * into their folders. Both parsers work on text already in memory and send each URI through
 * SearchSourcePathOfUri, so other schemes drop out; duplicates are left out and the order of first
 * appearance stays.
 */
#include "ui/locations/SearchPathEvaluatorSources.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/ShellLink.h"
#include "core/logging/Debug.h"
#include "core/paths/FolderUtils.h"
#include "ui/locations/SearchPathEvaluatorRules.h"

namespace qel {

namespace {

// The local path of a file URI; empty for anything else.
std::string SearchSourcePathOfUri(std::string_view uri) {
  if (!uri.starts_with("file://")) return {};
  // A broken escape stays as written.
  const std::string path = FileUrlToPath(uri);
  // A NUL inside the path would end it early for system calls that take C strings.
  if (!path.starts_with('/') || path.find('\0') != std::string::npos) return {};
  return SearchPathWithoutTrailingDelimiter(path);
}

void SearchSourceAddOnce(std::vector<std::string>& list, std::string path) {
  if (!path.empty() && std::ranges::find(list, path) == list.end()) list.push_back(std::move(path));
}

}  // namespace

std::vector<std::string> ParseGtkBookmarks(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    SearchSourceAddOnce(paths, SearchSourcePathOfUri(line.substr(0, line.find(' '))));
  }
  return paths;
}

std::optional<std::vector<std::string>> ParseRecentlyUsedFiles(std::string_view text) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  // Unreadable text gives nullopt, while a valid list without local files gives an empty vector,
  // so a caller can tell them apart.
  if (!parsed) {
    TDebug::DebugLog(std::string("Recently used files skipped: ") + parsed.description());
    return std::nullopt;
  }
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "xbel") {
    TDebug::DebugLog("Recently used files skipped: no bookmark list");
    return std::nullopt;
  }
  std::vector<std::string> paths;
  for (const pugi::xml_node bookmark : root.children("bookmark"))
    SearchSourceAddOnce(paths, SearchSourcePathOfUri(bookmark.attribute("href").value()));
  return paths;
}

std::vector<std::string> FoldersOfRecentFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    if (PathIsFolder(path)) {
      SearchSourceAddOnce(folders, path);
      continue;
    }
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) continue;
    // For a file directly below "/" the slash is at 0, and substr would give an empty path that
    // SearchSourceAddOnce ignores.
    SearchSourceAddOnce(folders, slash == 0 ? std::string("/") : path.substr(0, slash));
  }
  return folders;
}

}  // namespace qel
