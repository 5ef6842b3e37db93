#include "enumerators/NTApiEnumerator.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>
#include <fstream>
#include <set>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "enumerators/FileSystemEnumeratorTesting.h"
#include "platform/DeepFolderTesting.h"
#include "core/Exceptions.h"
#include "core/files/FileAttributes.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// One item of a tree listing: 'd' folder, 'l' link, 'f' anything else; the
// size of files only.
struct TNTApiTreeItem {
  char Type = 'f';
  std::int64_t Size = 0;
  friend bool operator==(const TNTApiTreeItem&, const TNTApiTreeItem&) = default;
};

std::ostream& operator<<(std::ostream& stream, const TNTApiTreeItem& item) {
  return stream << item.Type << " size " << item.Size;
}

using TNTApiTreeListing = std::map<std::string, TNTApiTreeItem>;

// Every item below the enumerator's folder by its path relative to it,
// descending into each folder through the child enumerator.
void ListNTApiTree(IHierarchicalEnumerator& enumerator, const std::string& prefix, TNTApiTreeListing& listing) {
  while (enumerator.Next()) {
    const std::uint32_t attributes = enumerator.GetAttributes().Bits();
    TNTApiTreeItem item;
    item.Type = (attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) ? 'l'
                : (attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY)   ? 'd'
                                                                      : 'f';
    if (item.Type == 'f') item.Size = enumerator.GetSize();
    const std::string path = prefix + enumerator.GetObjectName();
    EXPECT_TRUE(listing.emplace(path, item).second) << "listed twice: " << path;
    if (item.Type != 'd') continue;
    const auto child = enumerator.GetChildHierarchicalEnumerator();
    ASSERT_NE(child, nullptr) << path;
    ListNTApiTree(*child, path + "/", listing);
  }
}

// The same as find(1) lists it.
TNTApiTreeListing ListNTApiTreeWithFind(const std::string& folder) {
  TNTApiTreeListing listing;
  const std::string command = "find '" + folder + "' -mindepth 1 -printf '%y\\t%s\\t%P\\n'";
  std::istringstream lines(testing::RunFindForListing(command));
  std::string type;
  std::string size;
  std::string path;
  while (std::getline(lines, type, '\t') && std::getline(lines, size, '\t') && std::getline(lines, path)) {
    TNTApiTreeItem item;
    item.Type = type == "d" ? 'd' : type == "l" ? 'l' : 'f';
    if (item.Type == 'f') item.Size = std::stoll(size);
    listing.emplace(path, item);
  }
  return listing;
}

// Folders are opened at any depth, so a tree whose paths grow beyond the
// system's path length limit is listed whole.
TEST(NTApiEnumerator, ATreeBeyondThePathLengthLimitIsListedAsFindListsIt) {
  const qel::testing::TTemporaryFolder folder;
  constexpr int kLevels = 30;
  const std::string deepest = folder / qel::testing::MakeDeepFolderChain(folder.Path(), kLevels, 200);
  ASSERT_GT(deepest.size(), 6000u);
  const auto top = qel::TNTApiEnumerator::CreateForPath(folder.Path(), THierarchicalEnumeratorOptions::Empty());
  ASSERT_NE(top, nullptr);
  TNTApiTreeListing listed;
  ListNTApiTree(*top, "", listed);
  // Each level's folder and file, and the deepest folder's "bottom" and "up".
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(2 * kLevels + 2));
  EXPECT_EQ(listed, ListNTApiTreeWithFind(folder.Path()));

  // A scan may also start below the limit.
  const auto deep = qel::TNTApiEnumerator::CreateForPath(deepest, THierarchicalEnumeratorOptions::Empty());
  ASSERT_NE(deep, nullptr);
  TNTApiTreeListing below;
  ListNTApiTree(*deep, "", below);
  EXPECT_EQ(below, (TNTApiTreeListing{{"bottom", {'d', 0}}, {"up", {'l', 0}}, {"file-30", {'f', 30}}}));
}

// What a folder's own enumerator lists: each name with its type letter,
// size and the hidden and read-only attributes.
std::map<std::string, std::string> ListNTApiFolder(IHierarchicalEnumerator& enumerator) {
  std::map<std::string, std::string> listing;
  while (enumerator.Next()) {
    const std::uint32_t attributes = enumerator.GetAttributes().Bits();
    std::string facts = (attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) ? "l"
                        : (attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY)   ? "d"
                                                                              : "f";
    facts += " " + std::to_string(enumerator.GetSize());
    if (attributes & fileattr::FILE_ATTRIBUTE_HIDDEN) facts += " hidden";
    if (attributes & fileattr::FILE_ATTRIBUTE_READONLY) facts += " read-only";
    listing.emplace(enumerator.GetObjectName(), facts);
  }
  return listing;
}

