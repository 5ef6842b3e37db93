/*
 * Checks how a column set keeps its columns, their Orders per medium and its store in step. The
 * tests build small sets from view types, change settings through the column objects, and compare
 * ids and Orders with what the set reports. The first part covers visible order, adding, removing,
 * sanitizing, mapping, enumerating and merging; the later part writes sets to an XML store and
 * reads them into empty or filled sets. Because a set caches its visible order, settings changed
 * from outside need InvalidateOrder before that order is asked for again. Two tests also change
 * state shared by the whole process, the provider flag and the product version, and put it back at
 * their end.
 */
#include "model/ViewTypeColumns.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/streams/Version.h"
#include "core/system/SysUtils.h"
#include "core/xml/Guid.h"
#include "core/xml/ValueValidator.h"
#include "model/Column.h"
#include "model/ColumnSetTesting.h"
#include "options/locator/ServiceLocator.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using enum TViewType;
using testing::ColumnOrders;
using testing::ViewColumnId;
using testing::ViewColumnIds;
using testing::ViewColumnSet;

// Two media are enough to show that a change in one leaves the other alone, and they measure
// widths differently: pixels on the screen, characters in text.
constexpr TMediaTypes kColumnSetScreenAndText{TMediaType::cmScreen, TMediaType::cmText};

// Collects the ids through the public enumerator, so a test sees the order a control would get.
// The enumerator needs a name of its own: dereferenced straight in the loop header, the temporary
// pointer could be gone before the first step.
TMetaDataArray ColumnSetVisibleOrder(IViewTypeColumns& set, TMediaType medium) {
  TMetaDataArray ids;
  const auto visible = set.GetVisibleEnumerator(medium);
  for (const IColumnPtr& column : *visible) ids.push_back(column->GetMetaData());
  return ids;
}

// Gives the i-th column of the all-columns order the Order orders[i], so the list needs at least
// one entry per column. The settings are written behind the set's back, hence the InvalidateOrder
// at the end; without it a visible order built earlier for this medium would still be served.
void SetColumnSetOrders(IViewTypeColumns& set, TMediaType medium, const std::vector<int>& orders) {
  const TMetaDataArray ids = set.GetColumnIndexAll();
  for (std::size_t i = 0; i < ids.size(); ++i) set.GetColumn(ids[i])->GetSettings(medium)->SetOrder(orders[i]);
  set.InvalidateOrder();
}

TEST(ViewTypeColumnsTest, VisibleOrderFollowsTheOrdersOfTheMedium) {
  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files}, kColumnSetScreenAndText);
  // Name gets 2, Size 0 and Files 1, so the screen shows Size, Files, Name. The text medium keeps
  // the Orders 0, 1, 2 it was built with.
  SetColumnSetOrders(*set, TMediaType::cmScreen, {2, 0, 1});
  EXPECT_EQ(ColumnSetVisibleOrder(*set, TMediaType::cmScreen), ViewColumnIds({vt_Size, vt_Files, vt_Name}));
  EXPECT_EQ(ColumnSetVisibleOrder(*set, TMediaType::cmText), ViewColumnIds({vt_Name, vt_Size, vt_Files}));
  // Compares pointers: the set hands out the column's own settings object, so a change made
  // through it changes the column.
  EXPECT_EQ(set->GetVisibleColumn(TMediaType::cmScreen, 0),
            set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen));
  // Three columns are visible, so 2 is the last valid position and 3 the first that raises.
  EXPECT_THROW((void)set->GetVisibleColumn(TMediaType::cmScreen, 3), EArgumentOutOfRangeException);

  // The set is not told about SetVisible on a settings object. The visible order cached by the
  // checks above still lists Files until InvalidateOrder drops it.
  set->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->SetVisible(false);
  set->InvalidateOrder();
  EXPECT_EQ(set->GetVisibleColumnCount(TMediaType::cmScreen), 2);
  EXPECT_EQ(ColumnSetVisibleOrder(*set, TMediaType::cmScreen), ViewColumnIds({vt_Size, vt_Name}));

  // Equal Orders: both columns, the one first in the all-columns order first.
  SetColumnSetOrders(*set, TMediaType::cmText, {1, 0, 0});
  EXPECT_EQ(ColumnSetVisibleOrder(*set, TMediaType::cmText), ViewColumnIds({vt_Size, vt_Files, vt_Name}));
  // A medium the columns lack raises.
  EXPECT_THROW((void)set->GetVisibleColumnCount(TMediaType::cmExcel), EInvalidArgumentValue);
}

