/*
 * Checks the options object TQELDiskSpaceGlobalOptions: its defaults, the change notifications of
 * its setters, the rules that link one option to another, and the settings file it writes and
 * reads. The fixture gives a test its own registry root and temporary folder, and tests mostly
 * create an options object, call setters and compare getters. Settings files are either saved by
 * one object and read by a second, or written by hand as XML in an older format to exercise the
 * conversion on reading. Process arguments and the dark-mode query live outside the options
 * object, so tests that change them must put them back.
 */
#include "product/DiskSpaceGlobalOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "filters/ContentExpressions.h"
#include "filters/MultiExpression.h"
#include "model/ViewTypeColumns.h"
#include "options/locator/ServiceLocator.h"
#include "product/FileTypeGroupsProvider.h"
#include "product/SystemColorScheme.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Stores the chart and mail settings that older program versions kept in the
// options file, so that files of those versions can be read back.
class TLegacyDiskSpaceOptions : public TQELDiskSpaceGlobalOptions {
  // Names the class and its base for the persistence code; the class name is also the Type
  // attribute that ReadLegacyFile puts on the root element.
  QEL_PERSISTENT_CLASS(TLegacyDiskSpaceOptions, TQELDiskSpaceGlobalOptions)

 public:
  using TQELDiskSpaceGlobalOptions::TQELDiskSpaceGlobalOptions;
  // Adds entries to the table for settings the tests need to find in old files. The two fields are
  // bound directly, while the transport settings are entered through their getters, so reading
  // fills the objects the options already own instead of replacing them.
  static void DeclareProperties(TPropertyTable<TLegacyDiskSpaceOptions>& table) {
    using T = TLegacyDiskSpaceOptions;
    table.Add("ChartShowLegend", &T::fChartShowLegend);
    table.Add("TreeMapAdditionalOptions", &T::fTreeMapAdditionalOptions);
    table.AddReadOnly("CdoTransportSettings", &T::GetCdoTransportSettings);
    table.AddReadOnly("MailTransportSettings", &T::GetMailTransportSettings);
  }
};

// A column set that counts how often it is reset to its defaults.
class TResetCountingColumns : public TViewTypeColumns {
 public:
  // Counts forced resets and leaves out the base implementation, so the counter is the sole
  // effect. Calls with force false are not counted, which lets a test tell a reset from an
  // ordinary initialisation.
  void Initialize(bool force) override {
    if (force) ++ForcedResets;
  }
  int ForcedResets = 0;
};

// Options objects are locals of the test bodies, so they are destroyed before the fixture's
// registry root and folder are.
class DiskSpaceGlobalOptionsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a registry root
  // that is not ready. Arguments are emptied because the /READONLY switch among them changes the
  // default of the read-only mode.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
  }
  // Process arguments outlive a test; clearing them keeps a switch set by one test from reaching
  // the next.
  void TearDown() override { SetProcessArguments({}); }

  // Saving on destruction is turned off, so a file appears just when a test writes one or calls
  // WriteOptions. With readAtCreation false the object starts from its defaults even if
  // Settings.xml already exists.
  [[nodiscard]] TGlobalOptionsConfig Config(bool readAtCreation = false) const {
    return TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, readAtCreation);
  }
  [[nodiscard]] std::shared_ptr<TQELDiskSpaceGlobalOptions> MakeOptions() const {
    return New<TQELDiskSpaceGlobalOptions>(Config());
  }
  // Options of the legacy class reading a settings file of the given format.
  [[nodiscard]] std::shared_ptr<TLegacyDiskSpaceOptions> ReadLegacyFile(int format, const std::string& body) const {
    // The body is inserted without escaping, so it has to consist of complete XML elements. The
    // format number becomes the major version that decides which conversions run after reading.
    fFolder.WriteFile("Settings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlobalOptions Version=\"" +
                                          std::to_string(format) + "\" Type=\"TLegacyDiskSpaceOptions\">\n" + body +
                                          "</GlobalOptions>\n");
    // The file has to exist by now, because this configuration reads it while the object is being
    // created.
    return New<TLegacyDiskSpaceOptions>(Config(true));
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
};

// Turns a property value into text so that one table can hold expectations of several types: true
// gives "True" and the number 32 gives "32". Any other alternative gives "?", which shows up as a
// mismatch in the comparison.
std::string OptionText(const TOptionValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return "?";
}

