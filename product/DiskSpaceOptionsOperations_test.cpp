// The options class's operations with effects outside the object: that they
// reach the registry, the command line, the context-menu verbs, the restart
// and the portable copy. The units behind them have their own tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandLine.h"
#include "core/logging/LoggingTesting.h"
#include "core/registry/RegUtils.h"
#include "core/registry/Registry.h"
#include "options/commandline/CommandLineParser.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/StartAsAdmin.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Both paths end in a backslash, so a verb name can be appended directly, and lack the leading
// one, which the helpers add: "Tolvane_fs" gives "\Software\Classes\Folder\shell\Tolvane_fs".
const std::string kOpsFolderShell = "Software\\Classes\\Folder\\shell\\";
const std::string kOpsBackgroundShell = "Software\\Classes\\Directory\\Background\\shell\\";

// True when the verb stands under both keys. Its negation would accept one leftover, so removal is
// checked with OpsAnyVerbExists instead.
bool OpsVerbExists(std::string_view verb) {
  TRegistry registry;
  return registry.KeyExists("\\" + kOpsFolderShell + std::string(verb)) &&
         registry.KeyExists("\\" + kOpsBackgroundShell + std::string(verb));
}

// True when the verb is left under either key, so a false result proves that both are gone.
bool OpsAnyVerbExists(std::string_view verb) {
  TRegistry registry;
  return registry.KeyExists("\\" + kOpsFolderShell + std::string(verb)) ||
         registry.KeyExists("\\" + kOpsBackgroundShell + std::string(verb));
}

// Copies whatever the test names as the program's files.
class TOpsPortableOptions : public TQELDiskSpaceGlobalOptions {
 public:
  using TQELDiskSpaceGlobalOptions::TQELDiskSpaceGlobalOptions;
  // Returns the member as it is at the time of the call, so a test can change the list between two
  // copies made with the same object.
  [[nodiscard]] std::vector<std::string> GetPortableProgramFiles() const override { return ProgramFiles; }
  std::vector<std::string> ProgramFiles;
};

class DiskSpaceOptionsOperationsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so nothing is written unless the scoped
  // registry is ready. The arguments are emptied because a switch such as INSTALL changes what the
  // options do.
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
  }
  // The parser is one shared instance, so it must not carry a test's parameters into the next one.
  // The process arguments are emptied first, because ProcessParameters() is read right after. The
  // restart handler goes too, since it may hold a reference to a local of the finished test.
  void TearDown() override {
    SetProcessArguments({});
    TQelCommandLineParser::GetInstance()->SetParams(ProcessParameters());
    SetApplicationRestart({});
  }

  [[nodiscard]] TGlobalOptionsConfig Config() const {
    return TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false);
  }
  // The first options object alive is the global one.
  [[nodiscard]] std::shared_ptr<TQELDiskSpaceGlobalOptions> MakeOptions() const {
    return New<TQELDiskSpaceGlobalOptions>(Config());
  }
  static std::string PolicyKey() { return TQelGlobalOptions::DefaultRegPath(); }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
};