TEST(ViewTypeColumnsTest, AddAppendsVisibleExceptInTheHiddenMedia) {
  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files, vt_Owner, vt_Attributes}, kColumnSetScreenAndText);
  // Five columns stand at positions 0 to 4, so the new one gets position 5 and Order 5 in both
  // media, including the one where it is hidden.
  set->Add(ViewColumnId(vt_Extension), TMediaTypes{TMediaType::cmText});
  EXPECT_EQ(set->GetCount(), 6);
  EXPECT_EQ(set->GetColumnIndexAll().at(5), ViewColumnId(vt_Extension));
  const auto added = set->GetColumn(ViewColumnId(vt_Extension));
  EXPECT_TRUE(added->GetSanitizeWhenHidden());
  EXPECT_EQ(added->GetSettings(TMediaType::cmScreen)->GetOrder(), 5);
  EXPECT_EQ(added->GetSettings(TMediaType::cmText)->GetOrder(), 5);
  EXPECT_TRUE(added->GetSettings(TMediaType::cmScreen)->GetVisible());
  EXPECT_FALSE(added->GetSettings(TMediaType::cmText)->GetVisible());
  EXPECT_EQ(ColumnSetVisibleOrder(*set, TMediaType::cmScreen).back(), ViewColumnId(vt_Extension));
  // Text columns are as wide in characters as the screen's in pixels / 8.
  EXPECT_EQ(added->GetSettings(TMediaType::cmText)->GetWidth(),
            added->GetSettings(TMediaType::cmScreen)->GetWidth() / 8);

  // An id the set holds changes nothing.
  set->Add(ViewColumnId(vt_Size), TMediaTypes{TMediaType::cmScreen});
  EXPECT_EQ(set->GetCount(), 6);
  EXPECT_TRUE(set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->GetVisible());
}

TEST(ViewTypeColumnsTest, RemovedColumnsLeaveNoGapInTheOrders) {
  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files, vt_Owner}, kColumnSetScreenAndText);
  // Removing Size frees Order 1 on the screen: Name moves from 3 to 2 and Owner from 2 to 1, while
  // Files stays at 0. In text Size held 1 as well, so Files and Owner move from 2 and 3 to 1 and
  // 2. The id of vt_Cost is not in the set and has to be passed over without moving anything.
  SetColumnSetOrders(*set, TMediaType::cmScreen, {3, 1, 0, 2});
  set->RemoveColumns({ViewColumnId(vt_Size), ViewColumnId(vt_Cost)});
  EXPECT_EQ(set->GetColumnIndexAll(), ViewColumnIds({vt_Name, vt_Files, vt_Owner}));
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmText), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ColumnSetVisibleOrder(*set, TMediaType::cmScreen), ViewColumnIds({vt_Files, vt_Owner, vt_Name}));
  IColumnPtr removed;
  EXPECT_FALSE(set->TryGetValue(ViewColumnId(vt_Size), removed));
  // Caught by hand because the text matters too: it names the column by its display name. The
  // ADD_FAILURE catches the case where nothing is raised.
  try {
    (void)set->GetColumn(ViewColumnId(vt_Size));
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "The parameter pViewType was invalid: \"" +
                                   TMetaDataHelper::GetDisplayName(ViewColumnId(vt_Size)) + "\"");
  }
}

// The columns of this property set are valid unless their property id is 7.
constexpr TGUID kCheckedColumnSet = GuidLiteral("{6C1E0A52-93B4-4F7D-A1C2-3D4E5F607182}");
// Its provider cannot be made.
constexpr TGUID kBrokenProviderColumnSet = GuidLiteral("{6C1E0A52-93B4-4F7D-A1C2-3D4E5F607183}");