// Pins the defaults down in tables of name, actual and expected value. A changed default has to be
// changed here too, and the printed name tells which row failed.
TEST_F(DiskSpaceGlobalOptionsTest, DefaultsOfEveryTable) {
  const auto options = MakeOptions();

  // The properties this layer stores, read through the property table.
  const std::vector<std::pair<std::string, std::string>> stored = {
      {"UseRibbonUI", "True"},        {"ExportFontSize", "32"},       {"PrefetchFiles", "False"},
      {"UnloadFiles", "False"},       {"ShowDrivesPanel", "True"},    {"DateTimeFormat", "dfDate"},
      {"EnableDragDrop", "True"},     {"TreemapEnableDragDrop", "True"}, {"ShowGridLines", "False"},
      {"PDFEmbedFonts", "False"},     {"ThemedContextMenus", "True"}, {"SSHTimeOut", "60000"},
      {"IncludeColumnHeaderWhenResizing", "False"}, {"LineHeight", "22"}};
  // Properties are looked up by their stored names, so renaming one fails here even if its getter
  // still works. Enumerations arrive as the name of their value, such as "dfDate".
  for (const auto& [name, expected] : stored)
    EXPECT_EQ(OptionText(options->GetProperty(name, true)), expected) << name;
  // The same major version is written to the Version attribute of a saved file; files with 2 or 3
  // there are older and go through conversions.
  EXPECT_EQ(options->GetCurrentVersion().Major(), 4);

  const auto allocated = TViewTypeHelper::ToMetaData(TViewType::vt_Allocated);
  // The getters run while the array is being built, so a row holds a snapshot and the loop
  // afterwards merely compares.
  struct Flag {
    const char* name;
    bool actual;
    bool expected;
  };
  const Flag flags[] = {
      {"DefaultValueAutomaticUpdates", options->GetDefaultValueAutomaticUpdates(), false},
      {"MatchNormalizedText", options->GetMatchNormalizedText(), false},
      {"ShowIFilterNotRegisteredWarning", options->GetShowIFilterNotRegisteredWarning(), true},
      {"Windows11LegacyContextMenu", options->GetWindows11LegacyContextMenu(), false},
      {"UseIndexServer", options->GetUseIndexServer(), false},
      {"FollowLinkIfParentIsLink", options->GetFollowLinkIfParentIsLink(), true},
      {"FollowLinkIfAllSiblingsAreLinks", options->GetFollowLinkIfAllSiblingsAreLinks(), true},
      {"TraverseContainerFiles", options->GetTraverseContainerFiles(), false},
      {"EnableMultitenantRegistration", options->GetEnableMultitenantRegistration(), true},
      {"SaveGoogleDriveToken", options->GetSaveGoogleDriveToken(), true},
      {"ReadOnlyMode", options->GetReadOnlyMode(), false},
      {"RestrictedMode", options->GetRestrictedMode(), false},
      {"ColorForCompressed", options->GetColorForCompressed(), true},
      {"ShowInidcatorBarsInTree", options->GetShowInidcatorBarsInTree(), true},
      {"IndexServerReachable", options->GetIndexServerReachable(), true},
      {"IndexServerAllowInsecureCertificates", options->GetIndexServerAllowInsecureCertificates(), false},
      {"ShowDetailsPlain", options->GetShowDetailsPlain(), false},
      {"ShowSizeChangesIfCompared", options->GetShowSizeChangesIfCompared(), false},
      {"ShowPrecedingValuesInNameColumn", options->GetShowPrecedingValuesInNameColumn(), true},
      {"GroupExtensionsByFileType", options->GetGroupExtensionsByFileType(), true},
      {"UseSizeOnStorageforCompare", options->GetUseSizeOnStorageforCompare(), true},
      {"FileAgeStatistics", options->GetFileAgeStatistics(), true},
      {"SaveDuplicatesWithGroups", options->GetSaveDuplicatesWithGroups(), true},
      {"OpenSavedFiles", options->GetOpenSavedFiles(), true},
      {"CloseAfterExport", options->GetCloseAfterExport(), true},
      {"DetermineIconsOnFileExt", options->GetDetermineIconsOnFileExt(), true},
      {"UpdateRightPane", options->GetUpdateRightPane(), true},
      {"ChartShowLabels", options->GetChartShowLabels(), true},
      {"ShowSmallChartLabels", options->GetShowSmallChartLabels(), true},
      {"ChartHorizontalGrid", options->GetChartHorizontalGrid(), true},
      {"ChartShowFreeSpace", options->GetChartShowFreeSpace(), true},
      {"ChartVerticalGrid", options->GetChartVerticalGrid(), true},
      {"ChartHistoryShowMarks", options->GetChartHistoryShowMarks(), true},
      {"ChartShowLegend", options->GetChartShowLegend(), false},
      {"FollowReparsePoints", options->GetFollowReparsePoints(), false},
      {"TrackSharePointFileVersions", options->GetTrackSharePointFileVersions(), false},
      {"AppendtoFiles", options->GetAppendtoFiles(), true},
      {"FilesInTree", options->GetFilesInTree(), false},
      {"GroupScans", options->GetGroupScans(), false},
      {"HideSmallFolders", options->GetHideSmallFolders(), false},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports all wrong
  // defaults.
  for (const Flag& flag : flags) EXPECT_EQ(flag.actual, flag.expected) << flag.name;

  // Sixty-four bits take sizes, colours and the bit masks of option sets alike, so they can share
  // one table.
  struct Number {
    const char* name;
    std::int64_t actual;
    std::int64_t expected;
  };
  // Sets are compared as masks: 15 means the four lowest flags, and 1 << 4 a single flag.
  // FinalExpandSize is 50 * 1024 * 1024 = 52428800. The group and compression colours are those of
  // the light style, so these rows rely on no dark-mode query being left installed by another
  // test.
  const Number numbers[] = {
      {"IndexServerPort", options->GetIndexServerPort(), 5149},
      {"IndexServerRequestReadTimeout", options->GetIndexServerRequestReadTimeout(), 30000},
      {"MaxThrottleWaitTime", options->GetMaxThrottleWaitTime(), 10},
      {"TreeMapCellPadding", options->GetTreeMapCellPadding(), 3},
      {"TreeMapBorderWidth", options->GetTreeMapBorderWidth(), 1},
      {"TreeMap2DMinimumSize", options->GetTreeMap2DMinimumSize(), 20},
      {"SizeArrayTreemapMinimumSize", options->GetSizeArrayTreemapMinimumSize(), 5},
      {"RefreshInterval", options->GetRefreshInterval(), 10000},
      {"BoldFactor", options->GetBoldFactor(), 15},
      {"NumberOfTopFiles", options->GetNumberOfTopFiles(), 100},
      {"ChartSegmentsPerInterval", options->GetChartSegmentsPerInterval(), 10},
      {"ChartOtherSliceValue", options->GetChartOtherSliceValue(), 1},
      {"FinalExpandSize", options->GetFinalExpandSize(), 52428800},
      {"TreeMapAdditionalOptions", static_cast<std::int64_t>(options->GetTreeMapAdditionalOptions().Bits()), 0x11EE},
      {"HierarchicalEnumeratorOptions", static_cast<std::int64_t>(options->GetHierarchicalEnumeratorOptions().Bits()),
       1 << 4},
      {"HistoryShowTypes", static_cast<std::int64_t>(options->GetHistoryShowTypes().Bits()), 3},
      {"AuthTypesToTest", static_cast<std::int64_t>(options->GetAuthTypesToTest().Bits()), 15},
      {"ContextMenuEntries", static_cast<std::int64_t>(options->GetContextMenuEntries().Bits()), 0},
      {"ChartColorizeColor", options->GetChartColorizeColor(), 0x1FFFFFFF},
      {"ChartFreeSpaceColor", options->GetChartFreeSpaceColor(), ColorFromRGB(192, 0, 192)},
      {"ChartOtherSliceColor", options->GetChartOtherSliceColor(), ColorFromRGB(192, 192, 192)},
      {"LimitElementHighlightColor", options->GetLimitElementHighlightColor(), ColorFromRGB(255, 255, 208)},
      {"IndicatorBarColor1", options->GetIndicatorBarColor1(), ColorFromRGB(255, 244, 204)},
      {"IndicatorBarColor2", options->GetIndicatorBarColor2(), ColorFromRGB(255, 204, 0)},
      {"ColorFullCompressed", options->GetColorFullCompressed(), ColorFromRGB(32, 32, 255)},
      {"ColorPartialCompressed", options->GetColorPartialCompressed(), ColorFromRGB(0, 0, 160)},
      {"GroupBackgroundColor", options->GetGroupBackgroundColor(), ColorFromRGB(171, 194, 209)},
      {"PrintMarginLeft", options->GetPrintMarginLeft(), 1000},
  };
  for (const Number& number : numbers) EXPECT_EQ(number.actual, number.expected) << number.name;

  EXPECT_EQ(options->GetHighLightingMode(), THighlight::hlDefault);
  // Compared as one string, so the empty entry between the two semicolons and the repeated *.csv
  // and *.xml count as well; tidying the list would fail here.
  EXPECT_EQ(options->GetTextExtensions(), "*.asc;*.latex;*.log;*.nfo;*.tex;*.txt;*.1st;*.csv;*.xml;;*.csv;*.xml;*.eml");
  EXPECT_EQ(options->GetSortBy(), allocated);
  EXPECT_EQ(options->GetViewMode(), allocated);
  EXPECT_EQ(options->GetViewType(), TViewType::vt_Allocated);
  EXPECT_EQ(options->GetDefaultViewTypeForPercent(), allocated);
  EXPECT_FALSE(options->GetFilteredViewType().IsValid());
  EXPECT_EQ(options->GetFinalExpandLevel().MetaData, allocated);
  EXPECT_FALSE(options->GetFinalExpandLevel().IncludeExpandedOnly);
  // The mask 5 is binary 101, so the first and the third object type are set and the second is
  // not.
  EXPECT_EQ(options->GetFinalExpandLevel().HierarchicalObjectTypes.Bits(), 5U);
  EXPECT_EQ(options->GetFinalExpandLevel().QueryablePresenter, nullptr);
  EXPECT_EQ(options->GetLastUsedFileOperationOptions(), TFileOperationOptions{});
  EXPECT_EQ(options->GetLastReportType(), TFileFilter::ffExcelSave);
  EXPECT_EQ(options->GetLastListExportType(), TFileFilter::ffExcelSave);
  EXPECT_EQ(options->GetUIStyle(), TUIStyle::Auto);
  EXPECT_EQ(options->GetTouchMode(), TTouchMode::tmAuto);
  EXPECT_EQ(options->GetTooltipStyle(), TTooltipStlye::LongText);
  EXPECT_EQ(options->GetBoldFactorType(), TBoldFactorType::bftPercent);
  EXPECT_EQ(options->GetEmailTransportType(), TEmailTransportType::ettMapi);
  EXPECT_EQ(options->GetDefaultCostPerGB(), 1.0);
  // Just the ending is compared; the text in front of it is left open.
  EXPECT_THAT(options->GetDefaultCostUnit(), ::testing::EndsWith("/year"));
  EXPECT_THAT(options->GetFileContentExcludedGroups(),
              ElementsAre("Audio", "Videos", "Images", "Virtualization", "System", "Database"));
  EXPECT_THAT(options->GetFileContentDefaultIncludes(), ElementsAre("Text", "Office"));

  // Object-valued options exist and are empty.
  ASSERT_NE(options->GetUserLogins(), nullptr);
  // The ASSERT before each such access stops the test on a null object, where dereferencing it
  // would bring down the whole test program.
  EXPECT_EQ(options->GetUserLogins()->GetCount(), 0);
  ASSERT_NE(options->GetEstimatedItemCount(), nullptr);
  EXPECT_EQ(options->GetEstimatedItemCount()->GetCount(), 0);
  ASSERT_NE(options->GetThumbnailModes(), nullptr);
  EXPECT_TRUE(options->GetThumbnailModes()->Items().empty());
  ASSERT_NE(options->GetFileTypes(), nullptr);
  // File types come filled, unlike the lists above, so merely a positive count is required and new
  // types can be added without touching this test.
  EXPECT_GT(options->GetFileTypes()->Count(), 0);
  ASSERT_NE(options->GetCheckAllMatchingPatterns(), nullptr);
  EXPECT_EQ(options->GetCheckAllMatchingPatterns()->Count(false), 0U);
  ASSERT_NE(options->GetFileAges(), nullptr);
  // Ages are ascending limits; the last one is the largest 32-bit signed number, so it works as an
  // open end.
  EXPECT_EQ(options->GetFileAges()->GetAsString(), "1;7;30;182;365;730;2147483647");
  ASSERT_NE(options->GetMail(), nullptr);
  EXPECT_EQ(options->GetMail()->GetFormat(), TMailFormat::mfText);
  EXPECT_EQ(options->GetMailTransportSettings()->GetServerPort(), 25);
  EXPECT_EQ(options->GetCdoTransportSettings()->GetConnectionTimeout(), 60);
  EXPECT_TRUE(options->GetRenamingRules().empty());
}

// Applies two setters per option: one that stores the present value and must stay silent, and one
// that stores a new value and must notify once with the level of that option.
TEST_F(DiskSpaceGlobalOptionsTest, NotifyingSettersNotifyOnlyOnAChangeWithTheirLevel) {
  const auto options = MakeOptions();
  std::vector<TUpdateLevel> levels;
  // The listener records levels in order, so a second notification or a wrong level is visible,
  // not just a missing one.
  options->OnChange().Add([&levels](TObject*, TUpdateLevel level) { levels.push_back(level); });

  using T = TQELDiskSpaceGlobalOptions;
  struct Case {
    const char* name;
    std::function<void(T&)> setCurrent;
    std::function<void(T&)> setNew;
    TUpdateLevel level;
  };
  const auto size = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
  // Rows share one options object, so changes of earlier rows stay in force. Rows that pass a
  // literal as the current value, such as LineHeight with 22, depend on the default; the others
  // ask the getter first. Setting ViewMode to size also moves the column of the final expand
  // level, yet it must still produce a single ualQuick notification.
  const Case cases[] = {
      {"DateTimeFormat", [](T& o) { o.SetDateTimeFormat(TDateFormat::dfDate); },
       [](T& o) { o.SetDateTimeFormat(TDateFormat::dfDateISO); }, TUpdateLevel::ualRepaint},
      {"ShowGridLines", [](T& o) { o.SetShowGridLines(false); }, [](T& o) { o.SetShowGridLines(true); },
       TUpdateLevel::ualQuick},
      {"SizeUnit", [](T& o) { o.SetSizeUnit(o.GetSizeUnit()); }, [](T& o) { o.SetSizeUnit(TSizeUnit::suGiga); },
       TUpdateLevel::ualQuick},
      {"Decimals", [](T& o) { o.SetDecimals(o.GetDecimals()); }, [](T& o) { o.SetDecimals(o.GetDecimals() + 2); },
       TUpdateLevel::ualQuick},
      {"SortBy", [](T& o) { o.SetSortBy(o.GetSortBy()); }, [size](T& o) { o.SetSortBy(size); },
       TUpdateLevel::ualQuick},
      {"ViewMode", [](T& o) { o.SetViewMode(o.GetViewMode()); }, [size](T& o) { o.SetViewMode(size); },
       TUpdateLevel::ualQuick},
      {"MatchNormalizedText", [](T& o) { o.SetMatchNormalizedText(false); },
       [](T& o) { o.SetMatchNormalizedText(true); }, TUpdateLevel::ualFull},
      {"UIStyle", [](T& o) { o.SetUIStyle(TUIStyle::Auto); }, [](T& o) { o.SetUIStyle(TUIStyle::Dark); },
       TUpdateLevel::ualConfigChanged},
      {"LineHeight", [](T& o) { o.SetLineHeight(22); }, [](T& o) { o.SetLineHeight(24); },
       TUpdateLevel::ualConfigChanged},
      {"TreeMapAdditionalOptions", [](T& o) { o.SetTreeMapAdditionalOptions(o.GetTreeMapAdditionalOptions()); },
       [](T& o) { o.SetTreeMapAdditionalOptions({}); }, TUpdateLevel::ualConfigChanged},
      {"HistoryShowTypes", [](T& o) { o.SetHistoryShowTypes(o.GetHistoryShowTypes()); },
       [](T& o) { o.SetHistoryShowTypes({THistoryShowType::st_average}); }, TUpdateLevel::ualConfigChanged},
      {"RestrictedMode", [](T& o) { o.SetRestrictedMode(false); }, [](T& o) { o.SetRestrictedMode(true); },
       TUpdateLevel::ualConfigChanged},
      {"FinalExpandLevel", [](T& o) { o.SetFinalExpandLevel(o.GetFinalExpandLevel()); },
       [](T& o) { o.SetFinalExpandLevel(TRecursionLevel::Full()); }, TUpdateLevel::ualConfigChanged},
  };
  for (const Case& c : cases) {
    // Drops what the previous row recorded; otherwise the check for silence would fail.
    levels.clear();
    c.setCurrent(*options);
    EXPECT_TRUE(levels.empty()) << c.name;
    c.setNew(*options);
    // ElementsAre demands exactly one entry, so a setter that notifies twice fails as well.
    EXPECT_THAT(levels, ElementsAre(c.level)) << c.name;
  }
}

TEST_F(DiskSpaceGlobalOptionsTest, ReadOnlyModeFollowsTheSwitch) {
  // A switch without a value means true, and so does one followed by another switch: in
  // {"/READONLY", "/NOSPLASH"} the second argument is not taken as a value. The row "-readonly"
  // with "1" shows that a dash, lower case and a number are accepted too.
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"/READONLY"}, true},        {{"/READONLY", "true"}, true}, {{"-readonly", "1"}, true},
      {{"/READONLY", "false"}, false}, {{"/READONLY", "0"}, false}, {{}, false},
      {{"/READONLY", "/NOSPLASH"}, true}};
  for (const auto& [arguments, expected] : cases) {
    // Arguments must be in place before the options object is created, and a new object is made
    // per row, so no mode carries over from the previous one.
    SetProcessArguments(arguments);
    EXPECT_EQ(MakeOptions()->GetReadOnlyMode(), expected) << ::testing::PrintToString(arguments);
  }
}

