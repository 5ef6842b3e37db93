/*
 * Tests the path list against a real temporary folder and a fixed clock, so that both the
 * existence checks and the one-minute rule give known answers. Paths reach the list in two ways:
 * through Add, which canonicalises them and stamps them now, and through ReadProperties, which
 * passes stored texts and stamps on as written. The eviction test depends on that difference. The
 * handler for recent documents is static, so the fixture clears it after each test.
 */
#include "core/xml/RecentlyUsedPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/xml/RecentlyUsedTesting.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/Core.h"
#include "core/dates/DateTestSupport.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::Entries;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const TDateTime kNow = EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0);

class RecentlyUsedPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(fFolder / "Dir");
    fFolder.WriteFile("file.txt", "x");
  }
  // The announcing test installs a handler that refers to a local vector; left in place, it would
  // be called in a later test after that vector is gone.
  void TearDown() override { TRecentlyUsedPaths::SetRecentDocumentHandler({}); }

  testing::TTemporaryFolder fFolder;
  // With the clock standing still, Add stamps an entry with exactly kNow, so its age is zero and
  // the refusal rule applies to each path added.
  testing::TScopedNow fNow = testing::TScopedNow::AtLocal(kNow);
};

// Dir and file.txt exist, so they pass; the wildcard and smb paths pass although nothing is there.
// The trailing slash of "Dir/" survives canonicalising, while "Dir/../file.txt" is stored as
// file.txt.
TEST_F(RecentlyUsedPathsTest, FreshMissingLocalPathsAreRefused) {
  struct TCase {
    std::string Added;
    std::string Stored;  // empty: refused
  };
  const TCase cases[] = {
      {fFolder / "Dir", fFolder / "Dir"},
      {fFolder / "Dir/", fFolder / "Dir/"},
      {fFolder / "Dir/../file.txt", fFolder / "file.txt"},
      {fFolder / "missing.txt", ""},
      {fFolder / "dir", ""},  // names differ in case only: another, missing path
      {fFolder / "missing/*.txt", fFolder / "missing/*.txt"},
      {fFolder / "missing/a?.txt", fFolder / "missing/a?.txt"},
      {"smb://nohost.invalid/share/missing", "smb://nohost.invalid/share/missing"},
      {"", ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Added);
    // A new list for each case keeps an entry of one case from showing up in the next.
    const auto list = std::make_shared<TRecentlyUsedPaths>(5);
    list->Add(test.Added);
    if (test.Stored.empty())
      EXPECT_THAT(Entries(*list), IsEmpty());
    else
      EXPECT_THAT(Entries(*list), ElementsAre(test.Stored));
  }
}

TEST_F(RecentlyUsedPathsTest, PathsCompareInCanonicalFormAndWithCase) {
  // Needs a file system that tells Dir from DIR; otherwise this folder would already exist under
  // the other name.
  std::filesystem::create_directory(fFolder / "DIR");
  const auto list = std::make_shared<TRecentlyUsedPaths>(5);
  list->Add(fFolder / "Dir");
  list->Add(fFolder / "DIR");
  // Becomes the stored Dir after canonicalising, so it only renews that entry and the count stays
  // at two.
  list->Add(fFolder / "./Dir");
  EXPECT_EQ(list->Count(), 2);
  // Delete canonicalises as well: this text resolves to DIR, and Dir is left.
  list->Delete(fFolder / "Dir/../DIR");
  EXPECT_THAT(Entries(*list), ElementsAre(fFolder / "Dir"));
}

TEST_F(RecentlyUsedPathsTest, EntriesReadBackKeepMissingPaths) {
  const auto store = std::make_shared<TXMLOptionsReaderWriter>();
  ASSERT_TRUE(store->MoveToChildSection("Paths", TCreationOption::coAlways));
  const auto writeItem = [&](const std::string& path, TDateTime stamp) {
    ASSERT_TRUE(store->MoveToChildSection("Item", TCreationOption::coAlways));
    store->WriteString("Path", path);
    store->WriteFloat("TimeStamp", stamp);
    store->MoveToParentSection();
  };
  // A day old, so the path is kept without a look at the disk. The next one is a second old, which
  // is below a minute, and is refused because it is missing. The last has age zero but exists.
  writeItem(fFolder / "gone-long-ago", kNow - 1);
  writeItem(fFolder / "gone-just-now", kNow - 1.0 / 86400);
  writeItem(fFolder / "file.txt", kNow);
  // Items were written inside Paths; the store has to leave that section before ReadProperties can
  // enter it by name.
  store->MoveToFirstLevelSection();

  const auto list = std::make_shared<TRecentlyUsedPaths>(5);
  ASSERT_TRUE(list->ReadProperties(*store, "Paths"));
  EXPECT_THAT(Entries(*list), ElementsAre(fFolder / "file.txt", fFolder / "gone-long-ago"));

  const auto copy = std::make_shared<TXMLOptionsReaderWriter>();
  list->WriteProperties(*copy, "Paths");
  ASSERT_TRUE(copy->MoveToChildSection("Paths", TCreationOption::coNever));
  // The type name written is that of the derived class, though WriteProperties belongs to the base
  // class.
  EXPECT_EQ(copy->ReadObjectType(), "TRecentlyUsedPaths");
}

