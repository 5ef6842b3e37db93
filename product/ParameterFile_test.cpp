#include "product/ParameterFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "tests/PathsTesting.h"

namespace tolvane {
namespace {

constexpr std::string_view kParameterFileBom = "\xEF\xBB\xBF";

std::string ParameterFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::uint32_t ParameterFileMode(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

class ParameterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qel::TPath::InvalidateCommonAppDataPath();
    TParameterFile::ResetCommandLine();
  }
  void TearDown() override {
    TParameterFile::ResetCommandLine();
    qel::TPath::InvalidateCommonAppDataPath();
  }

  [[nodiscard]] std::string UserFile() const { return fConfig / "Tolvane/parameters"; }

  qel::testing::TTemporaryFolder fConfig;
  qel::testing::TScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fConfig.Path()};
  qel::testing::TScopedArguments fArguments{{"/SEARCH", "/home/me/My Files", "*.txt"}};
};

TEST_F(ParameterFileTest, ThePathIsInTheUsersFolderUnlessTheOptionsFileLiesBesideTheProgram) {
  EXPECT_EQ(TParameterFile::GetParameterFilePath("parameters", false), UserFile());
  EXPECT_EQ(TParameterFile::GetParameterFilePath("parameters", true), UserFile());

  // A portable copy keeps it beside the program.
  const std::string programFolder = qel::TSystem::GetExecutingDir();
  ASSERT_FALSE(programFolder.empty());
  const std::string settings = programFolder + "Settings.xml";
  ASSERT_FALSE(std::filesystem::exists(settings));
  struct TRemoveSettings {
    std::string Path;
    ~TRemoveSettings() {
      std::error_code ignored;
      std::filesystem::remove(Path, ignored);
    }
  } removeSettings{settings};
  if (!(std::ofstream(settings) << "<Settings/>")) GTEST_SKIP() << "the program's folder is not writable";
  EXPECT_EQ(TParameterFile::GetParameterFilePath("parameters", false), programFolder + "parameters");
  EXPECT_EQ(TParameterFile::GetParameterFilePath("parameters", true), UserFile());
}

TEST_F(ParameterFileTest, CommandLineTextQuotesArgumentsWithBlanksAndSplitsBack) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"/TRAY"},
      {"/SEARCH", "/home/me/My Files", "*.txt"},
      {"/SharepointDefault", "https://corp/sites/a b", "/NOSPLASH"},
  };
  for (const auto& arguments : cases) {
    const std::string text = TParameterFile::CommandLineText(arguments);
    std::vector<std::string> splitBack;
    for (const auto& item : qel::TQelCommandLineParser::SplitCommandLine(text, false))
      splitBack.push_back(qel::UnquoteSwitchValue(item));
    EXPECT_EQ(splitBack, arguments) << text;
  }
  EXPECT_EQ(TParameterFile::CommandLineText(std::vector<std::string>{"/A", "x y", ""}), "/A \"x y\" \"\"");
}

// Folder names that hold quotes, blanks or control characters: each must come
// back as exactly one word, and none may read as a switch.
TEST_F(ParameterFileTest, HostileArgumentsStayOneWordAndNeverBecomeSwitches) {
  const std::vector<std::string> hostile = {
      "q\" /clipboard /close \"x",
      "r\" /INSTALL_AUTOSTART \"x",
      "\"/TRAY\"",
      "a\"b",
      "\"",
      "\"\"",
      "end\"",
      "\t/CLOSE",
      "/NOGUI\n",
      " /MINIMIZED ",
      "x\x7F\" /CLOSE",
  };
  for (const std::string& name : hostile) {
    const std::vector<std::string> arguments = {"/SEARCH", name, "*.txt"};
    const std::string text = TParameterFile::CommandLineText(arguments);
    std::vector<std::string> splitBack;
    for (const auto& item : qel::TQelCommandLineParser::SplitCommandLine(text, true))
      splitBack.push_back(qel::UnquoteSwitchValue(item));
    EXPECT_EQ(splitBack, arguments) << text;
    // The window's search reads words with the same quoting, without keeping quotes.
    EXPECT_EQ(qel::SplitQuoted(text, ' ', '"', qel::sqfSkipEmpty), arguments) << text;
    for (const std::string_view switchName : {"CLIPBOARD", "CLOSE", "INSTALL_AUTOSTART", "TRAY", "NOGUI", "MINIMIZED"})
      EXPECT_FALSE(qel::TQelCommandLineParser::FindSwitch(switchName, text)) << switchName << " in " << text;
  }

  // The start-up looks for its one-shot switches in the process's command line.
  const qel::testing::TScopedArguments started{{"r\" /INSTALL_AUTOSTART \"x"}};
  EXPECT_FALSE(qel::TQelCommandLineParser::FindSwitch("INSTALL_AUTOSTART", TParameterFile::ProcessCommandLine()));
  EXPECT_TRUE(qel::TQelCommandLineParser::FindSwitch("INSTALL_AUTOSTART",
                                                     TParameterFile::CommandLineText(std::vector<std::string>{
                                                         "/INSTALL_AUTOSTART"})));
}

