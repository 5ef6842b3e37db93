/*
 * Tests the string list under a clock the tests move by hand, so that the order of entries follows
 * from known time stamps. AddAll ticks one second before each text, which gives each a distinct
 * stamp; calling Add directly without a tick produces equal stamps on purpose. Entries lists the
 * texts newest first, and most checks go through it. The later tests send lists through an XML
 * store and compare what comes back.
 */
#include "core/xml/RecentlyUsedStrings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/xml/RecentlyUsedTesting.h"

#include "core/dates/DateTestSupport.h"
#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

using testing::Entries;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const TDateTime kStart = EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0, 0);
// Date-times count in days, so a second is this fraction of one.
constexpr TDateTime kSecond = 1.0 / 86400;

// A clock that moves one second before each addition.
class RecentlyUsedStringsTest : public ::testing::Test {
 protected:
  void Tick() {
    fTime += kSecond;
    // fTime and the replaced clock have to move together; changing fTime alone has no effect on
    // the stamps.
    fNow.Set(TQelFileTime::FromLocal(fTime));
  }
  void AddAll(IRecentlyUsedStrings& list, std::initializer_list<std::string_view> texts) {
    for (const auto text : texts) {
      Tick();
      list.Add(text);
    }
  }

  TDateTime fTime = kStart;
  testing::TScopedNow fNow = testing::TScopedNow::AtLocal(kStart);
};

// With room for two, a, b and c get seconds 1, 2 and 3, and adding c removes a. "A" at second 4
// finds no match, is stored as new and pushes out b.
TEST_F(RecentlyUsedStringsTest, EvictsTheOldestEntryIgnoringCase) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(2);
  AddAll(*list, {"a", "b", "c"});
  EXPECT_THAT(Entries(*list), ElementsAre("c", "b"));
  AddAll(*list, {"A"});  // a was evicted: a new entry, b goes
  EXPECT_THAT(Entries(*list), ElementsAre("A", "c"));
  EXPECT_EQ(list->GetNewest(), "A");
  EXPECT_EQ(list->GetOldest(), "c");
}

TEST_F(RecentlyUsedStringsTest, AddingAgainRenewsTheEntryInPlace) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(3);
  // "ALPHA" renews the entry stored first, to second 4, ahead of gamma at 3 and beta at 2.
  AddAll(*list, {"Alpha", "beta", "gamma", "ALPHA"});
  EXPECT_EQ(list->Count(), 3);
  EXPECT_THAT(Entries(*list), ElementsAre("Alpha", "gamma", "beta"));  // the first spelling stays
  // An empty text matches no entry and is not stored.
  list->Add("");
  EXPECT_EQ(list->Count(), 3);
  // Delete ignores case as Add does, and a text that is not in the list changes nothing.
  list->Delete("BETA");
  list->Delete("missing");
  EXPECT_THAT(Entries(*list), ElementsAre("Alpha", "gamma"));
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->GetNewest(), "");
  EXPECT_EQ(list->GetOldest(), "");
}

TEST_F(RecentlyUsedStringsTest, LoweringMaxEntriesEvictsAtOnce) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(5);
  AddAll(*list, {"1", "2", "3", "4"});
  list->SetMaxEntries(2);
  EXPECT_EQ(list->GetMaxEntries(), 2);
  EXPECT_THAT(Entries(*list), ElementsAre("4", "3"));
  // An empty list still has more entries than -1, so the count alone would never end the eviction;
  // the check for an empty list does.
  list->SetMaxEntries(-1);  // no endless eviction
  EXPECT_EQ(list->Count(), 0);
  // x is stored and evicted within the same Add.
  AddAll(*list, {"x"});
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(RecentlyUsedStringsTest, EqualTimeStampsKeepTheOrderOfStoring) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(5);
  list->Add("first");
  list->Add("second");  // the clock did not move
  Tick();
  list->Add("third");
  // first and second share a stamp, so they keep the order of storing behind the newer third;
  // GetOldest likewise picks the first stored of the two.
  EXPECT_THAT(Entries(*list), ElementsAre("third", "first", "second"));
  EXPECT_EQ(list->GetOldest(), "first");
  EXPECT_EQ(list->GetNewest(), "third");
}

