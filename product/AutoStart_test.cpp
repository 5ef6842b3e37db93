#include "product/AutoStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/system/SysUtils.h"
#include "tests/PathsTesting.h"

namespace tolvane {
namespace {

std::string AutoStartFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class AutoStartTest : public ::testing::Test {
 protected:
  qel::testing::TTemporaryFolder fConfig;
  qel::testing::TScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fConfig.Path()};
};

TEST_F(AutoStartTest, TheFolderIsTheXdgAutostartFolderCreatedAndKept) {
  TAutoStart autoStart;
  EXPECT_EQ(autoStart.GetAutoStartFolder(), fConfig / "autostart/");
  EXPECT_TRUE(std::filesystem::is_directory(fConfig / "autostart"));

  const qel::testing::TTemporaryFolder other;
  const qel::testing::TScopedEnvironment otherHome("XDG_CONFIG_HOME", other.Path());
  EXPECT_EQ(autoStart.GetAutoStartFolder(), fConfig / "autostart/");
  autoStart.Clear();
  EXPECT_EQ(autoStart.GetAutoStartFolder(), other / "autostart/");
}

TEST_F(AutoStartTest, TheEntryStartsTheProgramInTheTrayAndIsAValidDesktopEntry) {
  TAutoStart autoStart;
  autoStart.CreateAutoStartShortCut();
  const std::string entry = fConfig / "autostart/Tolvane.desktop";
  const std::string text = AutoStartFileText(entry);
  EXPECT_NE(text.find("Type=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Name=Tolvane\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Exec=" + qel::TSystem::GetExecutingFile() + " /TRAY\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Comment=Start Tolvane in the system tray on Windows startup.\n"), std::string::npos) << text;

  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
  const std::string report = fConfig / "validate.txt";
  const int status = std::system(("desktop-file-validate '" + entry + "' >'" + report + "' 2>&1").c_str());
  EXPECT_EQ(status, 0) << AutoStartFileText(report);
  EXPECT_EQ(AutoStartFileText(report), "");

  autoStart.DeleteAutoStartShortcut();
  EXPECT_FALSE(std::filesystem::exists(entry));
  autoStart.DeleteAutoStartShortcut();  // nothing to delete is no error
}

TEST_F(AutoStartTest, WithoutAFolderNothingIsCreatedOrKept) {
  // A configuration "folder" that is a file: the autostart folder cannot exist.
  const std::string blocked = fConfig.WriteFile("not-a-folder", "x");
  TAutoStart autoStart;
  {
    const qel::testing::TScopedEnvironment configHome("XDG_CONFIG_HOME", blocked);
    EXPECT_EQ(autoStart.GetAutoStartFolder(), "");
    autoStart.CreateAutoStartShortCut();
    autoStart.DeleteAutoStartShortcut();
  }
  EXPECT_EQ(autoStart.GetAutoStartFolder(), fConfig / "autostart/") << "a failure is not kept";
}

}  // namespace
}  // namespace tolvane
