/*
 * Checks how list columns are chosen, ordered, sized, copied to other media and read from a
 * settings file. The tests change a set through its settings and read it back in the order of
 * GetColumnIndexAll, so expected vectors line up with the offered ids. The options source and the
 * error dialog handler are shared beyond a single set, so the tests that replace them put an empty
 * one back before they end.
 */
#include "model/ViewTypeListColumns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/logging/ErrorDialog.h"
#include "model/ColumnSetTesting.h"
#include "model/PresenterColumns.h"
#include "model/PresenterIDs.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using enum TViewType;
using testing::ColumnOrders;
using testing::ViewColumnId;
using testing::ViewColumnIds;

// Each id of the set must have a column with screen settings, since both results are dereferenced.
// The vector follows the index order and not the Orders, so moving a column does not change it.
std::vector<bool> ListColumnsScreenVisibility(IViewTypeColumns& set) {
  std::vector<bool> visible;
  for (const TShellColumnId& id : set.GetColumnIndexAll())
    visible.push_back(set.GetColumn(id)->GetSettings(TMediaType::cmScreen)->GetVisible());
  return visible;
}

// In the case of five columns only Name and Size belong to the default list, which gives true,
// false, true, false, false. The case with the repeated Name ends with two columns and two flags.
TEST(ViewTypeListColumnsTest, OfferedColumnsAreShownByTheVisibleList) {
  const struct {
    TMetaDataArray offered;
    std::vector<bool> visible;
  } cases[] = {
      // Fewer than four: all shown.
      {ViewColumnIds({vt_Name, vt_Error}), {true, true}},
      // Four or more: the result lists' defaults.
      {ViewColumnIds({vt_Name, vt_Files, vt_Size, vt_Error, vt_Cost}), {true, false, true, false, false}},
      // Repeated ids count once.
      {ViewColumnIds({vt_Name, vt_Size, vt_Name}), {true, true}},
  };
  for (const auto& testCase : cases) {
    const auto set = New<TViewTypeListColumns>(testCase.offered);
    SCOPED_TRACE(set->GetCount());
    EXPECT_EQ(set->GetMediaTypes(), TMediaTypes{TMediaType::cmScreen});
    EXPECT_EQ(set->GetColumnIndexAll(), TMetaDataArrayHelper::Unique(testCase.offered));
    EXPECT_EQ(ListColumnsScreenVisibility(*set), testCase.visible);
    EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen).size(), testCase.visible.size());
    // Orders count on through hidden columns: with five offered they run from 0 to 4 although two
    // are shown.
    for (std::size_t i = 0; i < testCase.visible.size(); ++i)
      EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen)[i], static_cast<int>(i));
    // Every case offers Name, so these two properties of that column can be checked whatever else
    // is in the set.
    EXPECT_TRUE(set->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->GetFixed());
    EXPECT_FALSE(set->GetColumn(ViewColumnId(vt_Name))->GetSanitizeWhenHidden());
  }
}