// One object is both the column-information provider and the validator of its property set, which
// is how Sanitize comes to ask it about a column.
class TSevenRefusingColumnInfoProvider : public TInterfacedObject,
                                         public virtual IColumnInfoProvider,
                                         public virtual IValueValidator<TShellColumnId> {
 public:
  void GetColumnInfo(const TShellColumnId& column, TColumnInfo& columnInfo) override {
    columnInfo.fTitle = "Checked " + std::to_string(column.GetPid());
  }
  void SetValue(const TShellColumnId& value) override { fValue = value; }
  [[nodiscard]] TShellColumnId GetValue() const override { return fValue; }
  // Judges the value given last through SetValue, so each id must be set before it is asked about.
  [[nodiscard]] bool IsValid() override { return fValue.GetPid() != 7; }
  [[nodiscard]] std::string ErrorMessage() override { return IsValid() ? "" : "refused"; }

 private:
  TShellColumnId fValue;
};

// Set: the provider of kBrokenProviderColumnSet cannot be made.
std::atomic<bool> gColumnSetTestProviderBroken{false};

// Throws from its constructor while the flag is set, so the failure arises when the provider is
// made and not in a later call. The flag lets the same registration work first and fail
// afterwards.
class TSometimesBrokenColumnInfoProvider : public TInterfacedObject, public virtual IColumnInfoProvider {
 public:
  TSometimesBrokenColumnInfoProvider() {
    if (gColumnSetTestProviderBroken) throw std::runtime_error("no provider today");
  }
  void GetColumnInfo(const TShellColumnId&, TColumnInfo&) override {}
};

TEST(ViewTypeColumnsTest, SanitizeDropsHiddenAndRefusedColumnsAndRenumbersCollidingOrders) {
  // Providers are registered under the text form of the property set's GUID, the name that ties
  // them to the columns of that set.
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TSevenRefusingColumnInfoProvider>(
      GUIDToString(kCheckedColumnSet));
  TQelGlobalContainer::RegisterType<IColumnInfoProvider, TSometimesBrokenColumnInfoProvider>(
      GUIDToString(kBrokenProviderColumnSet));
  TQelGlobalContainer::Build();

  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files}, kColumnSetScreenAndText);
  set->Add({kCheckedColumnSet, 7}, {});
  set->Add({kCheckedColumnSet, 8}, {});
  set->Add({kBrokenProviderColumnSet, 7}, {});
  // Set only after the columns are added, so that adding them meets a working provider and
  // Sanitize a failing one.
  gColumnSetTestProviderBroken = true;
  // Hidden everywhere: vt_Size may be dropped so, vt_Files not.
  for (const TMediaType medium : {TMediaType::cmScreen, TMediaType::cmText}) {
    set->GetColumn(ViewColumnId(vt_Size))->GetSettings(medium)->SetVisible(false);
    set->GetColumn(ViewColumnId(vt_Files))->GetSettings(medium)->SetVisible(false);
  }
  // Only this flag separates Files from Size, as both are hidden in both media. Size goes, Files
  // stays.
  set->GetColumn(ViewColumnId(vt_Files))->SetSanitizeWhenHidden(false);
  set->Sanitize();
  // Of six columns Size is dropped as hidden and property 7 of the checked set as refused.
  // Property 7 of the other set stays: a provider that cannot be made is no reason to lose a
  // column.
  EXPECT_EQ(set->GetColumnIndexAll(),
            (TMetaDataArray{
                ViewColumnId(vt_Name), ViewColumnId(vt_Files), {kCheckedColumnSet, 8}, {kBrokenProviderColumnSet, 7}}));
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{0, 1, 2, 3}));

  // Each case lists the Orders before and after Sanitize for the four columns left, in the
  // all-columns order. In the row of four 2s the first column keeps the front, and each later one
  // is put directly behind it, ahead of those put there before: first, fourth, third, second,
  // which gives 0, 3, 2, 1. In the row with 9 and -1 no Order is shared, but both lie outside 0 to
  // 3; those columns end up behind the others, as 2 and 3.
  const struct {
    std::vector<int> orders, normalized;
  } cases[] = {
      {{0, 0, 1, 2}, {0, 1, 2, 3}},
      {{1, 0, 1, 3}, {1, 0, 2, 3}},
      // Each later column of a taken Order goes right behind its first holder.
      {{2, 2, 2, 2}, {0, 3, 2, 1}},
      {{9, 0, 1, -1}, {2, 0, 1, 3}},
      {{3, 2, 1, 0}, {3, 2, 1, 0}},
  };
  for (const auto& testCase : cases) {
    SetColumnSetOrders(*set, TMediaType::cmScreen, testCase.orders);
    set->Sanitize();
    EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), testCase.normalized)
        << ::testing::PrintToString(testCase.orders);
  }
  // The flag is global, so it is cleared for tests that run later in the same process.
  gColumnSetTestProviderBroken = false;
}

