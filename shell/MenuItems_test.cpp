/*
 * Checks the menu model: deep copies, conversion to and from the program's menus, searches by
 * identifier and caption, clicks, and accelerator marks. The menu tests build a small tree, run a
 * function on it and compare single entries or the text of DescribeMenu, which shows captions,
 * identifiers and state at once. Identifiers from kFirstOwnMenuId (32768) up belong to the program
 * and lower ones to the shell, and clicks and new identifiers depend on that split.
 */
#include "shell/MenuItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "shell/MenuTrackerTesting.h"

namespace qel {
namespace {

using testing::DescribeMenu;

// Open, a separator, "Sort by" with Name / Size (anchor: Size), a greyed
// Delete; Open carries an image and a command.
struct MenuItemsTestMenu {
  TPopupMenu Popup;
  TQelMenuItem* Open = nullptr;
  TQelMenuItem* Size = nullptr;

  // At the top level Open is 0, the separator 1, Sort by 2 and Delete 3. Open and Size are used
  // after further Add calls, so entries must keep their address while their menu grows.
  MenuItemsTestMenu() {
    Open = &Popup.Items.Add("&Open", kFirstOwnMenuId);
    Open->Command = TShellCommand(TShellAction::saOpen);
    Open->HelpText = "Opens the file";
    Open->Image = QImage(16, 16, QImage::Format_ARGB32);
    Open->Image.fill(Qt::red);
    Popup.Items.AddSeparator();
    TQelMenuItem& sortBy = Popup.Items.Add("Sort &by");
    sortBy.Add("&Name", kFirstOwnMenuId + 1).Checked = true;
    Size = &sortBy.Add("&Size", kFirstOwnMenuId + 2);
    Popup.Items.Add("&Delete", kFirstOwnMenuId + 3).Enabled = false;
  }
};

TEST(MenuItemsTest, CopyMenuItemsCopiesDeeplyAndFindsTheAnchorAtAnyDepth) {
  MenuItemsTestMenu source;
  TQelMenuItem target;
  // An entry already in the target must survive, and it puts the copies one place further down:
  // Sort by, index 2 in the source, becomes target[3].
  target.Add("Existing", 7);
  TQelMenuItem* anchorCopy = CopyMenuItems(source.Popup.Items, target, source.Size);

  ASSERT_NE(anchorCopy, nullptr);
  EXPECT_NE(anchorCopy, source.Size);
  EXPECT_EQ(anchorCopy->Caption, "&Size");
  EXPECT_EQ(anchorCopy->MenuIndex(), 1U);
  EXPECT_EQ(anchorCopy->Parent(), &target[3]);
  EXPECT_EQ(&anchorCopy->Root(), &target);
  EXPECT_EQ(DescribeMenu(target), "Existing =7\n" + DescribeMenu(source.Popup.Items));

  // The copy owns its picture and its state.
  TQelMenuItem& openCopy = target[1];
  EXPECT_EQ(openCopy.Command, TShellAction::saOpen);
  EXPECT_EQ(openCopy.HelpText, "Opens the file");
  openCopy.Image.fill(Qt::blue);
  openCopy.Caption = "changed";
  EXPECT_EQ(source.Open->Image.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(source.Open->Caption, "&Open");

  // The stranger has the caption and identifier of Size, yet the answer is nullptr: the anchor is
  // matched as an object and not by its contents.
  TQelMenuItem foreign;
  TQelMenuItem& stranger = foreign.Add("&Size", kFirstOwnMenuId + 2);
  TQelMenuItem other;
  EXPECT_EQ(CopyMenuItems(source.Popup.Items, other, &stranger), nullptr);
  EXPECT_EQ(CopyMenuItems(source.Popup.Items, other, nullptr), nullptr);
  // The root is no entry of itself.
  EXPECT_EQ(CopyMenuItems(source.Popup.Items, other, &source.Popup.Items), nullptr);
}

TEST(MenuItemsTest, ClonePopupMenuRunsOnPopupFirstAndMapsTheAnchor) {
  MenuItemsTestMenu source;
  int closes = 0;
  // The handler adds to the source menu, so Dynamic can reach the clone, at index 4 behind the
  // four fixed entries, only if it runs before the copying.
  source.Popup.OnPopup = [](TPopupMenu& menu) { menu.Items.Add("Dynamic", kFirstOwnMenuId + 9); };
  source.Popup.OnClose = [&closes] { ++closes; };
  TQelMenuItem* anchor = source.Size;
  // The anchor is passed by reference: it goes in as an entry of the source and comes back as its
  // copy in the clone.
  const auto clone = ClonePopupMenu(&source.Popup, anchor);
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(&anchor->Root(), &clone->Items);
  EXPECT_EQ(anchor->Caption, "&Size");
  EXPECT_EQ(clone->Items[4].Caption, "Dynamic");
  EXPECT_FALSE(clone->OnPopup);
  EXPECT_FALSE(clone->OnClose);

  // Without a popup menu the clone is empty rather than null, and the anchor is cleared because
  // there is nothing it could map to.
  TQelMenuItem* none = source.Size;
  EXPECT_EQ(ClonePopupMenu(nullptr, none)->Items.Count(), 0U);
  EXPECT_EQ(none, nullptr);
}

TEST(MenuItemsTest, ProgramMenusRoundTripThroughTheMenuModel) {
  int opened = 0;
  TCommandMenu program;
  TCommandMenuItem& open = program.emplace_back();
  open.Caption = "&Open";
  open.Command = TShellCommand(TShellAction::saOpen, "/home");
  open.OnClick = [&opened] { ++opened; };
  program.push_back(TCommandMenuItem::Separator());
  TCommandMenuItem& copyAs = program.emplace_back();
  copyAs.Caption = "Copy &as";
  TCommandMenuItem& path = copyAs.Items.emplace_back();
  path.Caption = "Cop&y as Path";
  path.Command = TShellCommand(TShellAction::saCopyPath);
  TCommandMenuItem& name = copyAs.Items.emplace_back();
  name.Caption = "Name & Size";
  name.Enabled = false;

  TQelMenuItem model;
  model.Add("Shell entry", 5);
  // With 32772 as the program's highest identifier the new ones start at 32773; the shell's 5 does
  // not count, and the separator and the submenu take none.
  model.Add("Own entry", kFirstOwnMenuId + 4);
  AddCommandMenuItems(program, model);
  // Identifiers continue after the highest of the program's, never below.
  EXPECT_EQ(DescribeMenu(model),
            "Shell entry =5\n"
            "Own entry =32772\n"
            "&Open =32773\n"
            "-\n"
            "Copy &as\n"
            "  Cop&y as Path =32774\n"
            "  Name & Size =32775 [disabled]\n");
  model.Delete(0);
  // The first deletion moved Own entry up to index 0, so the same call removes it too and only the
  // converted items remain.
  model.Delete(0);
  EXPECT_TRUE(ClickOwnMenuItem(model, kFirstOwnMenuId + 5));
  EXPECT_EQ(opened, 1);

  const TCommandMenu back = CommandMenuFromMenuItems(model);
  ASSERT_EQ(back.size(), 3U);
  EXPECT_EQ(back[0].Caption, "&Open");
  ASSERT_TRUE(back[0].Command.has_value());
  EXPECT_EQ(back[0].Command->Action(), TShellAction::saOpen);
  EXPECT_EQ(back[0].Command->Destination, "/home");
  // The counter reaches 2 because the handler itself came back through the model.
  back[0].OnClick();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(back[1].IsSeparator);
  ASSERT_EQ(back[2].Items.size(), 2U);
  EXPECT_EQ(back[2].Caption, "Copy &as");
  EXPECT_EQ(back[2].Items[0].Command, TShellAction::saCopyPath);
  EXPECT_EQ(back[2].Items[1].Caption, "Name & Size");
  EXPECT_FALSE(back[2].Items[1].Enabled);
  EXPECT_TRUE(back[2].Items[0].Enabled);
}

TEST(MenuItemsTest, ShellEntriesBecomeCommandsOfTheirVerbsAndHiddenOnesStayOut) {
  TQelMenuItem model;
  model.Add("Run as administrator", 3).Verb = "runas";
  model.Add("&Delete", 4).Verb = "delete";
  model.Add("Hidden", 5).Visible = false;
  const TCommandMenu menu = CommandMenuFromMenuItems(model);
  ASSERT_EQ(menu.size(), 2U);
  // The verb runas maps to no known action, so it becomes saUnknown but keeps its text for
  // ToCommand, while delete maps to saDelete.
  EXPECT_EQ(menu[0].Command, TShellAction::saUnknown);
  EXPECT_EQ(menu[0].Command->ToCommand(), "runas");
  EXPECT_EQ(menu[1].Command, TShellAction::saDelete);
}

TEST(MenuItemsTest, FindAndClickSearchDepthFirst) {
  MenuItemsTestMenu source;
  int deleted = 0;
  int sized = 0;
  FindMenuItemById(source.Popup.Items, kFirstOwnMenuId + 3)->OnClick = [&deleted] { ++deleted; };
  source.Size->OnClick = [&sized] { ++sized; };

  EXPECT_EQ(FindMenuItemByCaption(source.Popup.Items, "&SIZE"), kFirstOwnMenuId + 2);
  EXPECT_EQ(FindMenuItemByCaption(source.Popup.Items, "Size"), 0U);  // the caption as stored
  EXPECT_EQ(FindMenuItemByCaption(source.Popup.Items, "Sort &by"), 0U);  // a submenu runs nothing
  EXPECT_EQ(FindMenuItemByCaption(source.Popup.Items, ""), 0U);  // never a separator
  EXPECT_TRUE(ClickOwnMenuItem(source.Popup.Items, kFirstOwnMenuId + 2));
  EXPECT_EQ(sized, 1);
  // A greyed entry is found but not run.
  EXPECT_TRUE(ClickOwnMenuItem(source.Popup.Items, kFirstOwnMenuId + 3));
  EXPECT_EQ(deleted, 0);
  EXPECT_FALSE(ClickOwnMenuItem(source.Popup.Items, 0));
  EXPECT_FALSE(ClickOwnMenuItem(source.Popup.Items, kFirstOwnMenuId + 200));
  // A shell entry's identifier is never the program's, even in the same tree.
  int shellClicked = 0;
  source.Popup.Items.Add("Shell", 5).OnClick = [&shellClicked] { ++shellClicked; };
  EXPECT_FALSE(ClickOwnMenuItem(source.Popup.Items, 5));
  EXPECT_EQ(shellClicked, 0);
  // The top level now has five entries, indexes 0 to 4, so 9 is out of range and raises instead of
  // being ignored.
  EXPECT_THROW(source.Popup.Items.Delete(9), EArgumentOutOfRangeException);
}

TEST(MenuItemsTest, TextsFromOutsideStayText) {
  struct Case {
    const char* Text;
    const char* Escaped;
  };
  const Case cases[] = {
      {"Tom & Jerry", "Tom && Jerry"},
      {"&&", "&&&&"},
      {"trailing&", "trailing&&"},
      {"line\nbreak", "line\nbreak"},
      {"bad \xff\xfe utf-8 &x", "bad \xff\xfe utf-8 &&x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Each ampersand is doubled and no other byte changes, even where the text is not valid UTF-8;
    // stripping must then give back the exact input.
    EXPECT_EQ(EscapeMenuAccelerators(c.Text), c.Escaped) << c.Text;
    EXPECT_EQ(StripMenuAccelerators(EscapeMenuAccelerators(c.Text)), c.Text) << c.Text;
  }
  EXPECT_EQ(StripMenuAccelerators("Cop&y as Path"), "Copy as Path");
  // Read from the left, the first two marks stand for one ampersand and the third marks x, hence
  // &x.
  EXPECT_EQ(StripMenuAccelerators("&&&x"), "&x");
}

}  // namespace
}  // namespace qel