TEST(ViewTypeListColumnsTest, DefaultVisibleColumnsDependOnThePresenter) {
  const TShellColumnId allocated = ViewColumnId(vt_Allocated);
  const TShellColumnId matchReason = ViewColumnId(vt_MatchReason);
  const auto has = [](const TMetaDataArray& ids, const TShellColumnId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  // Nine columns shared by all the presenters below, plus the allocated space and the match
  // reason.
  EXPECT_EQ(TViewTypeListColumns::GetDefaultVisibleColumns().size(), 11U);
  const struct {
    TGUID presenter;
    bool allocated, matchReason;
  } cases[] = {{presenter_ids::BiggestSearch, true, false},
               {presenter_ids::TopFilesList, true, false},
               {presenter_ids::TemporarySearch, false, true},
               {presenter_ids::PieChart, false, false}};
  for (const auto& testCase : cases) {
    const TMetaDataArray ids = TViewTypeListColumns::GetDefaultVisibleColumns(testCase.presenter);
    SCOPED_TRACE(GUIDToString(testCase.presenter));
    EXPECT_EQ(has(ids, allocated), testCase.allocated);
    EXPECT_EQ(has(ids, matchReason), testCase.matchReason);
    // The size shows that nothing but the two conditional columns was removed: BiggestSearch gives
    // 9 + 1 + 0 = 10, PieChart 9.
    EXPECT_EQ(ids.size(), 9U + (testCase.allocated ? 1 : 0) + (testCase.matchReason ? 1 : 0));
    EXPECT_EQ(ids.front(), ViewColumnId(vt_Name));
  }
}

TEST(ViewTypeListColumnsTest, ForcedInitializeDiscardsTheUsersSettings) {
  // Only Name is listed as visible, so Size and Files start hidden even though a set of three
  // would otherwise show all.
  const auto set = New<TViewTypeListColumns>(ViewColumnIds({vt_Name, vt_Size, vt_Files}), ViewColumnIds({vt_Name}));
  // Owner joins after construction and is visible, though the list given to the constructor does
  // not name it. This makes it the fourth true below, and false after the forced rebuild.
  set->Add(ViewColumnId(vt_Owner), {});
  set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->SetVisible(true);
  set->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->SetOrder(3);
  // The set is already filled, so this call returns at once and the changes made above must still
  // be there.
  set->Initialize(false);
  EXPECT_EQ(ListColumnsScreenVisibility(*set), (std::vector<bool>{true, true, false, true}));

  set->Initialize(true);
  // The rebuild keeps the added Owner in its place, but takes visibility from the constructor's
  // list again, which hides Size and Owner.
  EXPECT_EQ(set->GetColumnIndexAll(), ViewColumnIds({vt_Name, vt_Size, vt_Files, vt_Owner}));
  EXPECT_EQ(ListColumnsScreenVisibility(*set), (std::vector<bool>{true, false, false, false}));
  // The Order of 3 given to Name is replaced by its position, 0.
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmScreen), (std::vector<int>{0, 1, 2, 3}));
}

// Zero and negative font widths take the same path: both fall back to 8 pixels, so 20 characters
// give 160.
TEST(ListColumnWidthTest, CharacterWidthsBecomePixelsByTheFontsAverageCharacter) {
  const struct {
    std::uint32_t defaultWidth;
    bool inCharacters;
    int averageCharWidth;
    std::int32_t pixels;
  } cases[] = {
      {20, true, 8, 160},     // the stand-in font
      {20, true, 7, 140},     // a narrower font
      {30, true, 11, 330},    // a wider font (larger text)
      {20, true, 0, 160},     // an unknown font keeps the stand-in
      {20, true, -3, 160},
      {150, false, 11, 150},  // pixel defaults do not follow the font
      {0, true, 8, 0},
      {0xFFFFFFFFu, true, 0x7FFFFFFF, 0x7FFFFFFF},  // saturates rather than wraps
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListColumnPixelWidth(c.defaultWidth, c.inCharacters, c.averageCharWidth), c.pixels)
        << c.defaultWidth << (c.inCharacters ? " characters of " : " pixels, font ") << c.averageCharWidth;
}

TEST(ListColumnWidthTest, OnlyPropertyColumnsAtTheirDefaultFollowTheFont) {
  EXPECT_EQ(ListColumnDefaultCharacters(TShellColumns::Comment()), 30u);
  EXPECT_EQ(ListColumnDefaultCharacters(TShellColumns::Keywords()), 20u);
  EXPECT_EQ(ListColumnDefaultCharacters(ViewColumnId(vt_Name)), 0u) << "the program's own columns are in pixels";

  const auto set = New<TViewTypeListColumns>(TMetaDataArray{ViewColumnId(vt_Name), TShellColumns::Comment(),
                                                            TShellColumns::Keywords()});
  // Looks the column up at each call, so it shows what ApplyAverageCharWidth has just changed.
  const auto width = [&](const TShellColumnId& id) {
    return set->GetColumn(id)->GetSettings(TMediaType::cmScreen)->GetWidth();
  };
  const std::int32_t nameWidth = width(ViewColumnId(vt_Name));
  EXPECT_EQ(width(TShellColumns::Comment()), 30 * kListColumnStandInCharWidth);
  // Keywords stood at 20 × 8 = 160; with any other width it no longer counts as untouched.
  set->GetColumn(TShellColumns::Keywords())->GetSettings(TMediaType::cmScreen)->SetWidth(123);

  // Comment still has its 240 pixels and becomes 30 × 11 = 330; Name has a pixel default and is
  // passed over.
  set->ApplyAverageCharWidth(11);
  EXPECT_EQ(width(TShellColumns::Comment()), 330);
  EXPECT_EQ(width(TShellColumns::Keywords()), 123) << "a width the user chose stays";
  EXPECT_EQ(width(ViewColumnId(vt_Name)), nameWidth);
  // Were the column sized again, it would now be 30 × 7 = 210.
  set->ApplyAverageCharWidth(7);
  EXPECT_EQ(width(TShellColumns::Comment()), 330) << "only the stand-in width is a default";
}

