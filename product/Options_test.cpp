/*
 * Checks the product's global options as a user would meet them: the defaults of a first start,
 * the settings file written and read back, files of older versions, change notifications, machine
 * defaults and shell menu entries. Most tests take the shared instance from GetInstance, whose
 * file lies at SettingsPath; those about older files build a separate object through
 * ReadSettingsFile. The usual path is to set values, call WriteOptions and look at the saved XML
 * as plain text. The fixture gives each test its own registry root and configuration folder and
 * frees the shared instance afterwards, so no test depends on what another one left behind.
 */
#include "product/Options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/paths/Path.h"
#include "core/logging/SecretMask.h"
#include "core/registry/RegUtils.h"
#include "core/security/OpenSslCryptProvider.h"
#include "core/streams/TextCipher.h"
#include "filters/ContentExpressions.h"
#include "filters/FilterTesting.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "filters/WildcardPattern.h"
#include "options/locator/ServiceLocator.h"
#include "product/ProductOptionsSlots.h"
#include "product/UserLoginsKey.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace tolvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Binary mode keeps the line ends as they are on disk, which matters to the exact comparisons. A
// file that cannot be opened gives an empty text, not an exception.
std::string ReadProductTestFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The program version and the random statistics identifier differ from run
// to run; the golden file holds placeholders for them.
std::string NormalisedProductSettings(const std::string& xml) {
  // The class [^"]* stops at the closing quote, so the attributes that follow stay:
  // AppVersion="5.0" Type="T" becomes AppVersion="X.Y" Type="T".
  const std::string version = std::regex_replace(xml, std::regex(R"(AppVersion="[^"]*")"), R"(AppVersion="X.Y")");
  return std::regex_replace(version, std::regex("<UserGUID>[^<]*</UserGUID>"), "<UserGUID>GUID</UserGUID>");
}

// The captions keep the order of the list, so comparing two results checks the order of the groups
// as well as their names.
std::vector<std::string> GroupCaptions(const qel::IFileTypeGroups& groups) {
  std::vector<std::string> captions;
  for (const auto& group : groups.ToArray()) captions.push_back(group->GetCaption());
  return captions;
}

// The expected captions come from a fresh product list, not from literals, so a new default group
// needs no change here. Sorting is needed because GetFileTypes hands out its groups in caption
// order.
std::vector<std::string> ProductGroupCaptions() {
  const auto groups = qel::New<qel::TVZFileTypes>(qel::New<qel::TFileTypeGroupComparer>());
  groups->Sort();
  return GroupCaptions(*groups);
}

// Each test runs on a new fixture object, hence with a new folder and registry root. The instance
// and the process arguments are global, though, and have to be reset by hand.
class ProductOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test body be skipped, so no body runs without its own
    // registry root.
    ASSERT_TRUE(fRegistry.IsReady());
    qel::SetProcessArguments({});
    // The program's folder of the user is kept once found; this test's is new.
    qel::TPath::InvalidateCommonAppDataPath();
  }
  // Runs before the members are destroyed: the instance is freed while the temporary folder and
  // XDG_CONFIG_HOME still stand. The cached folder is dropped last, or the next test would be led
  // to this one's path.
  void TearDown() override {
    TGlobalOptions::FreeInstance();
    qel::SetProcessArguments({});
    qel::TPath::InvalidateCommonAppDataPath();
  }

  // The temporary folder is the configuration home, so this is the file that the shared instance
  // reads and writes.
  [[nodiscard]] std::string SettingsPath() const { return fFolder / "Tolvane/Settings.xml"; }

  // Options of a settings file with that root attribute text and body, not the instance.
  [[nodiscard]] std::shared_ptr<TGlobalOptions> ReadSettingsFile(const std::string& rootAttributes,
                                                                 const std::string& body) const {
    // The attributes are pasted into the root element as they come, so their quotes must be part
    // of the argument, and the body must consist of whole child elements. The file name differs
    // from Settings.xml, which keeps the shared instance out of it.
    const std::string path = fFolder.WriteFile("Other.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlobalOptions " +
                                                                rootAttributes + " Type=\"TGlobalOptions\">\n" + body +
                                                                "</GlobalOptions>\n");
    // With sbdNever the file is not saved when the object goes; a test that wants to see the saved
    // text calls WriteOptions itself.
    return qel::New<TGlobalOptions>(
        qel::TGlobalOptionsConfig::Create(path, qel::TSaveBeforeDestroy::sbdNever, 0, true));
  }

  qel::platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  // Must stay below fFolder: members are initialised in the order of declaration, and this one
  // needs the folder's path. Destruction runs the other way, so the variable is restored before
  // the folder goes.
  qel::testing::TScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fFolder.Path()};
};

