#include "options/global/InstallerStart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/Exceptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;

TEST(InstallerStartTest, ParametersAreSplitAtBlanksOutsideQuotes) {
  EXPECT_THAT(SplitInstallerParameters("--silent  \"--dir=/opt/a b\" ;rm"),
              ElementsAre("--silent", "--dir=/opt/a b", ";rm"));
  EXPECT_TRUE(SplitInstallerParameters("").empty());
}

TEST(InstallerStartTest, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  const testing::TTemporaryFolder folder;
  const std::string output = folder / "arguments.txt";
  const std::string script =
      folder.WriteFile("installer.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1.out\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  StartInstaller(script, "\"" + output + "\" \"$(touch " + folder.Path() + "/injected)\"");
  const std::string written = output + ".out";
  for (int i = 0; i < 500 && !std::filesystem::exists(written); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream file(written);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), output + "\n$(touch " + folder.Path() + "/injected)\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
}

TEST(InstallerStartTest, MissingProgramRaises) {
  EXPECT_THROW(StartInstaller("/nonexistent/installer", ""), EOSError);
}

}  // namespace
}  // namespace qel
