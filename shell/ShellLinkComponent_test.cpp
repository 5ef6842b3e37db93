/*
 * Drives a real link with three fake controls and checks what reaches them. Each control writes
 * its calls into the fixture's fLog under its own name, and the link's OnChange writes there too,
 * so one list shows who was called and in what order. A test acts on the link and compares Take()
 * with the expected lines; since Take empties the log, a comparison covers just the steps since
 * the last one. The final test needs no link and covers the custom-icon handler shared by the
 * whole process.
 */
#include "shell/ShellLinkComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// A control that writes every call into a log shared by the fixture:
// "tree:folder a", "list:up", ...
class TShellLinkTestControl : public TObject, public IQelShellControl, public IQelSupportsFilter {
 public:
  // Keeps a reference to the log, which must therefore outlive the control.
  TShellLinkTestControl(std::string name, std::vector<std::string>& log) : fName(std::move(name)), fLog(log) {}

  void SetShellLink(TQelShellLink* shellLink) override {
    fLink = shellLink;
    Write("link " + std::string(shellLink ? "set" : "cleared"));
  }
  TQelShellLink* GetShellLink() override { return fLink; }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override {
    Write("folder " + std::filesystem::path(folder->Path()).filename().string());
    // Lets a test call back into the link from inside a notification.
    if (OnFolder) OnFolder(folder);
  }
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder,
                         const std::shared_ptr<IItemIdList>& file) override {
    Write("file " + folder->Concat(file)->Name());
  }
  void SelectAll() override { Write("select all"); }
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& itemIdList) override {
    Write("refresh " + std::string(EnumToString(refreshLevel)) + (itemIdList ? " item" : " all"));
  }
  bool GoUp() override {
    Write("up");
    return CanGoUp;
  }
  void SetFilter(const std::string& value) override { Write("filter " + value); }

  bool CanGoUp = false;
  std::function<void(const std::shared_ptr<IItemIdList>&)> OnFolder;

 private:
  void Write(const std::string& text) { fLog.push_back(fName + ":" + text); }

  const std::string fName;
  std::vector<std::string>& fLog;
  TQelShellLink* fLink = nullptr;
};

// A link with a tree, a list and an address bar over the folders a, b, c.
class ShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a", "b", "c"}) std::filesystem::create_directory(fRoot / name);
    fTree = std::make_shared<TShellLinkTestControl>("tree", fLog);
    fList = std::make_shared<TShellLinkTestControl>("list", fLog);
    fBar = std::make_shared<TShellLinkTestControl>("bar", fLog);
    // Registering lets the link call the control, and SetShellLink gives the control its way back.
    // RegisterShellControl does not do the second step itself.
    for (const auto& control : {fTree, fList, fBar}) {
      fLink->RegisterShellControl(control);
      control->SetShellLink(fLink.get());
    }
    fLink->RegisterShellControl(fList);  // listed once
    fLink->OnChange = [this](TObject*, const std::shared_ptr<IItemIdList>& folder) {
      fLog.push_back("change " + std::filesystem::path(folder->Path()).filename().string());
    };
    // Drops the three "link set" lines.
    fLog.clear();
  }

  std::shared_ptr<IItemIdList> Folder(const char* name) { return TQelItemIdList::CreateFromPath(fRoot / name); }

  // The log since the last call.
  std::vector<std::string> Take() { return std::exchange(fLog, {}); }

  testing::TTemporaryFolder fRoot;
  // The order matters at teardown: members go in reverse, so fLink is destroyed while fLog still
  // exists. Its destructor makes the controls write "link cleared" into that log.
  std::vector<std::string> fLog;
  std::unique_ptr<TQelShellLink> fLink = std::make_unique<TQelShellLink>();
  std::shared_ptr<TShellLinkTestControl> fTree;
  std::shared_ptr<TShellLinkTestControl> fList;
  std::shared_ptr<TShellLinkTestControl> fBar;
};

using TLog = std::vector<std::string>;