// Either mode alone is enough to withdraw the listed rights; they are granted just when both are
// off.
TEST_F(DiskSpaceGlobalOptionsTest, ReadOnlyAndRestrictedModesTakeRightsAway) {
  using T = TQELDiskSpaceGlobalOptions;
  const std::vector<std::pair<std::string, std::function<bool(const T&)>>> rights = {
      {"AllowClearHistory", [](const T& o) { return o.AllowClearHistory(); }},
      {"AllowDeleteHistoryPoints", [](const T& o) { return o.AllowDeleteHistoryPoints(); }},
      {"AllowRelocateHistory", [](const T& o) { return o.AllowRelocateHistory(); }},
      {"AllowRenaming", [](const T& o) { return o.AllowRenaming(); }},
      {"PerformDefaultActionsOnFiles", [](const T& o) { return o.PerformDefaultActionsOnFiles(); }},
  };
  struct TModes {
    bool Restricted;
    bool ReadOnly;
  };
  const auto options = MakeOptions();
  for (const TModes modes : {TModes{false, false}, TModes{true, false}, TModes{false, true}, TModes{true, true}}) {
    // One object serves all four combinations, so both modes are set in each round and nothing is
    // left from the round before.
    options->SetRestrictedMode(modes.Restricted);
    options->SetReadOnlyMode(modes.ReadOnly);
    const bool allowed = !modes.Restricted && !modes.ReadOnly;
    for (const auto& [name, right] : rights)
      EXPECT_EQ(right(*options), allowed) << name << " restricted " << modes.Restricted << " read-only "
                                          << modes.ReadOnly;
    // Dragging and dropping follows its own option in every mode.
    options->SetEnableDragDrop(true);
    // Both values of the option are tried within each mode, which shows that the answer comes from
    // the option and not from the mode.
    EXPECT_TRUE(options->AllowDragDrop());
    options->SetEnableDragDrop(false);
    EXPECT_FALSE(options->AllowDragDrop());
  }
}

