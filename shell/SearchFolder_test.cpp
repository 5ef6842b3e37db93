#include "shell/SearchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/paths/MountTable.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemQueries.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/SearchFolderTesting.h"
#include "shell/ShellFolderBase.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::FindNamesContaining;

class SearchFolderTest : public ::testing::Test {
 protected:
  SearchFolderTest() { testing::MakeSearchFolderTree(fRoot, fOutside); }

  [[nodiscard]] std::shared_ptr<TQelSearchFolder> Bind(const std::shared_ptr<IItemIdList>& item) const {
    std::shared_ptr<IShellFolder> folder;
    EXPECT_EQ(BindFromDesktopRoot(*item->WindowsPointer(), folder), S_OK);
    return std::dynamic_pointer_cast<TQelSearchFolder>(folder);
  }

  // The paths a bound search folder lists, hidden ones included.
  [[nodiscard]] std::set<std::string> Listed(const std::string& query, const std::string& scope) const {
    const auto search = Bind(TItemIdListHelper::CreateSearchFolder(query, TQelItemIdList::CreateFromPath(scope)));
    std::set<std::string> paths;
    if (!search) return paths;
    std::vector<TItemIdList> children;
    (void)search->EnumObjects(kPaneviewEnumFlags, children);
    for (const TItemIdList& child : children) paths.insert(ItemIdListToPath(child));
    return paths;
  }

  testing::TSearchFolderDesktop fDesktop;
  testing::TTemporaryFolder fTemporary;
  const fs::path fRoot = fs::path(fTemporary.Path()) / "root";
  const fs::path fOutside = fs::path(fTemporary.Path()) / "outside";
};

// The walk lists what find lists: every spelling of the word at every depth,
// a matching folder and what matches inside it, a hidden entry, and a link
// whose name matches (as an entry, not followed).
TEST_F(SearchFolderTest, ListsWhatFindListsAndFollowsNoLink) {
  const std::set<std::string> expected = FindNamesContaining(fRoot.string(), "report");
  ASSERT_EQ(expected.size(), 7u) << "the fixture's matching names";
  EXPECT_EQ(Listed("report", fRoot.string()), expected);
  // Nothing behind a link: neither the linked folder's files nor its folders.
  for (const std::string& path : Listed("report", fRoot.string())) EXPECT_EQ(path.find("link/"), std::string::npos);
  EXPECT_EQ(Listed("deep", fRoot.string()), FindNamesContaining(fRoot.string(), "deep"));
  EXPECT_TRUE(Listed("no-such-name", fRoot.string()).empty());
}

// A hit is an ordinary file-system item: its path, name and folder state are
// those of the entry found.
TEST_F(SearchFolderTest, HitsAreFileSystemItems) {
  const auto search =
      Bind(TItemIdListHelper::CreateSearchFolder("q1-", TQelItemIdList::CreateFromPath(fRoot.string())));
  ASSERT_NE(search, nullptr);
  std::vector<TItemIdList> children;
  ASSERT_EQ(search->EnumObjects(kPaneviewEnumFlags, children), S_OK);
  ASSERT_EQ(children.size(), 1u);
  const auto hit = TQelItemIdList::Create(children[0]);
  EXPECT_EQ(hit->Path(), (fRoot / "docs/reports/q1-report.txt").string());
  EXPECT_EQ(hit->Name(), "q1-report.txt");
  EXPECT_FALSE(hit->IsFolder());
  EXPECT_TRUE(hit->Equals(TQelItemIdList::CreateFromPath((fRoot / "docs/reports/q1-report.txt").string()),
                          TItemIdListComparison::ilcExact));
}

// The walk hands out its hits one by one and ends as soon as it is told to:
// by the receiver of a hit, or between entries when it is stopped.
TEST_F(SearchFolderTest, AStreamedWalkEndsWhenToldTo) {
  const auto search =
      Bind(TItemIdListHelper::CreateSearchFolder("report", TQelItemIdList::CreateFromPath(fRoot.string())));
  ASSERT_NE(search, nullptr);
  int hits = 0;
  search->EnumObjectsEach(kPaneviewEnumFlags, [&](const TItemIdList&) { return ++hits < 2; }, [] { return false; });
  EXPECT_EQ(hits, 2);
  hits = 0;
  int asked = 0;
  search->EnumObjectsEach(kPaneviewEnumFlags, [&](const TItemIdList&) { return ++hits > 0; },
                          [&] { return ++asked > 1; });
  EXPECT_EQ(asked, 2) << "nothing is asked once it stopped";
  EXPECT_LE(hits, 1);
}

// A folder the walk cannot read is skipped; what lies beside it is still found.
TEST_F(SearchFolderTest, SkipsUnreadableFoldersAsUser) {
  fs::create_directories(fRoot / "locked-report");
  std::ofstream(fRoot / "locked-report/report-inside.txt") << "x";
  ASSERT_EQ(::chmod((fRoot / "locked-report").c_str(), 0), 0);
  if (::access((fRoot / "locked-report").c_str(), R_OK) == 0) GTEST_SKIP() << "the superuser ignores mode bits";
  const std::set<std::string> expected = FindNamesContaining(fRoot.string(), "report");
  const std::set<std::string> listed = Listed("report", fRoot.string());
  ::chmod((fRoot / "locked-report").c_str(), 0700);
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(listed.contains((fRoot / "locked-report").string())) << "the folder's own name still matches";
  EXPECT_FALSE(listed.contains((fRoot / "locked-report/report-inside.txt").string()));
}

