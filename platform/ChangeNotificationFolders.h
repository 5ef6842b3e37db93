#pragma once
// The folders of a recursive watch: which watch descriptor stands for which
// folder path, both ways, so that an event names its folder and a moved or
// vanished folder takes everything below it along. Paths carry no trailing
// delimiter, except "/" itself.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qel::platform {

// A name inside a folder path.
[[nodiscard]] std::string JoinWatchedPath(std::string_view folder, std::string_view name);

class TWatchedFolders {
 public:
  // Records (or moves) the folder of a watch descriptor.
  void Set(int descriptor, const std::string& path);
  // The folder of a watch descriptor; null when it is not known.
  [[nodiscard]] const std::string* PathOf(int descriptor) const;
  // Whether a watch stands for the folder path.
  [[nodiscard]] bool Holds(const std::string& path) const { return fDescriptors.contains(path); }
  // Drops a watch the kernel has ended. The path stays when a newer watch
  // holds it already (a folder deleted and made again before its old watch
  // ended).
  void Forget(int descriptor);
  // The folder and everything below it now live under the new path.
  void Move(const std::string& oldPath, const std::string& newPath);
  // Drops the folder and everything below it; answers their descriptors.
  [[nodiscard]] std::vector<int> TakeSubtree(const std::string& path);
  // Drops every watch but the given ones; answers the dropped descriptors.
  [[nodiscard]] std::vector<int> KeepOnly(const std::unordered_set<int>& descriptors);
  void Clear() noexcept;
  [[nodiscard]] std::size_t Count() const noexcept { return fPaths.size(); }

 private:
  // The entries of the folder and everything below it, in fDescriptors.
  [[nodiscard]] std::vector<std::pair<std::string, int>> Subtree(const std::string& path) const;

  std::unordered_map<int, std::string> fPaths;
  // Ordered, so that a folder's descendants follow it as one range.
  std::map<std::string, int> fDescriptors;
};

}  // namespace qel::platform