// The two link options are stored as "don't follow" flags: switching the option off inserts the
// flag, and switching it on removes it. Following reparse points and tracking file versions are
// stored without negation, so there switching on inserts the flag.
TEST_F(DiskSpaceGlobalOptionsTest, LinkFollowingOptionsAreNegatedEnumeratorFlags) {
  const auto options = MakeOptions();
  using enum THierarchicalEnumeratorFlag;

  options->SetFollowLinkIfParentIsLink(false);
  EXPECT_TRUE(options->GetHierarchicalEnumeratorOptions().Contains(heoDontFollowLinksIfParentIsLink));
  EXPECT_FALSE(options->GetFollowLinkIfParentIsLink());
  options->SetFollowLinkIfAllSiblingsAreLinks(false);
  EXPECT_TRUE(options->GetHierarchicalEnumeratorOptions().Contains(heoDontFollowLinksIfAllSiblingsAreLinks));
  options->SetFollowReparsePoints(true);
  options->SetTrackSharePointFileVersions(true);
  // Comparing the whole set also shows that the setters leave the default flag
  // heoUseBackupPrivilege alone and insert nothing else.
  EXPECT_EQ(options->GetHierarchicalEnumeratorOptions(),
            THierarchicalEnumeratorFlags({heoUseBackupPrivilege, heoDontFollowLinksIfParentIsLink,
                                          heoDontFollowLinksIfAllSiblingsAreLinks, heoFollowLinks,
                                          heoTrackSharepointFileVersions}));

  options->SetFollowLinkIfParentIsLink(true);
  options->SetFollowLinkIfAllSiblingsAreLinks(true);
  EXPECT_TRUE(options->GetFollowLinkIfParentIsLink());
  EXPECT_FALSE(options->GetHierarchicalEnumeratorOptions().Contains(heoDontFollowLinksIfParentIsLink));
  EXPECT_FALSE(options->GetHierarchicalEnumeratorOptions().Contains(heoDontFollowLinksIfAllSiblingsAreLinks));
  // Taking the two negated flags out again must not clear the rest of the mask.
  EXPECT_TRUE(options->GetHierarchicalEnumeratorOptions().Contains(heoUseBackupPrivilege));
}