TEST_F(ShellLinkTest, AFolderOpenedInOneControlMovesTheOthersOnce) {
  ASSERT_EQ(fLink->ShellControlCount(), 3U);
  fLink->PathChanged(fTree, Folder("a"));
  EXPECT_EQ(Take(), (TLog{"list:folder a", "bar:folder a", "change a"}));
  EXPECT_EQ(fLink->GetCount(), 1);

  // The same folder again: the event, but no control and no entry.
  fLink->PathChanged(fList, Folder("a"));
  EXPECT_EQ(Take(), TLog{"change a"});
  EXPECT_EQ(fLink->GetCount(), 1);

  // A control that reports back from inside the call is ignored.
  fList->OnFolder = [this](const std::shared_ptr<IItemIdList>&) { fLink->PathChanged(fList, Folder("c")); };
  // The list reports c while the link is calling it. The guard has the link disabled then, so c
  // reaches no control and the count rises by one, for b.
  fLink->PathChanged(fTree, Folder("b"));
  EXPECT_EQ(Take(), (TLog{"list:folder b", "bar:folder b", "change b"}));
  EXPECT_EQ(fLink->GetCount(), 2);
  EXPECT_TRUE(fLink->Enabled());
}

TEST_F(ShellLinkTest, TheVetoIsAskedOncePerFolderAndStopsTheChange) {
  std::vector<std::string> asked;
  fLink->OnNavigating = [&](TObject* sender, const std::shared_ptr<IItemIdList>& folder, bool& cancel) {
    asked.push_back(std::filesystem::path(folder->Path()).filename().string());
    EXPECT_EQ(sender, fTree.get());
    cancel = folder->Path().ends_with("/b");
  };
  fLink->PathChanged(fTree, Folder("b"));
  // Answered from the remembered result, without the handler.
  fLink->PathChanged(fTree, Folder("b"));
  EXPECT_EQ(Take(), TLog{});  // refused: no control, no event
  EXPECT_EQ(asked, TLog{"b"});
  fLink->PathChanged(fTree, Folder("a"));
  // Asking about a has replaced the remembered b, so the handler is called again.
  fLink->PathChanged(fTree, Folder("b"));
  EXPECT_EQ(asked, (TLog{"b", "a", "b"}));
  EXPECT_EQ(Take(), (TLog{"list:folder a", "bar:folder a", "change a"}));
  // The one entry is a; the refused b left none.
  EXPECT_EQ(fLink->GetCount(), 1);
}

TEST_F(ShellLinkTest, BackAndForwardMoveEveryControlWithoutNewEntries) {
  fLink->MoveBack(1);  // empty history: nothing
  for (const char* name : {"a", "b", "c"}) fLink->PathChanged(fTree, Folder(name));
  Take();
  ASSERT_EQ(fLink->GetCount(), 3);

  // Two steps back from position 2 is 0. The tree is called too, although it opened the folders,
  // because a move has no sender.
  fLink->MoveBack(2);
  EXPECT_EQ(Take(), (TLog{"tree:folder a", "list:folder a", "bar:folder a", "change a"}));
  EXPECT_EQ(fLink->GetPosition(), 0);
  fLink->MoveBack(1);  // at the start: nothing
  EXPECT_EQ(Take(), TLog{});
  // From position 0 to 1, folder b. c stays ahead, so the count remains 3 and another step is
  // possible.
  fLink->MoveForward(1);
  EXPECT_EQ(Take(), (TLog{"tree:folder b", "list:folder b", "bar:folder b", "change b"}));
  EXPECT_EQ(fLink->GetCount(), 3);
  EXPECT_TRUE(fLink->IsMovePossible(1));

  fLink->SetPosition(-4);  // ignored
  EXPECT_EQ(fLink->GetPosition(), 1);
  fLink->Clear();
  EXPECT_EQ(fLink->GetCount(), 1);
  EXPECT_TRUE(fLink->CurrentFolderItemIdList()->Equals(Folder("b"), TItemIdListComparison::ilcDisplay));
}