TEST(ViewTypeColumnsTest, EnsureMandatoryColumnsShowsBothGrowthColumnsWhereNeitherIsVisible) {
  const auto set = ViewColumnSet({vt_Name, vt_SizeChange, vt_SizeChangePercent}, kColumnSetScreenAndText);
  const auto change = set->GetColumn(ViewColumnId(vt_SizeChange));
  const auto percent = set->GetColumn(ViewColumnId(vt_SizeChangePercent));
  for (const TMediaType medium : {TMediaType::cmScreen, TMediaType::cmText}) {
    change->GetSettings(medium)->SetVisible(false);
    // On the screen both growth columns are hidden, in text the percent column stays visible.
    percent->GetSettings(medium)->SetVisible(medium == TMediaType::cmText);
  }
  EXPECT_EQ(set->GetVisibleColumnCount(TMediaType::cmScreen), 1);
  // The empty set of media does not mean none: the screen is still treated. The count before this
  // call has built the screen's visible order, so the 3 after it also shows that the cached order
  // is given up without a call to InvalidateOrder.
  set->EnsureMandatoryColumns({});
  EXPECT_EQ(set->GetVisibleColumnCount(TMediaType::cmScreen), 3);
  // One visible growth column is enough, so text is left as it was.
  EXPECT_FALSE(change->GetSettings(TMediaType::cmText)->GetVisible());
}

TEST(ViewTypeColumnsTest, MapperSeesTheSameSet) {
  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files}, kColumnSetScreenAndText);
  const IViewTypeColumnsPtr columns = set;
  const auto mapper = columns->AsColumnsMapper();
  // The mapper is another interface of the same object and not a copy, so later changes to the set
  // show through it.
  EXPECT_EQ(std::dynamic_pointer_cast<TViewTypeColumns>(mapper), set);
  // A negative position gives the first column and raises nothing; only positions from the count
  // upwards raise.
  EXPECT_EQ(mapper->GetColumnIdByIndex(-1), ViewColumnId(vt_Name));
  EXPECT_EQ(mapper->GetColumnIdByIndex(2), ViewColumnId(vt_Files));
  EXPECT_THROW((void)mapper->GetColumnIdByIndex(3), EArgumentOutOfRangeException);

  set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmText)->SetVisible(false);
  // No medium has been set yet, so the default screen medium counts, where Size is still visible
  // and Files stands at 2.
  EXPECT_EQ(mapper->GetIndexOfColumnId(ViewColumnId(vt_Files), true), 2);
  mapper->SetCurrentMediaType(TMediaType::cmText);
  // With Size hidden in text, Files moves up to 1. A hidden column gives -1 when only visible ones
  // count, but its all-columns position otherwise.
  EXPECT_EQ(mapper->GetIndexOfColumnId(ViewColumnId(vt_Files), true), 1);
  EXPECT_EQ(mapper->GetIndexOfColumnId(ViewColumnId(vt_Size), true), -1);
  EXPECT_EQ(mapper->GetIndexOfColumnId(ViewColumnId(vt_Size), false), 1);
  EXPECT_EQ(mapper->GetIndexOfColumnId(ViewColumnId(vt_Cost), false), -1);
  // Asking for another medium's visible order does not change the current one.
  (void)set->GetVisibleColumnCount(TMediaType::cmScreen);
  // The count above asked for the screen's order, so this lookup has to go back to the text order.
  // Served from the screen's, it would answer 2.
  EXPECT_EQ(mapper->GetIndexOfColumnId(ViewColumnId(vt_Files), true), 1);
}

