#pragma once
// The folders of an index root by full path, for a changed path to find its
// parent folder's record number. Paths are compared as the root's file
// system compares names: exactly, or (NTFS) without regard to case. A
// folder's descendants are kept as one range, so that moving or deleting a
// folder carries everything below it along.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class TFileChangeFolderPaths {
 public:
  explicit TFileChangeFolderPaths(bool pIgnoreCase) : fIgnoreCase(pIgnoreCase) {}

  // Whether the paths were filled since the last Clear.
  [[nodiscard]] bool IsBuilt() const;
  void MarkBuilt();
  void Clear();

  // A trailing delimiter is ignored throughout.
  [[nodiscard]] bool TryGet(std::string_view pPath, std::int64_t& pRecord) const;
  void Set(std::string_view pPath, std::int64_t pRecord);
  // The folder and every folder below it now live under the new path.
  void MoveSubtree(std::string_view pOldPath, std::string_view pNewPath);
  // Drops the folder and every folder below it; answers their records.
  [[nodiscard]] std::vector<std::int64_t> TakeSubtree(std::string_view pPath);
  [[nodiscard]] std::size_t Count() const;

 private:
  [[nodiscard]] std::string Key(std::string_view pPath) const;
  // The folder's own entry and those below it, under the lock.
  [[nodiscard]] std::vector<std::map<std::string, std::int64_t>::iterator> SubtreeOf(const std::string& pKey);

  const bool fIgnoreCase;
  mutable std::mutex fLock;
  bool fBuilt = false;
  // Ordered: the folders below a path follow it as one range.
  std::map<std::string, std::int64_t> fRecords;
};

}  // namespace qel