// Settings.xml as an earlier version or a hand edit may leave it: the paths
// stand as written, not in canonical form. Items go oldest first.
TEST_F(RecentlyUsedPathsTest, EvictionEndsAndRemovesTheOldestEntryAsStored) {
  struct TCase {
    const char* Label;
    std::vector<std::string> Stored;
    int MaxEntries;
    // Runs on a list already filled from the stored items; it is called twice, once in the child
    // process and once here.
    std::function<void(IRecentlyUsedStrings&)> Step;
    std::vector<std::string> Left;  // newest first
  };
  const std::string dir = fFolder / "Dir";
  const TCase cases[] = {
      {"adding to a full list",
       {fFolder / "sub/../x1", fFolder / "./x2"},
       2,
       [&](IRecentlyUsedStrings& list) { list.Add(dir); },
       {dir, fFolder / "./x2"}},
      {"lowering MaxEntries",
       {fFolder / "sub/../x1", fFolder / "./x2", fFolder / "x3//"},
       3,
       [](IRecentlyUsedStrings& list) { list.SetMaxEntries(1); },
       {fFolder / "x3//"}},
      {"a newer entry names the oldest one's canonical path",
       {fFolder / "sub/../x1", fFolder / "x1"},
       2,
       [](IRecentlyUsedStrings& list) { list.SetMaxEntries(1); },
       {fFolder / "x1"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Label);
    std::string items;
    // Each item is stamped one day after the one before, 45300.25, then 45301.25 and so on, which
    // makes the first text the oldest.
    for (std::size_t index = 0; index < test.Stored.size(); ++index)
      items += "<Item><Path>" + test.Stored[index] + "</Path><TimeStamp>" + std::to_string(45300 + index) +
               ".25</TimeStamp></Item>";
    const std::string file = fFolder.WriteFile(
        "Settings.xml", R"(<?xml version="1.0" encoding="UTF-8"?><GlobalOptions><Paths Type="TRecentlyUsedPaths">)" +
                            items + "</Paths></GlobalOptions>");
    const auto store = New<TXMLOptionsReaderWriter>(file, "GlobalOptions");
    ASSERT_TRUE(store->MoveToChildSection("GlobalOptions", TCreationOption::coNever));
    const auto list = std::make_shared<TRecentlyUsedPaths>(test.MaxEntries);
    ASSERT_TRUE(list->ReadProperties(*store, "Paths"));
    // Checks the starting point: missing paths were not refused, and "sub/../x1" and "x1" count as
    // two entries, since texts read back are compared exactly as written.
    ASSERT_EQ(list->Count(), static_cast<int>(test.Stored.size()));

    // A child process runs the step first, under an alarm, so that a step
    // that never ends fails here rather than hanging the tests.
    ASSERT_EXIT(
        {
          ::alarm(10);
          test.Step(*list);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the step did not end";
    // The child worked on its own copy of the memory, so the list here is still unchanged and the
    // step has to run again before its result can be compared.
    test.Step(*list);
    EXPECT_THAT(Entries(*list), ElementsAreArray(test.Left));
  }
}

TEST_F(RecentlyUsedPathsTest, ExistingFilesAreAnnounced) {
  std::vector<std::string> announced;
  TRecentlyUsedPaths::SetRecentDocumentHandler([&](const std::string& path) { announced.push_back(path); });
  const auto list = std::make_shared<TRecentlyUsedPaths>(5);
  // Announced in canonical form, without the "./". The folder is stored but not announced, as it
  // is no file; the missing path is neither.
  list->Add(fFolder / "./file.txt");
  list->Add(fFolder / "Dir");
  list->Add(fFolder / "missing.txt");
  EXPECT_THAT(announced, ElementsAre(fFolder / "file.txt"));
}

TEST_F(RecentlyUsedPathsTest, ClonesAreListsOfPaths) {
  const auto list = std::make_shared<TRecentlyUsedPaths>(4);
  list->Add(fFolder / "Dir");
  const auto clone = list->Clone();
  ASSERT_TRUE(std::dynamic_pointer_cast<TRecentlyUsedPaths>(clone));
  EXPECT_EQ(clone->GetMaxEntries(), 4);
  // The refusal shows that the clone still uses the AddItem of the path list: a plain string list
  // would have stored this text.
  clone->Add(fFolder / "missing");
  EXPECT_THAT(Entries(*clone), ElementsAre(fFolder / "Dir"));
}

}  // namespace
}  // namespace qel
