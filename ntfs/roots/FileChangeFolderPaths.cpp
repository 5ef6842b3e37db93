/*
 * Maps folder paths to record numbers in one ordered map, with every public method taking fLock
 * for its whole access to the map or the built flag. Paths pass through Key first, so that
 * lookups, moves and removals agree on one spelling. SubtreeOf finds a folder with its
 * descendants, and MoveSubtree and TakeSubtree work on what it returns.
 */
#include "ntfs/roots/FileChangeFolderPaths.h"

#include "core/text/TextCompare.h"

namespace qel {

bool TFileChangeFolderPaths::IsBuilt() const {
  std::lock_guard lock(fLock);
  return fBuilt;
}

void TFileChangeFolderPaths::MarkBuilt() {
  std::lock_guard lock(fLock);
  fBuilt = true;
}

void TFileChangeFolderPaths::Clear() {
  std::lock_guard lock(fLock);
  fRecords.clear();
  fBuilt = false;
}

// With fIgnoreCase, "/Data/Sub//" becomes "/DATA/SUB"; without it, "/Data/Sub". The size check
// keeps "/" itself from becoming empty.
std::string TFileChangeFolderPaths::Key(std::string_view pPath) const {
  while (pPath.size() > 1 && pPath.ends_with('/')) pPath.remove_suffix(1);
  return fIgnoreCase ? UpperCaseText(pPath) : std::string(pPath);
}

// pRecord is left untouched when the path is not held.
bool TFileChangeFolderPaths::TryGet(std::string_view pPath, std::int64_t& pRecord) const {
  const std::string key = Key(pPath);
  std::lock_guard lock(fLock);
  const auto found = fRecords.find(key);
  if (found == fRecords.end()) return false;
  pRecord = found->second;
  return true;
}

void TFileChangeFolderPaths::Set(std::string_view pPath, std::int64_t pRecord) {
  std::string key = Key(pPath);
  std::lock_guard lock(fLock);
  fRecords.insert_or_assign(std::move(key), pRecord);
}

// For "/a" the range runs from "/a/" up to, but without, "/a0", so "/a/b" is in it and "/ab" is
// not. The folder's own entry is looked up separately because names such as "/a-b" sort between
// "/a" and "/a/". The iterators hold only while the caller keeps fLock.
std::vector<std::map<std::string, std::int64_t>::iterator> TFileChangeFolderPaths::SubtreeOf(const std::string& pKey) {
  std::vector<std::map<std::string, std::int64_t>::iterator> subtree;
  if (const auto own = fRecords.find(pKey); own != fRecords.end()) subtree.push_back(own);
  // Every path below starts with the folder and a delimiter; '0' follows '/'.
  const std::string below = pKey + '/';
  const auto end = fRecords.lower_bound(pKey + '0');
  for (auto it = fRecords.lower_bound(below); it != end; ++it) subtree.push_back(it);
  return subtree;
}

void TFileChangeFolderPaths::MoveSubtree(std::string_view pOldPath, std::string_view pNewPath) {
  const std::string oldKey = Key(pOldPath);
  const std::string newKey = Key(pNewPath);
  std::lock_guard lock(fLock);
  // The new entries are copied out before anything is erased, so a rename that changes only case,
  // where both keys are equal under fIgnoreCase, puts the same entries back. Moving "/a" to "/c"
  // turns "/a/b" into "/c/b".
  std::vector<std::pair<std::string, std::int64_t>> moved;
  for (const auto it : SubtreeOf(oldKey)) moved.emplace_back(newKey + it->first.substr(oldKey.size()), it->second);
  for (const auto it : SubtreeOf(oldKey)) fRecords.erase(it);
  for (auto& [key, record] : moved) fRecords.insert_or_assign(std::move(key), record);
}

std::vector<std::int64_t> TFileChangeFolderPaths::TakeSubtree(std::string_view pPath) {
  const std::string key = Key(pPath);
  std::lock_guard lock(fLock);
  std::vector<std::int64_t> records;
  for (const auto it : SubtreeOf(key)) {
    records.push_back(it->second);
    // Erasing from a map leaves the iterators to its other entries valid. An empty result tells
    // the caller that the path is no known folder.
    fRecords.erase(it);
  }
  return records;
}

std::size_t TFileChangeFolderPaths::Count() const {
  std::lock_guard lock(fLock);
  return fRecords.size();
}

}  // namespace qel
