/*
 * Checks the media settings on their own and through real options written to and read from a
 * Settings.xml in a temporary folder. Tests of defaults, separators, headers and assignment need
 * only a bare TMediaOptions. Those of the screen's units and of the file build global options
 * through the fixture, because the screen medium works on the process-wide instance. Stored files
 * are examined with the external tool xmllint, so the written structure is checked independently
 * of the reading code.
 */
#include "product/MediaOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/text/FormatSettings.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;

// All ten media, for checks that have to hold whatever the medium.
constexpr std::array kAllMedia = {TMediaType::cmScreen, TMediaType::cmExcel, TMediaType::cmText, TMediaType::cmPrinter,
                                  TMediaType::cmHTML,   TMediaType::cmCSV,   TMediaType::cmXML,  TMediaType::cmMail,
                                  TMediaType::cmTouchUI, TMediaType::cmPDF};

// Options whose instance is the process-wide one, so that the screen medium
// mirrors their size format, written to a temporary Settings.xml.
class MediaOptionsTest : public ::testing::Test {
 protected:
  // Emptying the process arguments keeps those of the test runner from reaching the options under
  // test.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
  }
  void TearDown() override { SetProcessArguments({}); }

  // With pRead false the options start from their defaults, with true they load Settings.xml.
  // Nothing is saved on destruction, so a test that needs the file calls WriteOptions itself.
  [[nodiscard]] std::shared_ptr<TQELDiskSpaceGlobalOptions> MakeOptions(bool pRead = false) const {
    return New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, pRead));
  }
  [[nodiscard]] std::string SettingsFile() const { return fFolder / "Settings.xml"; }
  // The text xmllint's XPath gives for the file; "" when nothing matches.
  [[nodiscard]] std::string XPath(const std::string& pExpression) const {
    // The expression stands in single quotes for the shell, so it must not contain one itself;
    // names with double quotes are fine.
    const std::string command = "xmllint --xpath '" + pExpression + "' '" + SettingsFile() + "' 2>/dev/null";
    std::string output;
    // If the pipe cannot be opened the result is the empty string. The tests expect non-empty
    // texts, so that shows up as a failure and does not pass unnoticed.
    if (FILE* pipe = popen(command.c_str(), "r")) {
      // Longer output arrives in pieces of at most 255 characters, which the loop joins.
      std::array<char, 256> buffer{};
      while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
      pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }
  // Writes a complete file around the given items, which lets a test supply keys and values that
  // WriteProperties would not produce.
  void WriteMediaSection(const std::string& pItems) const {
    fFolder.WriteFile("Settings.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlobalOptions Version=\"4\" "
                      "Type=\"TQELDiskSpaceGlobalOptions\">\n<Media Type=\"TMediaOptions\">" +
                          pItems + "</Media>\n</GlobalOptions>\n");
  }

  // Declared before the folder, so it is set up first and destroyed last.
  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
};