// One call to SetViewMode can move three values: the view mode, the column that percentages refer
// to, and the column of the final expand level. They follow different rules, so a case lists all
// three.
TEST_F(DiskSpaceGlobalOptionsTest, ViewModeTakesSizeColumnsAndKeepsPercentagesComparable) {
  using enum TViewType;
  const auto column = [](TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); };
  struct Case {
    const char* name;
    std::vector<TViewType> steps;
    TViewType viewMode;
    TViewType forPercent;
    TViewType finalExpandColumn;
  };
  // Name is no size column, so nothing moves. Files becomes the view mode and the reference for
  // percentages, but the expand level stays at allocated. Percent after files switches the
  // reference from files to size, while percent after size or allocated keeps the reference it
  // finds.
  const Case cases[] = {
      {"an ignored column", {vt_Name}, vt_Allocated, vt_Allocated, vt_Allocated},
      {"size", {vt_Size}, vt_Size, vt_Size, vt_Size},
      {"files: the level keeps its column", {vt_Files}, vt_Files, vt_Files, vt_Allocated},
      {"percent after allocated", {vt_Percent}, vt_Percent, vt_Allocated, vt_Allocated},
      {"percent after files", {vt_Files, vt_Percent}, vt_Percent, vt_Size, vt_Allocated},
      {"size, then percent", {vt_Size, vt_Percent}, vt_Percent, vt_Size, vt_Size},
  };
  for (const Case& c : cases) {
    // A fresh object per case makes allocated the starting point for all three values.
    const auto options = MakeOptions();
    for (const TViewType step : c.steps) options->SetViewMode(column(step));
    EXPECT_EQ(options->GetViewMode(), column(c.viewMode)) << c.name;
    EXPECT_EQ(options->GetDefaultViewTypeForPercent(), column(c.forPercent)) << c.name;
    EXPECT_EQ(options->GetFinalExpandLevel().MetaData, column(c.finalExpandColumn)) << c.name;
  }

  const auto options = MakeOptions();
  // SetViewType is a second way to set the same state: the view mode follows it and both getters
  // agree.
  options->SetViewType(vt_Size);
  EXPECT_EQ(options->GetViewMode(), column(vt_Size));
  EXPECT_EQ(options->GetViewType(), vt_Size);
}

TEST_F(DiskSpaceGlobalOptionsTest, FinalExpandSizeIsRoundedAndMeasuresTheColumnOfPercentages) {
  const auto options = MakeOptions();
  std::vector<TUpdateLevel> levels;
  options->OnChange().Add([&levels](TObject*, TUpdateLevel level) { levels.push_back(level); });

  options->SetFinalExpandSize(1000);
  // With the default columns a new size leaves the level's column at allocated and sends one
  // notification.
  EXPECT_EQ(options->GetFinalExpandSize(), 1000);
  EXPECT_EQ(options->GetFinalExpandLevel().MetaData, TViewTypeHelper::ToMetaData(TViewType::vt_Allocated));
  EXPECT_THAT(levels, ElementsAre(TUpdateLevel::ualConfigChanged));

  // After these two steps percentages refer to size, while the expand level still measures
  // allocated. That difference is what the next call has to remove.
  options->SetViewMode(TViewTypeHelper::ToMetaData(TViewType::vt_Files));
  options->SetViewMode(TViewTypeHelper::ToMetaData(TViewType::vt_Percent));  // percentages now compare sizes
  options->SetFinalExpandSize(2048);
  // Setting the size also moves the level to the column of percentages, here from allocated to
  // size.
  EXPECT_EQ(options->GetFinalExpandLevel().MetaData, TViewTypeHelper::ToMetaData(TViewType::vt_Size));

  TRecursionLevel level = options->GetFinalExpandLevel();
  // 2500000.5 is exact in binary, so this is a true tie: rounding to even gives 2500000, where
  // rounding half up would give 2500001.
  level.Value = 2.5e6 + 0.5;  // ties go to the even neighbour
  options->SetFinalExpandLevel(level);
  EXPECT_EQ(options->GetFinalExpandSize(), 2500000);
}

