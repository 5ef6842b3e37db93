#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

#include "core/files/File.h"
#include "core/registry/Registry.h"
#include "core/localization/Localization.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/OptionScrambler.h"
#include "core/xml/OptionKeys.h"
#include "options/global/GlobalOptionsTesting.h"
#include "tests/PathsTesting.h"
#include "tests/TestSupport.h"

namespace qel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

void FillEveryKind(TSampleOptions& options) {
  options.Count = -42;
  options.Big = 9'000'000'000LL;
  options.Letter = 'Z';
  options.Enabled = true;
  options.Kind = TSampleKind::skThorough;
  options.Kinds = {TSampleKind::skFast, TSampleKind::skThorough};
  options.Ratio = 1234.5;
  options.Stamp = EncodeDate(2026, 12, 31) + EncodeTime(13, 30, 0, 0);
  options.Folder = "/data/projects";
  options.Password = "secret";
  options.OldName = "retired";
  options.Id = StringToGUID("{0D152F90-A31E-4091-AD70-7D027A7CBB81}");
  options.Window = {10, 300, "Main"};
  options.Numbers = {3, 1, 2};
  options.Child->Caption = "child";
  options.Child->Count = 7;
  options.Settings->SetServer("smtp.example.org");
  options.Items->AddNamed("first");
  options.Items->AddNamed("second");
  options.Lines = {"one", "two; three"};
  options.Answers->AddOrSetValue("AskDelete", 6);
  options.SetTag(0);
}

std::string AppVersionText() {
  const TVersion version = TVersion::GetFileVersion(std::string(), false);
  return std::to_string(version.Major()) + "." + std::to_string(version.Minor());
}

TEST_F(GlobalOptionsTest, WritesEveryKindInTheDocumentLayout) {
  TLocalization::SetCurrentLanguage("en");
  auto options = MakeOptions();
  FillEveryKind(*options);
  options->GetCheckForUpdateOptions()->LatestOnlineVersion = 1.5;
  options->WriteOptions();

  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<GlobalOptions Version=\"2\" AppVersion=\"" + AppVersionText() + "\" Type=\"TSampleOptions\">\n"
      "  <CheckForUpdateOptions Type=\"TCheckForUpdateOptions\">\n"
      "    <LatestOnlineVersion>1.5</LatestOnlineVersion>\n"
      "    <LastAutomaticCheckForUpdate>0</LastAutomaticCheckForUpdate>\n"
      "    <CheckForUpdatesAutomatically>True</CheckForUpdatesAutomatically>\n"
      "  </CheckForUpdateOptions>\n"
      "  <Count>-42</Count>\n"
      "  <Big>9000000000</Big>\n"
      "  <Letter>90</Letter>\n"
      "  <Enabled>True</Enabled>\n"
      "  <Kind>2</Kind>\n"
      "  <Kinds>6</Kinds>\n"
      "  <Ratio>1234.5</Ratio>\n"
      "  <Stamp>46387.5625</Stamp>\n"
      "  <Folder>/data/projects</Folder>\n"
      "  <Password>" + EncryptOptionString("secret", EffectiveOptionKey(kSamplePasswordKey)) + "</Password>\n"
      "  <Id>{0D152F90-A31E-4091-AD70-7D027A7CBB81}</Id>\n"
      "  <Window>\n"
      "    <Left>10</Left>\n"
      "    <Width>300</Width>\n"
      "    <Title>Main</Title>\n"
      "  </Window>\n"
      "  <Numbers>\n"
      "    <Item>3</Item>\n"
      "    <Item>1</Item>\n"
      "    <Item>2</Item>\n"
      "  </Numbers>\n"
      "  <Child Type=\"TSampleChild\">\n"
      "    <Caption>child</Caption>\n"
      "    <Count>7</Count>\n"
      "  </Child>\n"
      "  <Settings Type=\"TSampleSettings\">\n"
      "    <Server>smtp.example.org</Server>\n"
      "  </Settings>\n"
      "  <Items Type=\"TSampleItems\">\n"
      "    <Item Type=\"TSampleItem\">\n"
      "      <Name>first</Name>\n"
      "    </Item>\n"
      "    <Item Type=\"TSampleItem\">\n"
      "      <Name>second</Name>\n"
      "    </Item>\n"
      "  </Items>\n"
      "  <Lines Type=\"TStringList\">\n"
      "    <Item>one</Item>\n"
      "    <Item>two; three</Item>\n"
      "  </Lines>\n"
      "  <Answers Type=\"TSerializableStringIntDictionary\">\n"
      "    <Item>\n"
      "      <Key>AskDelete</Key>\n"
      "      <Value>6</Value>\n"
      "    </Item>\n"
      "  </Answers>\n"
      "  <Language>en</Language>\n"
      "  <LastDownloadedInstallerFullPath />\n"
      "  <Tag>0</Tag>\n"
      "</GlobalOptions>\n";
  EXPECT_EQ(ReadText(SettingsPath()), expected);
}