TEST(ViewTypeColumnsExportTest, ScreenSettingsAreCopiedToAnExportMedium) {
  // Three offered columns are all shown, so the only hidden one later on is Files, by the call
  // below.
  const auto set = New<TViewTypeListColumns>(ViewColumnIds({vt_Name, vt_Size, vt_Files}));
  const auto size = set->GetColumn(ViewColumnId(vt_Size));
  set->GetColumn(ViewColumnId(vt_Name))->GetSettings(TMediaType::cmScreen)->SetWidth(200);
  size->GetSettings(TMediaType::cmScreen)->SetWidth(100);
  // Size and Files swap their Orders while the index order stays Name, Size, Files. Read in index
  // order, the copied Orders must therefore be 0, 2, 1.
  size->GetSettings(TMediaType::cmScreen)->SetOrder(2);
  set->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->SetOrder(1);
  set->GetColumn(ViewColumnId(vt_Files))->GetSettings(TMediaType::cmScreen)->SetVisible(false);

  // The set was made for the screen alone, so the copy has to add the text medium before it can
  // hold settings for it.
  set->CopyScreenSettingsTo(TMediaType::cmText);
  EXPECT_EQ(set->GetMediaTypes(), (TMediaTypes{TMediaType::cmScreen, TMediaType::cmText}));
  std::vector<int> widths;
  for (const TShellColumnId& id : set->GetColumnIndexAll())
    widths.push_back(set->GetColumn(id)->GetSettings(TMediaType::cmText)->GetWidth());
  // 200 × 0.155 = 31; 100 × 0.155 = 15.5, rounded up.
  EXPECT_EQ(widths[0], 31);
  EXPECT_EQ(widths[1], 16);
  EXPECT_EQ(ColumnOrders(*set, TMediaType::cmText), (std::vector<int>{0, 2, 1}));
  // The hidden state of Files is copied along with widths and Orders, which leaves Name and Size.
  EXPECT_EQ(set->GetVisibleColumnCount(TMediaType::cmText), 2);

  // Mails: characters only when they are sent as plain text.
  for (const bool plainText : {false, true}) {
    // The flag is captured by value, so the stored source does not depend on the loop variable.
    SetColumnSetOptionsSource([plainText] { return TColumnSetOptions{TMediaType::cmScreen, plainText}; });
    set->CopyScreenSettingsTo(TMediaType::cmMail);
    // A mail that is not plain text keeps the 100 pixels; as plain text it gets the same 16
    // characters as the text export.
    EXPECT_EQ(size->GetSettings(TMediaType::cmMail)->GetWidth(), plainText ? 16 : 100);
  }
  // Without this the last source would still answer in tests that run later in the same process.
  SetColumnSetOptionsSource({});

  // A set of all media adds none.
  const auto all = testing::ViewColumnSet({vt_Name, vt_Size});
  all->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmScreen)->SetWidth(100);
  all->CopyScreenSettingsTo(TMediaType::cmCSV);
  // An empty media set stands for all media, so it stays empty while the CSV settings still
  // receive the converted width.
  EXPECT_TRUE(all->GetMediaTypes().Empty());
  EXPECT_EQ(all->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmCSV)->GetWidth(), 16);
}