TEST_F(DiskSpaceGlobalOptionsTest, MediaBackedOptionsReadAndWriteTheirMedium) {
  const auto options = MakeOptions();
  // The option has no single value behind it; the setter passes it on to the five media in the
  // loop below. XML is left out and keeps its own flag.
  options->SetAppendtoFiles(false);
  for (const TMediaType medium :
       {TMediaType::cmText, TMediaType::cmCSV, TMediaType::cmHTML, TMediaType::cmPDF, TMediaType::cmExcel})
    EXPECT_FALSE(options->GetMedia()->GetItem(medium)->GetAppendtoFiles()) << static_cast<int>(medium);
  EXPECT_TRUE(options->GetMedia()->GetItem(TMediaType::cmXML)->GetAppendtoFiles());

  options->SetFilesInTree(true);
  EXPECT_TRUE(options->GetFilesInTree());
  // The medium keeps margins in units ten times as large: 257 is cut to 25, not rounded to 26, and
  // reads back as 250. The last digit is lost on purpose of the unit, so callers should not expect
  // the exact number back.
  options->SetPrintMarginTop(257);
  EXPECT_EQ(options->GetMedia()->GetItem(TMediaType::cmPrinter)->GetPrintMargins().Top, 25);
  EXPECT_EQ(options->GetPrintMarginTop(), 250);
}

TEST_F(DiskSpaceGlobalOptionsTest, DarkModeColoursFollowTheStyleAndForAutoTheDesktop) {
  const auto options = MakeOptions();
  struct Case {
    TUIStyle style;
    bool desktopDark;
    bool dark;
  };
  // Just Auto asks the desktop: Light stays light on a dark desktop, and Dark and
  // DarkDirectoryTree stay dark on a light one.
  const Case cases[] = {{TUIStyle::Auto, false, false},     {TUIStyle::Auto, true, true},
                        {TUIStyle::Light, true, false},     {TUIStyle::Dark, false, true},
                        {TUIStyle::DarkDirectoryTree, false, true}};
  for (const auto& [style, desktopDark, dark] : cases) {
    // The lambda holds its own copy of the answer, because the query stays installed after the
    // loop variables of this round are gone. In the second row the style is Auto already, so the
    // colours have to follow the new query although the style does not change.
    SetDarkColorSchemeQuery([answer = desktopDark] { return answer; });
    options->SetUIStyle(style);
    EXPECT_EQ(options->IsDarkMode(), dark) << static_cast<int>(style) << desktopDark;
    EXPECT_EQ(options->GetGroupBackgroundColor(), dark ? ColorFromRGB(76, 93, 105) : ColorFromRGB(171, 194, 209));
    EXPECT_EQ(options->GetColorFullCompressed(), dark ? ColorFromRGB(153, 221, 255) : ColorFromRGB(32, 32, 255));
    EXPECT_EQ(options->GetColorPartialCompressed(), dark ? ColorFromRGB(153, 187, 255) : ColorFromRGB(0, 0, 160));
  }
  // Removes the query, after which Auto counts as light. Without this step the last answer would
  // reach later tests that expect light colours.
  SetDarkColorSchemeQuery({});
  options->SetUIStyle(TUIStyle::Auto);
  EXPECT_FALSE(options->IsDarkMode());
}

TEST_F(DiskSpaceGlobalOptionsTest, ColumnSetsAreMadeWhenMissingAndResetWhenPresent) {
  const auto options = MakeOptions();
  ASSERT_NE(options->GetColumns(), nullptr);
  ASSERT_NE(options->GetCustomColumnsMapper(), nullptr);
  const auto presenterColumns = options->GetListPresenterColumns();
  ASSERT_NE(presenterColumns, nullptr);
  EXPECT_TRUE(presenterColumns->Items().empty());

  const TGUID presenter = GuidLiteral("{E65978EA-DA70-4A3E-AE99-30B358532CA5}");
  // The counting set stands in for a real one, so the test sees whether it was reset or replaced.
  const auto columns = New<TResetCountingColumns>();
  presenterColumns->AddOrSetValue(presenter, columns);

  options->SetDefaultValues();
  // SetDefaultValues keeps the container and the sets in it and forces one reset on the set, so
  // references held elsewhere stay connected to the options.
  EXPECT_EQ(options->GetListPresenterColumns(), presenterColumns);
  EXPECT_EQ(presenterColumns->Items().at(presenter), columns);
  EXPECT_EQ(columns->ForcedResets, 1);
  options->ResetToFactorySettings();
  // A factory reset goes further and puts a new container in place; whoever kept the old one no
  // longer sees the options' columns.
  EXPECT_NE(options->GetListPresenterColumns(), presenterColumns);

  // Afterwards the getters return null until SetDefaultValues creates the missing objects again,
  // so nothing may use the columns in between.
  options->FreeOptionObjects();
  EXPECT_EQ(options->GetListPresenterColumns(), nullptr);
  EXPECT_EQ(options->GetColumns(), nullptr);
  options->SetDefaultValues();
  EXPECT_NE(options->GetListPresenterColumns(), nullptr);
}

TEST_F(DiskSpaceGlobalOptionsTest, ResetChartColorsGivesTheStandardColours) {
  const auto options = MakeOptions();
  // Moves the colours away from their standards first, since a reset that did nothing would
  // otherwise pass.
  options->SetChartFreeSpaceColor(1);
  options->SetChartOtherSliceColor(2);
  options->GetCustomSliceColors()->AddOrSetValue("Documents", 3);
  options->GetChartColor()->Add(4);

  options->ResetChartColors();
  EXPECT_EQ(options->GetUniChartColor(), ColorFromRGB(144, 185, 240));
  EXPECT_EQ(options->GetChartFreeSpaceColor(), ColorFromRGB(192, 0, 192));
  EXPECT_EQ(options->GetChartOtherSliceColor(), ColorFromRGB(192, 192, 192));
  EXPECT_TRUE(options->GetCustomSliceColors()->Items().empty());
  std::vector<TColor> colors;
  for (int i = 0; i < options->GetChartColor()->Count(); ++i) colors.push_back(options->GetChartColor()->Item(i));
  // The order counts because ElementsAre compares by position. The colour 4 added above must be
  // gone, leaving the thirteen standard ones.
  EXPECT_THAT(colors, ElementsAre(ColorFromRGB(34, 124, 157), ColorFromRGB(23, 195, 178), ColorFromRGB(255, 203, 119),
                                  ColorFromRGB(254, 249, 239), ColorFromRGB(254, 109, 115), ColorFromRGB(198, 235, 190),
                                  ColorFromRGB(169, 219, 184), ColorFromRGB(124, 165, 184), ColorFromRGB(56, 54, 154),
                                  ColorFromRGB(2, 8, 135), ColorFromRGB(240, 130, 66), ColorFromRGB(224, 0, 49),
                                  ColorFromRGB(59, 31, 111)));
  // Red sits in the lowest byte: 34 is 0x22, 124 is 0x7C and 157 is 0x9D, which gives 0x9D7C22 and
  // not 0x227C9D.
  EXPECT_EQ(ColorFromRGB(34, 124, 157), 0x9D7C22);
}

