/*
 * Drives the file-manager files end to end inside a temporary home folder and a registry root of
 * its own. Several tests flip the two context-menu options; the change handler installed in SetUp
 * then writes the files before the call returns, and the test reads them back from disk. Others
 * call WriteFileManagerActions or InstallContextMenuPackage directly, to choose the launcher and
 * entries or to control when the files appear. Tools such as xmllint and desktop-file-validate are
 * used where the machine has them, and their checks are left out where it does not.
 */
#include "product/FileManagerActions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include "contextmenu/ContextMenuTesting.h"
#include "core/Core.h"
#include "core/CommandLine.h"
#include "core/logging/MessageManager.h"
#include "core/paths/Path.h"
#include "platform/RegistryTesting.h"
#include "product/ContextMenuPackage.h"
#include "product/ExplorerCommandFactory.h"
#include "product/ExplorerVerbs.h"
#include "product/FileManagerActionFormats.h"
#include "product/Options.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using qel::contextmenu::TEntryDescription;

std::string ReadFile(const fs::path& path) { return qel::contextmenu::testing::ReadTextFile(path.string()); }

// The output and exit status of a shell command.
std::pair<std::string, int> RunShell(const std::string& command) {
  std::string output;
  // The redirection binds to the last command of a chain, so in "cd x && tool" it is the tool
  // whose error text is caught. A pipe that cannot be opened and a command ended by a signal both
  // give -1, which no normal exit returns.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  std::array<char, 4096> buffer{};
  while (const auto read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Asks the shell's own lookup, so the tool itself is not run and a missing one shows as a nonzero
// status.
bool HasTool(const std::string& tool) { return RunShell("command -v " + tool).second == 0; }

// Our files below the data folder, by their path relative to the test folder.
std::set<std::string> OurFiles(const std::string& root) {
  std::set<std::string> files;
  for (const auto& file : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(file.path(), root).string();
    // Nautilus scripts are named by caption and carry no marker, so there the folder decides, and
    // a user's own script counts as well. uca.xml matches neither condition, so tests must check
    // its content separately.
    if (file.is_regular_file() && (relative.find("tolvane-contextmenu-") != std::string::npos ||
                                   relative.starts_with("data/nautilus/scripts/")))
      files.insert(relative);
  }
  return files;
}

class FileManagerActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    qel::SetProcessArguments({});
    qel::TPath::InvalidateCommonAppDataPath();
    InstallExplorerCommandFactory();
    // With false the handler writes at once, so a test may read the files right after a switch.
    InstallFileManagerActions(false);
  }
  void TearDown() override {
    // The handler, the new-style menu and the options outlive a single test, so they are reset for
    // the next one. This runs before the fixture's members are destroyed, while the temporary
    // folder and environment still apply.
    qel::SetContextMenuChangeHandler({});
    qel::SetNewStyleContextMenu({});
    TGlobalOptions::FreeInstance();
    qel::TPath::InvalidateCommonAppDataPath();
  }

  [[nodiscard]] fs::path Data() const { return fFolder.Path() + "/data"; }
  [[nodiscard]] fs::path UcaXml() const { return fFolder.Path() + "/config/Thunar/uca.xml"; }
  [[nodiscard]] fs::path StartDesktopFile() const {
    return Data() / "applications/tolvane-contextmenu-Tolvane1.desktop";
  }

  // The style is set before the entries, so both are switched under the style asked for. To switch
  // off, pass the same style the entries were switched on with, as the tests do.
  void SwitchBoth(bool active, bool legacy) {
    const auto options = TGlobalOptions::GetInstance();
    options->SetWindows11LegacyContextMenu(legacy);
    options->SetContextMenuEntry(active, TVZContextMenuEntry::vzcm_start);
    options->SetContextMenuEntry(active, TVZContextMenuEntry::vzcm_search);
  }

  qel::platform::testing::TScopedRegistryRoot fRegistry;
  // Must stay above the environment members: their initialisers use its path, and since members
  // are destroyed in reverse order, the variables stop pointing at the folder before it goes.
  qel::testing::TTemporaryFolder fFolder;
  qel::testing::TScopedEnvironment fHome{"HOME", fFolder.Path()};
  qel::testing::TScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fFolder.Path() + "/config"};
  qel::testing::TScopedEnvironment fDataHome{"XDG_DATA_HOME", fFolder.Path() + "/data"};
  qel::testing::TScopedEnvironment fRuntime{"XDG_RUNTIME_DIR", fFolder.Path()};
};

