#pragma once
// For tests of the index roots that follow changes: what a root's index
// holds and what the disk holds, in one form to compare, and a root over a
// temporary folder as the program makes it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "core/threading/ThreadingTestSupport.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/FileChangeMftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "tests/NtfsImageBuilder.h"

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

// How the index differs from the disk: "missing x" and "extra x" lines,
// at most the first twenty.
inline std::string TreeDifferences(const std::map<std::string, bool>& index,
                                   const std::map<std::string, bool>& disk) {
  std::string text;
  int lines = 0;
  const auto add = [&](const char* kind, const std::string& path, bool folder) {
    if (++lines <= 20) text += std::string(kind) + " " + path + (folder ? "/" : "") + "\n";
  };
  for (const auto& [path, folder] : disk)
    if (const auto held = index.find(path); held == index.end() || held->second != folder) add("missing", path, folder);
  for (const auto& [path, folder] : index)
    if (const auto found = disk.find(path); found == disk.end() || found->second != folder) add("extra", path, folder);
  if (lines > 20) text += std::to_string(lines - 20) + " more\n";
  return text;
}

// A root over Top() made by a registry of its own, with automatic updates
// on as the program's default: Start fills it and waits until it watches.
class TLiveRegistryRoot {
 public:
  TLiveRegistryRoot() {
    std::filesystem::create_directories(Top());
    fOptions.Options().SetDefaultValueAutomaticUpdates(true);
  }
  ~TLiveRegistryRoot() { fRoots->Dispose(); }
  TLiveRegistryRoot(const TLiveRegistryRoot&) = delete;
  TLiveRegistryRoot& operator=(const TLiveRegistryRoot&) = delete;

  void Start() {
    fRoot = std::dynamic_pointer_cast<TFileChangeMftRoot>(fRoots->CreateRootIfNotExists(Top().string(), true));
    ASSERT_NE(fRoot, nullptr);
    fRoot->Scan();
    ASSERT_TRUE(WaitForFillEnd(*fRoot));
    ASSERT_TRUE(WaitUntil([&] { return fRoot->IsChangeWatchSet(); }));
  }

  [[nodiscard]] std::filesystem::path Top() const { return fFolder.Path() / "top"; }
  [[nodiscard]] const std::filesystem::path& Outside() const { return fFolder.Path(); }
  [[nodiscard]] TFileChangeMftRoot& Root() const { return *fRoot; }
  [[nodiscard]] bool ClaimsUpdates() const { return HasState(fRoot->GetState(), rsAutomaticUpdates); }
  // Waits until the root follows the disk, looking every 50 ms (a look
  // lists the whole index); false after the limit.
  [[nodiscard]] bool SettlesWithin(std::chrono::milliseconds limit) const {
    return WaitUntil(
        [&] {
          if (FollowsTheDisk()) return true;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          return false;
        },
        limit);
  }
  [[nodiscard]] std::string Differences() const { return TreeDifferences(IndexTree(*fRoot), DiskTree(Top())); }
  // Watching, not filling, and holding what the disk holds.
  [[nodiscard]] bool FollowsTheDisk() const {
    return ClaimsUpdates() && fRoot->IsChangeWatchSet() && !HasState(fRoot->GetState(), rsScanning) &&
           IndexTree(*fRoot) == DiskTree(Top());
  }

 private:
  TScopedSizeArrayOptions fOptions;
  TScopedFileSystemEnumerators fEnumerators;
  tolvane::testing::TTemporaryFolder fFolder;
  const std::shared_ptr<TMftRoots> fRoots = New<TMftRoots>();
  std::shared_ptr<TFileChangeMftRoot> fRoot;
};

}  // namespace qel::testing
