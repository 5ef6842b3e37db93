#include "ntfs/search/FolderRecordSet.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "core/paths/Path.h"
#include "ntfs/MftItemData.h"
#include "ntfs/NtfsNames.h"

namespace qel {
namespace {

using TFolderChildren = std::unordered_map<std::int64_t, std::vector<std::int64_t>>;

// The names of the path below the root, one per folder.
std::vector<std::string> FolderSetRelativeNames(const std::string& rootPath, const std::string& path) {
  std::vector<std::string> names;
  std::string_view rest = std::string_view(path).substr(std::min(path.size(), rootPath.size()));
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const auto name = rest.substr(0, slash);
    if (!name.empty()) names.emplace_back(name);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return names;
}

// The folder of the path, or -1 when the index holds none. An exact name
// wins over one that only NTFS takes as equal.
std::int64_t FolderSetResolve(const IFolderDictionary& folders, const TFolderChildren& children,
                              const std::vector<std::string>& names) {
  std::int64_t current = kRootFolderMftRecordNumber;
  for (const auto& name : names) {
    const auto found = children.find(current);
    if (found == children.end()) return -1;
    std::int64_t next = -1;
    for (const auto child : found->second) {
      TMftHardlinkData folder;
      if (!folders.TryGetValue(child, folder)) continue;
      const auto& childName = folder.MftUniqueHardlinkData.Name;
      if (childName == name) {
        next = child;
        break;
      }
      if (next < 0 && SameNtfsName(childName, name)) next = child;
    }
    if (next < 0) return -1;
    current = next;
  }
  return current;
}

}  // namespace

std::shared_ptr<const TFolderRecordSet> TFolderRecordSet::ForSearchPaths(const IFolderDictionary& folders,
                                                                         const std::string& rootPath,
                                                                         const std::vector<std::string>& searchPaths) {
  std::vector<std::string> inside;
  for (const auto& path : searchPaths) {
    if (TPath::Equals(path, rootPath) || TPath::IsSubPathOf(path, rootPath, false)) return nullptr;
    if (TPath::IsSubPathOf(rootPath, path, false)) inside.push_back(path);
  }
  if (inside.empty()) return nullptr;
  TFolderChildren children;
  for (const auto& [record, parent] : folders.GetParents())
    if (record != parent) children[parent].push_back(record);
  std::vector<std::int64_t> below;
  for (const auto& path : inside) {
    const auto top = FolderSetResolve(folders, children, FolderSetRelativeNames(rootPath, path));
    if (top < 0) continue;
    // Each folder has one parent, so no folder is reached twice from one top.
    const auto start = below.size();
    below.push_back(top);
    for (std::size_t i = start; i < below.size(); ++i) {
      const auto found = children.find(below[i]);
      if (found != children.end()) below.insert(below.end(), found->second.begin(), found->second.end());
    }
  }
  return std::make_shared<const TFolderRecordSet>(below);
}

TFolderRecordSet::TFolderRecordSet(const std::vector<std::int64_t>& records) {
  if (records.empty()) return;
  const auto [first, last] = std::minmax_element(records.begin(), records.end());
  fFirst = *first;
  fBits.assign(static_cast<std::size_t>((*last - *first) / 64 + 1), 0);
  for (const auto record : records) {
    const auto index = static_cast<std::uint64_t>(record - fFirst);
    fBits[index / 64] |= std::uint64_t{1} << (index % 64);
  }
}

}  // namespace qel