TEST(ViewTypeColumnsTest, EnumeratorsWalkCopiesAndSkipNothingButRemovedColumns) {
  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files});
  // Taken before the removal on purpose: the enumerator walks its own copy of the three ids but
  // looks each column up in the live set, so the removed one comes as null in its old place.
  const auto enumerator = set->GetEnumerator();
  set->RemoveColumns({ViewColumnId(vt_Size)});
  std::vector<bool> present;
  while (enumerator->MoveNext()) present.push_back(enumerator->GetCurrent() != nullptr);
  EXPECT_EQ(present, (std::vector<bool>{true, false, true}));
}

TEST(ViewTypeColumnsTest, CopiesAndMerges) {
  const auto source = ViewColumnSet({vt_Name, vt_Size, vt_Files}, kColumnSetScreenAndText);
  source->SetSortOptions(TMediaType::cmText, TSortOptions::Create(ViewColumnId(vt_Size)));
  source->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmText)->SetWidth(3);

  // The copy constructor keeps columns, order and media, not the sort options.
  const auto copy = New<TViewTypeColumns>(IViewTypeColumnsPtr(source));
  EXPECT_EQ(copy->GetMediaTypes(), kColumnSetScreenAndText);
  EXPECT_EQ(copy->GetColumnIndexAll(), source->GetColumnIndexAll());
  EXPECT_EQ(copy->GetSortOptions(TMediaType::cmText), TSortOptions::Default());
  EXPECT_EQ(copy->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmText)->GetWidth(), 3);
  // The columns are cloned, so a later change to the copy does not reach the source.
  EXPECT_NE(copy->GetColumn(ViewColumnId(vt_Files)), source->GetColumn(ViewColumnId(vt_Files)));

  // A merge keeps the existing column objects, appends new ones and takes
  // the sort options of the media this set names.
  const auto target = ViewColumnSet({vt_Owner, vt_Files}, kColumnSetScreenAndText);
  const auto targetFiles = target->GetColumn(ViewColumnId(vt_Files));
  // Owner and Files keep their places, and Name and Size follow in the source's order. Files is in
  // both sets: its object stays, so pointers held elsewhere remain good, but it takes the source's
  // width of 3.
  target->AddColumns(source);
  EXPECT_EQ(target->GetColumnIndexAll(), ViewColumnIds({vt_Owner, vt_Files, vt_Name, vt_Size}));
  EXPECT_EQ(target->GetColumn(ViewColumnId(vt_Files)), targetFiles);
  EXPECT_EQ(targetFiles->GetSettings(TMediaType::cmText)->GetWidth(), 3);
  EXPECT_EQ(target->GetSortOptions(TMediaType::cmText), source->GetSortOptions(TMediaType::cmText));

  // Assign replaces the columns, in the other set's order.
  target->Assign(copy);
  EXPECT_EQ(target->GetColumnIndexAll(), copy->GetColumnIndexAll());
  EXPECT_NE(target->GetColumn(ViewColumnId(vt_Name)), copy->GetColumn(ViewColumnId(vt_Name)));
}

