// Which folders that are symbolic links the file-system enumerators descend
// into, and what their common base asks of the system once.

#include "enumerators/BaseFileSystemEnumerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class BaseFileSystemEnumeratorTest : public ::testing::Test {
 protected:
  BaseFileSystemEnumeratorTest() {
    for (const char* folder : {"scan", "scan/real", "scan/nested", "only-links", "outside", "outside/inner", "outside2",
                               "outside3", "loop", "loop-target", "loop-target/a"})
      EXPECT_EQ(::mkdir((fTemp / folder).c_str(), 0755), 0) << folder;
    fTemp.WriteFile("only-links/file.txt", "files do not count");
    Link("scan/real", "scan/in-link");
    Link(".", "scan/up-link");  // the folder that holds the scanned one
    Link("outside", "scan/out-link");
    Link("outside", "scan/nested/deep-out");
    Link("outside", "only-links/to-outside");
    Link("outside2", "only-links/to-outside2");
    Link("outside3", "outside/further");
    Link("outside/inner", "outside/own-inner");
    // Two ways back to the folder that the scan entered through a link:
    // every name reaches it again, and `find -L` stops at each.
    Link("loop-target", "loop/out");
    Link("loop-target", "loop-target/a/up1");
    Link("loop-target", "loop-target/a/up2");
  }

  void Link(const std::string& target, const std::string& relative) const {
    EXPECT_EQ(::symlink((fTemp / target).c_str(), (fTemp / relative).c_str()), 0) << relative;
  }

  qel::testing::TTemporaryFolder fTemp;
  qel::testing::TScopedFileSystemEnumerators fClasses;
};

// The enumerator of the named folder item, or none when it is not descended into.
std::shared_ptr<IHierarchicalEnumerator> LinkRuleTestChildOf(IHierarchicalEnumerator& enumerator,
                                                             const std::string& name) {
  while (enumerator.Next())
    if (enumerator.GetObjectName() == name) return enumerator.GetChildHierarchicalEnumerator();
  ADD_FAILURE() << name << " was not listed";
  return nullptr;
}

TEST_F(BaseFileSystemEnumeratorTest, LinksAreFollowedByTheirRules) {
  using enum THierarchicalEnumeratorFlag;
  struct TCase {
    const char* Top;
    std::vector<std::string> Names;  // the folders walked down; the last one is decided
    THierarchicalEnumeratorFlags Flags;
    bool Followed;
  };
  const TCase cases[] = {
      {"scan", {"real"}, {}, true},
      // Into or above the scanned tree: never, whatever the settings.
      {"scan", {"in-link"}, {heoFollowLinks}, false},
      {"scan", {"up-link"}, {heoFollowLinks}, false},
      {"scan", {"out-link"}, {heoFollowLinks}, true},
      // A real folder beside it: the links of the top folder are not all there is.
      {"scan", {"out-link"}, {}, false},
      {"only-links", {"to-outside"}, {}, true},
      {"only-links", {"to-outside"}, {heoDontFollowLinksIfAllSiblingsAreLinks}, false},
      // Every sub-folder of "nested" is a link, but it is not the top folder.
      {"scan", {"nested", "deep-out"}, {}, false},
      {"scan", {"nested", "deep-out"}, {heoFollowLinks}, true},
      // Reached through a link: its own links are followed too, unless asked not to.
      {"only-links", {"to-outside", "further"}, {}, true},
      {"only-links", {"to-outside", "further"}, {heoDontFollowLinksIfParentIsLink}, false},
      // Back into what the link it was reached through points at.
      {"only-links", {"to-outside", "own-inner"}, {}, false},
      // Back to a folder already on the path, outside the scanned tree.
      {"loop", {"out", "a"}, {heoFollowLinks}, true},
      {"loop", {"out", "a", "up1"}, {heoFollowLinks}, false},
      {"loop", {"out", "a", "up2"}, {heoFollowLinks}, false},
  };
  for (const bool legacy : {false, true}) {
    for (const auto& item : cases) {
      std::string trace = std::string(legacy ? "find-file " : "NT API ") + item.Top;
      for (const auto& name : item.Names) trace += "/" + name;
      SCOPED_TRACE(trace + " " + std::to_string(item.Flags.Bits()));
      THierarchicalEnumeratorFlags flags = item.Flags;
      if (legacy) flags.Include(heoLegacy);
      auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
          fTemp / item.Top, THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
      ASSERT_NE(enumerator, nullptr);
      for (std::size_t i = 0; i + 1 < item.Names.size(); ++i) {
        enumerator = LinkRuleTestChildOf(*enumerator, item.Names[i]);
        ASSERT_NE(enumerator, nullptr) << item.Names[i];
      }
      EXPECT_EQ(LinkRuleTestChildOf(*enumerator, item.Names.back()) != nullptr, item.Followed);
    }
  }
}

