/*
 * Runs whole menu choices with a scripted tracker in place of a user: the script picks entries,
 * TrackPopupMenu checks the answer, and the test sees which handler or verb was reached. The
 * tracker must get its steps before the menus are shown, since each shown menu uses up one.
 * TScopedMenuTracker puts the earlier tracker back at the end of its scope, so no test leaves its
 * script to the next.
 */
#include "shell/MenuTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "shell/ContextMenuTesting.h"
#include "shell/MenuTrackerTesting.h"

namespace qel {
namespace {

using testing::TRecordingContextMenu;
using testing::TScopedMenuTracker;
using testing::TScriptedMenuTracker;

// The program's popup menu: "&Refresh" and "Paste &here" (the anchor), the
// shell's entries merged in below the anchor as a navigator merges them.
struct MenuTrackerTestMerged {
  TPopupMenu Program;
  int Refreshed = 0;
  std::unique_ptr<TPopupMenu> Shown;
  TRecordingContextMenu Handler;

  MenuTrackerTestMerged() {
    TQelMenuItem& refresh = Program.Items.Add("&Refresh", kFirstOwnMenuId);
    // The clone carries this handler too, so clicks in Shown count here. It captures this, so the
    // object must stay where it was built.
    refresh.OnClick = [this] { ++Refreshed; };
    refresh.HelpText = "Reads the folder again";
    TQelMenuItem* anchor = &Program.Items.Add("Paste &here", kFirstOwnMenuId + 1);
    // From here on anchor points into the clone, so the merge below leaves Program as it was.
    Shown = ClonePopupMenu(&Program, anchor);
    // The anchor has index 1, so the shell's entries go in from index 2. Their identifiers lie in
    // 1 to 255, well below the program's, which start at 32768.
    const HRESULT result =
        Handler.QueryContextMenu(*anchor->Parent(), static_cast<std::uint32_t>(*anchor->MenuIndex() + 1), 1, 255,
                                 CMF_EXPLORE);
    EXPECT_TRUE(Succeeded(result));
  }

  // What a navigator does with the answer: the program's entries first,
  // else the shell's verb of the offset.
  std::string Choose() {
    std::vector<std::string> hovered;
    const std::uint32_t id = TrackPopupMenu(Shown->Items, TPoint{30, 40}, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                            [&hovered](const TQelMenuItem& entry) { hovered.push_back(entry.HelpText); });
    Hovered = hovered;
    // An own entry has run its handler by now, so it gives the same empty answer as no choice.
    if (id == 0 || ClickOwnMenuItem(Shown->Items, id)) return {};
    std::string verb;
    // The shell was given 1 as its first identifier, so the offset is one less: the answer 10 is
    // offset 9, the verb zip.
    if (!Succeeded(Handler.GetCommandString(id - 1, GCS_VERBW, verb))) return "__ERROR__";
    TCMInvokeCommandInfo info;
    info.Verb = id - 1;
    EXPECT_EQ(Handler.InvokeCommand(info), S_OK);
    return verb;
  }

