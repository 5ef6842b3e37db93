#pragma once
// For tests of the index roots that follow changes: what a root's index
// holds and what the disk holds, in one form to compare.

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel::testing {

// Relative path to whether it is a folder, as the index holds it.
inline std::map<std::string, bool> IndexTree(IBaseMftRoot& root) {
  std::map<std::string, bool> tree;
  for (const auto& [path, entry] : ListIndex(*root.GetFolders(), *root.GetFiles())) tree[path] = entry.IsFolder;
  return tree;
}

// The same of the disk below the folder; empty when the folder is gone.
inline std::map<std::string, bool> DiskTree(const std::filesystem::path& top) {
  std::map<std::string, bool> tree;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(top, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    tree[std::filesystem::relative(it->path(), top).string()] = it->is_directory();
  return tree;
}

}  // namespace qel::testing