// Two entries times four kinds of file. The Nautilus names are the captions, the others use the
// entry's name; the merged uca.xml is not among them because OurFiles does not report it.
const std::set<std::string> kBothEntriesFiles{
    "data/applications/tolvane-contextmenu-Tolvane1.desktop",
    "data/applications/tolvane-contextmenu-Tolvane2.desktop",
    "data/kio/servicemenus/tolvane-contextmenu-Tolvane1.desktop",
    "data/kio/servicemenus/tolvane-contextmenu-Tolvane2.desktop",
    "data/nautilus/scripts/Search with Tolvane",
    "data/nautilus/scripts/Start Tolvane",
    "data/nemo/actions/tolvane-contextmenu-Tolvane1.nemo_action",
    "data/nemo/actions/tolvane-contextmenu-Tolvane2.nemo_action",
};

TEST_F(FileManagerActionsTest, BothEntriesOnWriteEveryFileManagersFilesAndOffRemovesThem) {
  SwitchBoth(true, false);
  const std::string hive = ReadFile(fRegistry.UserHive());
  const std::string program = qel::TSystem::GetExecutingFile();
  EXPECT_THAT(hive, HasSubstr("[HKEY_CURRENT_USER\\SOFTWARE\\QEL Software\\Tolvane\\ContextMenu\\Tolvane1\\command]"));
  // The hive text escapes quotes inside a value, so the line looked for reads @="\"<program>\"
  // /START \"%1\"".
  EXPECT_THAT(hive, HasSubstr("@=\"\\\"" + program + "\\\" /START \\\"%1\\\"\""));
  EXPECT_THAT(hive, HasSubstr("\"Icon\"=\"" + program + ",0\""));
  EXPECT_EQ(OurFiles(fFolder.Path()), kBothEntriesFiles);

  const std::string desktop = ReadFile(StartDesktopFile());
  EXPECT_THAT(desktop, HasSubstr("\nExec=\"" + ContextMenuLauncherPath() + "\" \"Tolvane1\" %F\n"));
  EXPECT_THAT(desktop, HasSubstr("\nMimeType=inode/directory;\n"));
  EXPECT_THAT(desktop, HasSubstr("\nNoDisplay=true\n"));
  EXPECT_THAT(desktop, HasSubstr("\nName=Start Tolvane\n"));
  if (HasTool("desktop-file-validate")) {
    const auto [said, status] = RunShell("desktop-file-validate '" + StartDesktopFile().string() + "'");
    EXPECT_EQ(status, 0) << said;
  }
  if (HasTool("xmllint")) {
    const auto [said, status] = RunShell("xmllint --noout '" + UcaXml().string() + "'");
    EXPECT_EQ(status, 0) << said;
  }
  EXPECT_THAT(ReadFile(UcaXml()), HasSubstr("<unique-id>tolvane-contextmenu-Tolvane2</unique-id>"));
  // Nautilus offers only executable scripts, hence the check of the permission bits; the mask
  // drops the file type that st_mode also holds.
  struct stat facts {};
  ASSERT_EQ(::stat((Data() / "nautilus/scripts/Start Tolvane").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0755u);

  SwitchBoth(false, false);
  EXPECT_THAT(ReadFile(fRegistry.UserHive()), Not(HasSubstr("Tolvane1")));
  EXPECT_THAT(OurFiles(fFolder.Path()), ::testing::IsEmpty());
  // uca.xml is merged, not owned, so the file is not expected to vanish; only our actions must be
  // gone from it.
  EXPECT_THAT(ReadFile(UcaXml()), Not(HasSubstr("tolvane-contextmenu")));
}

TEST_F(FileManagerActionsTest, TheClassicVerbsAloneMakeTheSameFiles) {
  SwitchBoth(true, false);
  // The new-style result is kept as the reference, then everything is switched off, so that the
  // files compared below can only come from the classic verbs.
  const std::string newStyle = ReadFile(StartDesktopFile());
  const std::string newStyleUca = ReadFile(UcaXml());
  SwitchBoth(false, false);

  SwitchBoth(true, true);
  // Shows that no new-style key is left in the hive; without this the equal files would prove
  // nothing about the classic verbs.
  EXPECT_THAT(ReadFile(fRegistry.UserHive()), Not(HasSubstr("ContextMenu\\Tolvane1")));
  EXPECT_EQ(OurFiles(fFolder.Path()), kBothEntriesFiles);
  EXPECT_EQ(ReadFile(StartDesktopFile()), newStyle);
  EXPECT_EQ(ReadFile(UcaXml()), newStyleUca);
  SwitchBoth(false, true);
  EXPECT_THAT(OurFiles(fFolder.Path()), ::testing::IsEmpty());
}

TEST_F(FileManagerActionsTest, TheUsersOwnThunarActionStaysAsItWasAndABrokenFileIsNotTouched) {
  const std::string own =
      "<action>\n\t<icon>utilities-terminal</icon>\n\t<name>Open Terminal Here</name>\n"
      "\t<unique-id>1700000000000000-1</unique-id>\n\t<command>exo-open --launch TerminalEmulator %f</command>\n"
      "\t<description>Mine</description>\n\t<patterns>*</patterns>\n\t<directories/>\n</action>";
  fs::create_directories(UcaXml().parent_path());
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the switch merges into it.
  std::ofstream(UcaXml()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" << own << "\n</actions>\n";
  // Selects the user's action by its id. Comparing what the parser returns before and after shows
  // that the action is still the same element in a well-formed file, beyond the plain text match.
  const std::string xpath = "xmllint --xpath '//action[unique-id=\"1700000000000000-1\"]' '" + UcaXml().string() + "'";
  const bool canCompare = HasTool("xmllint");
  const std::string before = canCompare ? RunShell(xpath).first : "";

  SwitchBoth(true, false);
  EXPECT_THAT(ReadFile(UcaXml()), HasSubstr(own));
  EXPECT_THAT(ReadFile(UcaXml()), HasSubstr("tolvane-contextmenu-Tolvane1"));
  if (canCompare) EXPECT_EQ(RunShell(xpath).first, before);
  SwitchBoth(false, false);
  // Adding and then removing our actions must give back the starting file byte for byte, line ends
  // included.
  EXPECT_EQ(ReadFile(UcaXml()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + own + "\n</actions>\n");

  const std::string broken = "<actions><action><name>half";
  std::ofstream(UcaXml(), std::ios::trunc) << broken;
  const auto log = qel::New<qel::testing::TTestMessageHandler>();
  log->SetMessageLevel(qel::TMessageLevel::mlWarning);
  // The handler is registered just around this one switch, so only its messages are collected. The
  // local pointer keeps them readable after Clear.
  qel::TMessageManager::Enregister(log);
  SwitchBoth(true, false);
  qel::TMessageManager::Clear();
  EXPECT_EQ(ReadFile(UcaXml()), broken);
  // One unusable file must not hold up the rest: the other file managers still get theirs.
  EXPECT_EQ(OurFiles(fFolder.Path()), kBothEntriesFiles);
  bool logged = false;
  for (const auto& message : log->Messages()) logged = logged || message.find("uca.xml") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(FileManagerActionsTest, SelectionRulesAndHostileNamesReachTheFilesOnlyQuoted) {
  // The last value of each entry is its selection rule: "1" becomes at most one path, "2" at least
  // two, as the Dolphin and Nemo checks below show. The first caption also has menu markup to
  // lose: "&Open %s" must come out as "Open".
  const std::vector<TEntryDescription> entries{
      {"One", "&Open %s", "", "1"}, {"Many", "Compare", "", "2"}, {"Odd name/$(x)", "Odd", "", ""}};
  const std::string launcher = "/opt/my apps/100% \"x\"/tolvane-contextmenu";
  const TFileManagerFolders folders{Data().string(), fFolder.Path() + "/config"};
  EXPECT_TRUE(WriteFileManagerActions(folders, entries, launcher));

  // Two layers of escaping meet in Exec. Quoting turns " into \", then the string rule of desktop
  // files doubles the backslash, giving \\"; a literal percent is written %% because a single one
  // starts a field code such as %F.
  const std::string exec = "\"/opt/my apps/100%% \\\\\"x\\\\\"/tolvane-contextmenu\"";
  const std::string one = ReadFile(Data() / "applications/tolvane-contextmenu-One.desktop");
  EXPECT_THAT(one, HasSubstr("\nExec=" + exec + " \"One\" %F\n"));
  EXPECT_THAT(one, HasSubstr("\nName=Open\n"));
  // For the file name each of the space, slash, dollar sign and parentheses becomes an underscore,
  // so "Odd name/$(x)" gives "Odd_name___x_". The real name survives only in the quoted argument.
  const std::string odd = ReadFile(Data() / "applications/tolvane-contextmenu-Odd_name___x_.desktop");
  EXPECT_THAT(odd, HasSubstr(" \"Odd name/\\\\$(x)\" %F\n"));
  if (HasTool("desktop-file-validate")) {
    for (const auto* name : {"One", "Odd_name___x_"}) {
      const auto [said, status] = RunShell("desktop-file-validate '" + (Data() / "applications").string() +
                                      "/tolvane-contextmenu-" + name + ".desktop'");
      EXPECT_EQ(status, 0) << said;
    }
  }
  EXPECT_THAT(ReadFile(Data() / "kio/servicemenus/tolvane-contextmenu-One.desktop"),
              HasSubstr("X-KDE-MaxNumberOfUrls=1\n"));
  EXPECT_THAT(ReadFile(Data() / "kio/servicemenus/tolvane-contextmenu-Many.desktop"),
              HasSubstr("X-KDE-MinNumberOfUrls=2\n"));
  EXPECT_THAT(ReadFile(Data() / "nemo/actions/tolvane-contextmenu-One.nemo_action"), HasSubstr("\nSelection=s\n"));
  EXPECT_THAT(ReadFile(Data() / "nemo/actions/tolvane-contextmenu-Many.nemo_action"), HasSubstr("\nSelection=m\n"));

  // The script hands its arguments on unchanged, the launcher's path as one word.
  const fs::path script = Data() / "nautilus/scripts/Odd";
  std::string text = ReadFile(script);
  // Single quotes keep the shell from expanding $(x), and "$@" passes paths with blanks on as
  // whole words.
  EXPECT_THAT(text, HasSubstr("exec '/opt/my apps/100% \"x\"/tolvane-contextmenu' 'Odd name/$(x)' \"$@\"\n"));

  // Someone's own script of an entry's caption stays.
  const fs::path mine = Data() / "nautilus/scripts/Compare";
  // Our generated script is deleted first and a foreign one put under the same caption. The next
  // write must then report false and leave it alone, and the removal with no entries must spare it
  // too.
  fs::remove(mine);
  std::ofstream(mine) << "#!/bin/sh\necho mine\n";
  EXPECT_FALSE(WriteFileManagerActions(folders, entries, launcher));
  EXPECT_EQ(ReadFile(mine), "#!/bin/sh\necho mine\n");
  EXPECT_TRUE(WriteFileManagerActions(folders, {}, launcher));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_FALSE(fs::exists(script));
}

TEST_F(FileManagerActionsTest, ThePackageIsTheFilesAndOnlyWithTheNewStyleEntries) {
  SwitchBoth(true, false);
  // Without the handler the option changes below write nothing by themselves, so any file seen
  // comes from InstallContextMenuPackage.
  qel::SetContextMenuChangeHandler({});
  const auto options = TGlobalOptions::GetInstance();

  // Switched off, neither switch does anything.
  options->SetWindows11LegacyContextMenu(true);
  InstallContextMenuPackage(false, false);
  EXPECT_EQ(OurFiles(fFolder.Path()), kBothEntriesFiles);
  fs::remove_all(Data());
  InstallContextMenuPackage(true, true);
  EXPECT_THAT(OurFiles(fFolder.Path()), ::testing::IsEmpty());

  options->SetWindows11LegacyContextMenu(false);
  InstallContextMenuPackage(true, true);
  EXPECT_EQ(OurFiles(fFolder.Path()), kBothEntriesFiles);
  InstallContextMenuPackage(false, false);
  // Checked straight after the call: removal is expected to be finished on return even when
  // waiting was not asked for. The further removal below finds nothing left and must still go
  // through.
  EXPECT_THAT(OurFiles(fFolder.Path()), ::testing::IsEmpty());
  InstallContextMenuPackage(false, true);

  // A registration that fails is only logged.
  {
    // A regular file stands where the data folder should be, so no folder can be created below it.
    // The variable goes back to the test's folder at the end of the block.
    const std::string blocked = fFolder.WriteFile("not a folder", "x");
    qel::testing::TScopedEnvironment dataHome("XDG_DATA_HOME", blocked);
    EXPECT_NO_THROW(InstallContextMenuPackage(true, true));
    EXPECT_NO_THROW(InstallContextMenuPackage(false, true));
  }

  // Not waiting: the files come from a worker, Thunar's last.
  fs::remove(UcaXml());
  InstallContextMenuPackage(true, false);
  for (int i = 0; i < 200 && !fs::exists(UcaXml()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(OurFiles(fFolder.Path()), kBothEntriesFiles);
}

#ifdef TOLVANE_CONTEXTMENU_LAUNCHER
// The file a desktop launches, through GLib as file managers do.
TEST_F(FileManagerActionsTest, GioLaunchOfAnEntryStartsTheProgramWithSeparatePathsOrOneList) {
  if (!HasTool("gio")) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
  const std::string program = fFolder.Path() + "/fake program";
  const std::string record = fFolder.Path() + "/record";
  qel::contextmenu::testing::WriteRecordingProgram(program, record);
  // The two entries differ in their parameters: "%1" asks for the paths as separate arguments,
  // while /IMPORT has no placeholder and gets one list file.
  qel::TContextMenuData start{.CommandName = "Tolvane1",
                              .Caption = "Start Tolvane",
                              .CommandGUID = "{24F6AE64-40A4-4EF1-82B3-089BBD61B978}",
                              .CommandLineParams = "/START \"%1\""};
  auto import = start;
  import.CommandName = "Import";
  import.Caption = "Import into Tolvane";
  import.CommandLineParams = "/IMPORT";
  TExplorerCommandFactory::RegisterContextMenuEntry(true, "Tolvane", program, start, qel::HKEY_CURRENT_USER);
  TExplorerCommandFactory::RegisterContextMenuEntry(true, "Tolvane", program, import, qel::HKEY_CURRENT_USER);
  const TFileManagerFolders folders{Data().string(), fFolder.Path() + "/config"};
  // The launcher is named outright, because the default path lies beside the running test program.
  ASSERT_TRUE(WriteFileManagerActions(folders, CurrentContextMenuEntries(), TOLVANE_CONTEXTMENU_LAUNCHER));

  // A folder name with blanks, quotes, a command substitution and a semicolon. Were a shell to
  // expand it, "touch x" would run; the cd below makes the file x land where the later check
  // looks.
  const std::string first = fFolder.Path() + "/a \"b\" $(touch x); c";
  const std::string second = fFolder.Path() + "/plain";
  fs::create_directories(first);
  fs::create_directories(second);
  auto [said, status] = RunShell("cd '" + fFolder.Path() + "' && gio launch '" + StartDesktopFile().string() + "' " +
                            qel::QuoteArgumentForShell(first) + " " + qel::QuoteArgumentForShell(second));
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(qel::contextmenu::testing::WaitForRecord(record), "/START\n" + first + "\n" + second + "\n");
  EXPECT_FALSE(fs::exists(fFolder.Path() + "/x"));
  // Otherwise the next WaitForRecord could return the record of this first launch.
  fs::remove(record);

  std::string folderArguments;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    const std::string folder = fFolder.Path() + "/many/" + std::to_string(i);
    fs::create_directories(folder);
    folderArguments += " '" + folder + "'";
    // The list file holds one quoted path per line, ended by CR LF, in the order of the selection.
    expected += "\"" + folder + "\"\r\n";
  }
  std::tie(said, status) =
      RunShell("gio launch '" + (Data() / "applications/tolvane-contextmenu-Import.desktop").string() + "'" +
          folderArguments);
  ASSERT_EQ(status, 0) << said;
  const std::string lines = qel::contextmenu::testing::WaitForRecord(record);
  ASSERT_TRUE(lines.starts_with("/IMPORT\n")) << lines;
  // The record is "/IMPORT", a line end, the list file's path and a line end. Eight characters are
  // cut in front and one behind, hence size minus 9: for a path of 6 characters the record has 15,
  // and 15 - 9 = 6.
  EXPECT_EQ(ReadFile(lines.substr(8, lines.size() - 9)), expected);
}
#endif

}  // namespace
}  // namespace tolvane