TEST_F(BaseFileSystemEnumeratorTest, ALinkIsNeverFollowedBackIntoTheTreeOrWhereItsFolderPoints) {
  struct TCase {
    std::string Source, Destination, Root;
    bool Followed;
  };
  const std::string top = fTemp / "scan";
  const TCase cases[] = {
      {top + "/out-link", fTemp / "outside", top, true},
      {top + "/in-link", top + "/real", top, false},
      {top + "/up-link", fTemp.Path(), top, false},
      {top + "/x", top, top + "/", false},
      {top + "/x", "", top, false},
      // The link's folder is itself a link to "outside": a target in there is where it was.
      {fTemp / "only-links/to-outside/own-inner", fTemp / "outside/inner", fTemp / "only-links", false},
      {fTemp / "only-links/to-outside/further", fTemp / "outside3", fTemp / "only-links", true},
      // The destination is a folder on the way to the link, under another name.
      {fTemp / "loop/out/a/up1", fTemp / "loop-target", fTemp / "loop", false},
      {fTemp / "loop/out/a/up1", fTemp / "loop/out", fTemp / "loop", false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Source + " -> " + item.Destination);
    EXPECT_EQ(TBaseFileSystemEnumerator::FollowLink(item.Source, item.Destination, item.Root), item.Followed);
  }
}

// What a walk down a tree met: every path below its top, and the folders it
// entered, relative to the top.
struct TWalkedTree {
  std::vector<std::string> Items;
  std::vector<std::string> Entered;
};

// Descends wherever the enumerator offers a child; stops after `limit`
// items, so that a walk that does not end fails instead of running for ever.
void WalkWithEnumerator(IHierarchicalEnumerator& enumerator, const std::string& prefix, std::size_t limit,
                        TWalkedTree& walked) {
  while (walked.Items.size() < limit && enumerator.Next()) {
    const std::string path = prefix + enumerator.GetObjectName();
    walked.Items.push_back(path);
    if (!enumerator.IsFolder()) continue;
    if (const auto child = enumerator.GetChildHierarchicalEnumerator()) {
      walked.Entered.push_back(path);
      WalkWithEnumerator(*child, path + "/", limit, walked);
    }
  }
}