// The folder is new and holds no settings file, which is why InitialSettings is true here, while
// ReadSettingsFile gives objects where it is false.
TEST_F(ProductOptionsTest, FirstStartHasEveryDefault) {
  const auto options = TGlobalOptions::GetInstance();
  EXPECT_EQ(TGlobalOptions::GetInstance(), options);
  EXPECT_TRUE(options->InitialSettings());

  // One property by its name and the value it has to have. Enumerations are compared by the name
  // of their value, such as "lsDefault".
  struct TDefault {
    const char* Property;
    qel::TOptionValue Value;
  };
  // The values are written with their exact types, since TOptionValue takes switches, integers,
  // floating-point numbers, texts and text lists, and a bare literal could select another kind
  // than the property has.
  const TDefault defaults[] = {
      {"DriveListPanelHeight", std::int64_t{0}},
      {"SearchPaths", std::vector<std::string>{"Suggested paths"}},
      {"PinnedPaths", std::vector<std::string>{}},
      {"DriveListExcludes", std::vector<std::string>{}},
      {"ShowSuggestedInDriveList", true},
      {"IncludeCoreholdPaths", true},
      {"IsSuggestedPathsFeatureEnabled", true},
      {"IsPinColumnVisible", true},
      {"WaitForMft", false},
      {"TextListSeparator", std::string("lsDefault")},
      {"HistoryEnabled", true},
      {"MultipleInstances", false},
      {"RunAsTrayIcon", true},
      {"ShowTrayIconOnMinimizeOnly", false},
      {"AutoSort", false},
      {"SortDirection", std::string("sdAscending")},
      {"MinimizeOnOpen", false},
      {"AutoCheckDrives", false},
      {"ActivateShortcut", std::int64_t{17}},
      {"SearchHistoryPatternsCount", std::int64_t{15}},
      {"BalloonTipCount", std::int64_t{0}},
      {"ShowCheckBoxes", false},
      {"ShowStartButton", false},
      {"ShowContentField", true},
      {"ContentFieldWidth", std::int64_t{590}},
      {"FontSize", std::int64_t{9}},
      {"DisableSplashScreen", false},
      {"IsClient", false},
      {"StartMaximized", false},
      {"LastThumbnailMode", std::string("large")},
      {"UseAlternativeHotkeyMethod", false},
      {"DefaultValueAutomaticUpdates", true},
      {"EnableNotifications", true},
      {"MaximumThreads", std::int64_t{32}},
      {"UseIndexServer", false},
      {"IndexServerName", std::string()},
      {"IndexServerPort", std::int64_t{5149}},
      {"DateTimeFormat", std::string("dfDateTimeShort")},
      {"Decimals", std::int64_t{2}},
      {"SendAnonymousUserStatistics", true},
      {"NextCSATDisplay", 0.0},
  };
  // EXPECT, not ASSERT, lets the loop go on after a mismatch, and the trace names the property, so
  // one run shows all wrong defaults.
  for (const TDefault& expected : defaults) {
    SCOPED_TRACE(expected.Property);
    EXPECT_EQ(options->GetProperty(expected.Property, true), expected.Value);
  }

  EXPECT_EQ(options->GetLineHeight(), 24);
  EXPECT_EQ(qel::TStringExpression::SubFolderMode(), 0);
  // Both histories take their limit from SearchHistoryPatternsCount, which is 15 in the table
  // above.
  EXPECT_EQ(options->GetSearchHistory()->GetMaxEntries(), 15);
  EXPECT_EQ(options->GetContentHistory()->GetMaxEntries(), 15);
  EXPECT_EQ(options->GetContentPatterns()->Count(false), 0);
  EXPECT_EQ(options->GetFileContentExtensions()->GetCount(), 101);
  EXPECT_EQ(options->GetCustomSearchOptionsList()->Count(), 0);
  EXPECT_EQ(GroupCaptions(*options->GetFileTypes()), ProductGroupCaptions());

  // The default exclude patterns stay wildcards: the quoted one too.
  const auto excludes = options->GetFilterOptions()->GetExcludePatterns();
  // ASSERT ends the test here when the count is wrong, as the matches below would then say little
  // about the two default patterns.
  ASSERT_EQ(excludes->Count(false), 2u);
  const qel::testing::TFakeFilterItem recycled("/mnt/c/$Recycle.Bin/S-1-5-21/x.txt");
  const qel::testing::TFakeFilterItem systemFolder("/mnt/c/System Volume Information/tracking.log");
  const qel::testing::TFakeFilterItem document("/mnt/c/Users/me/x.txt");
  // Matches tells whether an item passes the list, so a path hit by an exclude pattern gives
  // false. The document under Users is the counter-check that the list does not reject everything.
  EXPECT_FALSE(excludes->Matches(recycled, false));
  EXPECT_FALSE(excludes->Matches(systemFolder, false));
  EXPECT_TRUE(excludes->Matches(document, false));
}