// The table repeats the defaults by hand instead of deriving them, so a changed default has to be
// changed here as well.
TEST_F(MediaOptionsTest, EveryMediumHasItsDefaults) {
  const auto media = New<TMediaOptions>();
  // Taken from the same locale call as the default itself, so the test does not depend on the
  // machine's regional settings.
  const std::string csvSeparator(1, TFormatSettings::FromUserLocale().ListSeparator);
  struct Case {
    TMediaType medium;
    std::string separator;
    bool expandedOnly;
    bool detailsColumns;
    bool expandable;
    bool pieChart;
  };
  const Case cases[] = {
      {TMediaType::cmScreen, "\t", false, false, false, false},
      {TMediaType::cmExcel, "\t", true, true, false, false},
      {TMediaType::cmText, " ", true, true, false, false},
      {TMediaType::cmPrinter, "\t", true, true, false, true},
      {TMediaType::cmHTML, "</td><td>", false, true, true, true},
      {TMediaType::cmCSV, csvSeparator, true, true, false, false},
      {TMediaType::cmXML, "\r\n", false, false, false, false},
      {TMediaType::cmMail, " ", true, true, false, false},
      {TMediaType::cmTouchUI, "\t", true, true, false, false},
      {TMediaType::cmPDF, "\t", true, true, false, true},
  };
  for (const Case& c : cases) {
    // Names the medium in a failure message, as the expectations below are shared by all the
    // cases.
    SCOPED_TRACE(EnumToString(c.medium));
    const auto settings = media->GetItem(c.medium);
    EXPECT_EQ(settings->GetMediaType(), c.medium);
    EXPECT_EQ(settings->GetListSeparator(), c.separator);
    EXPECT_EQ(settings->GetListSeparatorEnum(), TListSeparatorType::lsDefault);
    EXPECT_EQ(settings->IncludeExpandedOnly(), c.expandedOnly);
    EXPECT_EQ(settings->GetUseDetailsViewColumns(), c.detailsColumns);
    EXPECT_EQ(settings->GetExpandableReport(), c.expandable);
    if (c.pieChart)
      EXPECT_THAT(settings->GetPresenterIDs(), ElementsAre(presenter_ids::Scantree, presenter_ids::PieChart));
    else
      EXPECT_THAT(settings->GetPresenterIDs(), ElementsAre(presenter_ids::Scantree));
    // From here on the expected values are the same for every medium and so are not in the table.
    EXPECT_EQ(settings->GetHeaderSettings(),
              (THeaderSettings{THeaderSetting::ColumnHeaders, THeaderSetting::SummaryInformation}));
    EXPECT_EQ(settings->GetUseHyperLinks(), THyperLinkExportType::hetClickable);
    EXPECT_TRUE(settings->GetAppendtoFiles());
    EXPECT_FALSE(settings->GetUseBoldTextAndColors());
    EXPECT_EQ(settings->GetPrintMargins(), (TRect{100, 100, 100, 100}));
    const TRecursionLevel& level = settings->GetRecursionLevel();
    EXPECT_EQ(level.MetaData, TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel));
    // The largest signed 32-bit integer, which is how the unlimited depth appears when held as a
    // floating-point value.
    EXPECT_EQ(level.Value, 2147483647.0);
    EXPECT_EQ(level.HierarchicalObjectTypes,
              (THierarchicalObjectTypes{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFileCollection}));
    EXPECT_FALSE(level.QueryablePresenter);
  }
  // Ten is one past cmPDF, whose ordinal is 9. The constructor refuses it while looking up
  // defaults, GetItem by its bounds check.
  EXPECT_THROW(New<TMediaSettings>(static_cast<TMediaType>(10)), EUnknownEnumException);
  EXPECT_THROW((void)media->GetItem(static_cast<TMediaType>(10)), EUnknownEnumException);
}

TEST_F(MediaOptionsTest, SeparatorChoiceAndWrittenText) {
  const auto media = New<TMediaOptions>();
  for (const TMediaType medium : kAllMedia) {
    // An explicit choice has to win over each medium's own text, even over the HTML cell markup.
    media->GetItem(medium)->SetListSeparatorEnum(TListSeparatorType::lsPipe);
    EXPECT_EQ(media->GetItem(medium)->GetListSeparator(), "|") << EnumToString(medium);
  }
  const auto text = media->GetItem(TMediaType::cmText);
  // lsPipe is still selected from the loop, so this also shows that setting a text switches the
  // choice back to lsDefault.
  text->SetListSeparator(";");
  EXPECT_EQ(text->GetListSeparatorEnum(), TListSeparatorType::lsDefault);
  EXPECT_EQ(text->GetListSeparator(), ";");
  // The setter stores the number unchecked; the exception comes only when the text is asked for.
  text->SetListSeparatorEnum(static_cast<TListSeparatorType>(6));
  EXPECT_THROW((void)text->GetListSeparator(), EUnknownEnumException);
}

TEST_F(MediaOptionsTest, IncludeHeaderOnCsvAlsoTakesTheColumnHeaders) {
  const auto media = New<TMediaOptions>();
  const auto csv = media->GetItem(TMediaType::cmCSV);
  const auto text = media->GetItem(TMediaType::cmText);
  // The same call on both media shows the difference: CSV loses both settings, text keeps its
  // column headers.
  csv->SetIncludeHeader(false);
  text->SetIncludeHeader(false);
  EXPECT_EQ(csv->GetHeaderSettings(), THeaderSettings{});
  EXPECT_EQ(text->GetHeaderSettings(), THeaderSettings{THeaderSetting::ColumnHeaders});
  EXPECT_FALSE(text->IncludeHeader());
  csv->SetIncludeHeader(true);
  EXPECT_EQ(csv->GetHeaderSettings(),
            (THeaderSettings{THeaderSetting::ColumnHeaders, THeaderSetting::SummaryInformation}));
}