TEST_F(DiskSpaceGlobalOptionsTest, ContentIncludeExpressionIsAnAndOfTheDefaultGroups) {
  const auto options = MakeOptions();
  // The cast gives null if the top expression is of another type, and the ASSERT below stops
  // before the loop would dereference it.
  const auto expression = std::dynamic_pointer_cast<TExpressionAnd>(options->GetContentIncludeExpression());
  ASSERT_NE(expression, nullptr);
  std::vector<std::string> groups;
  for (const TExpressionPtr& child : *expression) {
    const auto group = std::dynamic_pointer_cast<TFileTypeGroupExpression>(child);
    // Children have to be file type group expressions comparing with Equals and not negated; their
    // values are then the plain group names, the same as the default includes.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Operator(), TStringOperator::Equals);
    EXPECT_FALSE(group->Negated());
    groups.push_back(group->Value());
  }
  EXPECT_THAT(groups, ElementsAre("Text", "Office"));
}

TEST_F(DiskSpaceGlobalOptionsTest, UserLoginsAreAddedOrReplaced) {
  const auto options = MakeOptions();
  options->AddOrSetUserLogin("smb://server", "first");
  options->AddOrSetUserLogin("smb://server", "");
  // Starts with a marker that was never stored, so a lookup that reports success without filling
  // in the value is noticed.
  std::string password = "unchanged";
  ASSERT_TRUE(options->GetUserLogins()->TryGetValue("smb://server", password));
  EXPECT_EQ(password, "");
  // The server is the key: a second login for it replaces the first and adds no entry.
  EXPECT_EQ(options->GetUserLogins()->GetCount(), 1);
}

TEST_F(DiskSpaceGlobalOptionsTest, InstanceBeforeAnyOptionsObjectRaises) {
  // Holds just when no options object is alive, so a test that leaked one would make this fail.
  // The base class returns a null pointer here, whereas the derived Instance returns a reference
  // and has to raise instead.
  ASSERT_EQ(TQelGlobalOptions::Instance(), nullptr);
  // A try block is used because the text of the message is checked too; FAIL covers the case that
  // nothing is raised.
  try {
    (void)TQELDiskSpaceGlobalOptions::Instance();
    FAIL() << "no error";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(),
                 "TGlobalOptions.Instance must be assigned when calling this method, but it is not assigned.");
  }
  const auto options = MakeOptions();
  // Creating an options object is enough to register it as the instance; no further call is
  // needed.
  EXPECT_EQ(&TQELDiskSpaceGlobalOptions::Instance(), options.get());
}

TEST_F(DiskSpaceGlobalOptionsTest, LegacyChartLegendBecomesATreeMapOptionWhenReadFromFormat2) {
  const std::string body =
      "  <ChartShowLegend>True</ChartShowLegend>\n"
      "  <TreeMapAdditionalOptions>2</TreeMapAdditionalOptions>\n";
  const auto legend = TTreeMapAdditionalOption::tmoShowLegend;
  struct Case {
    int format;
    std::string body;
    bool gainsLegend;
  };
  // The mask 2 in the file does not contain the legend, so the legend can come only from the
  // conversion. That needs both format 2 and ChartShowLegend True: format 3 ignores the old
  // setting, and False adds nothing.
  const Case cases[] = {
      {2, body, true},
      {3, body, false},
      {2, "  <ChartShowLegend>False</ChartShowLegend>\n  <TreeMapAdditionalOptions>2</TreeMapAdditionalOptions>\n",
       false},
  };
  for (const Case& c : cases) {
    const auto options = ReadLegacyFile(c.format, c.body);
    EXPECT_EQ(options->GetLastReadVersion().Major(), c.format);
    EXPECT_EQ(options->GetTreeMapAdditionalOptions().Contains(legend), c.gainsLegend) << c.format << c.body;
    // The option read from the file has to survive in all cases; the conversion adds the legend to
    // the set and does not replace it.
    EXPECT_TRUE(options->GetTreeMapAdditionalOptions().Contains(TTreeMapAdditionalOption::tmoColorizeExtensionGroups));
  }
}

TEST_F(DiskSpaceGlobalOptionsTest, ReadingClearsTheAppendFlagOfPDF) {
  // The file holds no properties, so whatever changes on reading is done by the options object
  // itself and not by a stored value.
  fFolder.WriteFile("Settings.xml", "<GlobalOptions Version=\"4\"/>");
  // Nothing is read at creation, which leaves room to set the PDF flag before the explicit
  // ReadOptions call.
  const auto options = New<TQELDiskSpaceGlobalOptions>(Config());
  options->GetMedia()->GetItem(TMediaType::cmPDF)->SetAppendtoFiles(true);
  options->ReadOptions(false);
  EXPECT_FALSE(options->GetMedia()->GetItem(TMediaType::cmPDF)->GetAppendtoFiles());
  // Text keeps its default of true, so the clearing is limited and does not hit the media as a
  // whole.
  EXPECT_TRUE(options->GetMedia()->GetItem(TMediaType::cmText)->GetAppendtoFiles());
}