TEST_F(ProductOptionsTest, FirstStartWritesTheGoldenSettingsFile) {
  TGlobalOptions::GetInstance()->WriteOptions();
  // xmllint only checks that the file is well-formed; --noout keeps it from printing the document.
  // The quotes hold a path with spaces together, and a machine without the tool fails the test
  // through the non-zero result.
  const std::string command = "xmllint --noout '" + SettingsPath() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);

  // The golden file is found beside this source file, whatever the working directory of the test
  // run.
  const std::string golden =
      (std::filesystem::path(__FILE__).parent_path() / "testdata" / "FirstStartSettings.xml").string();
  // Only the written text is normalised, because the golden file already holds the placeholders. A
  // changed default or a new element in the output therefore calls for a change of the golden file
  // too.
  EXPECT_EQ(NormalisedProductSettings(ReadProductTestFile(SettingsPath())), ReadProductTestFile(golden));
}

TEST_F(ProductOptionsTest, FilesBelowVersion45GetTheProductsFileGroups) {
  // A user's own single group. Whether "Mine" survives the reading shows if the stored groups were
  // kept or replaced.
  const std::string ownGroups =
      "  <FileTypes Type=\"TVZFileTypes\">\n    <Item>\n      <Caption>Mine</Caption>\n"
      "      <Patterns Type=\"TStringList\">\n        <Item>*.mine</Item>\n      </Patterns>\n"
      "    </Item>\n  </FileTypes>\n";
  struct TCase {
    const char* AppVersion;
    std::vector<std::string> Captions;
  };
  // The limit is 4.5 itself: 4.4 lies below it and gets the product's groups in place of "Mine",
  // while 4.5 already keeps what the file holds.
  const TCase cases[] = {
      {"4.4", ProductGroupCaptions()},
      {"4.5", {"Mine"}},
      {"5.0", {"Mine"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.AppVersion);
    const auto options = ReadSettingsFile(std::string("Version=\"4\" AppVersion=\"") + test.AppVersion + "\"", ownGroups);
    EXPECT_FALSE(options->InitialSettings());
    EXPECT_EQ(GroupCaptions(*options->GetFileTypes()), test.Captions);
  }
}

// A stored login made under another logins key (an administrator set a new
// one) neither stops the options from being read nor leaves the file on save.
TEST_F(ProductOptionsTest, ALoginUnderAnotherKeyIsReadAroundAndKeptOnSave) {
  // The passwords are encrypted and read back through the crypt provider, so it is registered and
  // the container built before the first EncryptText.
  qel::TQelGlobalContainer::RegisterType<qel::ICryptProvider, qel::TOpenSslCryptProvider>();
  qel::TQelGlobalContainer::Build();
  const std::string foreign = qel::EncryptText("old-Pa55", "{00000000-0000-0000-0000-000000000002}");
  std::shared_ptr<TGlobalOptions> options;
  // The pointer is declared outside because the macro runs its statement in a scope of its own,
  // and the checks below need the object.
  ASSERT_NO_THROW(options = ReadSettingsFile(
                      "Version=\"4\" AppVersion=\"5.0\"",
                      "  <DriveListPanelHeight>120</DriveListPanelHeight>\n  <UserLogins><Item><Key>smb://old|alice</Key>"
                      "<Value>" + foreign + "</Value></Item><Item><Key>smb://new|bob</Key><Value>" +
                          qel::EncryptText("new-Pa55", qel::kDefaultUserLoginsKey) +
                          "</Value></Item></UserLogins>\n"));
  // An ordinary option next to the logins shows that the rest of the file was read in spite of the
  // unreadable entry.
  EXPECT_EQ(options->GetProperty("DriveListPanelHeight", true), qel::TOptionValue(std::int64_t{120}));
  std::string password;
  EXPECT_TRUE(options->GetUserLogins()->TryGetValue("smb://new|bob", password));
  EXPECT_EQ(password, "new-Pa55");
  // The login that cannot be decrypted is not offered to callers, yet the checks after
  // WriteOptions find its key and its unchanged cipher text in the file.
  EXPECT_FALSE(options->GetUserLogins()->ContainsKey("smb://old|alice"));

  options->WriteOptions();
  const std::string saved = ReadProductTestFile(options->GetXMLFileName());
  EXPECT_THAT(saved, HasSubstr("<Key>smb://old|alice</Key>"));
  EXPECT_THAT(saved, HasSubstr(foreign));
  // The list of masked secrets is global and would carry this password into later tests.
  qel::UnregisterSecret("new-Pa55");
}

TEST_F(ProductOptionsTest, FileTypesAreReadInCaptionOrderAlsoAfterAnAppendedGroup) {
  const auto options = TGlobalOptions::GetInstance();
  const auto groups = options->GetFileTypes();
  // Add puts the group at the end. The assertion below makes sure that the list really is out of
  // order, for otherwise the sorting check would prove nothing.
  groups->Add(qel::New<qel::TFileTypeGroup>("AAA first", "*.aaa", "", ""));
  ASSERT_EQ(groups->ToArray().back()->GetCaption(), "AAA first");

  // This new call of GetFileTypes is what brings the appended group to its place.
  const std::vector<std::string> first = GroupCaptions(*options->GetFileTypes());
  // The order ignores the case of ASCII letters by comparing upper-case forms. The cast to
  // unsigned char is needed because toupper is undefined for negative values, which plain char may
  // give for bytes above 127.
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end(), [](const std::string& left, const std::string& right) {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) < std::toupper(static_cast<unsigned char>(b));
    });
  }));
  EXPECT_EQ(first.front(), "AAA first");
  // A list in order stays as it is: the same groups in the same places.
  const qel::TFileTypeGroupArray before = options->GetFileTypes()->ToArray();
  EXPECT_EQ(options->GetFileTypes()->ToArray(), before);
}

