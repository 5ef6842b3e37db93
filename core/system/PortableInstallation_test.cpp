#include <gtest/gtest.h>

#include "core/system/SysUtils.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(TSystemPortableTest, UninstallDataBesideTheProgramMeansInstalled) {
  const testing::TTemporaryFolder program;
  const testing::TTemporaryFolder elsewhere;
  const std::string dir = program.Path() + "/";
  const std::string settings = program / "Settings.xml";

  EXPECT_TRUE(TSystem::IsPortableInstallation(dir, "")) << "no options object yet";
  EXPECT_FALSE(TSystem::IsPortableInstallation(dir, settings)) << "options file missing";
  program.WriteFile("Settings.xml", "<GlobalOptions/>");
  EXPECT_TRUE(TSystem::IsPortableInstallation(dir, settings));
  EXPECT_TRUE(TSystem::IsPortableInstallation(program.Path(), program.Path() + "/./Settings.xml"));
  elsewhere.WriteFile("Settings.xml", "<GlobalOptions/>");
  EXPECT_FALSE(TSystem::IsPortableInstallation(dir, elsewhere / "Settings.xml")) << "options file elsewhere";

  program.WriteFile("unins000.dat", "");
  EXPECT_FALSE(TSystem::IsPortableInstallation(dir, settings)) << "even with the options file beside it";
  EXPECT_FALSE(TSystem::IsPortableInstallation(dir, ""));
  EXPECT_FALSE(TSystem::IsPortableInstallation("", ""));
}

TEST(TSystemPortableTest, TheAnswerIsKeptOnceComputed) {
  // Nothing lies beside the test program, and no options file is named yet.
  TSystem::SetOptionsFileQuery([] { return std::string("/nonexistent/Settings.xml"); });
  const bool first = TSystem::IsPortable();
  TSystem::SetOptionsFileQuery({});
  EXPECT_EQ(TSystem::IsPortable(), first);
}

}  // namespace
}  // namespace qel