TEST(ViewTypeColumnsTest, WrittenSetHoldsItsItemsThenTheSortOptionsOfAllMedia) {
  const auto set = ViewColumnSet({vt_Name, vt_Size, vt_Files}, TMediaTypes{TMediaType::cmScreen});
  set->SetSortOptions(TMediaType::cmScreen, TSortOptions::Create(ViewColumnId(vt_Size)));
  auto store = testing::ColumnSetStore();
  set->WriteProperties(*store, "Columns");
  set->WriteProperties(*store, "Columns");  // written again over itself, not beside it

  const pugi::xml_node section = store->Document().document_element().child("Columns");
  EXPECT_STREQ(section.attribute("Type").value(), "TViewTypeColumns");
  EXPECT_EQ(testing::ChildElementNames(section), (std::vector<std::string>{"Item", "Item", "Item", "SortOptions"}));
  // The set keeps settings for the screen alone, yet the sort options are written for all ten
  // media.
  EXPECT_EQ(testing::ChildElementNames(section.child("SortOptions")),
            (std::vector<std::string>{"cmScreen", "cmExcel", "cmText", "cmPrinter", "cmHTML", "cmCSV", "cmXML",
                                      "cmMail", "cmTouchUI", "cmPDF"}));
  EXPECT_STREQ(section.child("SortOptions").child("cmScreen").child_value("SortDirection"), "1");

  // The set read into is empty, so columns and order can only come from the store.
  const auto read = New<TViewTypeColumns>(TMediaTypes{TMediaType::cmScreen});
  ASSERT_TRUE(read->ReadProperties(*store, "Columns"));
  EXPECT_EQ(read->GetColumnIndexAll(), set->GetColumnIndexAll());
  EXPECT_EQ(read->GetSortOptions(TMediaType::cmScreen), set->GetSortOptions(TMediaType::cmScreen));
  EXPECT_TRUE(read->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->GetFixed());
}

TEST(ViewTypeColumnsTest, StoredColumnsApplyToTheKnownOnesByPosition) {
  auto store = testing::ColumnSetStore();
  const auto stored = ViewColumnSet({vt_Name, vt_Size}, kColumnSetScreenAndText);
  // In the store the screen has Name at 1 and Size at 0, while text keeps 0 and 1.
  SetColumnSetOrders(*stored, TMediaType::cmScreen, {1, 0});
  stored->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmText)->SetWidth(42);
  stored->WriteProperties(*store, "Columns");

  const auto known = ViewColumnSet({vt_Name, vt_Size, vt_Files, vt_Owner}, kColumnSetScreenAndText);
  const auto knownSize = known->GetColumn(ViewColumnId(vt_Size));
  SetColumnSetOrders(*known, TMediaType::cmScreen, {3, 2, 1, 0});
  SetColumnSetOrders(*known, TMediaType::cmText, {3, 2, 0, 1});
  ASSERT_TRUE(known->ReadProperties(*store, "Columns"));
  // Reading fills the existing column objects and does not replace them.
  EXPECT_EQ(known->GetColumn(ViewColumnId(vt_Size)), knownSize);
  EXPECT_EQ(knownSize->GetSettings(TMediaType::cmText)->GetWidth(), 42);
  // The two stored columns take 1 and 0 from the store. Files and Owner are not stored and go
  // behind the last stored position as 2 and 3, in the all-columns order; that Owner stood before
  // Files on this screen is not kept.
  EXPECT_EQ(ColumnOrders(*known, TMediaType::cmScreen), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(ColumnOrders(*known, TMediaType::cmText), (std::vector<int>{0, 1, 2, 3}));

  // Into an empty set, every stored column is added in stored order.
  const auto four = ViewColumnSet({vt_Owner, vt_Files, vt_Size, vt_Name}, kColumnSetScreenAndText);
  four->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->SetVisible(false);
  four->SetSortOptions(TMediaType::cmText, TSortOptions::NoSort());
  four->WriteProperties(*store, "Four");
  const auto empty = New<TViewTypeColumns>(kColumnSetScreenAndText);
  ASSERT_TRUE(empty->ReadProperties(*store, "Four"));
  EXPECT_EQ(empty->GetColumnIndexAll(), ViewColumnIds({vt_Owner, vt_Files, vt_Size, vt_Name}));
  EXPECT_EQ(ColumnSetVisibleOrder(*empty, TMediaType::cmScreen), ViewColumnIds({vt_Owner, vt_Size, vt_Name}));
  EXPECT_EQ(empty->GetSortOptions(TMediaType::cmText), TSortOptions::NoSort());

  // A section that does not exist gives no value, so the result is false and not an exception.
  EXPECT_FALSE(New<TViewTypeColumns>()->ReadProperties(*store, "Missing"));
}