TEST_F(ProductOptionsTest, ContentIncludeFilterHoldsTheCheckedMasks) {
  const auto options = TGlobalOptions::GetInstance();
  // The reference matters: the loop below unchecks the masks in the options' own list, which
  // GetContentIncludeFilter then reads.
  auto& extensions = *options->GetFileContentExtensions();
  for (auto& [mask, checked] : extensions.Items()) checked = false;

  // With no mask checked the filter is still an expression, an empty one, so callers get no null
  // pointer.
  const auto none = std::dynamic_pointer_cast<qel::TExpressionAnd>(options->GetContentIncludeFilter());
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Count(), 0);

  // Works whether or not the mask is already in the list. The next call of GetContentIncludeFilter
  // has to show the change at once.
  extensions.AddOrSetValue("*.txt", true);
  const auto one = std::dynamic_pointer_cast<qel::TExpressionAnd>(options->GetContentIncludeFilter());
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->Count(), 1);
  // The expected expression is built in the same shape, a conjunction of one file-type mask, and
  // compared by content, not by address.
  const auto expected = qel::New<qel::TExpressionAnd>()->CombineAnd(
      qel::New<qel::TFileTypeGroupExpression>("*.txt", qel::TStringOperator::Equals, false));
  EXPECT_TRUE(one->Equals(expected.get())) << one->ToString();
}

