#include "enumerators/NTApiEnumerator.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "enumerators/FileSystemEnumeratorTesting.h"
#include "platform/DeepFolderTesting.h"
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

}  // namespace
}  // namespace qel