TEST_F(RecentlyUsedStringsTest, TheEnumerationSurvivesChangesOfTheList) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(5);
  AddAll(*list, {"a", "b", "c"});
  std::vector<std::string> seen;
  for (const auto& entry : *list) {
    seen.push_back(entry);
    // Deleting during the walk must not skip or repeat an entry, because the enumerator holds its
    // own texts.
    list->Delete(entry);
  }
  EXPECT_THAT(seen, ElementsAre("c", "b", "a"));
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(RecentlyUsedStringsTest, CopiesKeepEntriesAndTimeStamps) {
  auto source = std::make_shared<TRecentlyUsedStrings>(3);
  AddAll(*source, {"a", "b"});
  const auto clone = source->Clone();
  EXPECT_TRUE(std::dynamic_pointer_cast<TRecentlyUsedStrings>(clone));
  EXPECT_EQ(clone->GetMaxEntries(), 3);
  EXPECT_THAT(Entries(*clone), ElementsAre("b", "a"));

  // Room for one, yet both entries arrive: Assign copies the entries without applying the maximum
  // of the target.
  const auto target = std::make_shared<TRecentlyUsedStrings>(1);
  target->Assign(*source);  // no eviction, MaxEntries stays
  EXPECT_EQ(target->GetMaxEntries(), 1);
  EXPECT_THAT(Entries(*target), ElementsAre("b", "a"));
  // The clone holds its own entries, so clearing the source leaves its two.
  source->Clear();
  EXPECT_EQ(clone->Count(), 2);
}

TEST_F(RecentlyUsedStringsTest, WritesAndReadsBackThroughTheOptions) {
  for (const std::string_view prefix : {"", "History"}) {
    SCOPED_TRACE(prefix);
    const auto list = std::make_shared<TRecentlyUsedStrings>(10);
    AddAll(*list, {"a", "b", "c", "d", "e"});
    const auto store = std::make_shared<TXMLOptionsReaderWriter>();
    ASSERT_TRUE(store->MoveToChildSection("Root", TCreationOption::coAlways));
    list->WriteProperties(*store, prefix);
    // Writing has to leave the store in the section where it started, whichever prefix was used;
    // the same is checked after reading.
    EXPECT_EQ(store->ReadCurrentName(), "Root");

    store->MoveToFirstLevelSection();
    ASSERT_TRUE(store->MoveToChildSection("Root", TCreationOption::coNever));
    const auto read = std::make_shared<TRecentlyUsedStrings>(3);
    // Must be gone afterwards, since reading replaces the entries instead of adding to them.
    read->Add("old");
    ASSERT_TRUE(read->ReadProperties(*store, prefix));
    EXPECT_EQ(store->ReadCurrentName(), "Root");
    EXPECT_THAT(Entries(*read), ElementsAre("e", "d", "c", "b", "a"));  // no eviction while reading
    EXPECT_EQ(read->GetOldest(), "a");
    if (!prefix.empty()) {
      // The type name stands on the section that holds the items, so a named prefix has to be
      // entered before it can be read.
      ASSERT_TRUE(store->MoveToChildSection(prefix, TCreationOption::coNever));
    }
    EXPECT_EQ(store->ReadObjectType(), "TRecentlyUsedStrings");

    Tick();
    read->Add("f");
    // Adding f to the five entries read makes six, and this first eviction removes a, b and c in
    // one go to get down to three.
    EXPECT_THAT(Entries(*read), ElementsAre("f", "e", "d"));
  }
}

TEST_F(RecentlyUsedStringsTest, TimeStampsSurviveTheRoundTrip) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(10);
  AddAll(*list, {"a"});
  // Gives the next stamp a long fraction, so that digits lost in writing or reading would show.
  fTime += 0.123456789;
  fNow.Set(TQelFileTime::FromLocal(fTime));
  list->Add("b");
  const auto store = std::make_shared<TXMLOptionsReaderWriter>();
  list->WriteProperties(*store, "List");
  const auto read = std::make_shared<TRecentlyUsedStrings>(10);
  ASSERT_TRUE(read->ReadProperties(*store, "List"));
  const auto copy = std::make_shared<TXMLOptionsReaderWriter>();
  read->WriteProperties(*copy, "List");
  // Comparing the XML of both stores covers the stamps themselves, which the list does not expose.
  EXPECT_EQ(copy->GetXMLString(false, {}), store->GetXMLString(false, {}));
  EXPECT_THAT(Entries(*read), ElementsAre("b", "a"));
}

TEST_F(RecentlyUsedStringsTest, AMissingSectionLeavesTheListAsItIs) {
  const auto list = std::make_shared<TRecentlyUsedStrings>(3);
  AddAll(*list, {"kept"});
  const auto store = std::make_shared<TXMLOptionsReaderWriter>();
  EXPECT_FALSE(list->ReadProperties(*store, "Missing"));
  // Looking for the section must not create it.
  EXPECT_FALSE(store->SectionExists("Missing"));
  EXPECT_THAT(Entries(*list), ElementsAre("kept"));
  // An existing but empty section empties the list.
  ASSERT_TRUE(store->MoveToChildSection("Empty", TCreationOption::coAlways));
  // Leaves the new section without any Item in it, then returns to where ReadProperties can find
  // it by name.
  store->MoveToParentSection();
  EXPECT_FALSE(list->ReadProperties(*store, "Empty"));
  EXPECT_THAT(Entries(*list), IsEmpty());
}

}  // namespace
}  // namespace qel