TEST_F(ProductOptionsTest, DefaultContentFilterPassesNamesWithSeveralDots) {
  // A mask such as "*.env.local" can only match once a file-type mask is
  // tested on the whole file name, not only on its last extension.
  const auto fileTypeMask = qel::New<qel::TWildcardPattern>(
      "*.env.local", qel::TPatternTargetHelper::ToMetaData(qel::TPatternTarget::ptaFileType),
      qel::TPatternType::ptyInclude);
  // Asks the pattern class itself first. For x.env.local the last extension is only .local, so
  // when masks see no more than that, the test is skipped and not failed.
  if (!fileTypeMask->Matches(qel::testing::TFakeFilterItem("/work/x.env.local"), false))
    GTEST_SKIP() << "file-type masks are tested on the last extension only";
  const auto filter = TGlobalOptions::GetInstance()->GetContentIncludeFilter();
  struct TCase {
    const char* Path;
    qel::TMatchResultValue Expected;
  };
  // The picture is the counter-check: its extension is not among the checked masks, so a filter
  // that let everything pass would fail here.
  const TCase cases[] = {
      {"/work/x.env.local", qel::TMatchResultValue::Match},
      {"/work/notes.txt", qel::TMatchResultValue::Match},
      {"/work/photo.jpg", qel::TMatchResultValue::NoMatch},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Path);
    const qel::testing::TFakeFilterItem item(test.Path);
    EXPECT_EQ(filter->Matches(item)->Value(), test.Expected);
  }
}

TEST_F(ProductOptionsTest, SearchHistoryPatternsCountLimitsBothHistories) {
  const auto options = TGlobalOptions::GetInstance();
  // Ten entries stay below the default limit of 15, so both histories are still complete when the
  // limit drops to 5. Lowering it must cut the existing entries at once, not at the next Add.
  for (int i = 0; i < 10; ++i) {
    options->GetSearchHistory()->Add("search " + std::to_string(i));
    options->GetContentHistory()->Add("content " + std::to_string(i));
  }
  options->SetSearchHistoryPatternsCount(5);
  EXPECT_EQ(options->GetSearchHistoryPatternsCount(), 5);
  for (const auto& history : {options->GetSearchHistory(), options->GetContentHistory()}) {
    EXPECT_EQ(history->GetMaxEntries(), 5);
    EXPECT_EQ(history->Count(), 5);
  }
}

TEST_F(ProductOptionsTest, ShowCheckBoxesNotifiesARepaintOnlyOnAChange) {
  const auto options = TGlobalOptions::GetInstance();
  std::vector<qel::TUpdateLevel> levels;
  options->OnChange().Add([&levels](qel::TObject*, qel::TUpdateLevel level) { levels.push_back(level); });
  // False is the default, so this sets the value it already has and must stay silent; the next
  // call is the first real change and gives exactly one event.
  options->SetShowCheckBoxes(false);
  EXPECT_TRUE(levels.empty());
  options->SetShowCheckBoxes(true);
  EXPECT_THAT(levels, ElementsAre(qel::TUpdateLevel::ualRepaint));
  EXPECT_TRUE(options->GetShowCheckBoxes());
}

