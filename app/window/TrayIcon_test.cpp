/*
 * Checks the tray rules against tables of inputs and expected answers, then the icon object itself
 * where no notification area exists. The rule tests need no icon, and the text test feeds the
 * result of GetHotkeyAsText into TrayIconTexts to cover both steps together. The menu test
 * triggers the actions directly and records which callbacks ran, so it needs no tray host either.
 */
#include "app/window/TrayIcon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ui/kit/KitTesting.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

namespace qel {
namespace {

TEST(TrayIconRules, CloseGoesToTheTrayOnlyWhenItCanComeBack) {
  struct TCase {
    const char* name;
    TCloseRequest request;
    TCloseAction expected;
  };
  // The order of the flags matters, as all are plain bools. The first row below goes to the tray;
  // each other row differs from it in one flag, so a failure points at that condition.
  const auto request = [](bool exit, bool runAsTray, bool available, bool noTray, bool noGui) {
    TCloseRequest r;
    r.ExitCommand = exit;
    r.RunAsTrayIcon = runAsTray;
    r.TrayAvailable = available;
    r.NoTraySwitch = noTray;
    r.NoGui = noGui;
    return r;
  };
  const std::vector<TCase> cases{
      {"run as tray icon", request(false, true, true, false, false), TCloseAction::MinimizeToTray},
      {"option off", request(false, false, true, false, false), TCloseAction::Close},
      {"no tray host", request(false, true, false, false, false), TCloseAction::Close},
      {"/NOTRAY", request(false, true, true, true, false), TCloseAction::Close},
      {"Exit command", request(true, true, true, false, false), TCloseAction::Close},
      {"no user interface", request(false, true, true, false, true), TCloseAction::Close},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecideClose(c.request), c.expected) << c.name;
}

TEST(TrayIconRules, BalloonsStopAfterFiveAndNeedNotifications) {
  // Counts 4 and 5 are the two sides of the limit, and 50 shows that a count beyond it stays
  // refused. The last row has the option off with no balloon shown yet.
  for (const auto& [enabled, count, expected] : std::vector<std::tuple<bool, int, bool>>{
           {true, 0, true}, {true, 4, true}, {true, 5, false}, {true, 50, false}, {false, 0, false}})
    EXPECT_EQ(ShouldShowTrayBalloon(enabled, count), expected) << enabled << " " << count;
}

TEST(TrayIconRules, IconVisibilityFollowsRunAsTrayIconUnlessShownOnMinimizeOnly) {
  EXPECT_EQ(TrayIconVisibility(true, false, false, false), std::optional<bool>(true));
  EXPECT_EQ(TrayIconVisibility(false, false, false, false), std::optional<bool>(false));
  EXPECT_EQ(TrayIconVisibility(true, false, true, false), std::optional<bool>(false));
  EXPECT_EQ(TrayIconVisibility(true, false, false, true), std::optional<bool>(false));
  // An empty answer is not the same as false: with the minimize-only option on, RunAsTrayIcon
  // changes nothing.
  EXPECT_EQ(TrayIconVisibility(true, true, false, false), std::nullopt);
  EXPECT_EQ(TrayIconVisibility(false, true, false, false), std::nullopt);
}

TEST(TrayIconRules, HintAndBalloonNameTheHotkeyWhenThereIsOne) {
  struct TCase {
    tolvane::TShortCut shortcut;
    std::string hotkeyText;
    std::string hint;
    std::string balloon;
  };
  // The expected strings are the English ones with a bare LF, although the texts given to
  // Translate break lines with CRLF. The third code is 0x6046, the two modifier bits plus 0x46 for
  // F.
  const std::vector<TCase> cases{
      {0, "(None)", "Tolvane - Click to open",
       "Tolvane has been minimized to the tray.\nClick on the tray icon to bring it back to front."},
      {17, "(2x Ctrl)", "Tolvane - Click to open\nor use (2x Ctrl)",
       "Tolvane has been minimized to the tray.\nUse hotkey (2x Ctrl) to bring it back to front."},
      // Ctrl+Shift+F in the options' shortcut code.
      {0x4000 | 0x2000 | 'F', "(Ctrl+Shift+F)", "Tolvane - Click to open\nor use (Ctrl+Shift+F)",
       "Tolvane has been minimized to the tray.\nUse hotkey (Ctrl+Shift+F) to bring it back to front."},
  };
  for (const TCase& c : cases) {
    const std::string text = GetHotkeyAsText(c.shortcut);
    EXPECT_EQ(text, c.hotkeyText) << c.shortcut;
    const TTrayTexts texts = TrayIconTexts(text);
    EXPECT_EQ(texts.Hint, c.hint) << c.shortcut;
    EXPECT_EQ(texts.Balloon, c.balloon) << c.shortcut;
  }
}

TEST(TrayIconMenu, OffersShowHideAboutAndExitWhichRunTheirCommands) {
  std::vector<std::string> ran;
  TMainTrayIcon::TCommands commands;
  commands.ShowHide = [&] { ran.emplace_back("show/hide"); };
  commands.About = [&] { ran.emplace_back("about"); };
  commands.Exit = [&] { ran.emplace_back("exit"); };
  // Clicked and BalloonClicked stay empty, which is allowed. The callbacks write into ran, which
  // is declared earlier and so outlives the icon.
  TMainTrayIcon tray(nullptr, commands);
  tray.SetTexts(TrayIconTexts("(None)"));
  EXPECT_EQ(tray.Icon().toolTip(), QStringLiteral("Tolvane - Click to open"));
  EXPECT_EQ(tray.Icon().contextMenu(), &tray.Menu());

  std::vector<QString> captions;
  // The separator is an action of the menu too and has to be left out of the captions.
  for (QAction* const action : tray.Menu().actions())
    if (!action->isSeparator()) captions.push_back(action->text());
  EXPECT_EQ(captions, (std::vector<QString>{"Show | Hide  Tolvane", "&About", "E&xit"}));
  // trigger() runs the handler before it returns, so ran fills in menu order.
  for (QAction* const action : tray.Menu().actions())
    if (!action->isSeparator()) action->trigger();
  EXPECT_EQ(ran, (std::vector<std::string>{"show/hide", "about", "exit"}));

  // popup() returns at once, unlike exec(), so the menu has to be waited for before the picture is
  // taken.
  tray.Menu().popup({10, 10});
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return tray.Menu().isVisible(); }));
  testing::SaveScreenshot(tray.Menu(), "TrayIconPopupMenu");
  tray.Menu().hide();
}

TEST(TrayIconMenu, WithoutATrayHostTheIconStaysHidden) {
  TMainTrayIcon tray(nullptr, {});
  // With a tray host the icon could show, so the test stops here if one is found.
  ASSERT_FALSE(TMainTrayIcon::IsAvailable());  // offscreen has no notification area
  tray.SetVisible(true);
  EXPECT_FALSE(tray.IsVisible());
}

}  // namespace
}  // namespace qel
