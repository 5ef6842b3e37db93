/*
 * Checks that column names and presenter column sets survive being stored and read back through an
 * in-memory options document. Most tests write one object, read the document into a fresh one and
 * compare the two; the malformed cases start from literal XML instead. The last test replaces the
 * process-wide column set factory and has to put the default back before it can end.
 */
#include "model/PresenterColumns.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Exceptions.h"
#include "model/ColumnSetTesting.h"
#include "model/ColumnsMapper.h"

namespace qel {
namespace {

using enum TViewType;
using testing::ViewColumnIds;
using testing::ViewColumnSet;

const TGUID kFirstColumnsPresenter = StringToGUID("{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F801}");
const TGUID kSecondColumnsPresenter = StringToGUID("{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F802}");

// Indexes are handed out from 0 in order of first appearance, so Documents gets 0 and Pictures 1.
// Looking a name up in another case finds the same index and leaves the first spelling in place.
TEST(ColumnsMapperTest, NamesGetStableIndexesIgnoringAsciiCase) {
  const auto mapper = New<TColumnsMapper>();
  EXPECT_EQ(mapper->NameToIndex("Documents"), 0);
  EXPECT_EQ(mapper->NameToIndex("DOCUMENTS"), 0);
  EXPECT_EQ(mapper->NameToIndex("Pictures"), 1);
  EXPECT_EQ(mapper->NameToIndex("documents"), 0);
  EXPECT_EQ(mapper->IndexToName(1), "Pictures");
  EXPECT_EQ(mapper->IndexToName(0), "Documents");
  // Two names are known, so 2 is the first index out of range; asking for it must raise, not add a
  // name.
  EXPECT_THROW((void)mapper->IndexToName(2), EArgumentOutOfRangeException);

  auto store = testing::ColumnSetStore();
  mapper->WriteProperties(*store, "CustomColumnsMapper");
  EXPECT_STREQ(store->Document().document_element().child("CustomColumnsMapper").attribute("Type").value(),
               "TColumnsMapper");
  const auto read = New<TColumnsMapper>();
  ASSERT_TRUE(read->ReadProperties(*store, "CustomColumnsMapper"));
  EXPECT_EQ(read->IndexToName(1), "Pictures");
  // A new name continues after the two that were read, which shows that reading restores the
  // numbering as well as the names.
  EXPECT_EQ(read->NameToIndex("Music"), 2);
}

// Only the second presenter gets explicit sort options, and its columns come in a different order,
// so a mix-up between the two sets would show.
TEST(PresenterColumnsTest, TwoPresentersRoundTripWithTheirColumns) {
  const auto written = New<TPresenterColumnsDictionary>();
  written->AddOrSetValue(kFirstColumnsPresenter,
                         ViewColumnSet({vt_Name, vt_Size, vt_Files}, TMediaTypes{TMediaType::cmScreen}));
  const auto second = ViewColumnSet({vt_Owner, vt_Name}, TMediaTypes{TMediaType::cmScreen});
  second->SetSortOptions(TMediaType::cmScreen, TSortOptions::Create(testing::ViewColumnId(vt_Owner)));
  written->AddOrSetValue(kSecondColumnsPresenter, second);
  auto store = testing::ColumnSetStore();
  written->WriteProperties(*store, "ListPresenterColumns");

  const pugi::xml_node section = store->Document().document_element().child("ListPresenterColumns");
  EXPECT_STREQ(section.attribute("Type").value(), "TPresenterColumnsDictionary");
  EXPECT_EQ(testing::ChildElementNames(section), (std::vector<std::string>{"Item", "Item"}));
  // Pins the stored layout, with Key ahead of Value in each Item, since options written earlier
  // must stay readable.
  for (const pugi::xml_node item : section.children("Item"))
    EXPECT_EQ(testing::ChildElementNames(item), (std::vector<std::string>{"Key", "Value"}));
  EXPECT_STREQ(section.child("Item").child_value("Key"), "{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F801}");

  const auto read = New<TPresenterColumnsDictionary>();
  ASSERT_TRUE(read->ReadProperties(*store, "ListPresenterColumns"));
  ASSERT_EQ(read->Items().size(), 2U);
  EXPECT_EQ(read->Items().at(kFirstColumnsPresenter)->GetColumnIndexAll(), ViewColumnIds({vt_Name, vt_Size, vt_Files}));
  EXPECT_EQ(read->Items().at(kSecondColumnsPresenter)->GetColumnIndexAll(), ViewColumnIds({vt_Owner, vt_Name}));
  // Compares with the set that was written, so the sort options must come back equal as a whole.
  EXPECT_EQ(read->Items().at(kSecondColumnsPresenter)->GetSortOptions(TMediaType::cmScreen),
            second->GetSortOptions(TMediaType::cmScreen));
}

// The first item has a value with sort options but no column, the second has no value at all. Both
// pairs are dropped, and with nothing left ReadProperties returns false.
TEST(PresenterColumnsTest, SetsWithoutColumnsAreDroppedAndBadKeysRaise) {
  auto store = testing::ColumnSetStore(
      "<Root><P Type=\"TPresenterColumnsDictionary\">"
      "<Item><Key>{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F801}</Key><Value Type=\"TViewTypeListColumns\">"
      "<SortOptions><cmScreen><SortDirection>0</SortDirection></cmScreen></SortOptions></Value></Item>"
      "<Item><Key>{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F802}</Key></Item>"
      "</P></Root>");
  const auto dictionary = New<TPresenterColumnsDictionary>();
  EXPECT_FALSE(dictionary->ReadProperties(*store, "P"));
  EXPECT_TRUE(dictionary->Items().empty());

  // Here the key itself is unreadable. The error from StringToGUID leaves ReadProperties instead
  // of the pair being dropped quietly.
  store->Assign("<Root><P><Item><Key>no GUID</Key><Value/></Item></P></Root>");
  EXPECT_THROW(dictionary->ReadProperties(*store, "P"), EConvertError);
}

// The store holds only the second presenter, with Size, while the dictionary starts with both
// presenters showing Name. Clearing first removes the first presenter; without clearing it stays.
// The second ends up with Size either way.
TEST(PresenterColumnsTest, ReadingReplacesEverythingOnlyWhenAskedTo) {
  const auto stored = New<TPresenterColumnsDictionary>();
  stored->AddOrSetValue(kSecondColumnsPresenter, ViewColumnSet({vt_Size}));
  auto store = testing::ColumnSetStore();
  stored->WriteProperties(*store, "P");
  for (const bool clearBeforeReading : {true, false}) {
    // Names the flag's value in a failure message, as both passes run the same checks.
    SCOPED_TRACE(clearBeforeReading);
    const auto dictionary = New<TPresenterColumnsDictionary>(clearBeforeReading);
    dictionary->AddOrSetValue(kFirstColumnsPresenter, ViewColumnSet({vt_Name}));
    dictionary->AddOrSetValue(kSecondColumnsPresenter, ViewColumnSet({vt_Name}));
    ASSERT_TRUE(dictionary->ReadProperties(*store, "P"));
    EXPECT_EQ(dictionary->Items().contains(kFirstColumnsPresenter), !clearBeforeReading);
    EXPECT_EQ(dictionary->Items().at(kSecondColumnsPresenter)->GetColumnIndexAll(), ViewColumnIds({vt_Size}));
  }
}

// Stored are Size and Name at positions 0 and 1, but the factory's set offers Files and Owner. The
// result holds the factory's columns, moved behind the stored positions to 2 and 3.
TEST(PresenterColumnsTest, StoredSetsAreReadIntoTheSetsTheInstalledFactoryMakes) {
  const auto stored = New<TPresenterColumnsDictionary>();
  stored->AddOrSetValue(kFirstColumnsPresenter, ViewColumnSet({vt_Size, vt_Name}, TMediaTypes{TMediaType::cmScreen}));
  auto store = testing::ColumnSetStore();
  stored->WriteProperties(*store, "P");

  std::map<TGUID, int> made;
  // The lambda refers to the local map, so it must not stay installed after this test returns.
  SetPresenterColumnSetFactory([&made](const TGUID& presenterId) -> IViewTypeColumnsPtr {
    ++made[presenterId];
    // Offers none of the stored columns.
    return ViewColumnSet({vt_Files, vt_Owner}, TMediaTypes{TMediaType::cmScreen});
  });
  const auto dictionary = New<TPresenterColumnsDictionary>();
  const bool read = dictionary->ReadProperties(*store, "P");
  // Removed before the first ASSERT, because a failing ASSERT returns at once and would leave the
  // factory installed with a dangling reference. The read result is kept in a variable for that
  // reason.
  SetPresenterColumnSetFactory({});
  ASSERT_TRUE(read);
  // One stored presenter means one call, made with the id read from its key.
  EXPECT_EQ(made, (std::map<TGUID, int>{{kFirstColumnsPresenter, 1}}));
  // Stored columns at the offered positions that the set does not offer are
  // dropped; the offered ones, stored nowhere, come after the stored positions.
  const auto set = dictionary->Items().at(kFirstColumnsPresenter);
  EXPECT_EQ(set->GetColumnIndexAll(), ViewColumnIds({vt_Files, vt_Owner}));
  EXPECT_EQ(testing::ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{2, 3}));

  // With the empty function installed, creation falls back to the plain set, which has no columns
  // and only the screen media type.
  const auto byDefault = CreatePresenterColumnSet(kFirstColumnsPresenter);
  EXPECT_EQ(byDefault->GetCount(), 0);
  EXPECT_EQ(byDefault->GetMediaTypes(), TMediaTypes{TMediaType::cmScreen});
}

}  // namespace
}  // namespace qel