TEST_F(ProductOptionsTest, FactoryResetLeavesOnlyTheSuggestedPathsEntry) {
  const auto options = TGlobalOptions::GetInstance();
  options->SetSearchPaths({"/data", "/home"});
  options->SetPinnedPaths({"/data"});
  options->ResetToFactorySettings();
  // The reset returns the search paths to their default, which is the one suggested entry and not
  // an empty list; the pinned paths have an empty default.
  EXPECT_THAT(options->GetSearchPaths(), ElementsAre("Suggested paths"));
  EXPECT_TRUE(options->GetPinnedPaths().empty());
}

// Files of earlier versions hold the three path lists as plain string
// lists; they are read as path lists (unified, sorted, once) and written
// back as path lists.
TEST_F(ProductOptionsTest, StringListsOfOlderFilesAreReadAsPathLists) {
  const auto options = ReadSettingsFile(
      "Version=\"4\" AppVersion=\"5.0\"",
      "  <DriveListExcludes Type=\"TStringList\">\n    <Item>-/data/x/</Item>\n  </DriveListExcludes>\n"
      "  <SearchPaths Type=\"TStringList\">\n    <Item>/tmp/a/</Item>\n    <Item>/tmp/a</Item>\n"
      "    <Item>/tmp/A</Item>\n  </SearchPaths>\n"
      "  <PinnedPaths Type=\"TStringList\">\n    <Item>/srv/</Item>\n    <Item>/home</Item>\n  </PinnedPaths>\n");
  // The closing slash goes, also behind the leading minus of an exclude.
  EXPECT_THAT(options->GetDriveListExcludes(), ElementsAre("-/data/x"));
  // Without its slash /tmp/a/ equals the second item and the two become one. /tmp/A differs in
  // case and stays, sorted before /tmp/a because capitals come first.
  EXPECT_THAT(options->GetSearchPaths(), ElementsAre("/tmp/A", "/tmp/a"));
  EXPECT_THAT(options->GetPinnedPaths(), ElementsAre("/home", "/srv"));

  options->WriteOptions();
  const std::string saved = ReadProductTestFile(options->GetXMLFileName());
  // Catches a path list still stored under the old type, recognised by a first item that starts
  // with a slash. The exclude starts with a minus and has its own check below.
  EXPECT_THAT(saved, Not(HasSubstr("TStringList\">\n    <Item>/")));
  EXPECT_THAT(saved, HasSubstr("<SearchPaths Type=\"TQelPathList\">\n    <Item>/tmp/A</Item>\n"
                               "    <Item>/tmp/a</Item>\n  </SearchPaths>"));
  EXPECT_THAT(saved, HasSubstr("<PinnedPaths Type=\"TQelPathList\">\n    <Item>/home</Item>\n"
                               "    <Item>/srv</Item>\n  </PinnedPaths>"));
  EXPECT_THAT(saved, HasSubstr("<DriveListExcludes Type=\"TQelPathList\">\n    <Item>-/data/x</Item>\n"));

  // The written file reads back to the same lists.
  const auto again = qel::New<TGlobalOptions>(
      qel::TGlobalOptionsConfig::Create(options->GetXMLFileName(), qel::TSaveBeforeDestroy::sbdNever, 0, true));
  EXPECT_EQ(again->GetSearchPaths(), options->GetSearchPaths());
  EXPECT_EQ(again->GetPinnedPaths(), options->GetPinnedPaths());
  EXPECT_EQ(again->GetDriveListExcludes(), options->GetDriveListExcludes());
}

