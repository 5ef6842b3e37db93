/*
 * Checks the file type texts, filter strings and dialog entries against literal expectations,
 * mostly in tables of input and result, so a changed mask, caption or order of entries shows up
 * here. The reverse lookup from paths and masks to types is covered with names that fit several
 * types or none. The last test looks at the presets of the save dialog, which are built on the
 * same types.
 */
#include "model/FileFilters.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "model/SaveDialogProperties.h"

namespace qel {
namespace {

using enum TFileFilter;

TEST(FileFilters, FilterStringsOfSets) {
  const struct {
    TFileFilters Filters;
    bool ShowExtension;
    const char* Expected;
  } cases[] = {
      {{ffText, ffCsv, ffAllFiles}, true, "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"},
      {{ffText, ffSupported}, false, "Supported Files|*.txt|Text Files|*.txt"},
      {{ffHtml, ffCsv, ffSupported}, false, "Supported Files|*.html;*.htm;*.csv|HTML Files|*.html;*.htm|CSV Files|*.csv"},
      // no specific type: the catch-all instead of "Supported Files"
      {{ffSupported}, true, "All Files (*.*)|*.*"},
      // the save variant hides the open one
      {{ffExcelOpen, ffExcelSave}, false, "Microsoft Excel Files|*.xlsx;*.xls"},
      {{ffExcelOpen}, false, "Microsoft Excel Files|*.xlsx;*.xls;*.xlsm"},
      // all files last, whatever its ordinal
      {{ffAllFiles, ffPdf}, false, "PDF Files|*.pdf|All Files|*.*"},
      {{ffUndefined}, true, ""},
      {{}, true, ""},
  };
  // The expected text is printed with a failure because it is what tells the rows apart.
  for (const auto& c : cases)
    EXPECT_EQ(TFileFilterUtils::GetFilterString(c.Filters, c.ShowExtension), c.Expected) << c.Expected;

  // The second argument is a file type here, which selects the other overload. The CSV entry moves
  // to the front and is not repeated; the rest keeps its order.
  EXPECT_EQ(TFileFilterUtils::GetFilterString(TFileFilters{ffText, ffCsv, ffAllFiles}, ffCsv),
            "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  // Nothing selected: the empty first half must not leave a "|" at the start.
  EXPECT_EQ(TFileFilterUtils::GetFilterString(TFileFilters{ffText}, ffUndefined), "Text Files (*.txt)|*.txt");
}

TEST(FileFilters, TypesOfPathsAndMasks) {
  // Several rows rest on the order of the lookup: "a.bat" also fits ffExec, "a.eml" also ffMsg and
  // "report.xml" also ffXmlZippedOpen. "book.xlsm" is accepted by the open variant alone,
  // "book.XLSX" shows that case does not matter, and the dot in "dir.d" must not be taken for an
  // extension.
  const struct {
    const char* Path;
    TFileFilter Expected;
  } cases[] = {
      {"report.xml", ffXml},          {"report.xml.zip", ffxmlZippedSave}, {"book.xlsm", ffExcelOpen},
      {"book.XLSX", ffExcelSave},     {"a.bat", ffBatch},                  {"a.eml", ffEml},
      {"a.msg", ffMsg},               {"/tmp/x.unknown", ffUndefined},     {"photo.jpeg", ffJpeg},
      {"noextension", ffUndefined},   {"dir.d/data.sqlite", ffSQLite},     {"run.ps1", ffExec},
  };
  for (const auto& c : cases) EXPECT_EQ(TFileFilterUtils::GetFileType(c.Path), c.Expected) << c.Path;

  EXPECT_EQ(TFileFiltersFromMasks("*.*;*.txt;*.csv"), (TFileFilters{ffAllFiles, ffText, ffCsv}));
  // The empty part between the separators adds nothing; ffUndefined comes from "*.nothing".
  EXPECT_EQ(TFileFiltersFromMasks("*.xml.zip;;*.nothing"), (TFileFilters{ffxmlZippedSave, ffUndefined}));
  EXPECT_EQ(TFileFiltersFromMasks(""), TFileFilters{});
}

TEST(FileFilters, TextsOfOneType) {
  EXPECT_EQ(TFileFilterHelper::GetDescription(ffRtf), "Files in Rich Text Format (RTF)");
  EXPECT_EQ(TFileFilterHelper::GetDescription(ffUndefined), "");
  EXPECT_EQ(TFileFilterHelper::GetMasks(ffWord), "*.doc;*.docx;*.dot;*.dotx");
  // Types with several masks give the extension of the first one, so ffJpeg yields "jpg" and not
  // "jpeg".
  const struct {
    TFileFilter Filter;
    const char* Extension;
  } extensions[] = {{ffAllFiles, "*"}, {ffHtml, "html"},      {ffxmlZippedSave, "xml.zip"}, {ffJpeg, "jpg"},
                    {ffWord, "doc"},   {ffPowerPoint, "ppt"}, {ffUndefined, ""}};
  for (const auto& e : extensions) EXPECT_EQ(TFileFilterHelper::GetExtension(e.Filter), e.Extension);
  // A cast can produce a value without an enumerator; 60 has no case and must raise instead of
  // giving empty masks.
  EXPECT_THROW((void)TFileFilterHelper::GetMasks(static_cast<TFileFilter>(60)), EUnknownEnumException);

  // The text type is listed second but has the lower ordinal, and that decides.
  EXPECT_EQ(TFileFilterUtils::GetDefaultExt(TFileFilters{ffPdf, ffText}), "txt");
  EXPECT_EQ(TFileFilterUtils::GetDefaultExt(TFileFilters{}), "");
}

TEST(FileFilters, DialogEntriesKeepTheCatchAllsLastAndTheSelectionFirst) {
  // Four members give three entries: ffUndefined has none, and each catch-all adds its own "All
  // Files".
  const TFileTypeItems items = FillFileTypeItems(TFileFilters{ffSupported, ffAllFiles, ffCsv, ffUndefined});
  const TFileTypeItems expected{{"CSV Files (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}, {"All Files (*.*)", "*.*"}};
  EXPECT_EQ(items, expected);

  const TFileTypeItems selectedFirst =
      FillFileTypeItemsSelectedFirst(TFileFilters{ffText, ffCsv, ffAllFiles, ffHtml}, ffCsv);
  // Ends the test on a wrong size, as the checks below index the entries.
  ASSERT_EQ(selectedFirst.size(), 4U);
  EXPECT_EQ(selectedFirst[0].FileMask, "*.csv");
  EXPECT_EQ(selectedFirst[1].FileMask, "*.txt");
  // After the selected CSV entry the others follow in enumeration order, so HTML comes after text
  // although it was named last in the set.
  EXPECT_EQ(selectedFirst[2], (TFileTypeItem{"HTML Files (*.html;*.htm)", "*.html;*.htm"}));
  EXPECT_EQ(selectedFirst[3].FileMask, "*.*");
}

TEST(SaveDialogProperties, ConstructorsFillNameTitleAndBoxes) {
  const auto plain = TQelSaveDialogProperties::Create("Title", TFileFilters{ffCsv}, ffCsv);
  EXPECT_EQ(plain.Title, "Title");
  // The expected name is built from the product title, so the check does not depend on what that
  // title is.
  EXPECT_EQ(plain.FileName, TProductInfo::Title() + " Export");
  EXPECT_FALSE(plain.ShowFileTypeExtensions);
  EXPECT_TRUE(plain.CheckBoxCaption1.empty());
  EXPECT_EQ(plain.FileFilterSelected, ffCsv);

  const auto graphic = TQelSaveDialogProperties::GraphicExport("chart", true);
  EXPECT_EQ(graphic.FileName, "chart");
  // All files are offered along with the four picture formats, yet PNG is the preselected type.
  EXPECT_EQ(graphic.FileFilters, (TFileFilters{ffAllFiles, ffPng, ffJpeg, ffBmp, ffGif}));
  EXPECT_EQ(graphic.FileFilterSelected, ffPng);
  // The "&" is part of the caption and marks the access key, so it belongs in the comparison.
  EXPECT_EQ(graphic.CheckBoxCaption1, "O&pen file after saving");
  EXPECT_TRUE(graphic.CheckState1);
  EXPECT_TRUE(graphic.ShowFileTypeExtensions);
}

}  // namespace
}  // namespace qel
