#pragma once
// The desktop's list of recently used documents: the freedesktop bookmark
// file $XDG_DATA_HOME/recently-used.xbel that file choosers and launchers
// read. Entries are added as the program's own application entry.

#include <ctime>
#include <string>

namespace qel {

// What one entry records besides the file.
struct TRecentDocumentEntry {
  std::string FileName;     // absolute path
  std::string MimeType;     // e.g. "text/plain"
  std::string Application;  // the application's name
  std::string Exec;         // its command line, "'tolvane %u'"
  std::time_t Time = 0;     // when it was used (seconds since the epoch, UTC)
};

// Adds the entry to the bookmark file, or, when the file already has a
// bookmark of the same URL, stamps it modified and visited and counts the
// application's use once more. The file is written to a file beside it that
// is renamed over it. A file that does not parse, or holds no bookmark
// list, is left as it is: false, and a debug line says why; so does a file
// that cannot be written. Raises nothing.
bool AddRecentDocument(const std::string& bookmarkFile, const TRecentDocumentEntry& entry);

// The bookmark file of this user: $XDG_DATA_HOME/recently-used.xbel.
[[nodiscard]] std::string RecentDocumentsFile();

// Has every existing file that a recently-used path list takes up added to
// the user's bookmark file (by TRecentlyUsedPaths' handler).
void InstallRecentDocumentHandler();

}  // namespace qel