TEST_F(GlobalOptionsTest, WithoutIndentationStringsAreCData) {
  auto options = MakeOptions();
  options->SetXMLIndent(false);
  options->Child->Caption = "a < b";
  options->WriteOptions();
  const std::string text = ReadText(SettingsPath());
  EXPECT_THAT(text, HasSubstr("<Caption><![CDATA[a < b]]></Caption>"));
  EXPECT_THAT(text, HasSubstr("<Count>5</Count>"));
  EXPECT_EQ(text.find("\n  <"), std::string::npos);

  auto read = MakeOptions(true);
  EXPECT_EQ(read->Child->Caption, "a < b");
}

TEST_F(GlobalOptionsTest, EveryKindReadsBackEqual) {
  {
    auto written = MakeOptions();
    FillEveryKind(*written);
    written->GetCheckForUpdateOptions()->CheckForUpdatesAutomatically = false;
    written->WriteOptions();
  }
  auto read = MakeOptions(true);
  EXPECT_EQ(read->Count, -42);
  EXPECT_EQ(read->Big, 9'000'000'000LL);
  EXPECT_EQ(read->Letter, 'Z');
  EXPECT_TRUE(read->Enabled);
  EXPECT_EQ(read->Kind, TSampleKind::skThorough);
  EXPECT_EQ(read->Kinds, (EnumSet<TSampleKind>{TSampleKind::skFast, TSampleKind::skThorough}));
  EXPECT_DOUBLE_EQ(read->Ratio, 1234.5);
  EXPECT_DOUBLE_EQ(read->Stamp, EncodeDate(2026, 12, 31) + EncodeTime(13, 30, 0, 0));
  EXPECT_EQ(read->Folder, "/data/projects");
  EXPECT_EQ(read->Password, "secret");
  EXPECT_EQ(read->OldName, "") << "a deprecated property is not stored";
  EXPECT_EQ(GUIDToString(read->Id), "{0D152F90-A31E-4091-AD70-7D027A7CBB81}");
  EXPECT_EQ(read->Window.Left, 10);
  EXPECT_EQ(read->Window.Width, 300);
  EXPECT_EQ(read->Window.Title, "Main");
  EXPECT_THAT(read->Numbers, ElementsAre(3, 1, 2));
  EXPECT_EQ(read->Child->Caption, "child");
  EXPECT_EQ(read->Child->Count, 7);
  EXPECT_EQ(read->Settings->GetServer(), "smtp.example.org");
  EXPECT_THAT(read->Items->Names(), ElementsAre("first", "second"));
  EXPECT_THAT(read->Lines, ElementsAre("one", "two; three"));
  EXPECT_EQ(read->Answers->Items().at("AskDelete"), 6);
  EXPECT_FALSE(read->GetCheckForUpdateOptions()->CheckForUpdatesAutomatically);
  EXPECT_EQ(read->GetLastReadVersion().Major(), 2);
}

TEST_F(GlobalOptionsTest, FloatWrittenUnderGermanLocaleReadsUnderEnglish) {
  {
    const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
    auto written = MakeOptions();
    written->Ratio = 1234.5;
    written->WriteOptions();
  }
  EXPECT_THAT(ReadText(SettingsPath()), HasSubstr("<Ratio>1234.5</Ratio>"));
  const tolvane::testing::ScopedFormatSettings english(TFormatSettings::Invariant());
  EXPECT_DOUBLE_EQ(MakeOptions(true)->Ratio, 1234.5);
}

TEST_F(GlobalOptionsTest, StoredShapesOfOlderFilesAreRead) {
  fFolder.WriteFile("Settings.xml",
                    "<GlobalOptions>"
                    "<Lines><DelimitedText>a;b;\"c;d\"</DelimitedText></Lines>"
                    "<Numbers>" + [] {
                      std::string items;
                      for (int i = 0; i < 25; ++i) items += "<N>" + std::to_string(i) + "</N>";
                      return items;
                    }() + "</Numbers>"
                    "<Enabled>true</Enabled><COUNT>1</COUNT><Kinds>13</Kinds>"
                    "<Items>edited by hand<Item><Name>x</Name></Item><Item><Name>y</Name></Item>,<Item><Name>z</Name></Item>"
                    "<Item Type=\"TSampleItem\"><Name>w</Name></Item></Items>"
                    "</GlobalOptions>");
  auto options = MakeOptions();
  options->Items->AddNamed("kept-then-overwritten");
  options->Items->AddNamed("second");
  ASSERT_TRUE(options->ReadOptions(false));
  EXPECT_THAT(options->Lines, ElementsAre("a", "b", "c;d"));
  ASSERT_EQ(options->Numbers.size(), 25U);
  EXPECT_EQ(options->Numbers[24], 24);
  EXPECT_TRUE(options->Enabled);
  EXPECT_EQ(options->Count, 1) << "element names match without regard to case";
  EXPECT_EQ(options->Kinds, (EnumSet<TSampleKind>{TSampleKind::skNone, TSampleKind::skThorough}))
      << "a member this program does not know is dropped";
  // Two items read in place, two added.
  EXPECT_THAT(options->Items->Names(), ElementsAre("x", "y", "z", "w"));
}

TEST_F(GlobalOptionsTest, NilObjectPropertyIsCreatedFromItsStoredType) {
  fFolder.WriteFile("Settings.xml",
                    "<GlobalOptions><Child Type=\"TSampleChild\"><Caption>made</Caption></Child>"
                    "<Settings><Server>ignored</Server></Settings></GlobalOptions>");
  auto options = MakeOptions();
  options->Child.reset();
  options->Settings.reset();
  options->ReadOptions(false);
  ASSERT_TRUE(options->Child);
  EXPECT_EQ(options->Child->Caption, "made");
  EXPECT_FALSE(options->Settings) << "without a stored type nothing can be made";
}

TEST_F(GlobalOptionsTest, DeprecatedElementIsRemovedOnTheNextSave) {
  fFolder.WriteFile("Settings.xml", "<GlobalOptions><OldName>legacy</OldName><Count>3</Count></GlobalOptions>");
  auto options = MakeOptions(true);
  EXPECT_EQ(options->Count, 3);
  options->WriteOptions();
  EXPECT_THAT(ReadText(SettingsPath()), ::testing::Not(HasSubstr("OldName")));
}

TEST_F(GlobalOptionsTest, BackupsRotateNewestFirst) {
  const auto backup = [&](int number) { return fFolder / ("Settings.bak" + std::to_string(number) + ".xml"); };
  for (const std::uint32_t kept : {0U, 1U, 3U}) {
    SCOPED_TRACE(kept);
    auto options = MakeOptions(false, kept);
    for (int save = 1; save <= 5; ++save) {
      options->Count = save;
      options->WriteOptions();
    }
    EXPECT_THAT(ReadText(SettingsPath()), HasSubstr("<Count>5</Count>"));
    for (std::uint32_t number = 0; number < kept; ++number)
      EXPECT_THAT(ReadText(backup(static_cast<int>(number))),
                  HasSubstr("<Count>" + std::to_string(4 - number) + "</Count>"));
    EXPECT_FALSE(FileExists(backup(static_cast<int>(kept))));
    options.reset();
    std::filesystem::remove(SettingsPath());
    for (int number = 0; number < 4; ++number) std::filesystem::remove(backup(number));
  }
}

// The options file holds the stored logins: a save leaves it and its backups
// readable by the user alone, and the program's own folder too, also when an
// earlier version made them readable by everyone.
TEST_F(GlobalOptionsTest, TheFileAndTheProgramsFolderAreTheUsersAlone) {
  const auto modeOf = [](const std::string& path) {
    return static_cast<std::uint32_t>(std::filesystem::status(path).permissions()) & 0777;
  };
  const TScopedEnvironment configHome("XDG_CONFIG_HOME", fFolder / "config");
  TPath::InvalidateCommonAppDataPath();
  const std::string programFolder = TPath::ExcludeTrailingPathDelimiter(TPath::GetAppDataPath());
  const std::string userFolder = fFolder / "mine";
  for (const std::string& folder : {programFolder, userFolder}) {
    SCOPED_TRACE(folder);
    const std::string path = folder + "/Settings.xml";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(0755));
    TFile::WriteAllBytes(path, "<?xml version=\"1.0\"?>\n<GlobalOptions><Count>1</Count></GlobalOptions>\n");
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(0644));

    auto options = New<TSampleOptions>(TGlobalOptionsConfig::Create(path, TSaveBeforeDestroy::sbdNever, 1, true));
    options->Count = 2;
    options->WriteOptions();
    EXPECT_THAT(ReadText(path), HasSubstr("<Count>2</Count>"));
    EXPECT_EQ(modeOf(path), 0600U);
    EXPECT_EQ(modeOf(TFile::GetBackupFileName(path, 0)), 0600U);
    // Only the program's own folder is the program's to restrict.
    EXPECT_EQ(modeOf(folder), folder == programFolder ? 0700U : 0755U);
  }
  TPath::InvalidateCommonAppDataPath();
}

