/*
 * Drives the option commands by triggering their actions and running their update handlers, then
 * checks what reaches the options, the registry hive, the autostart entry on disk and the restart
 * callback. The fixture builds the commands over targets that log each call by a short word, so a
 * test can compare the log with what it expects. Check marks are mostly read after
 * RunActionUpdates, which lets a command show the present state. The last two tests cover the
 * place of a new window: first the arithmetic alone, then the stored placement read back under the
 * window's name.
 */
#include "app/window/OptionCommands.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "product/ExplorerCommandFactory.h"
#include "product/ExplorerVerbs.h"
#include "product/StartAsAdmin.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"

namespace qel {
namespace {

class OptionCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fSetting.Registry.IsReady()); }
  // The callback is set outside the fixture and may hold references to a test's locals, so it is
  // emptied before those references can be used by a later test.
  void TearDown() override { SetApplicationRestart({}); }

  void Create() {
    TOptionCommandTargets targets;
    targets.Options = fSetting.Options;
    targets.SearchText = [this] { return fSearchText; };
    targets.UpdateRibbonModes = [this] { fCalls.emplace_back("modes"); };
    targets.HistorySettingChanged = [this] { fCalls.emplace_back("history"); };
    targets.RefreshIndex = [this] { fCalls.emplace_back("rescan"); };
    // Unlike the other logging targets, this one also stores the value: the toggle test expects
    // both the "tray" call and a changed option.
    targets.SetRunAsTrayIcon = [this](bool pValue) {
      fCalls.emplace_back("tray");
      fSetting.Options->SetRunAsTrayIcon(pValue);
    };
    CreateOptionCommands(fActions, std::move(targets));
  }
  // Throws on an unknown name, so a renamed command ends the test with that name in the message
  // instead of a null dereference.
  QAction& Action(const char* pName) {
    auto* const action = fActions.findChild<QAction*>(QString::fromLatin1(pName));
    if (action == nullptr) throw std::runtime_error(std::string("no action ") + pName);
    return *action;
  }

  testing::TSearchBoxTestSetting fSetting;
  QObject fActions;
  // Read through the SearchText target when a command asks for it, so a test may set it after
  // Create.
  std::string fSearchText;
  std::vector<std::string> fCalls;
};

