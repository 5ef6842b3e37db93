/*
 * Tests width scaling, the per-medium settings collection, and the columns built on it, including
 * their storage and captions. Stored input is given as literal XML in an in-memory store or
 * written by the column under test, and the results are compared with fixed numbers. The tests
 * build their own objects; the caption test also installs a suffix source that outlives its
 * columns and has to be removed at the end.
 */
#include "model/ColumnSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "model/Column.h"
#include "model/ColumnSetTesting.h"

namespace qel {
namespace {

using testing::ViewColumnId;

TColumnInfo ColumnSettingsTestInfo(std::uint32_t width, bool visible) {
  TColumnInfo info;
  info.fWidth = width;
  info.fVisibleByDefault = visible;
  return info;
}

TEST(ColumnSettingsTest, ScaledWidthsRoundHalvesToEven) {
  // 90 at 120 is 112.5 and goes down to 112, while 110 at 120 is 137.5 and goes up to 138. Both
  // rows are needed: rounding halves up would fail the first, truncating the second. The rows at
  // 96 cover the unscaled path.
  const struct {
    int stored, pixelsPerInch, scaled;
  } reads[] = {{100, 144, 150}, {90, 120, 112}, {110, 120, 138}, {100, 96, 100}, {77, 96, 77}};
  for (const auto& read : reads) {
    TColumnSettings settings;
    settings.SetWidth(read.stored);
    EXPECT_EQ(settings.GetScaledWidth(read.pixelsPerInch), read.scaled) << read.stored << "@" << read.pixelsPerInch;
  }
  // The opposite direction: 150 at 192 is 150 * 96 / 192 = 75 exactly, while 5 at 192 is 2.5 and
  // goes to the even 2.
  const struct {
    int scaled, pixelsPerInch, stored;
  } writes[] = {{150, 144, 100}, {77, 96, 77}, {150, 192, 75}, {75, 120, 60}, {5, 192, 2}};
  for (const auto& write : writes) {
    TColumnSettings settings;
    settings.SetScaledWidth(write.scaled, write.pixelsPerInch);
    EXPECT_EQ(settings.GetWidth(), write.stored) << write.scaled << "@" << write.pixelsPerInch;
  }
}

TEST(ColumnSettingsTest, PaperMediaStartTwiceAsWide) {
  const TColumnInfo info = ColumnSettingsTestInfo(100, true);
  for (const TMediaType medium : kColumnSetMedia) {
    const TColumnSettings settings(info, medium);
    const bool paper = medium == TMediaType::cmPrinter || medium == TMediaType::cmPDF;
    EXPECT_EQ(settings.GetWidth(), paper ? 200 : 100) << EnumToString(medium);
    EXPECT_TRUE(settings.GetVisible());
    EXPECT_EQ(settings.GetOrder(), 0);
    EXPECT_FALSE(settings.GetFixed());
  }
  EXPECT_FALSE(TColumnSettings(ColumnSettingsTestInfo(100, false), TMediaType::cmScreen).GetVisible());
}

TEST(ColumnSettingsTest, CollectionHoldsItsMediaAndRaisesForOthers) {
  const auto collection = New<TColumnInfoCollection>(ColumnSettingsTestInfo(80, false),
                                                     TMediaTypes{TMediaType::cmScreen, TMediaType::cmPDF});
  EXPECT_EQ(collection->GetCount(), 2);
  EXPECT_EQ(collection->GetItem(TMediaType::cmPDF)->GetWidth(), 160);
  EXPECT_FALSE(collection->AnyVisible());
  // Starts out non-null on purpose, so that the null check after the failed lookup proves the
  // pointer was cleared.
  IColumnSettingsPtr settings = collection->GetItem(TMediaType::cmScreen);
  EXPECT_FALSE(collection->TryGetValue(TMediaType::cmExcel, settings));
  EXPECT_EQ(settings, nullptr);
  // Caught by hand, not with EXPECT_THROW, because the message text is checked too.
  try {
    (void)collection->GetItem(TMediaType::cmExcel);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_EQ(error.Message(), "The parameter pMedia was invalid: \"Excel\"");
  }
  // Changes the settings through the returned pointer; AnyVisible sees it only because GetItem
  // shares the object instead of copying it.
  collection->GetItem(TMediaType::cmPDF)->SetVisible(true);
  EXPECT_TRUE(collection->AnyVisible());

  // Enumerators walk snapshots: the collection may change meanwhile.
  const auto keys = collection->GetKeys();
  // Added after GetKeys, so the walk below must still give two media while the count is already
  // three.
  collection->AddDefault(TMediaType::cmExcel);
  std::vector<TMediaType> walked;
  for (const TMediaType medium : *keys) walked.push_back(medium);
  EXPECT_EQ(walked, (std::vector<TMediaType>{TMediaType::cmScreen, TMediaType::cmPDF}));
  EXPECT_EQ(collection->GetCount(), 3);
  // An empty media set stands for all ten media, not for none.
  EXPECT_EQ(New<TColumnInfoCollection>(TColumnInfo(), TMediaTypes())->GetCount(), 10);
}

TEST(ColumnSettingsTest, StoredItemsFillTheMediaHeldByPosition) {
  auto store = testing::ColumnSetStore(
      "<Root><Media Type=\"TColumnInfoCollection\">"
      "<Item><Width>11</Width></Item><Item><Width>22</Width><Fixed>True</Fixed></Item><Item><Width>33</Width></Item>"
      "</Media></Root>");
  const TColumnInfo info = ColumnSettingsTestInfo(50, false);
  // The media are listed out of order on purpose. The Items must follow the map's order, so 11
  // goes to the screen, 22 to text and 33 to PDF.
  const auto three =
      New<TColumnInfoCollection>(info, TMediaTypes{TMediaType::cmPDF, TMediaType::cmText, TMediaType::cmScreen});
  ASSERT_TRUE(three->ReadProperties(*store, "Media"));
  EXPECT_EQ(three->GetItem(TMediaType::cmScreen)->GetWidth(), 11);
  EXPECT_EQ(three->GetItem(TMediaType::cmText)->GetWidth(), 22);
  EXPECT_TRUE(three->GetItem(TMediaType::cmText)->GetFixed());
  EXPECT_EQ(three->GetItem(TMediaType::cmPDF)->GetWidth(), 33);

  const auto screenOnly = New<TColumnInfoCollection>(info, TMediaTypes{TMediaType::cmScreen});
  // Reads the same section again, which works only if the previous read left the store where it
  // started. With one medium held, just the first Item is used, so Fixed from the second must not
  // show up.
  ASSERT_TRUE(screenOnly->ReadProperties(*store, "Media"));
  EXPECT_EQ(screenOnly->GetItem(TMediaType::cmScreen)->GetWidth(), 11);
  EXPECT_FALSE(screenOnly->GetItem(TMediaType::cmScreen)->GetFixed());

  // Media left over when the items run out keep their settings.
  const auto all = New<TColumnInfoCollection>(info, TMediaTypes());
  // With all ten media held, text is third in order and now takes 33, where it took 22 before. The
  // printer comes after the three Items and keeps its starting width, 50 doubled to 100.
  ASSERT_TRUE(all->ReadProperties(*store, "Media"));
  EXPECT_EQ(all->GetItem(TMediaType::cmText)->GetWidth(), 33);
  EXPECT_EQ(all->GetItem(TMediaType::cmPrinter)->GetWidth(), 100);

  // An empty section has no first child and a missing one cannot be entered. Both answer false,
  // and the 11 read earlier must survive.
  store->Assign("<Root><Media/></Root>");
  EXPECT_FALSE(three->ReadProperties(*store, "Media"));
  EXPECT_FALSE(three->ReadProperties(*store, "Missing"));
  EXPECT_EQ(three->GetItem(TMediaType::cmScreen)->GetWidth(), 11);
}

TEST(ColumnTest, NameColumnIsFixedOnTheScreenOnly) {
  // Fixed needs both the name column and the screen: the name column in Excel and the size column
  // on the screen each stay unfixed.
  const TShellColumnId name = ViewColumnId(TViewType::vt_Name);
  const TColumn screenAndExcel(name, TMediaTypes{TMediaType::cmScreen, TMediaType::cmExcel});
  EXPECT_TRUE(screenAndExcel.GetSettings(TMediaType::cmScreen)->GetFixed());
  EXPECT_FALSE(screenAndExcel.GetSettings(TMediaType::cmExcel)->GetFixed());
  const TColumn excel(name, TMediaTypes{TMediaType::cmExcel});
  EXPECT_FALSE(excel.GetSettings(TMediaType::cmExcel)->GetFixed());
  EXPECT_TRUE(TColumn(name, TMediaTypes()).GetSettings(TMediaType::cmScreen)->GetFixed());
  EXPECT_FALSE(TColumn(ViewColumnId(TViewType::vt_Size), TMediaTypes()).GetSettings(TMediaType::cmScreen)->GetFixed());
  // The placeholder of stored columns is the name column, but nothing is fixed.
  const TColumn placeholder(TMediaTypes{TMediaType::cmScreen});
  EXPECT_EQ(placeholder.GetMetaData(), name);
  EXPECT_FALSE(placeholder.GetSettings(TMediaType::cmScreen)->GetFixed());
}

TEST(ColumnTest, ClonesAndAssignedColumnsShareNoSettings) {
  const auto original = New<TColumn>(ViewColumnId(TViewType::vt_Size), TMediaTypes{TMediaType::cmScreen});
  original->SetSanitizeWhenHidden(true);
  const auto clone = original->Clone();
  EXPECT_EQ(clone->GetMetaData(), original->GetMetaData());
  EXPECT_EQ(clone->GetAlignment(), original->GetAlignment());
  EXPECT_TRUE(clone->GetSanitizeWhenHidden());
  // Written to the clone only; if the two shared a settings object, the original would show 321 as
  // well.
  clone->GetSettings(TMediaType::cmScreen)->SetWidth(321);
  EXPECT_NE(original->GetSettings(TMediaType::cmScreen)->GetWidth(), 321);

  const auto target = New<TColumn>(ViewColumnId(TViewType::vt_Name), TMediaTypes{TMediaType::cmExcel});
  // Held from before Assign to show that the column refills its existing collection and does not
  // swap in another, so earlier holders see the new media.
  const auto targetMedia = target->GetMedia();
  target->Assign(*clone);
  EXPECT_EQ(target->GetMedia(), targetMedia);
  EXPECT_EQ(target->GetMetaData(), ViewColumnId(TViewType::vt_Size));
  EXPECT_EQ(target->GetSettings(TMediaType::cmScreen)->GetWidth(), 321);
  // Assign replaces the media and does not merge them: Excel was the target's only medium and is
  // gone, because the clone has just the screen.
  EXPECT_FALSE(targetMedia->ContainsKey(TMediaType::cmExcel));
  clone->GetSettings(TMediaType::cmScreen)->SetWidth(5);
  EXPECT_EQ(target->GetSettings(TMediaType::cmScreen)->GetWidth(), 321);
}

TEST(ColumnTest, StoredColumnRoundTripsAndReadsWhatIsPresent) {
  auto store = testing::ColumnSetStore();
  const auto written = New<TColumn>(TShellColumns::Keywords(), TMediaTypes{TMediaType::cmScreen, TMediaType::cmText});
  written->SetAlignment(TAlignment::taCenter);
  written->SetSanitizeWhenHidden(true);
  // Set on text, the second medium held, so the value returns correctly only if the Items are
  // matched by position.
  written->GetSettings(TMediaType::cmText)->SetOrder(4);
  written->WriteProperties(*store, "Column1");
  EXPECT_EQ(testing::ChildElementNames(store->Document().document_element().child("Column1")),
            (std::vector<std::string>{"Alignment", "Media", "MetaData", "SanitizeWhenHidden"}));

  // Holds the same media as the written column; with a different set the Items would land on other
  // media.
  const auto read = New<TColumn>(TMediaTypes{TMediaType::cmScreen, TMediaType::cmText});
  ASSERT_TRUE(read->ReadProperties(*store, "Column1"));
  EXPECT_EQ(read->GetMetaData(), TShellColumns::Keywords());
  EXPECT_EQ(read->GetAlignment(), TAlignment::taCenter);
  EXPECT_TRUE(read->GetSanitizeWhenHidden());
  EXPECT_EQ(read->GetSettings(TMediaType::cmText)->GetOrder(), 4);
  EXPECT_FALSE(read->ReadProperties(*store, "Missing"));

  // Without "pid" the stored fmtid joins the old property id, and the id does
  // not count as read.
  store->Assign(
      "<Root><C><Alignment>1</Alignment>"
      "<MetaData><Column><fmtid>{11111111-2222-3333-4444-555555555555}</fmtid></Column></MetaData></C></Root>");
  const auto partial = New<TColumn>(ViewColumnId(TViewType::vt_Files), TMediaTypes{TMediaType::cmScreen});
  // False does not mean untouched here: the stored alignment and fmtid are both applied, as the
  // next checks show.
  EXPECT_FALSE(partial->ReadProperties(*store, "C"));
  EXPECT_EQ(partial->GetMetaData(), TShellColumnId(StringToGUID("{11111111-2222-3333-4444-555555555555}"),
                                                   static_cast<std::uint32_t>(TViewType::vt_Files)));
  EXPECT_EQ(partial->GetAlignment(), TAlignment::taRightJustify);

  store->Assign("<Root><C><MetaData><Column><fmtid>{nonsense}</fmtid><pid>1</pid></Column></MetaData></C></Root>");
  // A malformed fmtid raises an exception, unlike a missing section, which answers false.
  EXPECT_THROW(partial->ReadProperties(*store, "C"), EConvertError);
}

TEST(ColumnTest, CaptionNamesTheRelativeViewTypeWhereTheSourceGivesOne) {
  const TColumn percent(ViewColumnId(TViewType::vt_Percent), TMediaTypes{TMediaType::cmScreen});
  const TColumn size(ViewColumnId(TViewType::vt_Size), TMediaTypes{TMediaType::cmScreen});
  // Taken from the helper, so the expectations do not depend on the wording of the display name.
  const std::string percentName = TMetaDataHelper::GetDisplayName(ViewColumnId(TViewType::vt_Percent));
  EXPECT_EQ(percent.GetCaption(), percentName);
  SetColumnCaptionSuffixSource([](const TShellColumnId& column) {
    return column == ViewColumnId(TViewType::vt_Percent) ? std::string("Allocated") : std::string();
  });
  EXPECT_EQ(percent.GetCaption(), percentName + " (Allocated)");
  EXPECT_EQ(size.GetCaption(), TMetaDataHelper::GetDisplayName(ViewColumnId(TViewType::vt_Size)));
  // Later captions would keep the suffix without this. The checks above are EXPECT, not ASSERT, so
  // a failing one still lets the test get here.
  SetColumnCaptionSuffixSource({});
  EXPECT_EQ(percent.GetCaption(), percentName);
}

}  // namespace
}  // namespace qel