// What `find -L` lists below the folder, sorted. It leaves out a link that
// leads back to a folder on its path (and reports the loop, so its exit
// status is not looked at).
std::vector<std::string> WalkWithFindFollowingLinks(const std::string& folder) {
  std::vector<std::string> paths;
  const std::string command = "find -L '" + folder + "' -mindepth 1 -printf '%P\\n' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << command;
    return paths;
  }
  std::string output;
  char buffer[4096];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  ::pclose(pipe);
  for (std::size_t start = 0; start < output.size();) {
    const std::size_t end = output.find('\n', start);
    paths.push_back(output.substr(start, end - start));
    start = end == std::string::npos ? output.size() : end + 1;
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The enumerators enter the folders that `find -L` enters; the links back
// are listed as items, not entered.
TEST_F(BaseFileSystemEnumeratorTest, FollowingLinksEndsWhereFindEndsOnLoopsOutsideTheTree) {
  const auto entered = WalkWithFindFollowingLinks(fTemp / "loop");
  ASSERT_EQ(entered, (std::vector<std::string>{"out", "out/a"}));
  std::vector<std::string> items = entered;
  items.insert(items.end(), {"out/a/up1", "out/a/up2"});
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "find-file" : "NT API");
    THierarchicalEnumeratorFlags flags{THierarchicalEnumeratorFlag::heoFollowLinks};
    if (legacy) flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
    const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
        fTemp / "loop", THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
    ASSERT_NE(enumerator, nullptr);
    const auto start = std::chrono::steady_clock::now();
    TWalkedTree walked;
    WalkWithEnumerator(*enumerator, "", 10'000, walked);
    std::sort(walked.Items.begin(), walked.Items.end());
    std::sort(walked.Entered.begin(), walked.Entered.end());
    EXPECT_EQ(walked.Entered, entered);
    EXPECT_EQ(walked.Items, items);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
}

// A loop-free ladder outside the scanned folder: each rung holds a file and
// two links to the next rung, and the scanned folder two links to the first.
// Every path through the links is a different name for the same folders, so
// a walk that enters each name lists 2^levels copies of the last rung.
void MakeLinkLadder(const qel::testing::TTemporaryFolder& temp, const std::string& top, int levels) {
  ASSERT_EQ(::mkdir((temp / top).c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((temp / "rungs").c_str(), 0755), 0);
  for (int level = 1; level <= levels; ++level) {
    const std::string rung = "rungs/" + std::to_string(level);
    ASSERT_EQ(::mkdir((temp / rung).c_str(), 0755), 0);
    temp.WriteFile(rung + "/f" + std::to_string(level) + ".txt", "x");
  }
  for (int level = 0; level < levels; ++level) {
    const std::string from = level == 0 ? top : "rungs/" + std::to_string(level);
    const std::string next = temp / ("rungs/" + std::to_string(level + 1));
    for (const char* name : {"a", "b"})
      ASSERT_EQ(::symlink(next.c_str(), (temp / (from + "/" + name)).c_str()), 0) << from << "/" << name;
  }
}

// The names of the walked items, without their folders.
std::vector<std::string> WalkedNames(const TWalkedTree& walked) {
  std::vector<std::string> names;
  for (const auto& path : walked.Items) names.push_back(path.substr(path.rfind('/') + 1));
  std::sort(names.begin(), names.end());
  return names;
}

// Each folder is entered once per walk, however many links lead to it: the
// second link is listed as an item and not entered.
TEST_F(BaseFileSystemEnumeratorTest, EachFolderIsEnteredOncePerWalkWhateverLinksLeadToIt) {
  constexpr int kLevels = 12;
  MakeLinkLadder(fTemp, "ladder", kLevels);
  // Every rung once: its file and its two links, the last rung its file alone.
  std::vector<std::string> expected{"a", "b"};
  for (int level = 1; level <= kLevels; ++level) {
    expected.push_back("f" + std::to_string(level) + ".txt");
    if (level < kLevels) expected.insert(expected.end(), {"a", "b"});
  }
  std::sort(expected.begin(), expected.end());
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "find-file" : "NT API");
    THierarchicalEnumeratorFlags flags{THierarchicalEnumeratorFlag::heoFollowLinks};
    if (legacy) flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
    const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
        fTemp / "ladder", THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
    ASSERT_NE(enumerator, nullptr);
    TWalkedTree walked;
    WalkWithEnumerator(*enumerator, "", 10'000, walked);
    EXPECT_EQ(walked.Items.size(), static_cast<std::size_t>(3 * kLevels));
    EXPECT_EQ(walked.Entered.size(), static_cast<std::size_t>(kLevels));
    EXPECT_EQ(WalkedNames(walked), expected);
  }
}

// A link to a folder of the scanned tree under a name outside it (through a
// link to the tree's parent): the folder's contents are listed once, under
// the path the walk reaches first, and the same path on every walk.
TEST_F(BaseFileSystemEnumeratorTest, AFolderReachedByALinkAndByItsOwnPathIsListedOnce) {
  for (const char* folder : {"tree", "tree/real", "tree/real/deeper", "tree/other"})
    ASSERT_EQ(::mkdir((fTemp / folder).c_str(), 0755), 0) << folder;
  fTemp.WriteFile("tree/real/inner.txt", "x");
  fTemp.WriteFile("tree/real/deeper/deep.txt", "x");
  Link(".", "alias");
  Link("alias/tree/real", "tree/other/link");
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "find-file" : "NT API");
    THierarchicalEnumeratorFlags flags{THierarchicalEnumeratorFlag::heoFollowLinks};
    if (legacy) flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
    std::vector<std::string> firstWalk;
    for (int walk = 0; walk < 2; ++walk) {
      const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
          fTemp / "tree", THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
      ASSERT_NE(enumerator, nullptr);
      TWalkedTree walked;
      WalkWithEnumerator(*enumerator, "", 10'000, walked);
      EXPECT_EQ(WalkedNames(walked),
                (std::vector<std::string>{"deep.txt", "deeper", "inner.txt", "link", "other", "real"}));
      if (walk == 0) firstWalk = walked.Items;
      EXPECT_EQ(walked.Items, firstWalk);
    }
  }
}

TEST_F(BaseFileSystemEnumeratorTest, TheTopFolderAsksForTheBackupPrivilegeAtMostOncePerHalfSecond) {
  int requests = 0;
  TFile::ResetModuleState();
  TFile::SetBackupPrivilegeRequester([&] {
    ++requests;
    return false;
  });
  const auto options =
      THierarchicalEnumeratorOptions::Create({THierarchicalEnumeratorFlag::heoUseBackupPrivilege}, nullptr);
  const auto top = New<qel::TNTApiEnumerator>(fTemp / "scan", options);
  EXPECT_EQ(requests, 1);
  (void)New<qel::TFileSystemEnumerator>(fTemp / "scan", options);
  EXPECT_EQ(requests, 1);
  // A folder below the top one never asks.
  TFile::ResetModuleState();
  (void)New<qel::TNTApiEnumerator>(fTemp / "scan/real", top->GetChildOptions());
  EXPECT_EQ(requests, 1);
  TFile::SetBackupPrivilegeRequester({});
  TFile::ResetModuleState();
}

TEST_F(BaseFileSystemEnumeratorTest, AnEmptyPathIsNoFolder) {
  try {
    (void)New<qel::TNTApiEnumerator>("", THierarchicalEnumeratorOptions::Empty());
    ADD_FAILURE() << "an enumerator without a path";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_NE(std::string(error.what()).find("no qualified path identifier"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace qel