TEST(ViewTypeColumnsTest, StoredFreeSpaceColumnOfTheRootsBecomesTheShellsFreeSpaceColumn) {
  auto store = testing::ColumnSetStore(
      "<Root><Columns Type=\"TViewTypeColumns\"><Item><Alignment>1</Alignment>"
      "<MetaData><Column><fmtid>{EE078ABB-E874-41A0-8C36-0A0B1F756184}</fmtid><pid>2</pid></Column></MetaData>"
      "<SanitizeWhenHidden>False</SanitizeWhenHidden></Item></Columns></Root>");
  const auto set = New<TViewTypeColumns>(TMediaTypes{TMediaType::cmScreen});
  ASSERT_TRUE(set->ReadProperties(*store, "Columns"));
  EXPECT_EQ(set->GetColumnIndexAll(), TMetaDataArray{TShellColumns::FreeSize()});
  // The id inside the column has to change along with the key it is filed under, or the two would
  // disagree.
  EXPECT_EQ(set->GetColumn(TShellColumns::FreeSize())->GetMetaData(), TShellColumns::FreeSize());

  // A set that knows the shell's column takes the stored values into it.
  const auto known = New<TViewTypeColumns>(TMediaTypes{TMediaType::cmScreen});
  known->Add(TShellColumns::FreeSize(), {});
  // Set to something other than the stored alignment, so that the check at the end shows the
  // stored value arriving.
  known->GetColumn(TShellColumns::FreeSize())->SetAlignment(TAlignment::taCenter);
  ASSERT_TRUE(known->ReadProperties(*store, "Columns"));
  EXPECT_EQ(known->GetColumnIndexAll(), TMetaDataArray{TShellColumns::FreeSize()});
  EXPECT_EQ(known->GetColumn(TShellColumns::FreeSize())->GetMetaData(), TShellColumns::FreeSize());
  EXPECT_EQ(known->GetColumn(TShellColumns::FreeSize())->GetAlignment(), TAlignment::taRightJustify);
}

// A stored set whose middle column has an id no view type has, as a damaged
// or newer settings file holds it.
std::string ColumnSetWithUnknownViewType() {
  // Builds one stored column; the three differ only in their property id.
  const auto item = [](std::uint32_t pid) {
    return fmt::format(
        "<Item><Alignment>2</Alignment><MetaData><Column><fmtid>{}</fmtid><pid>{}</pid></Column></MetaData>"
        "<SanitizeWhenHidden>False</SanitizeWhenHidden></Item>",
        GUIDToString(ViewTypeFmtid), pid);
  };
  return "<Root><Columns Type=\"TViewTypeColumns\">" + item(static_cast<std::uint32_t>(vt_Name)) + item(777) +
         item(static_cast<std::uint32_t>(vt_Size)) + "</Columns></Root>";
}