TEST(ViewTypeColumnsExportTest, CurrentMediumFollowsTheOptionsUntilSet) {
  const auto set = testing::ViewColumnSet({vt_Name, vt_Size, vt_Files});
  // Size is hidden for the touch medium only, so the visible index of Files tells which medium is
  // in use: 2 on the screen, 1 for touch.
  set->GetColumn(ViewColumnId(vt_Size))->GetSettings(TMediaType::cmTouchUI)->SetVisible(false);
  EXPECT_EQ(set->GetIndexOfColumnId(ViewColumnId(vt_Files), true), 2);
  SetColumnSetOptionsSource([] { return TColumnSetOptions{TMediaType::cmTouchUI, false}; });
  // The set is not told that the options source has changed, so its order is invalidated before it
  // is asked again.
  set->InvalidateOrder();
  EXPECT_EQ(set->GetCurrentMediaType(), TMediaType::cmTouchUI);
  EXPECT_EQ(set->GetIndexOfColumnId(ViewColumnId(vt_Files), true), 1);
  // The source still answers cmTouchUI here; the medium set on the column set itself takes
  // precedence.
  set->SetCurrentMediaType(TMediaType::cmScreen);
  EXPECT_EQ(set->GetIndexOfColumnId(ViewColumnId(vt_Files), true), 2);
  SetColumnSetOptionsSource({});
}

// Binary mode keeps line ends untranslated, so the comparison with the stored text is exact. A
// file that cannot be opened gives an empty string.
std::string ColumnSetFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A hand-edited settings file whose second presenter's column id is no GUID:
// reading fails half-way, and the file is kept aside before the next save
// instead of being overwritten with what was read.
TEST(ViewTypeColumnsStoreTest, MalformedColumnIdKeepsTheSettingsFileAside) {
  const testing::TTemporaryFolder folder;
  const std::string stored =
      "<Settings><P Type=\"TPresenterColumnsDictionary\">"
      "<Item><Key>{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F801}</Key><Value Type=\"TViewTypeListColumns\"><Item>"
      "<Alignment>0</Alignment><MetaData><Column><fmtid>{DE632DE0-4253-4BAB-85C4-CA3BE18AA0F6}</fmtid><pid>0</pid>"
      "</Column></MetaData><SanitizeWhenHidden>False</SanitizeWhenHidden></Item></Value></Item>"
      "<Item><Key>{0B5C3A10-7D2E-4F61-9A83-B4C5D6E7F802}</Key><Value Type=\"TViewTypeListColumns\"><Item>"
      "<Alignment>1</Alignment><MetaData><Column><fmtid>{DE632DE0-4253-4BAB-85C4-CA3BE18AA0F6}</fmtid><pid>2</pid>"
      "</Column></MetaData></Item><Item>"
      "<Alignment>1</Alignment><MetaData><Column><fmtid>hand-edited</fmtid><pid>3</pid></Column></MetaData>"
      "</Item></Value></Item></P></Settings>";
  const std::string path = folder.WriteFile("Settings.xml", stored);

  std::vector<std::string> dialogs;
  // Messages are collected instead of shown. The handler refers to the local vector, so it must be
  // replaced before that goes out of scope.
  SetErrorDialogHandler([&](const std::exception&, std::string_view message, bool) { dialogs.emplace_back(message); });
  {
    // The block destroys the store before the folder is examined, so nothing of it is still open
    // or pending.
    auto store = New<TXMLOptionsReaderWriter>(path, "Settings");
    const auto dictionary = New<TPresenterColumnsDictionary>();
    // The second presenter's first item is well formed and only its second item fails, so the
    // error comes when that set is already partly read.
    EXPECT_THROW(dictionary->ReadProperties(*store, "P"), EConvertError);
    // The first presenter was read whole; no half-read set was kept.
    EXPECT_EQ(dictionary->Items().size(), 1U);
    // Writes to the same store after the failed read, which is the moment when the original file
    // could be lost.
    dictionary->WriteProperties(*store, "P");
    store->EnsureWriteSettings(false);
  }
  SetErrorDialogHandler({});

  // Stops the test if there is no message, because dialogs[0] is read below.
  ASSERT_EQ(dialogs.size(), 1U);
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename().string().starts_with("Settings.xml.corrupt-")) {
      // The file kept aside has a name that is known only by its start, so the folder is searched
      // and the matches are counted; a second copy would fail the test.
      ++kept;
      EXPECT_EQ(ColumnSetFileText(entry.path().string()), stored);
      // The message must name the full path, so that the user can find the file again.
      EXPECT_NE(dialogs[0].find(entry.path().string()), std::string::npos) << dialogs[0];
    }
  EXPECT_EQ(kept, 1);
  // The settings file now holds what was written after the failed read, without the malformed id.
  EXPECT_EQ(ColumnSetFileText(path).find("hand-edited"), std::string::npos);
}

}  // namespace
}  // namespace qel
