#pragma once
// Test support for search folders: a small tree whose names hold "report" in
// several spellings, with a link to a folder outside it, and find(1) as the
// oracle of what a name search below a folder lists.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "shell/DesktopFolder.h"
#include "shell/ItemNames.h"
#include "shell/VirtualFolders.h"

namespace qel::testing {

// root/                      outside/ (beside root, reached only by links)
//   Report.txt                 report-behind-link.txt
//   notes.txt                  linked/report-deep.txt
//   annual_REPORT_2024.pdf
//   docs/reports/              (a folder that matches, holding)
//     q1.txt, q1-report.txt
//   docs/deep/a/b/weekly.report
//   .hidden-report
//   report-link -> outside     (the link matches; its folder is not walked)
//   plain-link  -> outside
inline void MakeSearchFolderTree(const std::filesystem::path& root, const std::filesystem::path& outside) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "docs/reports");
  fs::create_directories(root / "docs/deep/a/b");
  fs::create_directories(outside / "linked");
  for (const char* file : {"Report.txt", "notes.txt", "annual_REPORT_2024.pdf", "docs/reports/q1.txt",
                           "docs/reports/q1-report.txt", "docs/deep/a/b/weekly.report", ".hidden-report"})
    std::ofstream(root / file) << "x";
  for (const char* file : {"report-behind-link.txt", "linked/report-deep.txt"}) std::ofstream(outside / file) << "x";
  fs::create_directory_symlink(outside, root / "report-link");
  fs::create_directory_symlink(outside, root / "plain-link");
}

// What `find <folder> -mindepth 1 -iname '*<word>*'` prints (the folder
// itself is no hit of a search below it); the word must be plain.
inline std::set<std::string> FindNamesContaining(const std::string& folder, const std::string& word) {
  const std::string command = "find '" + folder + "' -mindepth 1 -iname '*" + word + "*' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::set<std::string> paths;
  if (!pipe) return paths;
  std::string line;
  for (int character = std::fgetc(pipe.get()); character != EOF; character = std::fgetc(pipe.get())) {
    if (character != '\n') {
      line += static_cast<char>(character);
      continue;
    }
    paths.insert(line);
    line.clear();
  }
  return paths;
}

// The desktop root as the desktop folder while it lives (search folders are
// bound through it).
class TSearchFolderDesktop {
 public:
  TSearchFolderDesktop() {
    InstallDesktopRootFolder();
    ReleaseDesktopFolder();
  }
  ~TSearchFolderDesktop() {
    // The install also named the virtual folders; later tests expect none.
    SetVirtualFolderNameSource({});
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }
  TSearchFolderDesktop(const TSearchFolderDesktop&) = delete;
  TSearchFolderDesktop& operator=(const TSearchFolderDesktop&) = delete;
};

}  // namespace qel::testing