TEST(ViewTypeColumnsTest, StoredColumnOfAnUnknownViewTypeIsDroppedWithAWarningAndTheRestIsKept) {
  const struct {
    // In the second case the unknown column stands at position 1, where the set has Size, and Size
    // follows at position 2. Size must still get its own stored values.
    const char* name;
    std::initializer_list<TViewType> known;
  } cases[] = {{"into an empty set", {}}, {"into a set that knows its columns", {vt_Name, vt_Size}}};
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    auto store = testing::ColumnSetStore(ColumnSetWithUnknownViewType());
    const auto set = ViewColumnSet(testCase.known, TMediaTypes{TMediaType::cmScreen});
    auto log = New<testing::TTestMessageHandler>();
    // Records down to debug level, so other messages may be in the log as well; the check below
    // therefore counts warnings and not messages.
    log->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(log);
    const bool read = set->ReadProperties(*store, "Columns");
    // Deregistered before the first check that can leave the test, so that the handler is not left
    // registered after a failure.
    TMessageManager::Deregister(log);
    EXPECT_TRUE(read);
    EXPECT_EQ(set->GetColumnIndexAll(), ViewColumnIds({vt_Name, vt_Size}));
    EXPECT_EQ(set->GetColumn(ViewColumnId(vt_Size))->GetAlignment(), TAlignment::taCenter);
    const auto visible = set->GetVisibleEnumerator(TMediaType::cmScreen);
    // Each column left must be able to name itself, which is what a header needs from it.
    for (const IColumnPtr& column : *visible)
      EXPECT_NO_THROW((void)column->GetCaption());
    const auto levels = log->Levels();
    const auto messages = log->Messages();
    // Has to stop the test on failure: without a warning the search below would end past the last
    // entry and be used as an index.
    ASSERT_EQ(std::count(levels.begin(), levels.end(), TMessageLevel::mlWarning), 1);
    const auto warning = std::find(levels.begin(), levels.end(), TMessageLevel::mlWarning) - levels.begin();
    EXPECT_NE(messages[static_cast<std::size_t>(warning)].find("777"), std::string::npos);
  }
}

// Makes the running program answer with another version.
class TColumnSetProgramVersionScope {
 public:
  // The previous version is saved in the initializer list, before the body sets the new one.
  explicit TColumnSetProgramVersionScope(const std::string& version) : fPrevious(TProductInfo::Version()) {
    Apply(version);
  }
  ~TColumnSetProgramVersionScope() { Apply(fPrevious); }
  // A copy would restore the version a second time, perhaps in the middle of another scope.
  TColumnSetProgramVersionScope(const TColumnSetProgramVersionScope&) = delete;
  TColumnSetProgramVersionScope& operator=(const TColumnSetProgramVersionScope&) = delete;

 private:
  // Name and title are carried over from the current data because Set takes a whole record.
  static void Apply(const std::string& version) {
    TProductInfoData data;
    data.Name = TProductInfo::ProductName();
    data.Title = TProductInfo::Title();
    data.Version = version;
    TProductInfo::Set(data);
    // File versions are cached, so the entry of the running program must go, or the version read
    // before would still be answered.
    TVersion::GetProductVersionCache()->Remove({TFileInfoKey::fiFileVersion, TSystem::GetExecutingFile()});
  }

  std::string fPrevious;
};

TEST(ViewTypeColumnsTest, SetsOfProgramsTwoMajorVersionsBackAreNotRead) {
  const TColumnSetProgramVersionScope running("5.2.0");
  // Makes sure the new version is really the one reported; otherwise the cases below would prove
  // nothing.
  ASSERT_EQ(TVersion::GetFileVersion({}, false).Major(), 5);
  // With major version 5 running, 4 is one step back and still read, while 3.9 and 1.0 are further
  // back and refused. A newer store (6.0) is read, and so are 0 and 0.5, whose major version 0
  // does not count as old.
  const struct {
    double storedVersion;
    bool read;
  } cases[] = {{3.9, false}, {1.0, false}, {4.0, true}, {4.95, true}, {5.1, true}, {6.0, true}, {0.5, true}, {0, true}};
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.storedVersion);
    auto store = testing::ColumnSetStore();
    ViewColumnSet({vt_Name, vt_Size})->WriteProperties(*store, "Columns");
    // Written after the set, so that the case's version is the one reading finds.
    store->WriteFloat("AppVersion", testCase.storedVersion);
    double version = 0;
    ASSERT_TRUE(store->ReadFloat("AppVersion", version));
    const auto set = New<TViewTypeColumns>();
    EXPECT_EQ(set->ReadProperties(*store, "Columns"), testCase.read);
    // The new set starts empty, so a refused store must leave it with no columns at all.
    EXPECT_EQ(set->GetCount(), testCase.read ? 2 : 0);
  }
}

}  // namespace
}  // namespace qel