TEST_F(GlobalOptionsTest, AppVersionChangedSeesTheStoredProgramVersion) {
  const TVersion running = TVersion::GetFileVersion(std::string(), false);
  struct TCase {
    std::string Stored;
    std::vector<TVersion> Seen;
  };
  const std::vector<TCase> cases = {
      {AppVersionText(), {}},
      // Two-digit minors stay apart from one-digit ones.
      {std::to_string(running.Major()) + "." + std::to_string(running.Minor()) + "0",
       {TVersion(running.Major(), running.Minor() * 10, 0, 0)}},
  };
  for (const TCase& test : cases) {
    fFolder.WriteFile("Settings.xml", "<GlobalOptions AppVersion=\"" + test.Stored + "\"/>");
    auto options = MakeOptions(true);
    EXPECT_EQ(options->AppVersionsSeen, test.Seen) << test.Stored;
  }
  std::filesystem::remove(SettingsPath());
  auto fresh = MakeOptions();
  fresh->WriteOptions();
  ASSERT_EQ(fresh->AppVersionsSeen.size(), 1U) << "a new file is a change from no version";
  EXPECT_FALSE(fresh->AppVersionsSeen[0].IsValid());
}

TEST_F(GlobalOptionsTest, OtherRootIsNotReadButKeepsItsNameOnWrite) {
  fFolder.WriteFile("Settings.xml", "<Configuration><Count>9</Count></Configuration>");
  auto options = MakeOptions();
  EXPECT_FALSE(options->ReadOptions(false));
  EXPECT_EQ(options->Count, 5);
  options->WriteOptions();
  const std::string text = ReadText(SettingsPath());
  EXPECT_THAT(text, HasSubstr("<Configuration Version=\"2\""));
  EXPECT_THAT(text, HasSubstr("<Count>5</Count>"));
}

