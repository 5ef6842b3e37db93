// The fill's work items on trees with links: a fill follows links to
// folders, and ends on loops through them as `find -L` does.

#include "ntfs/roots/VirtualMftRootWorkItem.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "enumerators/FileSystemEnumeratorTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What `find -L` lists below the folder. It leaves out a link that leads
// back to a folder on its path (and reports the loop, so its exit status is
// not looked at).
std::set<std::string> ListTreeFollowingLinks(const fs::path& folder) {
  std::set<std::string> listed;
  const std::string command = "find -L '" + folder.string() + "' -mindepth 1 -printf '%P\\n' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << command;
    return listed;
  }
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  ::pclose(pipe);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) listed.insert(line);
  return listed;
}

class VirtualMftRootWorkItemTest : public ::testing::Test {
 protected:
  testing::TScopedSizeArrayOptions fOptions;
  testing::TScopedFileSystemEnumerators fEnumerators;
  tolvane::testing::TTemporaryFolder fFolder;
};

// The scanned folder holds a link to a folder outside it, from which two
// links lead back to that folder: the fill enters what `find -L` enters.
TEST_F(VirtualMftRootWorkItemTest, AFillThroughLinksEndsOnLoopsOutsideTheTree) {
  const fs::path top = fFolder.Path() / fs::path("top");
  const fs::path outside = fFolder.Path() / fs::path("outside");
  fs::create_directories(top);
  fs::create_directories(outside / "a");
  fs::create_directory_symlink(outside, top / "out");
  fs::create_directory_symlink(outside, outside / "a" / "up1");
  fs::create_directory_symlink(outside, outside / "a" / "up2");
  const auto entered = ListTreeFollowingLinks(top);
  ASSERT_EQ(entered, (std::set<std::string>{"out", "out/a"}));
  // The links back are items of the index, but nothing below them is.
  auto expected = entered;
  expected.insert({"out/a/up1", "out/a/up2"});

  const auto root = New<TVirtualMftRoot>(top.string());
  root->Scan();
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (HasState(root->GetState(), rsScanning) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  if (HasState(root->GetState(), rsScanning)) {
    const int found = root->GetTotalObjectsFound();
    root->Cancel();
    ASSERT_TRUE(testing::WaitForFillEnd(*root));
    FAIL() << "the fill did not end within a minute; " << found << " objects found";
  }

  std::set<std::string> listed;
  for (const auto& [path, entry] : testing::ListIndex(*root->GetFolders(), *root->GetFiles())) listed.insert(path);
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(root->GetErrors().empty());
}

// Fills the root and waits up to a minute for the fill to end.
void FillWithinAMinute(TVirtualMftRoot& root) {
  root.Scan();
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (HasState(root.GetState(), rsScanning) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  if (HasState(root.GetState(), rsScanning)) {
    const int found = root.GetTotalObjectsFound();
    root.Cancel();
    ASSERT_TRUE(testing::WaitForFillEnd(root));
    FAIL() << "the fill did not end within a minute; " << found << " objects found";
  }
}

// A loop-free ladder outside the scanned folder, each rung with a file and
// two links to the next: every rung is listed once, instead of once per
// path through the links (2^levels).
TEST_F(VirtualMftRootWorkItemTest, AFolderReachedByManyLinksIsListedOnce) {
  constexpr int kLevels = 12;
  const fs::path top = fFolder.Path() / fs::path("top");
  const fs::path rungs = fFolder.Path() / fs::path("rungs");
  fs::create_directories(top);
  for (int level = 1; level <= kLevels; ++level) {
    const fs::path rung = rungs / std::to_string(level);
    fs::create_directories(rung);
    std::ofstream(rung / ("f" + std::to_string(level) + ".txt")) << "x";
    const fs::path from = level == 1 ? top : rungs / std::to_string(level - 1);
    fs::create_directory_symlink(rung, from / "a");
    fs::create_directory_symlink(rung, from / "b");
  }

  const auto root = New<TVirtualMftRoot>(top.string());
  FillWithinAMinute(*root);
  if (HasFailure()) return;
  std::multiset<std::string> names;
  for (const auto& [path, entry] : testing::ListIndex(*root->GetFolders(), *root->GetFiles()))
    names.insert(fs::path(path).filename().string());
  EXPECT_EQ(names.size(), static_cast<std::size_t>(3 * kLevels));
  for (int level = 1; level <= kLevels; ++level) EXPECT_EQ(names.count("f" + std::to_string(level) + ".txt"), 1u);
  EXPECT_EQ(names.count("a"), static_cast<std::size_t>(kLevels));
  EXPECT_EQ(root->GetTotalObjectsFound(), 3 * kLevels);
  EXPECT_TRUE(root->GetErrors().empty());
}

}  // namespace
}  // namespace qel
