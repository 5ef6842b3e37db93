#include "product/CheckableItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/xml/XMLOptionsReaderWriter.h"

namespace tolvane {
namespace {

using qel::TSelection;

// A trailing "/" names the same folder; letter case names another, as Linux paths do.
TEST(SuggestedPathsTest, OneTrailingSlashIsTheSameKeyAndOtherCaseIsNot) {
  const auto paths = qel::New<TSuggestedPathsDictionary>();
  paths->AddOrSetValue("/data/projects", true);
  paths->AddOrSetValue("/data/projects/", false);
  paths->AddOrSetValue("/data/Projects", true);
  EXPECT_EQ(paths->GetCount(), 2);
  EXPECT_TRUE(paths->ContainsPath("/data/projects/", TSelection::slUnchecked));
  EXPECT_TRUE(paths->ContainsPath("/data/Projects/", TSelection::slChecked));
  EXPECT_FALSE(paths->ContainsPath("/data/projects//", TSelection::slAll));
  EXPECT_THROW(paths->Add("/data/Projects/", false), qel::EArgumentException);

  // Plain checkable items compare their texts exactly.
  const auto items = qel::New<TCheckableItemsDictionary>();
  items->AddOrSetValue("*.txt", true);
  items->AddOrSetValue("*.txt/", true);
  EXPECT_EQ(items->GetCount(), 2);
}

struct TPathSelectionCase {
  TSelection Selection;
  bool ContainsChecked;
  bool ContainsUnchecked;
  std::vector<std::string> LeftAfterClear;
};

TEST(SuggestedPathsTest, SelectionsPickCheckedOrUncheckedPaths) {
  const TPathSelectionCase cases[] = {
      {TSelection::slAll, true, true, {}},
      {TSelection::slChecked, true, false, {"/b"}},
      // "/a" only set the value of the held "/a/", which keeps its spelling.
      {TSelection::slUnchecked, false, true, {"/a/", "/c"}},
  };
  for (const TPathSelectionCase& c : cases) {
    SCOPED_TRACE(qel::EnumToString(c.Selection));
    const auto paths = qel::New<TSuggestedPathsDictionary>();
    paths->AddOrSetValue("/c", true);
    paths->AddOrSetValue("/b", false);
    paths->AddOrSetValue("/a/", true);
    EXPECT_EQ(paths->ContainsPath("/a", c.Selection), c.ContainsChecked);
    EXPECT_EQ(paths->ContainsPath("/b", c.Selection), c.ContainsUnchecked);
    EXPECT_EQ(paths->GetChecked(), (std::vector<std::string>{"/a/", "/c"}));
    EXPECT_EQ(paths->GetUnchecked(), std::vector<std::string>{"/b"});

    EXPECT_EQ(paths->Remove("/a", c.Selection), c.ContainsChecked);
    EXPECT_EQ(paths->ContainsPath("/a", TSelection::slAll), !c.ContainsChecked);
    paths->AddOrSetValue("/a", true);
    paths->ClearSelection(c.Selection);
    std::vector<std::string> left;
    const auto keys = paths->GetKeys();
    for (const auto& key : *keys) left.push_back(key);
    EXPECT_EQ(left, c.LeftAfterClear);
  }
}

// Read paths merge into those held: a stored path with a trailing "/" sets
// the held one instead of adding a second key.
TEST(SuggestedPathsTest, ReadPathsMergeUnlessTheDictionaryClearsFirst) {
  const auto store = qel::New<qel::TXMLOptionsReaderWriter>("", "Root");
  const auto written = qel::New<TSuggestedPathsDictionary>();
  written->AddOrSetValue("/srv/share/", false);
  written->AddOrSetValue("/home/user", true);
  written->WriteProperties(*store, "SuggestedPaths");

  const auto merged = qel::New<TSuggestedPathsDictionary>(false);
  merged->AddOrSetValue("/srv/share", true);
  merged->AddOrSetValue("/opt", true);
  ASSERT_TRUE(merged->ReadProperties(*store, "SuggestedPaths"));
  EXPECT_EQ(merged->GetCount(), 3);
  EXPECT_TRUE(merged->ContainsPath("/srv/share", TSelection::slUnchecked));

  const auto cleared = qel::New<TSuggestedPathsDictionary>(true);
  cleared->AddOrSetValue("/opt", true);
  ASSERT_TRUE(cleared->ReadProperties(*store, "SuggestedPaths"));
  EXPECT_EQ(cleared->GetChecked(), std::vector<std::string>{"/home/user"});
  EXPECT_EQ(cleared->GetUnchecked(), std::vector<std::string>{"/srv/share/"});
}

}  // namespace
}  // namespace tolvane
