#include "product/PortableInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/paths/Path.h"
#include "model/ProgressControl.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// A headless display that also counts how often it was closed.
class TPortableTestProgress : public TDummyProgressControl {
 public:
  using TDummyProgressControl::TDummyProgressControl;
  void Close() override { ++fCloses; }
  [[nodiscard]] int Closes() const noexcept { return fCloses; }

 private:
  int fCloses = 0;
};

std::string PortableFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class PortableInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(fFolder / "program");
    std::filesystem::create_directories(fFolder / "settings");
    std::filesystem::create_directories(fFolder / "portable");
    fProgram = fFolder.WriteFile("program/tolvane", "program bytes");
    SetProgressControlFactory([this](TProgressDialogOptions options, const TProgressDialogStrings& strings) {
      fProgress.push_back(New<TPortableTestProgress>(options, strings));
      return fProgress.back();
    });
  }
  void TearDown() override { SetProgressControlFactory({}); }

  [[nodiscard]] TPortableCopySources Sources() const { return {{fProgram}, {"Settings.xml"}, fFolder / "settings"}; }
  [[nodiscard]] std::string Destination() const { return fFolder / "portable"; }
  [[nodiscard]] const TPortableTestProgress& OnlyProgress() const {
    EXPECT_EQ(fProgress.size(), 1u);
    return *fProgress.at(0);
  }

  testing::TTemporaryFolder fFolder;
  std::string fProgram;
  std::vector<std::shared_ptr<TPortableTestProgress>> fProgress;
};

TEST_F(PortableInstanceTest, TheProgramAndItsSettingsAreCopiedStepByStep) {
  fFolder.WriteFile("settings/Settings.xml", "<Settings/>");
  ASSERT_TRUE(CreatePortableInstance(Destination(), Sources()));
  EXPECT_EQ(PortableFileText(fFolder / "portable/tolvane"), "program bytes");
  EXPECT_EQ(PortableFileText(fFolder / "portable/Settings.xml"), "<Settings/>");

  const auto& progress = OnlyProgress();
  EXPECT_EQ(progress.Strings(),
            TProgressDialogStrings::Create("Creating portable installation", "Copying files", "", "Files", ""));
  EXPECT_EQ(progress.GetMax(), 4) << "program files, settings files and two";
  EXPECT_EQ(progress.GetPosition(), 4);
  EXPECT_EQ(progress.Closes(), 1);
}

TEST_F(PortableInstanceTest, SettingsInTheDestinationAreKeptAndMissingOnesMadeEmpty) {
  struct TCase {
    const char* InSettingsFolder;  // nullptr: none
    const char* InDestination;
    std::string Expected;
    int Steps;
  };
  const std::vector<TCase> cases = {
      {"<Settings/>", "<Mine/>", "<Mine/>", 3},
      {nullptr, "<Mine/>", "<Mine/>", 3},
      {nullptr, nullptr, "", 3},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& test = cases[i];
    std::filesystem::remove(fFolder / "settings/Settings.xml");
    std::filesystem::remove(fFolder / "portable/Settings.xml");
    if (test.InSettingsFolder) fFolder.WriteFile("settings/Settings.xml", test.InSettingsFolder);
    if (test.InDestination) fFolder.WriteFile("portable/Settings.xml", test.InDestination);
    fProgress.clear();
    ASSERT_TRUE(CreatePortableInstance(Destination(), Sources())) << "case " << i;
    ASSERT_TRUE(std::filesystem::is_regular_file(fFolder / "portable/Settings.xml")) << "case " << i;
    EXPECT_EQ(PortableFileText(fFolder / "portable/Settings.xml"), test.Expected) << "case " << i;
    EXPECT_EQ(OnlyProgress().GetPosition(), test.Steps) << "case " << i;
  }
}

TEST_F(PortableInstanceTest, AFailedCopyStopsAndClosesTheProgress) {
  const std::string helper = fFolder.WriteFile("program/helper.so", "helper");
  const TPortableCopySources sources{{fFolder / "program/missing", helper}, {}, fFolder / "settings"};
  EXPECT_FALSE(CreatePortableInstance(Destination(), sources));
  EXPECT_FALSE(std::filesystem::exists(fFolder / "portable/helper.so")) << "copying stops at the first error";
  EXPECT_EQ(OnlyProgress().Closes(), 1);
}

TEST_F(PortableInstanceTest, DefaultsFollowTheOptionsFile) {
  EXPECT_EQ(DefaultPortableSettingsFiles("/home/me/.config/Tolvane/Options.xml"),
            std::vector<std::string>{"Options.xml"});
  EXPECT_EQ(DefaultPortableSettingsFiles(""), std::vector<std::string>{"Settings.xml"});
  EXPECT_EQ(PortableSettingsFolder("/opt/tolvane/Settings.xml"), "/opt/tolvane");
  EXPECT_EQ(PortableSettingsFolder(""), TPath::GetAppDataPath());
  ASSERT_EQ(DefaultPortableProgramFiles().size(), 1u);
  EXPECT_TRUE(std::filesystem::equivalent(DefaultPortableProgramFiles()[0], "/proc/self/exe"));
}

}  // namespace
}  // namespace qel