TEST_F(MediaOptionsTest, SizeSettingsOfTheScreenMirrorTheOptions) {
  const auto options = MakeOptions();
  // The precondition of everything below: without this instance the screen would answer from the
  // default size format.
  ASSERT_EQ(TQELCommonGlobalOptions::Instance(), options.get());
  const auto screen = options->GetMedia()->GetItem(TMediaType::cmScreen);
  // Units are checked in both directions, first from the screen to the options, then from the
  // options to the screen.
  screen->SetSizeUnit(TSizeUnit::suMega);
  EXPECT_EQ(options->GetSizeUnit(), TSizeUnit::suMega);
  options->SetSizeUnit(TSizeUnit::suGiga);
  EXPECT_EQ(screen->GetSizeUnit(), TSizeUnit::suGiga);
  screen->SetIncludeUnits(false);
  EXPECT_EQ(options->GetIncludeUnit(), TIncludeUnit::iuNoUnit);
  // The whole format is compared, since the screen hands out the options' format without adjusting
  // it.
  EXPECT_EQ(screen->GetSizeFormat(), options->GetSizeFormat());

  // Another medium keeps its own; suDefault without units in the automatic unit means plain bytes.
  options->SetSizeUnit(TSizeUnit::suAuto);
  const auto text = options->GetMedia()->GetItem(TMediaType::cmText);
  text->SetIncludeUnits(false);
  // Changing the text medium must not reach the options, unlike the same call on the screen above.
  EXPECT_EQ(options->GetSizeUnit(), TSizeUnit::suAuto);
  // The text medium is still at suDefault, the options are at suAuto and units are off, so the
  // format falls back to suByte.
  const TSizeFormat format = text->GetSizeFormat();
  EXPECT_EQ(format.SizeUnit, TSizeUnit::suByte);
  EXPECT_EQ(format.IncludeUnit, TIncludeUnit::iuNoUnit);
  // False although the format above is in bytes, because the medium's own unit is still suDefault;
  // choosing suByte explicitly makes it true.
  EXPECT_FALSE(text->UsePlainByteValues());
  text->SetSizeUnit(TSizeUnit::suByte);
  EXPECT_TRUE(text->UsePlainByteValues());
  text->SetSizeUnit(TSizeUnit::suKilo);
  text->SetIncludeUnits(true);
  EXPECT_EQ(text->GetSizeFormat().SizeUnit, TSizeUnit::suKilo);
  EXPECT_EQ(text->GetSizeFormat().IncludeUnit, TIncludeUnit::iuSizeValues);
}

TEST_F(MediaOptionsTest, PresentersWithoutTheTreeDropTheDirLevelLimit) {
  const auto settings = New<TMediaSettings>(TMediaType::cmHTML);
  // The tree is still among the presenters, so the unlimited depth stays.
  settings->SetPresenterIDs({presenter_ids::Scantree});
  EXPECT_EQ(settings->GetRecursionLevel().Value, 2147483647.0);
  settings->SetPresenterIDs({presenter_ids::PieChart});
  EXPECT_EQ(settings->GetRecursionLevel().Value, -1.0);

  TRecursionLevel bySize = settings->GetRecursionLevel();
  // Now the limit is on the size column, to which the rule about the directory tree does not
  // apply.
  bySize.MetaData = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
  bySize.Value = 5;
  settings->SetRecursionLevel(bySize);
  // An empty list has no Scantree either, yet the value 5 must survive.
  settings->SetPresenterIDs({});
  EXPECT_EQ(settings->GetRecursionLevel().Value, 5);
}

// The last row of pairs and ffPdf cover the fallback: file types without a case of their own, PDF
// included, get the text medium.
TEST_F(MediaOptionsTest, FileTypesChooseTheirMedium) {
  const auto media = New<TMediaOptions>();
  const std::pair<TFileFilter, TMediaType> cases[] = {
      {TFileFilter::ffHtml, TMediaType::cmHTML},          {TFileFilter::ffCsv, TMediaType::cmCSV},
      {TFileFilter::ffxmlZippedSave, TMediaType::cmXML},  {TFileFilter::ffXmlZippedOpen, TMediaType::cmXML},
      {TFileFilter::ffXml, TMediaType::cmXML},            {TFileFilter::ffExcelSave, TMediaType::cmExcel},
      {TFileFilter::ffPdf, TMediaType::cmText},           {TFileFilter::ffText, TMediaType::cmText},
      {TFileFilter::ffExcelOpen, TMediaType::cmText},
  };
  for (const auto& [type, medium] : cases)
    EXPECT_EQ(media->GetSettingsForFileType(type)->GetMediaType(), medium) << EnumToString(type);
}

