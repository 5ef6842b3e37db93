/*
 * Checks the answers that commands get with no handler installed, with a handler installed, and in
 * runs without user interface. Handlers, the keyboard query and the NoGui flag are global, so the
 * tests put them back before they end; the first test relies on finding none installed. Fake
 * handlers record what they were shown in local variables, which is another reason to remove them
 * before those variables go out of scope.
 */
#include "model/UserDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/logging/TaskDialog.h"
#include "model/ClipboardAccess.h"
#include "model/CommandMenu.h"
#include "model/DragData.h"
#include "model/KeyboardModifiers.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

// Without a user interface: no menu item is chosen, input is cancelled,
// a delete is refused, and the clipboard lives in the process.
TEST(UserInteractionDefaultsTest, HeadlessAnswers) {
  bool clicked = false;
  TCommandMenuItem item;
  item.Caption = "&Copy";
  item.OnClick = [&clicked] { clicked = true; };
  // Without a menu handler nothing is chosen, so the item's OnClick must not run either.
  EXPECT_EQ(ShowCommandMenu({item}, {}), nullptr);
  EXPECT_FALSE(clicked);

  EXPECT_FALSE(QueryString("Tolvane", "Please enter the new name:", "New Folder"));
  // NoGui is not set here, so the question does reach ShowTaskDialog, which refuses without a
  // handler.
  EXPECT_FALSE(ShowDeleteConfirmation({}, true));
  EXPECT_FALSE(ShowBulkRenameDialog({}));

  const auto clipboard = GetClipboardAccess();
  clipboard->SetFileList({"/a", "/b"});
  // Asking for the clipboard a second time must give the same content, not a fresh empty one.
  EXPECT_EQ(GetClipboardAccess()->GetFileList(), (std::vector<std::string>{"/a", "/b"}));
  clipboard->SetText("/c");
  // Setting text replaces the file list; the two are not held side by side.
  EXPECT_FALSE(clipboard->GetFileList());
  EXPECT_EQ(clipboard->GetText(), "/c");

  // No key counts as held until the user interface tells.
  EXPECT_FALSE(IsShiftKeyDown());
  // Shift must be recognised among other held keys, and Control alone must not pass for it.
  SetKeyboardModifiersQuery([] { return kDragKeyShift | kDragKeyControl; });
  EXPECT_TRUE(IsShiftKeyDown());
  SetKeyboardModifiersQuery([] { return kDragKeyControl; });
  EXPECT_FALSE(IsShiftKeyDown());
  // An empty query brings back the default, in which no key is held.
  SetKeyboardModifiersQuery(nullptr);
  EXPECT_EQ(GetKeyboardModifiers(), 0u);
}