TEST_F(DiskSpaceGlobalOptionsTest, CdoSettingsOfFormat3BecomeTheMailTransportSettings) {
  const std::string body =
      "  <CdoTransportSettings Type=\"TCdoTransportSettings\">\n"
      "    <Username>mailer</Username>\n"
      "    <ServerAddress>smtp.example.org</ServerAddress>\n"
      "    <ServerPort>587</ServerPort>\n"
      "    <UseSSL>True</UseSSL>\n"
      "    <AuthenticationType>1</AuthenticationType>\n"
      "  </CdoTransportSettings>\n";
  // The same body is read in both formats, so the version number is the one difference between the
  // rounds.
  for (const int format : {3, 4}) {
    const auto options = ReadLegacyFile(format, body);
    // The old settings are read in both formats. This has to hold first, since the mail settings
    // in format 4 would also stay at their defaults if the element had not been read at all.
    ASSERT_EQ(options->GetCdoTransportSettings()->GetServerAddress(), "smtp.example.org");
    const auto smtp = options->GetMailTransportSettings();
    if (format == 3) {
      EXPECT_EQ(smtp->GetServerAddress(), "smtp.example.org");
      EXPECT_EQ(smtp->GetServerPort(), 587);
      EXPECT_EQ(smtp->GetUsername(), "mailer");
      EXPECT_TRUE(smtp->GetUseSSL());
      // The old settings store a kind of authentication, the new ones a yes or no; type 1 in the
      // file becomes yes.
      EXPECT_TRUE(smtp->GetIsAuthenticationRequired());  // basic authentication
    } else {
      EXPECT_EQ(smtp->GetServerAddress(), "");
      // In format 4 nothing is carried over, so the port stays at its default 25 and not the 587
      // of the file.
      EXPECT_EQ(smtp->GetServerPort(), 25);
    }
  }
}

TEST_F(DiskSpaceGlobalOptionsTest, SavedFileIsWellFormedAndReadsBack) {
  {
    // The writing object lives in its own block and is gone before the file is read, so the values
    // below come from the file.
    const auto options = MakeOptions();
    options->SetExportFontSize(40);
    options->SetDateTimeFormat(TDateFormat::dfDateTimeISO);
    options->SetSizeUnit(TSizeUnit::suMega);
    options->SetLineHeight(30);
    // An explicit call is needed, as the configuration does not save on destruction.
    options->WriteOptions();
  }
  const std::string file = fFolder / "Settings.xml";
  // Needs xmllint on the search path; if it is missing, the shell returns a nonzero status and the
  // check fails. The quotes keep a path with spaces in one piece.
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);
  std::ifstream stream(file);
  // The extra parentheses around the first iterator matter: without them the line would declare a
  // function instead of a string.
  const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("Version=\"4\""));
  // The trailing "<" closes the value, so 400 would not pass for 40.
  EXPECT_THAT(text, HasSubstr("<ExportFontSize>40<"));
  // LineHeight can be read through the property table but is not saved, so the 30 set above is
  // lost and the second object is back at 22.
  EXPECT_THAT(text, ::testing::Not(HasSubstr("LineHeight")));

  const auto read = New<TQELDiskSpaceGlobalOptions>(Config(true));
  EXPECT_EQ(read->GetExportFontSize(), 40);
  EXPECT_EQ(read->GetDateTimeFormat(), TDateFormat::dfDateTimeISO);
  EXPECT_EQ(read->GetSizeUnit(), TSizeUnit::suMega);
  EXPECT_EQ(read->GetLineHeight(), 22);
}

// The bulk rename rules stay from one start of the program to the next, in
// their order and with their Active flags; Assign copies them.
TEST_F(DiskSpaceGlobalOptionsTest, RenamingRulesAreSavedAndReadBackAndAssigned) {
  using C = TRenamingConfiguration;
  // The text "a<&>" contains characters that XML reserves, so it survives only if it is escaped on
  // writing and restored on reading. The rules differ in kind, scope and flags, so a mixed-up
  // order or a dropped flag makes the comparison fail.
  const TRenamingConfigurations rules = {
      C::CreateReplaceRuleConfiguration("a<&>", "b", TRenamingScope::FileNameAndExtension, true, true),
      C::CreateSequenceRuleConfiguration(8, 3, 2, false, TRenamingScope::FileNameOnly, false),
      C::CreateDeletionRuleConfiguration({}, 0, 0, true, TRenamingScope::ExtensionOnly, false, true)};
  {
    const auto options = MakeOptions();
    options->SetRenamingRules(rules);
    options->WriteOptions();
  }
  const std::string file = fFolder / "Settings.xml";
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);
  const auto read = New<TQELDiskSpaceGlobalOptions>(Config(true));
  EXPECT_EQ(read->GetRenamingRules(), rules);
  // Does not read the file although it now holds the rules, so the rules found in this object can
  // come from Assign alone.
  const auto target = MakeOptions();
  target->Assign(*read);
  EXPECT_EQ(target->GetRenamingRules(), rules);
}

TEST_F(DiskSpaceGlobalOptionsTest, AssignCopiesTheObjectValuedOptions) {
  const auto source = MakeOptions();
  // The values set here differ from the defaults, because a target that was never assigned would
  // otherwise pass. File types, for instance, come filled, so a count of 0 in the target shows
  // that the cleared list was copied.
  source->GetEstimatedItemCount()->AddOrSetValue("/data", TItemCount{12, 3});
  source->GetFileAges()->SetAsString("2;4");
  source->GetMailTransportSettings()->SetServerAddress("mail.example.org");
  source->GetFileTypes()->Clear();
  source->GetThumbnailModes()->AddOrSetValue(GuidLiteral("{E65978EA-DA70-4A3E-AE99-30B358532CA5}"), 4);
  // Asking for the index of an unknown name enters it; as the first name it gets index 0, which is
  // looked up in the target below.
  source->GetCustomColumnsMapper()->NameToIndex("Invoices");
  const auto target = MakeOptions();
  target->Assign(*source);
  TItemCount count;
  ASSERT_TRUE(target->GetEstimatedItemCount()->TryGetValue("/data", count));
  EXPECT_EQ(count.Files, 12);
  EXPECT_EQ(target->GetFileAges()->GetAsString(), "2;4");
  EXPECT_EQ(target->GetMailTransportSettings()->GetServerAddress(), "mail.example.org");
  EXPECT_EQ(target->GetFileTypes()->Count(), 0);
  EXPECT_EQ(target->GetThumbnailModes()->Items(), source->GetThumbnailModes()->Items());
  // Contents are copied into an object of the target's own; a shared one would let later changes
  // to the source reach the target.
  EXPECT_NE(target->GetFileTypes(), source->GetFileTypes());
  EXPECT_EQ(target->GetCustomColumnsMapper()->IndexToName(0), "Invoices");
}

}  // namespace
}  // namespace qel