TEST_F(MediaOptionsTest, AssignCopiesEveryStoredSettingPerMedium) {
  const auto source = New<TMediaOptions>();
  const auto csv = source->GetItem(TMediaType::cmCSV);
  // Each value differs from the CSV default, so a setting that Assign left out would be noticed
  // below.
  csv->SetListSeparatorEnum(TListSeparatorType::lsTab);
  csv->SetPrintMargins({1, 2, 3, 4});
  csv->SetIncludedObjectTypes({THierarchicalObjectType::htFile});
  csv->SetAppendtoFiles(false);
  const auto target = New<TMediaOptions>();
  target->Assign(*source);
  const auto copy = target->GetItem(TMediaType::cmCSV);
  // The tab comes from the copied choice lsTab; the target's default separator is not touched.
  EXPECT_EQ(copy->GetListSeparator(), "\t");
  EXPECT_EQ(copy->GetPrintMargins(), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(copy->GetIncludedObjectTypes(), THierarchicalObjectTypes{THierarchicalObjectType::htFile});
  EXPECT_FALSE(copy->GetAppendtoFiles());
  // Only the source's CSV settings were changed, so a false here would mean that media had been
  // mixed up.
  EXPECT_TRUE(target->GetItem(TMediaType::cmText)->GetAppendtoFiles());
  EXPECT_EQ(TMediaSettings::CreateCopy(*csv)->GetMediaType(), TMediaType::cmCSV);
  // A plain base object is no TMediaSettings, so the call ends in the base class and raises.
  EXPECT_THROW(copy->Assign(*New<TInterfacedPersistentRefCount>()), EConvertError);
}

TEST_F(MediaOptionsTest, SettingsFileHoldsOneItemPerMediumAndReadsBack) {
  {
    // The inner block destroys these options before others are made from the file, so the values
    // read later cannot come from this instance.
    const auto options = MakeOptions();
    const auto html = options->GetMedia()->GetItem(TMediaType::cmHTML);
    html->SetUseHyperLinks(THyperLinkExportType::hetClickableAndColorized);
    html->SetPrintMargins({5, 6, 7, 8});
    html->SetSizeUnit(TSizeUnit::suKilo);
    // HTML is not CSV, so only the summary goes and {ColumnHeaders} is what must be read back.
    html->SetIncludeHeader(false);
    options->GetMedia()->GetItem(TMediaType::cmCSV)->SetListSeparatorEnum(TListSeparatorType::lsPipe);
    options->GetMedia()->GetItem(TMediaType::cmText)->SetIncludedObjectTypes(
        {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile});
    // Needed explicitly, as the options do not save themselves when destroyed.
    options->WriteOptions();
  }
  EXPECT_EQ(XPath("string(/GlobalOptions/Media/@Type)"), "TMediaOptions");
  EXPECT_EQ(XPath("count(/GlobalOptions/Media/Item)"), "10");
  for (int key = 0; key < 10; ++key) {
    // XPath counts positions from 1 and the keys start at 0, so key 4 is expected in Item[5].
    const std::string item = "/GlobalOptions/Media/Item[" + std::to_string(key + 1) + "]";
    EXPECT_EQ(XPath("string(" + item + "/Key)"), std::to_string(key));
    EXPECT_EQ(XPath("string(" + item + "/Value/@Type)"), "TMediaSettings");
    for (const char* property : {"HeaderSettings", "UseHyperLinks", "AppendtoFiles", "ExpandableReport",
                                 "ListSeparatorEnum", "UseDetailsViewColumns", "PresenterIDs", "UseBoldTextAndColors",
                                 "PrintMargins", "RecursionLevel"})
      EXPECT_EQ(XPath("count(" + item + "/Value/" + property + ")"), "1") << key << " " << property;
    // The screen's unit settings are the options' own.
    const std::string units = key == 0 ? "0" : "1";
    // Key 0 is the screen, whose unit settings are left out of the file; every other medium has
    // one element of each.
    EXPECT_EQ(XPath("count(" + item + "/Value/IncludeUnits)"), units) << key;
    EXPECT_EQ(XPath("count(" + item + "/Value/SizeUnit)"), units) << key;
  }
  // Item[5] has key 4, the HTML medium. Its margins were set to {5, 6, 7, 8} in the order left,
  // top, right, bottom, so Top is 6.
  EXPECT_EQ(XPath("string(/GlobalOptions/Media/Item[5]/Value/PrintMargins/Top)"), "6");

  const auto written = New<TMediaOptions>();
  {
    const auto read = MakeOptions(true);
    const auto media = read->GetMedia();
    const auto html = media->GetItem(TMediaType::cmHTML);
    EXPECT_EQ(html->GetUseHyperLinks(), THyperLinkExportType::hetClickableAndColorized);
    EXPECT_EQ(html->GetPrintMargins(), (TRect{5, 6, 7, 8}));
    EXPECT_EQ(html->GetSizeUnit(), TSizeUnit::suKilo);
    EXPECT_EQ(html->GetHeaderSettings(), THeaderSettings{THeaderSetting::ColumnHeaders});
    EXPECT_EQ(media->GetItem(TMediaType::cmCSV)->GetListSeparator(), "|");
    EXPECT_EQ(media->GetItem(TMediaType::cmText)->GetIncludedObjectTypes(),
              (THierarchicalObjectTypes{THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}));
    // This level was not limited by the test, so it shows that the column, the unlimited value and
    // the flag survive the round trip.
    const TRecursionLevel& level = media->GetItem(TMediaType::cmText)->GetRecursionLevel();
    EXPECT_EQ(level.MetaData, TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel));
    EXPECT_EQ(level.Value, 2147483647.0);
    EXPECT_TRUE(level.IncludeExpandedOnly);
    // PDF settings hold both presenters from construction on, so the list read must replace them;
    // appending would give four entries.
    EXPECT_THAT(media->GetItem(TMediaType::cmPDF)->GetPresenterIDs(),
                ElementsAre(presenter_ids::Scantree, presenter_ids::PieChart));
  }
}