TEST_F(ParameterFileTest, TheStoredCommandLineIsTheProcessesUntilReplaced) {
  EXPECT_EQ(TParameterFile::StoredCommandLine(), "/SEARCH \"/home/me/My Files\" *.txt");
  TParameterFile::SetCommandLine("/START \"/srv/data\"");
  EXPECT_EQ(TParameterFile::StoredCommandLine(), "/START \"/srv/data\"");
  EXPECT_EQ(TParameterFile::ProcessCommandLine(), "/SEARCH \"/home/me/My Files\" *.txt");
  TParameterFile::ResetCommandLine();
  EXPECT_EQ(TParameterFile::StoredCommandLine(), "/SEARCH \"/home/me/My Files\" *.txt");
}

TEST_F(ParameterFileTest, TheSavedFileIsReadableByItsUserOnly) {
  TParameterFile::SaveCommandLineToFile("/TASK");
  EXPECT_EQ(ParameterFileText(UserFile()),
            std::string(kParameterFileBom) + "/SEARCH \"/home/me/My Files\" *.txt /TASK");
  EXPECT_EQ(ParameterFileMode(UserFile()), 0600u);

  // A file left readable by others is closed to them before it is rewritten.
  ASSERT_EQ(::chmod(UserFile().c_str(), 0644), 0);
  TParameterFile::SaveCommandLineToFile("/TASK");
  EXPECT_EQ(ParameterFileMode(UserFile()), 0600u);
}

TEST_F(ParameterFileTest, WithoutTheElevatedStartTaskTheStoredCommandLineIsUsedAndTheFileKept) {
  static_assert(!SkipUAC());
  TParameterFile::SaveCommandLineToFile("/TASK");
  TParameterFile::SetCommandLine("/MINIMIZED");
  EXPECT_EQ(TParameterFile::GetCommandLine("parameters", true), "/MINIMIZED");
  EXPECT_TRUE(std::filesystem::exists(UserFile()));
  EXPECT_EQ(TParameterFile::GetCommandLine("", true, true), "/MINIMIZED");
}

TEST_F(ParameterFileTest, WithTheElevatedStartTaskTheSavedCommandLineIsReadAndDeleted) {
  TParameterFile::SaveCommandLineToFile("/TASK");
  TParameterFile::SetCommandLine("/MINIMIZED");
  EXPECT_EQ(TParameterFile::GetCommandLine("parameters", false, true), "/SEARCH \"/home/me/My Files\" *.txt /TASK");
  EXPECT_TRUE(std::filesystem::exists(UserFile()));
  EXPECT_EQ(TParameterFile::GetCommandLine("parameters", true, true), "/SEARCH \"/home/me/My Files\" *.txt /TASK");
  EXPECT_FALSE(std::filesystem::exists(UserFile()));
  // No file at all: the stored command line.
  EXPECT_EQ(TParameterFile::GetCommandLine("parameters", true, true), "/MINIMIZED");
}

}  // namespace
}  // namespace tolvane