TEST_F(OptionCommandsTest, TogglesWriteTheirOptionShowItAndTellTheWindow) {
  Create();
  auto& o = *fSetting.Options;
  struct TCase {
    const char* Name;
    std::function<bool()> Option;
    const char* Call;  // what the window is asked to do after the change
  };
  const TCase cases[] = {
      {"AlwaysStartAsAdminAction", [&] { return o.GetAlwaysStartAsAdministrator(); }, nullptr},
      {"DisableSplashScreenAction", [&] { return o.GetDisableSplashScreen(); }, nullptr},
      {"RunAsTrayIconAction", [&] { return o.GetRunAsTrayIcon(); }, "tray"},
      {"MinimizeOnOpenFile", [&] { return o.GetMinimizeOnOpen(); }, nullptr},
      {"InAppStatisticsAction", [&] { return o.GetSendAnonymousUserStatistics(); }, nullptr},
      {"EnableHistory", [&] { return o.GetHistoryEnabled(); }, "history"},
      {"ShowStartButtonAction", [&] { return o.GetShowStartButton(); }, "modes"},
      {"AutoCheckDrives", [&] { return o.GetAutoCheckDrives(); }, nullptr},
      {"ProcessFileChangesAction", [&] { return o.GetDefaultValueAutomaticUpdates(); }, "rescan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QAction& action = Action(c.Name);
    // Two rounds take each option away from its starting value and back, so both directions are
    // tested whatever the default is.
    for (int round = 0; round < 2; ++round) {
      fCalls.clear();
      const bool before = c.Option();
      action.trigger();
      EXPECT_NE(c.Option(), before);
      // Sets the check mark wrong on purpose; the next check passes only if the update handler
      // really reads the option.
      action.setChecked(!c.Option());
      RunActionUpdates(fActions);
      EXPECT_EQ(action.isChecked(), c.Option());
      // The whole log is compared, so an extra or repeated call fails too; a null Call means the
      // log must stay empty.
      EXPECT_EQ(fCalls, c.Call ? std::vector<std::string>{c.Call} : std::vector<std::string>{});
    }
  }
}

TEST_F(OptionCommandsTest, TheFileManagerEntriesFollowTheirKeysInTheUsersHive) {
  tolvane::InstallExplorerCommandFactory();
  Create();
  // Reads the hive file anew on each call, so every check sees what is on disk at that moment.
  const auto hive = [this] {
    std::stringstream text;
    text << std::ifstream(fSetting.Registry.UserHive()).rdbuf();
    return text.str();
  };
  struct TCase {
    const char* Name;
    // The closing bracket ends the match at the key's name: "Tolvane1]" is not found in a longer
    // name such as "Tolvane10]".
    const char* Key;
    tolvane::TVZContextMenuEntry Entry;
  };
  for (const TCase& c : {TCase{"ShowStartContextMenuEntry", "ContextMenu\\Tolvane1]", tolvane::TVZContextMenuEntry::vzcm_start},
                         TCase{"ShowSearchContextMenuEntry", "ContextMenu\\Tolvane2]", tolvane::TVZContextMenuEntry::vzcm_search}}) {
    SCOPED_TRACE(c.Name);
    QAction& action = Action(c.Name);
    RunActionUpdates(fActions);
    EXPECT_FALSE(action.isChecked());
    action.trigger();
    EXPECT_TRUE(fSetting.Options->HasContextMenuEntry(c.Entry));
    EXPECT_NE(hive().find(c.Key), std::string::npos) << hive();
    EXPECT_TRUE(action.isChecked());
    action.trigger();
    EXPECT_FALSE(fSetting.Options->HasContextMenuEntry(c.Entry));
    EXPECT_EQ(hive().find(c.Key), std::string::npos) << hive();
    RunActionUpdates(fActions);
    EXPECT_FALSE(action.isChecked());
  }
  SetNewStyleContextMenu({});
}

TEST_F(OptionCommandsTest, LaunchAtStartupFollowsTheAutostartEntryOnDisk) {
  Create();
  QAction& action = Action("AutoStartAction");
  const std::filesystem::path entry = fSetting.Folder / "autostart/Tolvane.desktop";
  RunActionUpdates(fActions);
  EXPECT_FALSE(action.isChecked());

  action.trigger();
  ASSERT_TRUE(std::filesystem::exists(entry));
  RunActionUpdates(fActions);
  EXPECT_TRUE(action.isChecked());
  std::stringstream text;
  text << std::ifstream(entry).rdbuf();
  EXPECT_NE(text.str().find("/TRAY"), std::string::npos) << text.str();
  // The shell answers non-zero when the validator is not installed; the test then prints a note
  // and goes on rather than failing.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
    std::cout << "desktop-file-validate is missing (desktop-file-utils): the entry is not validated\n";
  } else {
    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << text.str();
  }

  // Removed by hand: unchecked at the next update, and the command creates it again.
  std::filesystem::remove(entry);
  RunActionUpdates(fActions);
  EXPECT_FALSE(action.isChecked());
  // The entry is gone, so this trigger writes it again; the next one finds it present and removes
  // it.
  action.trigger();
  EXPECT_TRUE(std::filesystem::exists(entry));
  action.trigger();
  EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(OptionCommandsTest, SearchTextNeverBecomesASwitchOfTheElevatedProcess) {
  SetProcessArguments({});
  // Words that look like switches are dropped, even inside quotes, and the rest are quoted for the
  // shell. "a /TRAY b" leaves a and b, which become 'a' 'b'. Double quotes around a phrase stay
  // part of its word. An apostrophe closes the quoted text, adds an escaped one and opens it
  // again, so it's becomes 'it'\''s'.
  const struct {
    const char* Text;
    std::vector<std::string> Words;
    const char* Parameters;
  } cases[] = {
      {"/UNINSTALL_ALL", {}, ""},
      {"a /TRAY b", {"a", "b"}, "'a' 'b'"},
      {"-nosplash report", {"report"}, "'report'"},
      {"\"/UNINSTALL_ALL\" x", {"x"}, "'x'"},
      {"'/TRAY'", {}, ""},
      {"\"two words\" *.txt", {"\"two words\"", "*.txt"}, "'\"two words\"' '*.txt'"},
      {"it's $HOME;rm", {"it's", "$HOME;rm"}, "'it'\\''s' '$HOME;rm'"},
      {"   ", {}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto words = StartAsAdminSearchWords(c.Text);
    EXPECT_EQ(words, c.Words);
    EXPECT_EQ(RestartAsAdminParameters(words), c.Parameters);
  }
}

TEST_F(OptionCommandsTest, StartAsAdministratorRestartsElevatedWithTheSearchWordsOnly) {
  SetProcessArguments({});
  std::vector<std::pair<bool, std::string>> restarts;
  // The parameters arrive as a view, so they are copied into a string that can be checked after
  // the call.
  SetApplicationRestart([&](bool pElevated, std::string_view pParameters) {
    restarts.emplace_back(pElevated, std::string(pParameters));
  });
  Create();
  fSearchText = "/UNINSTALL_ALL report.txt -x";
  Action("StartAsAdminAction").trigger();
  ASSERT_EQ(restarts.size(), 1U);
  EXPECT_TRUE(restarts[0].first);
  EXPECT_EQ(restarts[0].second, "'report.txt'");
}

TEST_F(OptionCommandsTest, CommandsWithoutCounterpartOrTargetStayOutOfReach) {
  Create();
  EXPECT_FALSE(Action("SkipUACAction").isVisible()) << "no elevated-start task on this system";
  for (const char* name : {"HotkeyAction", "NewInstanceAction", "StdActionExit", "TrayIconShowHideAction"})
    EXPECT_FALSE(Action(name).isEnabled()) << name;
  // The shortcut is set even though the command is disabled here.
  EXPECT_EQ(Action("NewInstanceAction").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  RunActionUpdates(fActions);
  EXPECT_TRUE(Action("HotkeyAction").text().startsWith("Select &hotkey (")) << Action("HotkeyAction").text().toStdString();
}

TEST(OptionCommandsNewInstance, WindowOpensFiftyPixelsRightAndDownWithItsSizeAt96PPI) {
  const auto at96 = [](std::int64_t value) { return value; };
  // Stands for a 192 PPI screen, where two pixels make one at 96 PPI.
  const auto from192 = [](std::int64_t value) { return value / 2; };
  struct TCase {
    TRect Normal;
    std::function<std::int64_t(std::int64_t)> To96;
    TRect Expected;
  };
  // One sum fits all rows: the corner moves by 50, then right = new left + To96(old right - new
  // left) + 50, and likewise for the bottom. In the last row the new left is 150, 900 - 150 = 750
  // halves to 375, and 150 + 375 + 50 gives 575.
  const std::vector<TCase> cases{
      // At 96 PPI the window keeps its size and moves by 50 both ways.
      {{100, 200, 900, 800}, at96, {150, 250, 950, 850}},
      // Left of and above the primary screen: still moved, never clamped.
      {{-500, -20, 300, 580}, at96, {-450, 30, 350, 630}},
      // At 192 PPI the part of the window right of and below the new corner is halved.
      {{100, 200, 900, 800}, from192, {150, 250, 150 + 375 + 50, 250 + 275 + 50}},
  };
  for (const TCase& c : cases) {
    const TRect moved = NewInstanceNormalPosition(c.Normal, c.To96);
    EXPECT_EQ(moved, c.Expected) << c.Normal.Left << "," << c.Normal.Top << " -> " << moved.Left << "," << moved.Top
                                 << "," << moved.Right << "," << moved.Bottom;
  }
}

TEST_F(OptionCommandsTest, NewInstancePlacementIsWhatTheNextWindowReads) {
  TWindowPlacement current;
  current.showCmd = kShowMaximized;
  current.rcNormalPosition = {10, 20, 810, 620};
  const auto identity = [](std::int64_t value) { return value; };
  WriteNewInstancePlacement(*fSetting.Options, "TMainFormX", current, identity);

  // The default passed in is an empty placement, so the values checked below can only come from
  // the options: 10, 20, 810, 620 each moved by 50, with the maximized state kept.
  const auto stored = ReadPlacementFromOptions(*fSetting.Options, "TMainFormX", TWindowPlacement{}, identity);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->rcNormalPosition, (TRect{60, 70, 860, 670}));
  EXPECT_EQ(stored->showCmd, kShowMaximized);
  // Placements are kept per window name, so another name finds nothing.
  EXPECT_FALSE(ReadPlacementFromOptions(*fSetting.Options, "OtherForm", TWindowPlacement{}, identity).has_value());
}

}  // namespace
}  // namespace qel