TEST_F(MediaOptionsTest, ItemsAreMatchedByTheirKey) {
  // The key is passed as a whole element, so that it can be left out altogether.
  const auto item = [](const std::string& key, const std::string& value) {
    return "<Item>" + key + "<Value Type=\"TMediaSettings\">" + value + "</Value></Item>";
  };
  // The keys are in turn out of range, valid, missing and not a number. None equals the item's
  // position, counted from 0, except by way of the fallback to key 0, so matching by position
  // would fail.
  WriteMediaSection(item("<Key>12</Key>", "<AppendtoFiles>False</AppendtoFiles>") +
                    item("<Key>5</Key>", "<ListSeparatorEnum>5</ListSeparatorEnum>") +
                    item("", "<UseBoldTextAndColors>True</UseBoldTextAndColors>") +
                    item("<Key>x</Key>", "<ExpandableReport>True</ExpandableReport>"));
  const auto options = MakeOptions(true);
  const auto media = options->GetMedia();
  // Key 5 is the CSV medium, and the stored separator choice 5 is lsPipe.
  EXPECT_EQ(media->GetItem(TMediaType::cmCSV)->GetListSeparator(), "|");
  EXPECT_EQ(media->GetItem(TMediaType::cmText)->GetListSeparator(), " ");
  // (Reading switches appending off for PDF documents, whatever the file says.)
  for (const TMediaType medium : kAllMedia)
    if (medium != TMediaType::cmPDF) EXPECT_TRUE(media->GetItem(medium)->GetAppendtoFiles()) << EnumToString(medium);
  // A missing or unreadable key is the screen's.
  EXPECT_TRUE(media->GetItem(TMediaType::cmScreen)->GetUseBoldTextAndColors());
  // The "x" falls back to key 0 as the missing key did, so both items are read into the screen's
  // settings.
  EXPECT_TRUE(media->GetItem(TMediaType::cmScreen)->GetExpandableReport());
  // The fallback must stay with the screen and not spill over to the next medium.
  EXPECT_FALSE(media->GetItem(TMediaType::cmExcel)->GetUseBoldTextAndColors());
}

TEST_F(MediaOptionsTest, MissingOrEmptySectionReadsNothing) {
  TXMLOptionsReaderWriter store;
  // The section exists but has no items, so reading stops where it looks for the first child.
  store.Assign("<GlobalOptions><Media Type=\"TMediaOptions\"/></GlobalOptions>");
  const auto media = New<TMediaOptions>();
  // Differs from the default true, so a failed read that reset the settings would be seen at the
  // end.
  media->GetItem(TMediaType::cmCSV)->SetAppendtoFiles(false);
  store.MoveToFirstLevelSection();
  EXPECT_FALSE(media->ReadProperties(store, "Media"));
  // Puts the reader back to the same starting level, so the second lookup does not depend on where
  // the first one left it.
  store.MoveToFirstLevelSection();
  // Here the name itself is absent, so the read returns before any section is entered.
  EXPECT_FALSE(media->ReadProperties(store, "NoSuchSection"));
  EXPECT_FALSE(media->GetItem(TMediaType::cmCSV)->GetAppendtoFiles());
}

}  // namespace
}  // namespace qel