void WriteNTApiTestFile(const std::string& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

std::size_t OpenNTApiTestDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A walk queues its sub-folders and lists them after their parent's listing
// has ended, more of them than may open relative to their parent: each
// lists its own entries, whatever its name's bytes, and the folders kept
// open for the queued ones stay few.
TEST(NTApiEnumerator, SubFoldersListedAfterTheirParentEndedListTheirOwnEntries) {
  const qel::testing::TTemporaryFolder folder;
  constexpr int kFolders = 300;
  for (int index = 0; index < kFolders; ++index) {
    const std::string sub = folder / ("d" + std::to_string(index));
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((sub + "/e").c_str(), 0755), 0);
    WriteNTApiTestFile(sub + "/e/f" + std::to_string(index), static_cast<std::size_t>(index));
  }
  const std::string latin = folder / "caf\xe9";  // Latin-1, no UTF-8
  ASSERT_EQ(::mkdir(latin.c_str(), 0755), 0);
  WriteNTApiTestFile(latin + "/.hidden", 3);
  WriteNTApiTestFile(latin + "/read-only", 4);
  ASSERT_EQ(::chmod((latin + "/read-only").c_str(), 0444), 0);
  ASSERT_EQ(::mkdir((latin + "/sub").c_str(), 0755), 0);
  // A link to a folder outside the tree (one inside it is entered once, by its own name).
  const qel::testing::TTemporaryFolder outside;
  WriteNTApiTestFile(outside / "out", 7);
  ASSERT_EQ(::symlink(outside.Path().c_str(), (folder / "to-outside").c_str()), 0);

  THierarchicalEnumeratorFlags flags;
  flags.Include(THierarchicalEnumeratorFlag::heoFollowLinks);
  const std::size_t descriptorsBefore = OpenNTApiTestDescriptors();
  const auto top =
      qel::TNTApiEnumerator::CreateForPath(folder.Path(), THierarchicalEnumeratorOptions::Create(flags, nullptr));
  ASSERT_NE(top, nullptr);
  std::map<std::string, std::shared_ptr<IHierarchicalEnumerator>> children;
  while (top->Next())
    if (auto child = top->GetChildHierarchicalEnumerator()) children.emplace(top->GetObjectName(), std::move(child));
  ASSERT_EQ(children.size(), static_cast<std::size_t>(kFolders + 2));
  // Each folder's only sub-folder is queued, and its own folder is done.
  std::vector<std::shared_ptr<IHierarchicalEnumerator>> grandchildren;
  for (int index = 0; index < kFolders; ++index) {
    auto& child = *children.at("d" + std::to_string(index));
    while (child.Next()) {
      ASSERT_EQ(child.GetObjectName(), "e");
      grandchildren.push_back(child.GetChildHierarchicalEnumerator());
      ASSERT_NE(grandchildren.back(), nullptr);
    }
  }
  EXPECT_LE(OpenNTApiTestDescriptors(), descriptorsBefore + 2 * 64 + 1);

  for (int index = 0; index < kFolders; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ListNTApiFolder(*grandchildren[static_cast<std::size_t>(index)]),
              (std::map<std::string, std::string>{{"f" + std::to_string(index), "f " + std::to_string(index)}}));
  }
  grandchildren.clear();
  // Read-only follows the permission bits, whoever asks.
  EXPECT_EQ(ListNTApiFolder(*children.at("caf\xe9")),
            (std::map<std::string, std::string>{
                {".hidden", "f 3 hidden"}, {"read-only", "f 4 read-only"}, {"sub", "d 0"}}));
  // The link's target is listed through the link.
  EXPECT_EQ(ListNTApiFolder(*children.at("to-outside")), (std::map<std::string, std::string>{{"out", "f 7"}}));
  children.clear();
  EXPECT_EQ(OpenNTApiTestDescriptors(), descriptorsBefore);
}

// A sub-folder opens relative to its parent's open folder: renaming a folder
// above it after it was queued does not lose its entries; renaming the
// sub-folder itself fails as a missing folder does.
TEST(NTApiEnumerator, ASubFolderOpensInsideItsParentsOpenFolder) {
  const qel::testing::TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "a/b").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "a/gone").c_str(), 0755), 0);
  WriteNTApiTestFile(folder / "a/b/c", 5);
  const auto top = qel::TNTApiEnumerator::CreateForPath(folder / "a", THierarchicalEnumeratorOptions::Empty());
  ASSERT_NE(top, nullptr);
  std::map<std::string, std::shared_ptr<IHierarchicalEnumerator>> children;
  while (top->Next())
    if (auto child = top->GetChildHierarchicalEnumerator()) children.emplace(top->GetObjectName(), std::move(child));
  ASSERT_EQ(children.size(), 2u);
  ASSERT_EQ(::rename((folder / "a").c_str(), (folder / "moved").c_str()), 0);
  ASSERT_EQ(::rename((folder / "moved/gone").c_str(), (folder / "moved/elsewhere").c_str()), 0);

  EXPECT_EQ(ListNTApiFolder(*children.at("b")), (std::map<std::string, std::string>{{"c", "f 5"}}));
  try {
    (void)children.at("gone")->Next();
    ADD_FAILURE() << "a folder renamed away was listed";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_PATH_NOT_FOUND);
  }
}

// An entry removed after the folder was read and before its status was
// asked is left out, and the listing goes on.
TEST(NTApiEnumerator, AnEntryThatVanishesBeforeItsStatusIsLeftOut) {
  const qel::testing::TTemporaryFolder folder;
  for (int index = 0; index < 40; ++index) WriteNTApiTestFile(folder / ("f" + std::to_string(index)), 1);
  const auto enumerator = qel::TNTApiEnumerator::CreateForPath(folder.Path(), THierarchicalEnumeratorOptions::Empty());
  ASSERT_NE(enumerator, nullptr);
  // The first entry reads the whole small folder in one call.
  ASSERT_TRUE(enumerator->Next());
  const std::string first = enumerator->GetObjectName();
  std::set<std::string> kept{first};
  for (int index = 0; index < 40; ++index) {
    const std::string name = "f" + std::to_string(index);
    if (name == first) continue;
    if (index % 2 == 0) {
      ASSERT_EQ(::unlink((folder / name).c_str()), 0);
    } else {
      kept.insert(name);
    }
  }
  std::set<std::string> listed{first};
  while (enumerator->Next()) {
    listed.insert(enumerator->GetObjectName());
    EXPECT_EQ(enumerator->GetSize(), 1);
  }
  EXPECT_EQ(listed, kept);
}

}  // namespace
}  // namespace qel