TEST_F(ShellLinkTest, FileFilterSelectAllRefreshAndGoUpReachTheOthers) {
  std::vector<std::string> focused;
  fLink->OnSelectionChanged = [&](TObject*, const std::shared_ptr<IItemIdList>& file) {
    focused.push_back(std::filesystem::path(file->Path()).filename().string());
  };
  fRoot.WriteFile("a/x.txt", "x");
  const std::shared_ptr<IItemIdList> folder = Folder("a");
  // The file's ID relative to its folder, which is what FileChanged takes; it joins the two again.
  const std::shared_ptr<IItemIdList> file = TQelItemIdList::CreateFromPath(fRoot / "a/x.txt")->GetLastPart();
  fLink->FileChanged(fList, folder, file);
  fLink->FileChanged(fList, folder, file);  // unchanged: nothing
  EXPECT_EQ(Take(), (TLog{"tree:file x.txt", "bar:file x.txt"}));
  // The second call found the same file, so the event came once.
  EXPECT_EQ(focused, TLog{"x.txt"});
  EXPECT_EQ(fLink->CurrentFileItemIdList()->Path(), fRoot / "a/x.txt");

  fLink->FilterChanged(fBar, "*.txt");
  fLink->SelectAll(fTree);
  fLink->Refresh(fList, TRefreshLevel::rfSmart, folder);
  // Without a sender the tree, the list and the bar are all called, and without an item they log
  // "all".
  fLink->Refresh(TRefreshLevel::rfFull);
  EXPECT_EQ(Take(), (TLog{"tree:filter *.txt", "list:filter *.txt", "list:select all", "bar:select all",
                          "tree:refresh rfSmart item", "bar:refresh rfSmart item", "tree:refresh rfFull all",
                          "list:refresh rfFull all", "bar:refresh rfFull all"}));

  // The first control that goes up ends the request ...
  fBar->CanGoUp = true;
  // The tree answers false and the bar true, so the list, as the sender, is not asked.
  fLink->GoUp(fList);
  EXPECT_EQ(Take(), (TLog{"tree:up", "bar:up"}));
  // ... and when none does, the sender goes up itself.
  fBar->CanGoUp = false;
  fLink->GoUp(fList);
  EXPECT_EQ(Take(), (TLog{"tree:up", "bar:up", "list:up"}));

  // A disabled link spreads nothing.
  fLink->SetEnabled(false);
  fLink->SelectAll(fTree);
  fLink->GoUp(fList);
  fLink->PathChanged(fTree, folder);
  EXPECT_EQ(Take(), TLog{});
}

TEST_F(ShellLinkTest, DestructionDisconnectsTheControlsLastFirst) {
  fLink->SetSelectionList(std::make_unique<TQelSelectionList>(fLink.get()));
  EXPECT_EQ(fLink->SelectionList().Parent(), fLink.get());
  // The fixture still holds the controls, so they can log the call. They were registered as tree,
  // list, bar and are told in reverse.
  fLink.reset();
  EXPECT_EQ(Take(), (TLog{"bar:link cleared", "list:link cleared", "tree:link cleared"}));
}

// The handler belongs to the process, not to a link, so the test removes it at the end; otherwise
// it would still answer in later tests.
TEST(GlobalCustomIconHandlerTest, AnswersThroughTheCallersRecord) {
  TCustomizeIconEventArgs args;
  EXPECT_FALSE(TGlobalCustomIconHandler::HasCustomization(nullptr, "/a", args));
  EXPECT_FALSE(args.Customized());
  TGlobalCustomIconHandler::SetOnGetCustomIconForPath(
      [](QObject*, const std::string& path, TCustomizeIconEventArgs& eventArgs) {
        // Setting a caption is what makes Customized() true here.
        if (path == "/marked") eventArgs.SetCaption("Marked");
      });
  EXPECT_TRUE(TGlobalCustomIconHandler::HasCustomization(nullptr, "/marked", args));
  EXPECT_EQ(args.Caption(), "Marked");
  // The next question resets the record.
  EXPECT_FALSE(TGlobalCustomIconHandler::HasCustomization(nullptr, "/plain", args));
  // The caption from /marked is gone, although the same args went in and the handler wrote
  // nothing.
  EXPECT_EQ(args.Caption(), "");
  // A null function makes an empty handler, which HasCustomization does not call.
  TGlobalCustomIconHandler::SetOnGetCustomIconForPath(nullptr);
  EXPECT_FALSE(TGlobalCustomIconHandler::HasCustomization(nullptr, "/marked", args));
}

}  // namespace
}  // namespace qel