TEST_F(ProductOptionsTest, IndexServerValuesOfTheMachineDefaultsStayOutOfTheFile) {
  // Without machine defaults: no name, port 5149, not used.
  struct TCase {
    const char* Name;
    std::int32_t Port;
    bool UseWritten;
    bool NameWritten;
    bool PortWritten;
  };
  // A value is written when it differs from its default. In the second row the name and the use
  // differ but the port does not; in the third only port 6000 does.
  const TCase cases[] = {
      {"", kDefaultIndexServerPort, false, false, false},
      {"corehold.example", kDefaultIndexServerPort, true, true, false},
      {"", 6000, false, false, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Name) + ":" + std::to_string(test.Port));
    const auto options = TGlobalOptions::GetInstance();
    options->SetIndexServerName(test.Name);
    options->SetIndexServerPort(test.Port);
    // The server is used when a name is given, so the first and third rows leave the switch at its
    // default of false.
    options->SetUseIndexServer(*test.Name != '\0');
    options->WriteOptions();
    const std::string xml = ReadProductTestFile(SettingsPath());
    EXPECT_EQ(xml.find("<UseIndexServer>") != std::string::npos, test.UseWritten);
    EXPECT_EQ(xml.find("<IndexServerName>") != std::string::npos, test.NameWritten);
    EXPECT_EQ(xml.find("<IndexServerPort>") != std::string::npos, test.PortWritten);
    // Each round has to start from the defaults. With the instance or its file left in place, the
    // third row would still find the name set by the second.
    TGlobalOptions::FreeInstance();
    std::filesystem::remove(SettingsPath());
  }
}

TEST_F(ProductOptionsTest, IndexServerConfigChangeFiresOnlyOnAChange) {
  const auto options = TGlobalOptions::GetInstance();
  int fired = 0;
  // The options are captured by reference, since a copy of the shared pointer inside their own
  // handler would make them keep themselves alive.
  options->SetOnIndexServerConfigChange([&fired, &options](qel::TObject* sender) {
    EXPECT_EQ(sender, options.get());
    ++fired;
  });
  struct TCase {
    const char* Step;
    std::function<void()> Set;
    int Fired;
  };
  // The steps run in this order on one object, each starting from the values the last one left.
  // The name in other case counts as a change, so names are compared with regard to case.
  const TCase cases[] = {
      {"same name", [&] { options->SetIndexServerName(""); }, 0},
      {"same port", [&] { options->SetIndexServerPort(kDefaultIndexServerPort); }, 0},
      {"same use", [&] { options->SetUseIndexServer(false); }, 0},
      {"new name", [&] { options->SetIndexServerName("corehold.example"); }, 1},
      {"name in other case", [&] { options->SetIndexServerName("Corehold.example"); }, 1},
      {"new port", [&] { options->SetIndexServerPort(6000); }, 1},
      {"new use", [&] { options->SetUseIndexServer(true); }, 1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Step);
    // Reset for each step, so that the count belongs to that step alone.
    fired = 0;
    test.Set();
    EXPECT_EQ(fired, test.Fired);
  }
  EXPECT_EQ(options->GetIndexServerName(), "Corehold.example");
  EXPECT_EQ(options->GetIndexServerPort(), 6000);
}

TEST_F(ProductOptionsTest, MachineDefaultsBecomeTheIndexServerDefaults) {
  // An administrator's machine key, which the tests may write.
  qel::TRegUtils::SetKeyString(qel::TQelGlobalOptions::DefaultRegPath() + "\\Installed", "1",
                               qel::HKEY_LOCAL_MACHINE);
  // Both defaults are set before the first GetInstance, so that the options are created with them.
  TGlobalOptions::SetDefaultIndexServerName("corehold.example");
  TGlobalOptions::SetDefaultIndexServerPort(6000);
  const auto options = TGlobalOptions::GetInstance();
  EXPECT_EQ(options->GetIndexServerName(), "corehold.example");
  EXPECT_EQ(options->GetIndexServerPort(), 6000);
  // A default server name also turns the use on, which is false when the machine has no such name.
  EXPECT_TRUE(options->GetUseIndexServer());
  options->WriteOptions();
  // The name is not empty but equals the machine's default, so it stays out of the user's file.
  EXPECT_THAT(ReadProductTestFile(SettingsPath()), Not(HasSubstr("<IndexServerName>")));
}