  std::vector<std::string> Hovered;
};

TEST(MenuTrackerTest, AScriptedChoiceReachesTheShellEntryOrTheProgramsOwn) {
  auto tracker = std::make_shared<TScriptedMenuTracker>();
  // Names match whatever their case, and captions with or without their marks: Refresh and
  // &Refresh are one entry, and CUT finds the verb cut.
  tracker->ChooseCaption("Compressed folder", {"Refresh", "Copy"})
      .ChooseCaption("&Refresh")
      .Close({"Se&nd to"})
      .ChooseVerb("CUT");
  const TScopedMenuTracker installed(tracker);
  MenuTrackerTestMerged merged;

  EXPECT_EQ(merged.Choose(), "zip");
  EXPECT_EQ(merged.Hovered, (std::vector<std::string>{"Reads the folder again", "Help on copy"}));
  ASSERT_EQ(merged.Handler.Invocations.size(), 1U);
  EXPECT_EQ(merged.Handler.Invocations[0].Verb, "zip");

  EXPECT_EQ(merged.Choose(), "");
  EXPECT_EQ(merged.Refreshed, 1);
  EXPECT_EQ(merged.Choose(), "");
  EXPECT_EQ(merged.Choose(), "cut");
  // No step left: the menu closes.
  EXPECT_EQ(merged.Choose(), "");
  EXPECT_EQ(merged.Handler.Invocations.size(), 2U);

  ASSERT_EQ(tracker->Shown().size(), 5U);
  EXPECT_EQ(tracker->Shown()[0].Point, (TPoint{30, 40}));
  EXPECT_EQ(tracker->Shown()[0].Flags, TPM_RETURNCMD | TPM_RIGHTBUTTON);
  EXPECT_EQ(tracker->Shown()[0].Text,
            "&Refresh =32768\n"
            "Paste &here =32769\n"
            "&Open =1 (open) [default]\n"
            "Open wit&h... =2 (openas)\n"
            "-\n"
            "&Copy =3 (copy)\n"
            "Cu&t =4 (cut)\n"
            "&Paste =5 (paste) [disabled]\n"
            "-\n"
            "&Delete =6 (delete)\n"
            "-\n"
            "Se&nd to\n"
            "  Mail recipient =9 (mail)\n"
            "  Compressed folder =10 (zip)\n");
  EXPECT_EQ(tracker->Shown()[0].Answer, 10U);
  // The program's menu itself is never changed by merging.
  EXPECT_EQ(merged.Program.Items.Count(), 2U);
}

TEST(MenuTrackerTest, AnswersThatNameNothingChoosableCountAsNoChoice) {
  MenuTrackerTestMerged merged;
  // Without a tracker nobody chooses.
  EXPECT_EQ(TrackPopupMenu(merged.Shown->Items, {}), 0U);

  struct Case {
    const char* Name;
    std::uint32_t Id;
    std::uint32_t Expected;
  };
  // Identifier 4 is Cut; 5 is the greyed Paste, which is found but refused; 200 is not in this
  // menu at all.
  const Case cases[] = {
      {"an entry", 4, 4},
      {"a greyed entry", 5, 0},
      {"an entry of another menu", 200, 0},
      {"an own entry", kFirstOwnMenuId, kFirstOwnMenuId},
  };
  for (const auto& c : cases) {
    auto tracker = std::make_shared<TScriptedMenuTracker>();
    tracker->ChooseId(c.Id);
    const TScopedMenuTracker installed(tracker);
    EXPECT_EQ(TrackPopupMenu(merged.Shown->Items, {}), c.Expected) << c.Name;
  }

  // Entries below a greyed submenu cannot be reached either.
  TQelMenuItem menu;
  TQelMenuItem& greyed = menu.Add("Greyed");
  greyed.Enabled = false;
  // Inside is enabled itself; the greyed parent alone turns the answer 3 into 0.
  greyed.Add("Inside", 3);
  auto tracker = std::make_shared<TScriptedMenuTracker>();
  tracker->ChooseId(3).ChooseCaption("No such entry");
  const TScopedMenuTracker installed(tracker);
  EXPECT_EQ(TrackPopupMenu(menu, {}), 0U);
  // The second step names a missing entry, and the tracker's exception passes through
  // TrackPopupMenu to the caller.
  EXPECT_THROW((void)TrackPopupMenu(menu, {}), EInvalidOperation);
}

TEST(MenuTrackerTest, TheProgramsMenusShareTheTracker) {
  int pasted = 0;
  TCommandMenu menu;
  menu.emplace_back().Caption = "&Copy";
  TCommandMenuItem& more = menu.emplace_back();
  more.Caption = "&More";
  TCommandMenuItem& paste = more.Items.emplace_back();
  paste.Caption = "&Paste";
  paste.OnClick = [&pasted] { ++pasted; };

  auto tracker = std::make_shared<TScriptedMenuTracker>();
  tracker->ChooseCaption("Paste").ChooseCaption("Paste").Close();
  const TScopedMenuTracker installed(tracker);
  EXPECT_EQ(TrackCommandMenu(menu, {}), &menu[1].Items[0]);
  EXPECT_EQ(pasted, 0);

  SetCommandMenuHandler(TrackCommandMenu);
  EXPECT_EQ(ShowCommandMenu(menu, {}), &menu[1].Items[0]);
  EXPECT_EQ(ShowCommandMenu(menu, {}), nullptr);
  SetCommandMenuHandler({});
  // TrackCommandMenu only names the item; the single run comes from the first ShowCommandMenu, and
  // the closed menu added none.
  EXPECT_EQ(pasted, 1);
}

}  // namespace
}  // namespace qel