// Strings and the boolean follow different rules here: a switch replaces the per-user string,
// while a true from the machine's key stands against a false switch.
TEST_F(DiskSpaceOptionsOperationsTest, PolicyValuesAreAskedForAtEveryReadAndWrittenToTheRegistry) {
  const auto options = MakeOptions();
  EXPECT_EQ(options->GetAADApplicationID(), "");
  EXPECT_FALSE(options->GetDisableSiteCollections());

  // The options object already exists when these values are written, so the checks below can pass
  // only if the getters go back to the registry.
  TRegUtils::SetKeyString(PolicyKey(), "AADApplicationID", "per-user-app", HKEY_CURRENT_USER);
  TRegUtils::SetKeyString(PolicyKey(), "AADRedirectURI", "http://machine", HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyBool(PolicyKey() + "\\DisableSharePointSiteCollections", true, HKEY_LOCAL_MACHINE);
  EXPECT_EQ(options->GetAADApplicationID(), "per-user-app");
  EXPECT_EQ(options->GetAADRedirectURI(), "http://machine");
  EXPECT_TRUE(options->GetDisableSiteCollections());
  {
    // The switches last for this block, so the later checks see what the setters wrote and not
    // what the command line says.
    const testing::TScopedArguments arguments(
        {"/AADApplicationID", "from-switch", "/DisableSharePointSiteCollections", "false"});
    EXPECT_EQ(options->GetAADApplicationID(), "from-switch");
    EXPECT_TRUE(options->GetDisableSiteCollections()) << "a false switch cannot lift the machine's true";
  }

  // The machine key exists now and opens for writing: the values go there,
  // and another options object sees them, since none is held.
  options->SetAADRedirectURI("http://new-machine");
  options->SetDisableSiteCollections(false);
  // Read past the options class, straight from the machine's key, to show where the setter wrote.
  EXPECT_EQ(TRegUtils::GetKeyString(PolicyKey(), "AADRedirectURI", "", HKEY_LOCAL_MACHINE), "http://new-machine");
  const auto copy = MakeOptions();
  EXPECT_EQ(copy->GetAADRedirectURI(), "http://new-machine");
  EXPECT_FALSE(copy->GetDisableSiteCollections());
}

TEST_F(DiskSpaceOptionsOperationsTest, TheGlobalOptionsWriteTheVerbsAndACopyOnlyStoresTheSet) {
  using enum TContextMenuEntry;
  const auto global = MakeOptions();
  const auto copy = MakeOptions();
  // The order of creation decides which object is global. The rest of the test depends on it,
  // because the other object stores its set without touching the registry.
  ASSERT_EQ(TQelGlobalOptions::Instance(), global.get());

  copy->SetContextMenuEntries({FileSearch});
  EXPECT_EQ(copy->GetContextMenuEntries(), TContextMenuEntries{FileSearch});
  EXPECT_FALSE(OpsAnyVerbExists("Tolvane_fs"));

  // The empty set is widened to {Main, FileSearch} before it is compared with the stored one, so
  // both verbs are written.
  global->SetContextMenuEntries({});
  EXPECT_EQ(global->GetContextMenuEntries(), (TContextMenuEntries{Main, FileSearch})) << "undecided means both";
  EXPECT_TRUE(OpsVerbExists("Tolvane"));
  EXPECT_TRUE(OpsVerbExists("Tolvane_fs"));

  // None beside another entry is dropped, which leaves {FileSearch}. Main is then absent, so
  // "Tolvane" is deleted while "Tolvane_fs" is written again.
  global->SetContextMenuEntries({None, FileSearch});
  EXPECT_EQ(global->GetContextMenuEntries(), TContextMenuEntries{FileSearch});
  EXPECT_FALSE(OpsAnyVerbExists("Tolvane"));
  EXPECT_TRUE(OpsVerbExists("Tolvane_fs"));
}

TEST_F(DiskSpaceOptionsOperationsTest, RemoveContextMenuSwitchRemovesBothVerbsAtCreate) {
  using enum TContextMenuEntry;
  const auto options = MakeOptions();
  options->SetContextMenuEntries({Main, FileSearch});
  // Without these two checks the removal below could pass on a registry that never held the verbs.
  ASSERT_TRUE(OpsVerbExists("Tolvane"));
  ASSERT_TRUE(OpsVerbExists("Tolvane_fs"));
  // A second options object must not register the switch a second time.
  const auto copy = MakeOptions();

  const auto parser = TQelCommandLineParser::GetInstance();
  parser->SetParams({"/usr/bin/tolvane", "-removecontextmenu"});
  ASSERT_EQ(parser->FireMoment(TTimeMoment::tmInitialize), 0);
  EXPECT_EQ(options->GetContextMenuEntries(), (TContextMenuEntries{Main, FileSearch})) << "not before tmCreate";
  ASSERT_EQ(parser->FireMoment(TTimeMoment::tmCreate), 0);
  // The result is {None} and not the empty set, because the global options take an empty set as
  // undecided and would turn it into both entries.
  EXPECT_EQ(options->GetContextMenuEntries(), TContextMenuEntries{None});
  EXPECT_EQ(copy->GetContextMenuEntries(), TContextMenuEntries{}) << "only the global options are switched off";
  EXPECT_FALSE(OpsAnyVerbExists("Tolvane"));
  EXPECT_FALSE(OpsAnyVerbExists("Tolvane_fs"));
}

TEST_F(DiskSpaceOptionsOperationsTest, PortableCopyTakesTheClassesFileListsAndTheOptionsFile) {
  std::filesystem::create_directories(fFolder / "program");
  std::filesystem::create_directories(fFolder / "portable");
  const std::string program = fFolder.WriteFile("program/tolvane", "program bytes");
  fFolder.WriteFile("Settings.xml", "<GlobalOptions/>");
  const auto options = New<TOpsPortableOptions>(Config());
  options->ProgramFiles = {program};

  EXPECT_TRUE(options->CreatePortableInstance(fFolder / "portable"));
  EXPECT_TRUE(std::filesystem::exists(fFolder / "portable/tolvane"));
  EXPECT_TRUE(std::filesystem::exists(fFolder / "portable/Settings.xml")) << "the options file's name and folder";

  // The folder still holds the files of the first copy, so the failure shows in the return value
  // and not in what exists there.
  options->ProgramFiles = {fFolder / "program/missing"};
  EXPECT_FALSE(options->CreatePortableInstance(fFolder / "portable"));
}

TEST_F(DiskSpaceOptionsOperationsTest, RestartAsAdminRestartsElevatedOnTheRoots) {
  std::vector<std::string> restarts;
  // Records the request instead of restarting. The handler refers to the local vector, so it must
  // be removed before another test could trigger it; TearDown does that.
  SetApplicationRestart([&restarts](bool elevated, std::string_view parameters) {
    restarts.push_back((elevated ? "elevated " : "plain ") + std::string(parameters));
  });
  const testing::TScopedArguments arguments({"/SCAN", "/NOSPLASH"});
  const std::vector<std::string> roots = {"/data/a", "/data/b c"};
  TQELDiskSpaceGlobalOptions::RestartAsAdmin(roots);
  ASSERT_EQ(restarts.size(), 1u);
  // The expected text comes from RestartAsAdminParameters itself, under the same arguments, so
  // this checks that the roots are passed on and that elevation is asked for, not how the text is
  // formed. One root has a space in it.
  EXPECT_EQ(restarts[0], "elevated " + RestartAsAdminParameters(roots));
}

TEST_F(DiskSpaceOptionsOperationsTest, StartAsAdminIsLeftAloneWhileTheOptionIsOff) {
  const auto options = MakeOptions();
  // The precondition is asserted first, as the result below says something about the switched-off
  // case only if the option really is off.
  ASSERT_FALSE(options->GetAlwaysStartAsAdministrator());
  EXPECT_FALSE(options->CheckStartAsAdmin());
}

}  // namespace
}  // namespace qel
