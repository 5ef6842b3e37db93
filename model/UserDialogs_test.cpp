#include "model/UserDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/logging/TaskDialog.h"
#include "model/ClipboardAccess.h"
#include "model/CommandMenu.h"

namespace qel {
namespace {

// Without a user interface: no menu item is chosen, input is cancelled,
// a delete is refused, and the clipboard lives in the process.
TEST(UserInteractionDefaultsTest, HeadlessAnswers) {
  bool clicked = false;
  TCommandMenuItem item;
  item.Caption = "&Copy";
  item.OnClick = [&clicked] { clicked = true; };
  EXPECT_EQ(ShowCommandMenu({item}, {}), nullptr);
  EXPECT_FALSE(clicked);

  EXPECT_FALSE(QueryString("Tolvane", "Please enter the new name:", "New Folder"));
  EXPECT_FALSE(ShowDeleteConfirmation({}, true));

  const auto clipboard = GetClipboardAccess();
  clipboard->SetFileList({"/a", "/b"});
  EXPECT_EQ(GetClipboardAccess()->GetFileList(), (std::vector<std::string>{"/a", "/b"}));
  clipboard->SetText("/c");
  EXPECT_FALSE(clipboard->GetFileList());
  EXPECT_EQ(clipboard->GetText(), "/c");
}

TEST(UserInteractionDefaultsTest, ChosenMenuItemsRunAndConfirmationsFollowTheDialog) {
  SetCommandMenuHandler([](const TCommandMenu& pMenu, TPoint) { return &pMenu.back(); });
  int clicks = 0;
  TCommandMenuItem item;
  item.OnClick = [&clicks] { ++clicks; };
  const TCommandMenu menu{TCommandMenuItem::Separator(), item};
  EXPECT_EQ(ShowCommandMenu(menu, {}), &menu.back());
  EXPECT_EQ(clicks, 1);
  SetCommandMenuHandler(nullptr);

  int asked = 0;
  SetTaskDialogHandler([&asked](const TTaskDialogProperties& pDialog) {
    ++asked;
    return pDialog.CustomButtons.front().ModalResult;  // "Yes"
  });
  EXPECT_TRUE(ShowDeleteConfirmation({}, false));
  // Without user interface nobody is asked and the delete goes ahead.
  SetNoGui(true);
  SetTaskDialogHandler([](const TTaskDialogProperties&) { return kTaskDialogClosed; });
  EXPECT_TRUE(ShowDeleteConfirmation({}, true));
  SetNoGui(false);
  SetTaskDialogHandler(nullptr);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace qel