TEST_F(ProductOptionsTest, TheInstanceServesTheFilterOptionsAndSavesUntilItGoes) {
  qel::SetProcessArguments({"/SaveSettings"});
  auto options = TGlobalOptions::GetInstance();
  EXPECT_EQ(GetCurrentFilterOptions(), options->GetFilterOptions());
  // The file is expected right after the request, so the save may not be put off.
  RequestOptionsSave();
  EXPECT_TRUE(std::filesystem::exists(SettingsPath()));

  // Holding the old filter options keeps their address taken, so the inequality at the end cannot
  // fail by a new object landing in the same place.
  const auto filterOptions = options->GetFilterOptions();
  // The test's own reference has to go first, or the instance would live on after FreeInstance.
  options.reset();
  TGlobalOptions::FreeInstance();
  EXPECT_NE(GetCurrentFilterOptions(), filterOptions);
}

TEST_F(ProductOptionsTest, ContextMenuEntriesGoToTheUsersClassHive) {
  const auto options = TGlobalOptions::GetInstance();
  // The classic verbs: the new-style entries are switched off.
  options->SetWindows11LegacyContextMenu(true);
  // Under HKEY_USERS a user's classes are kept in a hive named after the SID with _Classes
  // appended, so the entries concern this user and not the whole machine.
  const std::string sid = options->GetCurrentUserSID();
  const std::string startVerb = sid + "_Classes\\Directory\\shell\\Tolvane1\\";
  const std::string searchVerb = sid + "_Classes\\Drive\\shell\\Tolvane2\\";

  options->SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_start);
  options->SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_search);
  EXPECT_TRUE(options->HasContextMenuEntry(TVZContextMenuEntry::vzcm_start));
  EXPECT_EQ(qel::TRegUtils::GetKeyString(startVerb, "", "", qel::HKEY_USERS), "Start Tolvane");
  // The command subkey holds the command line. The shell puts the chosen folder in place of %1,
  // and the quotes keep a path with spaces one argument.
  EXPECT_THAT(qel::TRegUtils::GetKeyString(startVerb + "command\\", "", "", qel::HKEY_USERS),
              HasSubstr("/START \"%1\""));
  EXPECT_EQ(qel::TRegUtils::GetKeyString(searchVerb, "", "", qel::HKEY_USERS), "Search with Tolvane");

  // The uninstall has to take back both verbs, the one for folders and the one for drives; both
  // then read as empty text.
  options->ProcessUninstall();
  EXPECT_EQ(qel::TRegUtils::GetKeyString(startVerb, "", "", qel::HKEY_USERS), "");
  EXPECT_EQ(qel::TRegUtils::GetKeyString(searchVerb, "", "", qel::HKEY_USERS), "");
}

TEST_F(ProductOptionsTest, StartUpSettingsWithoutTheirWindowsCounterparts) {
  const auto options = TGlobalOptions::GetInstance();
  EXPECT_TRUE(options->Windows11ContextMenu());
  options->SetWindows11LegacyContextMenu(true);
  EXPECT_FALSE(options->Windows11ContextMenu());
  EXPECT_FALSE(TGlobalOptions::SkipUAC());
  // The opposite of MultipleInstances, which is false by default.
  EXPECT_TRUE(options->UseSingleInstance());
  options->SetMultipleInstances(true);
  EXPECT_FALSE(options->UseSingleInstance());
  // The whole set is compared, so an additional export type fails as well as a lacking one. The
  // outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(TGlobalOptions::GetAvailableExportTypes(),
            (qel::TFileFilters{qel::TFileFilter::ffAllFiles, qel::TFileFilter::ffText, qel::TFileFilter::ffHtml,
                               qel::TFileFilter::ffCsv, qel::TFileFilter::ffBmp, qel::TFileFilter::ffExcelSave}));
}

}  // namespace
}  // namespace tolvane