// Over the computer folder every local volume is walked, each without
// leaving it: a share mounted below a volume is left out.
TEST_F(SearchFolderTest, OverTheComputerNetworkSharesAreLeftOut) {
  fs::create_directories(fRoot / "share");
  std::ofstream(fRoot / "share/report-remote.txt") << "x";
  const auto mount = [](std::string mountPoint, std::string type, std::string source) {
    platform::TMountEntry entry;
    entry.MountPoint = std::move(mountPoint);
    entry.FileSystemType = std::move(type);
    entry.Source = std::move(source);
    return entry;
  };
  const TScopedMountTable mounts{{mount(fRoot.string(), "ext4", "/dev/sda1"),
                                  mount((fRoot / "share").string(), "cifs", "//server/share")}};
  const auto computer = TQelItemIdList::CreateFromPath("");
  const auto search = Bind(TItemIdListHelper::CreateSearchFolder("report", computer));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->SearchRoots(), std::vector<std::string>{fRoot.string() + "/"});
  std::vector<TItemIdList> children;
  (void)search->EnumObjects(kPaneviewEnumFlags, children);
  std::set<std::string> listed;
  for (const TItemIdList& child : children) listed.insert(ItemIdListToPath(child));
  EXPECT_TRUE(listed.contains((fRoot / "Report.txt").string()));
  EXPECT_FALSE(listed.contains((fRoot / "share/report-remote.txt").string()));
}

// The id alone says what to search where: an item made from the list's bytes
// binds to the same query and scope.
TEST_F(SearchFolderTest, IdRoundTripsQueryAndScope) {
  const auto scope = TQelItemIdList::CreateFromPath(fRoot.string());
  for (const std::string query : {"report", "annual report", "r\xC3\xA9sum\xC3\xA9 & 50%", "name:*.pdf"}) {
    const auto item = TQelSearchFolder::Create(query, scope);
    ASSERT_FALSE(item->IsInvalid()) << query;
    const std::optional<TItemIdList> copy = TItemIdList::FromBytes(item->WindowsPointer()->Bytes());
    ASSERT_TRUE(copy);
    const auto search = Bind(TQelItemIdList::Create(*copy));
    ASSERT_NE(search, nullptr) << query;
    EXPECT_EQ(search->Query(), query);
    EXPECT_TRUE(search->SearchScope()->Equals(scope, TItemIdListComparison::ilcExact)) << query;
    EXPECT_EQ(search->SearchRoots(), std::vector<std::string>{fRoot.string() + "/"});
  }
}

// As an item a search folder is a slow folder named by its query, and the
// views know it as a search location.
TEST_F(SearchFolderTest, ItemIsASlowSearchLocation) {
  const auto item = TQelSearchFolder::Create("report", TQelItemIdList::CreateFromPath(fRoot.string()));
  EXPECT_TRUE(item->IsSlow());
  EXPECT_TRUE(item->IsFolder());
  EXPECT_EQ(item->Path(), "");
  EXPECT_EQ(item->DisplayName(TItemIdListDisplayNameFormat::dnfNormal), "report");
  EXPECT_EQ(item->DisplayPath(), "search-ms:query=report&crumb=location:" + fRoot.string());
  EXPECT_TRUE(TItemIdListHelper::IsSearchResultsItem(item, true));
  EXPECT_TRUE(TItemIdListHelper::ShouldEnumerateAsync(item, nullptr));
  // A navigator accepts it as its folder.
  TPaneview navigator;
  EXPECT_NO_THROW(navigator.SetFolderIdList(item));
}

// Malformed search ids read as none: whatever their bytes claim, nothing is
// read past the id.
TEST(SearchFolderIds, MalformedIdsReadAsNone) {
  const TItemIdList scope = TItemIdList::FromId(MakeDriveItemId("/data"));
  const TItemIdBytes good = MakeSearchFolderItemId({"report", scope});
  ASSERT_TRUE(ReadSearchFolderItemId(good));
  const auto withPayload = [](std::vector<std::uint8_t> payload) {
    TItemIdBytes bytes;
    for (const std::uint8_t byte : payload) bytes.push_back(std::byte{byte});
    return MakeItemId(bytes);
  };
  struct TCase {
    const char* Name;
    TItemIdBytes Id;
  };
  const TCase cases[] = {
      {"kind alone", withPayload({0x40})},
      {"query size past the end", withPayload({0x40, 0x10, 0x00, 'a'})},
      {"no scope", withPayload({0x40, 0x01, 0x00, 'a'})},
      {"scope without its end", withPayload({0x40, 0x01, 0x00, 'a', 0x03, 0x00, 0x2F})},
      {"bytes behind the scope", withPayload({0x40, 0x01, 0x00, 'a', 0x00, 0x00, 0x01})},
      {"NUL in the query", withPayload({0x40, 0x01, 0x00, 0x00, 0x00, 0x00})},
      {"another kind", MakeDriveItemId("/data")},
  };
  for (const TCase& test : cases) EXPECT_FALSE(ReadSearchFolderItemId(test.Id)) << test.Name;
  EXPECT_THROW((void)MakeSearchFolderItemId({std::string("a\0b", 3), scope}), EArgumentException);
  EXPECT_THROW((void)MakeSearchFolderItemId({std::string(70000, 'a'), scope}), EArgumentException);
}

}  // namespace
}  // namespace qel
