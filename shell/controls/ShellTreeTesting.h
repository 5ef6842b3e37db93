#pragma once
// A shell tree over a temporary home: XDG folders, a GTK bookmarks file, the
// desktop root installed, and a folder tree of the test's own.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/threading/QuietEnvironment.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemNames.h"
#include "shell/QelItemIdList.h"
#include "shell/VirtualFolders.h"
#include "shell/controls/ShellTree.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel::testing {

class TShellTreeHome {
 public:
  TShellTreeHome() {
    std::filesystem::create_directories(fFolder / "home/Documents");
    std::filesystem::create_directories(fFolder / "home/Desktop");
    std::filesystem::create_directories(fFolder / "config/gtk-3.0");
    std::filesystem::create_directories(fFolder / "tree");
    TQelItemIdList::ResetSpecialFolderCache();
    InstallDesktopRootFolder();
    ReleaseDesktopFolder();
  }
  ~TShellTreeHome() {
    SetDesktopFolderSource({});
    SetVirtualFolderNameSource({});
    ReleaseDesktopFolder();
    TQelItemIdList::ResetSpecialFolderCache();
  }
  TShellTreeHome(const TShellTreeHome&) = delete;
  TShellTreeHome& operator=(const TShellTreeHome&) = delete;

  [[nodiscard]] std::string Tree(const std::string& relative = {}) const {
    return relative.empty() ? fFolder / "tree" : fFolder / ("tree/" + relative);
  }
  [[nodiscard]] std::string Bookmarks() const { return fFolder / "config/gtk-3.0/bookmarks"; }
  void WriteBookmarks(const std::string& text) const { std::ofstream(Bookmarks(), std::ios::binary) << text; }
  void MakeFolders(std::initializer_list<const char*> relatives) const {
    for (const char* relative : relatives) std::filesystem::create_directories(Tree(relative));
  }

 private:
  TTemporaryFolder fFolder;
  TQuietScopedEnvironment fHome{"HOME", fFolder / "home"};
  TQuietScopedEnvironment fConfig{"XDG_CONFIG_HOME", fFolder / "config"};
  TQuietScopedEnvironment fData{"XDG_DATA_HOME", fFolder / "data"};
  TQuietScopedEnvironment fCache{"XDG_CACHE_HOME", fFolder / "cache"};
};

// Waits until no folder of the tree is read in the background.
inline bool WaitForShellTreeFills(const TQelShellTree& tree) {
  return ProcessEventsUntil([&] { return tree.PendingFills() == 0; });
}

// The node of a path, once the tree has it.
inline TQelShellTreeNode* ShellTreeNodeOfPath(TQelShellTree& tree, const std::string& path) {
  return tree.GotoFolderIdList(TQelItemIdList::CreateFromPath(path), TGotoMode::gmFind);
}

// The captions of a node's children, in order.
inline std::vector<std::string> ShellTreeCaptions(const TQelShellTreeNode& node) {
  std::vector<std::string> captions;
  for (const auto& child : node.Children()) captions.push_back(child->Caption());
  return captions;
}

}  // namespace qel::testing
