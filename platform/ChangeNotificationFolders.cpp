#include "platform/ChangeNotificationFolders.h"

#include <utility>

namespace qel::platform {

std::string JoinWatchedPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

void TWatchedFolders::Set(int descriptor, const std::string& path) {
  const auto known = fPaths.find(descriptor);
  if (known != fPaths.end()) {
    if (known->second == path) return;
    const auto previous = fDescriptors.find(known->second);
    if (previous != fDescriptors.end() && previous->second == descriptor) fDescriptors.erase(previous);
  }
  fPaths[descriptor] = path;
  fDescriptors[path] = descriptor;
}

const std::string* TWatchedFolders::PathOf(int descriptor) const {
  const auto found = fPaths.find(descriptor);
  return found == fPaths.end() ? nullptr : &found->second;
}

void TWatchedFolders::Forget(int descriptor) {
  const auto found = fPaths.find(descriptor);
  if (found == fPaths.end()) return;
  const auto path = fDescriptors.find(found->second);
  if (path != fDescriptors.end() && path->second == descriptor) fDescriptors.erase(path);
  fPaths.erase(found);
}

std::vector<std::pair<std::string, int>> TWatchedFolders::Subtree(const std::string& path) const {
  std::vector<std::pair<std::string, int>> entries;
  if (const auto self = fDescriptors.find(path); self != fDescriptors.end()) entries.emplace_back(*self);
  // Below "a/b" lie the paths from "a/b/" up to, not including, "a/b0"
  // ('0' follows '/').
  const std::string below = JoinWatchedPath(path, "");
  for (auto it = fDescriptors.lower_bound(below); it != fDescriptors.end() && it->first.starts_with(below); ++it)
    if (it->first != path) entries.emplace_back(*it);
  return entries;
}

void TWatchedFolders::Move(const std::string& oldPath, const std::string& newPath) {
  const auto entries = Subtree(oldPath);
  for (const auto& [path, descriptor] : entries) fDescriptors.erase(path);
  for (const auto& [path, descriptor] : entries) {
    std::string moved = newPath + path.substr(oldPath.size());
    fPaths[descriptor] = moved;
    fDescriptors[std::move(moved)] = descriptor;
  }
}

std::vector<int> TWatchedFolders::TakeSubtree(const std::string& path) {
  std::vector<int> taken;
  for (const auto& [entryPath, descriptor] : Subtree(path)) {
    fDescriptors.erase(entryPath);
    fPaths.erase(descriptor);
    taken.push_back(descriptor);
  }
  return taken;
}

std::vector<int> TWatchedFolders::KeepOnly(const std::unordered_set<int>& descriptors) {
  std::vector<int> dropped;
  for (const auto& [descriptor, path] : fPaths)
    if (!descriptors.contains(descriptor)) dropped.push_back(descriptor);
  for (const int descriptor : dropped) Forget(descriptor);
  return dropped;
}

void TWatchedFolders::Clear() noexcept {
  fPaths.clear();
  fDescriptors.clear();
}

}  // namespace qel::platform
