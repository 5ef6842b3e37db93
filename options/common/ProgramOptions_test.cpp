#include "options/common/ProgramOptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/CommandLine.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// The application-data folder is computed once; these tests move it.
class TAppDataFolderFollowsEnvironment {
 public:
  TAppDataFolderFollowsEnvironment() { TPath::InvalidateCommonAppDataPath(); }
  ~TAppDataFolderFollowsEnvironment() { TPath::InvalidateCommonAppDataPath(); }
  TAppDataFolderFollowsEnvironment(const TAppDataFolderFollowsEnvironment&) = delete;
  TAppDataFolderFollowsEnvironment& operator=(const TAppDataFolderFollowsEnvironment&) = delete;
};

TEST(ProgramOptionsTest, FileLiesBesideAPortableProgramElseInTheConfigurationFolder) {
  testing::TTemporaryFolder folder;
  const testing::TScopedEnvironment config("XDG_CONFIG_HOME", folder / "config");
  const TAppDataFolderFollowsEnvironment appData;
  // A name of its own, so that no other test sees a portable copy.
  const std::string name = "ProgramOptionsProbe" + std::to_string(::getpid()) + ".xml";

  EXPECT_EQ(ProgramOptionsFilePath(name), folder / "config/Tolvane/" + name);
  EXPECT_EQ(ProgramOptionsFilePath(), folder / "config/Tolvane/Settings.xml");

  const std::string beside = TSystem::GetExecutingDir() + name;
  std::ofstream(beside) << "<GlobalOptions/>";
  EXPECT_EQ(ProgramOptionsFilePath(name), beside);
  std::filesystem::remove(beside);
}

TEST(ProgramOptionsTest, MadeOptionsAreReadAtCreationAndSavedWhenReleased) {
  testing::TTemporaryFolder folder;
  const testing::TScopedEnvironment config("XDG_CONFIG_HOME", folder / "config");
  const TAppDataFolderFollowsEnvironment appData;
  ASSERT_FALSE(IsNoGui());
  {
    const auto options = CreateProgramOptions();
    ASSERT_EQ(TQELCommonGlobalOptions::Instance(), options.get());
    EXPECT_EQ(options->GetXMLFileName(), folder / "config/Tolvane/Settings.xml");
    EXPECT_TRUE(options->GetInitialized());
    options->SetThreadPriority(TThreadPriority::tpLowest);
  }
  // The folder did not exist before the first save.
  ASSERT_TRUE(std::filesystem::exists(folder / "config/Tolvane/Settings.xml"));
  EXPECT_EQ(TQELCommonGlobalOptions::Instance(), nullptr);

  const auto read = CreateProgramOptions();
  EXPECT_EQ(read->GetThreadPriority(), TThreadPriority::tpLowest);
}

}  // namespace
}  // namespace qel