TEST_F(GlobalOptionsTest, UnreadableFileIsKeptAsideAndTheUserTold) {
  fFolder.WriteFile("Settings.xml", "<GlobalOptions><Count>7</Count>");
  std::vector<std::string> dialogs;
  SetErrorDialogHandler([&](const std::exception&, std::string_view message, bool) { dialogs.emplace_back(message); });
  auto options = MakeOptions(true);
  EXPECT_EQ(options->Count, 5) << "the defaults stand";
  options->WriteOptions();
  SetErrorDialogHandler({});
  ASSERT_EQ(dialogs.size(), 1U);
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fFolder.Path()))
    if (entry.path().filename().string().starts_with("Settings.xml.corrupt-")) {
      ++kept;
      EXPECT_EQ(ReadText(entry.path().string()), "<GlobalOptions><Count>7</Count>");
      EXPECT_THAT(dialogs[0], HasSubstr(entry.path().string()));
    }
  EXPECT_EQ(kept, 1);
  EXPECT_THAT(ReadText(SettingsPath()), HasSubstr("<Count>5</Count>"));
}

TEST_F(GlobalOptionsTest, MachineDefaultsApplyOnlyWithoutAFile) {
  {
    TRegistry registry(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenOrCreateKey(TQelGlobalOptions::DefaultRegPath());
    registry.WriteValue("Count", platform::TRegValue::FromString("77"));
    registry.WriteValue("Enabled", platform::TRegValue::FromString("1"));
  }
  auto options = MakeOptions(true);
  EXPECT_EQ(options->Count, 77);
  EXPECT_TRUE(options->Enabled);
  EXPECT_FALSE(FileExists(SettingsPath())) << "reading never creates the file";

  fFolder.WriteFile("Settings.xml", "<GlobalOptions><Enabled>False</Enabled></GlobalOptions>");
  auto fromFile = MakeOptions(true);
  EXPECT_EQ(fromFile->Count, 5);
  EXPECT_FALSE(fromFile->Enabled);
}

TEST_F(GlobalOptionsTest, FactoryResetTakesDefaultsAndMachineValues) {
  {
    TRegistry registry(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenOrCreateKey(TQelGlobalOptions::DefaultRegPath());
    registry.WriteValue("Ratio", platform::TRegValue::FromString("not a number"));
    registry.WriteValue("Count", platform::TRegValue::FromString("12"));
  }
  fFolder.WriteFile("Settings.xml", "<GlobalOptions><Count>3</Count><Ratio>2.5</Ratio></GlobalOptions>");
  auto options = MakeOptions(true);
  ASSERT_EQ(options->Count, 3);
  std::vector<TUpdateLevel> levels;
  options->OnChange().Add([&](TObject*, TUpdateLevel level) { levels.push_back(level); });
  options->ResetToFactorySettings();
  EXPECT_EQ(options->Count, 12);
  EXPECT_DOUBLE_EQ(options->Ratio, 0) << "a machine value that does not convert is not taken";
  EXPECT_TRUE(options->GetSettingsReseted());
  EXPECT_THAT(levels, ElementsAre(TUpdateLevel::ualConfigChanged));
}

TEST_F(GlobalOptionsTest, ExportAndImportMoveWholeOptionSets) {
  auto options = MakeOptions();
  options->Count = 31;
  const std::string exported = fFolder / "exported/Export.xml";
  options->ExportToXML(exported);
  EXPECT_EQ(options->GetXMLFileName(), SettingsPath());
  EXPECT_FALSE(FileExists(SettingsPath()));

  auto other = MakeOptions();
  EXPECT_TRUE(other->ImportFromXML(exported));
  EXPECT_EQ(other->Count, 31);
  EXPECT_EQ(other->GetXMLFileName(), SettingsPath());

  std::vector<std::string> dialogs;
  SetErrorDialogHandler([&](const std::exception& error, std::string_view, bool) { dialogs.emplace_back(error.what()); });
  EXPECT_FALSE(other->ImportFromXML(fFolder / "missing.xml"));
  SetErrorDialogHandler({});
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_THAT(dialogs[0], HasSubstr("File not found: " + (fFolder / "missing.xml")));
}

TEST_F(GlobalOptionsTest, PointsAndRectanglesFallBackPerCoordinate) {
  fFolder.WriteFile("Settings.xml",
                    "<GlobalOptions><Pos><X>4</X></Pos><Box><Left>1</Left><Top>2</Top><Right>3</Right>"
                    "<Bottom>4</Bottom></Box></GlobalOptions>");
  auto options = MakeOptions();
  EXPECT_EQ(options->ReadPoint("Missing", {7, 8}), (TPoint{7, 8}));
  EXPECT_EQ(options->ReadPoint("Pos", {7, 8}), (TPoint{4, 8}));
  EXPECT_EQ(options->ReadRect("Box", {}), (TRect{1, 2, 3, 4}));
  options->WritePoint("Pos", {10, 11});
  options->WriteRect("", {5, 6, 7, 8});
  EXPECT_TRUE(options->GetXMLIsDirty());
  EXPECT_EQ(options->ReadPoint("Pos", {}), (TPoint{10, 11}));
  EXPECT_EQ(options->ReadRect("", {}), (TRect{5, 6, 7, 8}));
}

TEST_F(GlobalOptionsTest, NestedPointIdentifiersLeaveTheStoreWhereItWas) {
  fFolder.WriteFile("Settings.xml",
                    "<GlobalOptions><Form><Pos><X>4</X><Y>5</Y></Pos></Form>"
                    "<Box><Left>1</Left><Top>2</Top><Right>3</Right><Bottom>4</Bottom></Box></GlobalOptions>");
  auto options = MakeOptions();
  EXPECT_EQ(options->ReadPoint("Form\\Pos", {}), (TPoint{4, 5}));
  EXPECT_EQ(options->ReadRect("Box", {}), (TRect{1, 2, 3, 4})) << "after a found nested point";
  EXPECT_EQ(options->ReadPoint("Form\\Missing", {7, 8}), (TPoint{7, 8}));
  EXPECT_EQ(options->ReadRect("Box", {}), (TRect{1, 2, 3, 4})) << "after a half-found nested point";

  options->WritePoint("Form\\Max", {9, 10});
  options->WriteInteger("After", 1);
  options->ExportToXML();
  pugi::xml_document written;
  ASSERT_TRUE(written.load_file(SettingsPath().c_str()));
  const pugi::xml_node root = written.document_element();
  EXPECT_STREQ(root.child("Form").child("Max").child_value("Y"), "10");
  EXPECT_STREQ(root.child_value("After"), "1") << "written where the options stand, not inside Form";
}

TEST_F(GlobalOptionsTest, SingleObjectsGoToFilesAndTexts) {
  auto child = New<TSampleChild>();
  child->Caption = "solo";
  child->Count = 4;
  const std::string path = fFolder / "child.xml";
  TQelGlobalOptions::WriteObjectToXML(child, path);
  auto read = New<TSampleChild>();
  EXPECT_TRUE(TQelGlobalOptions::ReadObjectFromXML(read, path));
  EXPECT_EQ(read->Caption, "solo");
  EXPECT_THROW(TQelGlobalOptions::ReadObjectFromXML(read, fFolder / "none.xml"), EFileNotFoundException);

  const std::string text = TQelGlobalOptions::WriteObjectToXMLString(child);
  EXPECT_EQ(text, "<TSampleChild Type=\"TSampleChild\"><Caption>solo</Caption><Count>4</Count></TSampleChild>");
  auto fromText = New<TSampleChild>();
  EXPECT_TRUE(TQelGlobalOptions::ReadObjectFromXMLString(fromText, text));
  EXPECT_EQ(fromText->Count, 4);

  const std::string property = TQelGlobalOptions::WriteObjectPropertyToXMLString(*child, "Count");
  EXPECT_EQ(property, "<Count>4</Count>");
  auto single = New<TSampleChild>();
  EXPECT_TRUE(TQelGlobalOptions::ReadObjectPropertyFromXMLString(*single, "Count", property));
  EXPECT_EQ(single->Count, 4);
  EXPECT_FALSE(TQelGlobalOptions::ReadObjectFromXMLString(single, "<broken"));
}

}  // namespace
}  // namespace qel::testing