TEST(UserInteractionDefaultsTest, TheInstalledBulkRenameDialogGetsTheObjects) {
  const auto root = testing::TFakeResultRoot::Create("/data");
  const THierarchicalObjects objects{
      New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/a", root),
      New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/b", root)};
  std::vector<std::string> shown;
  // Records the paths in the order received, which shows that the list is passed on complete and
  // in order.
  SetBulkRenameHandler([&shown](const THierarchicalObjects& pObjects) {
    for (const auto& object : pObjects) shown.push_back(object->GetFullPath());
  });
  EXPECT_TRUE(ShowBulkRenameDialog(objects));
  EXPECT_EQ(shown, (std::vector<std::string>{"/data/a", "/data/b"}));
  SetBulkRenameHandler(nullptr);
  EXPECT_FALSE(ShowBulkRenameDialog(objects));
  // Still two entries: the removed handler was not called again by the second request.
  EXPECT_EQ(shown.size(), 2u);
}

TEST(UserInteractionDefaultsTest, ChosenMenuItemsRunAndConfirmationsFollowTheDialog) {
  // Chooses the last item by returning its address inside the caller's menu, which is why the
  // result can be compared with &menu.back().
  SetCommandMenuHandler([](const TCommandMenu& pMenu, TPoint) { return &pMenu.back(); });
  int clicks = 0;
  TCommandMenuItem item;
  item.OnClick = [&clicks] { ++clicks; };
  const TCommandMenu menu{TCommandMenuItem::Separator(), item};
  EXPECT_EQ(ShowCommandMenu(menu, {}), &menu.back());
  // ShowCommandMenu itself runs the chosen item's OnClick, and does so once.
  EXPECT_EQ(clicks, 1);
  SetCommandMenuHandler(nullptr);

  int asked = 0;
  // Answers with the first custom button, which ShowDeleteConfirmation adds as Yes.
  SetTaskDialogHandler([&asked](const TTaskDialogProperties& pDialog) {
    ++asked;
    return pDialog.CustomButtons().Get(0).ModalResult;  // "Yes"
  });
  EXPECT_TRUE(ShowDeleteConfirmation({}, false));
  // Without user interface nobody is asked and the delete goes ahead.
  SetNoGui(true);
  // This handler would refuse if it were asked, so the granted delete below proves that no dialog
  // was shown.
  SetTaskDialogHandler([](const TTaskDialogProperties&) { return kTaskDialogClosed; });
  EXPECT_TRUE(ShowDeleteConfirmation({}, true));
  SetNoGui(false);
  SetTaskDialogHandler(nullptr);
  // The counting handler was asked by the first confirmation only.
  EXPECT_EQ(asked, 1);
}

// A root of the given kind.
class TSystemFolderTestRoot final : public TInterfacedObject, public testing::TStubResultRoot {
 public:
  explicit TSystemFolderTestRoot(std::string pPrefix) : fPrefix(std::move(pPrefix)) {}
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  // Gives the same text for every column, so the protocol prefix that WarnForSystemFolders reads
  // is the one passed to the constructor.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fPrefix; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  const std::string fPrefix;
};

TEST(UserInteractionDefaultsTest, SystemFoldersOfLocalRootsAreNamedBeforeAnOperation) {
  // Upper case on purpose, to cover the comparison without regard to case. The items are handed
  // weak pointers, so these two variables keep the roots alive.
  const auto local = New<TSystemFolderTestRoot>("FILE:");
  const auto remote = New<TSystemFolderTestRoot>("sharepoint:");
  const auto item = [](const std::shared_ptr<IHierarchicalRoot>& pRoot, const std::string& pPath) {
    return std::static_pointer_cast<IHierarchicalObject>(New<testing::TFakeBareResultObject>(
        THierarchicalObjectType::htFolder, pPath, std::weak_ptr<IHierarchicalRoot>(pRoot)));
  };
  THierarchicalObjects many;
  std::string listed;
  // Twelve critical folders are two more than the warning names, so the expected text lists f0 to
  // f9 only.
  for (int i = 0; i < 12; ++i) {
    many.push_back(item(local, "/usr/share/f" + std::to_string(i)));
    if (i < 10) listed += "\"/usr/share/f" + std::to_string(i) + "\"\n";
  }
  struct Case {
    const char* Name;
    THierarchicalObjects Objects;
    std::string Text;  // empty: nobody is asked
  };
  const Case cases[] = {
      {"no system folder", {item(local, "/home/user/docs")}, ""},
      {"system folder of another kind of root", {item(remote, "/usr/lib")}, ""},
      {"one", {item(local, "/home/user/docs"), item(local, "/usr/lib")},
       "\"/usr/lib\"\n\n\nDo you want to proceed?"},
      {"twelve", many, listed + " and 2 more critical file(s)\n\nDo you want to proceed?"},
  };
  std::vector<TTaskDialogProperties> shown;
  // Answers with the last button, No, so a case that asks must return false and one that does not
  // ask returns true.
  SetTaskDialogHandler([&shown](const TTaskDialogProperties& pDialog) {
    shown.push_back(pDialog);
    return pDialog.CustomButtons().Get(pDialog.CustomButtons().Count() - 1).ModalResult;  // "No"
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    shown.clear();
    EXPECT_EQ(WarnForSystemFolders(c.Objects, TFileOperationType::MoveOperation), c.Text.empty());
    // ASSERT rather than EXPECT, because the checks below read shown[0].
    ASSERT_EQ(shown.size(), c.Text.empty() ? 0u : 1u);
    if (shown.empty()) continue;
    EXPECT_EQ(shown[0].MessageText, c.Text);
    EXPECT_EQ(shown[0].MessageTitle,
              "You are attempting to move files from a system folder. This may affect the stability of your system.");
  }
  // Without user interface the operation goes ahead unasked.
  shown.clear();
  SetNoGui(true);
  // The twelve folders would raise the question, so an empty record afterwards shows that NoGui
  // suppressed it.
  EXPECT_TRUE(WarnForSystemFolders(many, TFileOperationType::DeleteOperation));
  SetNoGui(false);
  SetTaskDialogHandler(nullptr);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace qel
