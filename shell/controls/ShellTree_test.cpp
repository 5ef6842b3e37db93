/*
 * Drives a real tree widget over temporary folders on disk and checks its nodes, captions,
 * selection and events. Most tests share a fixture that roots one tree at the home's own folder:
 * they make folders, call Show, then look nodes up by path. Folders are read in the background, so
 * a test has to pump events through WaitForShellTreeFills or ProcessEventsUntil before it looks at
 * children. Input goes in as hand-made Qt events, and changes on disk are either left for the tree
 * to notice or passed straight to ProcessChangeNotification.
 */
#include "shell/controls/ShellTree.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "core/ShellErrors.h"
#include "shell/ChangeNotifier.h"
#include "shell/ExplorerSettings.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellTreeFill.h"
#include "shell/controls/ShellTreeModel.h"
#include "shell/controls/ShellTreeTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::ShellTreeCaptions;
using testing::ShellTreeNodeOfPath;
using testing::TShellTreeHome;
using testing::WaitForShellTreeFills;

// A gap is reported as SF_UNKNOWN so that the result keeps its place in the order. A root whose
// own kind is SF_UNKNOWN would look the same, so a test that cares also asks IsGap.
std::vector<TQelShellFolder> ShellTreeRootKinds(const TQelShellTree& tree) {
  std::vector<TQelShellFolder> kinds;
  for (const auto& root : tree.Roots()) kinds.push_back(root->IsGap() ? TQelShellFolder::SF_UNKNOWN : root->SpecialFolder());
  return kinds;
}

void ShellTreeMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                    QPoint at) {
  // The second button argument is the state after the event: a press includes the button, a
  // release no longer does.
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), modifiers);
  QApplication::sendEvent(widget, &event);
}

void ShellTreeClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  ShellTreeMouse(widget, QEvent::MouseButtonPress, button, modifiers, at);
  ShellTreeMouse(widget, QEvent::MouseButtonRelease, button, modifiers, at);
}

// The events go straight to the widget, so it needs neither the focus nor an active window.
void ShellTreeKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

// Returns whatever is selected once the reads are done, which may be null or another node if the
// path was not reached, so callers check it. The wait uses EXPECT because ASSERT cannot be used in
// a function that returns a value.
TQelShellTreeNode* ShellTreeSelect(TQelShellTree& tree, const std::string& path) {
  tree.SetSelectedFolder(path);
  EXPECT_TRUE(WaitForShellTreeFills(tree));
  return tree.Selected();
}

// A tree rooted at the test's folder, shown and read.
class ShellTreeFolder : public ::testing::Test {
 protected:
  // The tree is not shown yet, which leaves a test room to make folders and set filters, links or
  // check boxes before the first read.
  void SetUp() override {
    fTree.SetMultipleRoots(TMultipleRoots::mrSingleRoot);
    fTree.SetRootedAtFileSystemFolder(fHome.Tree());
  }
  // A failed ASSERT in here ends only this helper; the test that called it runs on.
  void Show() {
    fTree.show();
    ASSERT_TRUE(WaitForShellTreeFills(fTree));
    ASSERT_NE(fTree.RootNode(), nullptr);
  }
  // Valid only once there is a root node, which Show checks.
  TQelShellTreeNode& Root() { return *fTree.RootNode(); }

  // Declared before the tree, so the environment and the desktop root are set up before the tree
  // is built and outlive it.
  TShellTreeHome fHome;
  TQelShellTree fTree;
};

TEST(ShellTreeRoots, AutoModeShowsQuickAccessThisPcNetworkWithGapsAndSelectsThisPc) {
  const TShellTreeHome home;
  home.MakeFolders({"pinned"});
  // A line that is no file URL is left out; the label names the pinned folder.
  home.WriteBookmarks("not a url\nfile://" + home.Tree("pinned") + " Pinned\n");
  TQelShellTree tree;
  tree.show();
  ASSERT_TRUE(WaitForShellTreeFills(tree));
  using enum TQelShellFolder;
  // Nothing sets a root mode, so this is the default: three roots with a gap between each two,
  // five entries in all.
  EXPECT_EQ(ShellTreeRootKinds(tree), (std::vector<TQelShellFolder>{SF_QUICKACCESS, SF_UNKNOWN, SF_DRIVES, SF_UNKNOWN,
                                                                     SF_NETWORK}));
  EXPECT_TRUE(tree.Roots()[1]->IsGap());
  ASSERT_NE(tree.Selected(), nullptr);
  EXPECT_EQ(tree.Selected()->SpecialFolder(), SF_DRIVES);
  // One caption proves both halves: the line that is no URL gave no node, and the label "Pinned"
  // won over the folder name "pinned".
  EXPECT_EQ(ShellTreeCaptions(*tree.Roots()[0]), std::vector<std::string>{"Pinned"});
  (void)testing::SaveScreenshot(tree, "shell-tree-roots");
}

TEST_F(ShellTreeFolder, RootedAtAFileRaisesAndKeepsTheRoot) {
  Show();
  const std::string file = fHome.Tree("plain.txt");
  // The file has to exist, so that the call is refused for being a file and not for a missing
  // path.
  std::ofstream(file) << "x";
  try {
    fTree.SetRootedAtFileSystemFolder(file);
    ADD_FAILURE() << "a file became the root";
  } catch (const EPaneviewError& error) {
    EXPECT_NE(std::string(error.what()).find("TQelShellTree cannot be rooted at a file or non existing folder. Path: " + file),
              std::string::npos)
        << error.what();
  }
  // The refused call must leave both the setting and the node already shown as they were.
  EXPECT_EQ(fTree.RootedAtFileSystemFolder(), fHome.Tree());
  EXPECT_EQ(Root().AbsoluteItemIdList()->Path(), fHome.Tree());
}

TEST_F(ShellTreeFolder, SelectingAFolderThreeLevelsDownExpandsTheWay) {
  // The siblings b2 and z are not on the way to c; they show that each folder passed is listed in
  // full, not just the child that leads on.
  fHome.MakeFolders({"a/b/c", "a/b2", "z"});
  Show();
  TQelShellTreeNode* selected = ShellTreeSelect(fTree, fHome.Tree("a/b/c"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->AbsoluteItemIdList()->Path(), fHome.Tree("a/b/c"));
  // Walks b, a and the root; the selected node itself need not be expanded.
  for (const TQelShellTreeNode* node = selected->Parent(); node != nullptr; node = node->Parent())
    EXPECT_TRUE(fTree.IsExpanded(*node)) << node->Caption();
  // The folders filled meanwhile: each name once, sorted.
  EXPECT_EQ(ShellTreeCaptions(*selected->Parent()->Parent()), (std::vector<std::string>{"b", "b2"}));
  EXPECT_EQ(ShellTreeCaptions(Root()), (std::vector<std::string>{"a", "z"}));

  // Selecting the selected folder again changes nothing and raises nothing.
  int changes = 0;
  fTree.OnSelectionChanged = [&](TQelShellTree*, const std::shared_ptr<IItemIdList>&) { ++changes; };
  // Getting the same pointer back shows that the node was found, not built a second time.
  EXPECT_EQ(fTree.GotoFolderIdList(selected->AbsoluteItemIdList(), TGotoMode::gmSelect), selected);
  EXPECT_EQ(changes, 0);
}

TEST_F(ShellTreeFolder, AHiddenFolderSelectedWhileHiddenOnesAreHiddenBecomesASticky) {
  fHome.MakeFolders({".secret", "shown"});
  Show();
  EXPECT_EQ(ShellTreeCaptions(Root()), std::vector<std::string>{"shown"});
  // The selection goes by path, so the tree has to make a node that its own listing left out.
  TQelShellTreeNode* selected = ShellTreeSelect(fTree, fHome.Tree(".secret"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->Caption(), ".secret");
  EXPECT_TRUE(selected->HasFlag(TQelShellItemFlag::sitSticky));
  // A refresh keeps it although the folder does not list it.
  fTree.RefreshNode(&Root(), false, true);
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  EXPECT_EQ(ShellTreeCaptions(Root()), (std::vector<std::string>{".secret", "shown"}));
}

TEST_F(ShellTreeFolder, ChangesOnDiskReachTheTree) {
  fHome.MakeFolders({"b", "d", "other"});
  Show();
  const auto captions = [&] { return ShellTreeCaptions(Root()); };
  // Polls the live captions, because the tree learns of a change on disk some time after the call
  // that made it. After five seconds it gives up and the message prints what the tree shows.
  const auto waitFor = [&](const std::vector<std::string>& expected) {
    return testing::ProcessEventsUntil([&] { return captions() == expected; }, std::chrono::seconds(5));
  };
  fs::create_directory(fHome.Tree("c"));
  EXPECT_TRUE(waitFor({"b", "c", "d", "other"})) << ::testing::PrintToString(captions());
  fs::remove_all(fHome.Tree("b"));
  EXPECT_TRUE(waitFor({"c", "d", "other"})) << ::testing::PrintToString(captions());
  // The new name sorts elsewhere: c stood before d, e has to stand after it, so a node that only
  // changed its caption in place would fail.
  fs::rename(fHome.Tree("c"), fHome.Tree("e"));
  EXPECT_TRUE(waitFor({"d", "e", "other"})) << ::testing::PrintToString(captions());
  // Both items of a renamed node change: sorting and dragging use the relative one.
  TQelShellTreeNode* renamed = ShellTreeNodeOfPath(fTree, fHome.Tree("e"));
  ASSERT_NE(renamed, nullptr);
  EXPECT_TRUE(renamed->RelativeItemIdList()->Equals(TQelItemIdList::CreateFromPath(fHome.Tree("e"))->GetLastPart(),
                                                    TItemIdListComparison::ilcExact));

  // A move into another folder that the tree shows expanded.
  TQelShellTreeNode* other = ShellTreeNodeOfPath(fTree, fHome.Tree("other"));
  ASSERT_NE(other, nullptr);
  // The target must be open and read first, so that the arriving folder has to show up as a child
  // node.
  fTree.ExpandNode(*other);
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  fs::rename(fHome.Tree("d"), fHome.Tree("other/d"));
  // One rename has two effects, a node gone from the root and a node new under "other". They are
  // awaited separately, as neither has to come first.
  EXPECT_TRUE(waitFor({"e", "other"})) << ::testing::PrintToString(captions());
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return ShellTreeCaptions(*other) == std::vector<std::string>{"d"}; },
                                          std::chrono::seconds(5)))
      << ::testing::PrintToString(ShellTreeCaptions(*other));
}

TEST_F(ShellTreeFolder, RenamingOntoANameWithANodeDeletesTheOldNode) {
  fHome.MakeFolders({"x", "y"});
  Show();
  TQelShellTreeNode* x = ShellTreeNodeOfPath(fTree, fHome.Tree("x"));
  ASSERT_NE(x, nullptr);
  // Only the notification is sent; nothing is renamed on disk. With a node for y already there,
  // renaming x to y must leave one y, not two.
  fTree.ProcessChangeNotification(TNotificationEvent::neFolderRename, x->AbsoluteItemIdList(),
                                  TQelItemIdList::CreateFromPath(fHome.Tree("y")));
  EXPECT_EQ(ShellTreeCaptions(Root()), std::vector<std::string>{"y"});
}

TEST_F(ShellTreeFolder, ARenameTheFilterRejectsRemovesTheNode) {
  // The filter picks files; folders always pass it.
  for (const char* name : {"a.txt", "b.txt", "c.dat"}) std::ofstream(fHome.Tree(name)) << name;
  fHome.MakeFolders({"folder.dat"});
  fTree.SetShowFiles(true);
  fTree.SetFilter("*.txt");
  Show();
  EXPECT_EQ(ShellTreeCaptions(Root()), (std::vector<std::string>{"a.txt", "b.txt", "folder.dat"}));
  TQelShellTreeNode* a = ShellTreeNodeOfPath(fTree, fHome.Tree("a.txt"));
  ASSERT_NE(a, nullptr);
  fs::rename(fHome.Tree("a.txt"), fHome.Tree("a.dat"));
  // Handed in directly, so the result can be checked at once without waiting for the tree to
  // notice the rename. The file a.dat now fails "*.txt" just as c.dat did from the start, while
  // folder.dat stays because it is a folder.
  fTree.ProcessChangeNotification(TNotificationEvent::neFileRename, a->AbsoluteItemIdList(),
                                  TQelItemIdList::CreateFromPath(fHome.Tree("a.dat")));
  EXPECT_EQ(ShellTreeCaptions(Root()), (std::vector<std::string>{"b.txt", "folder.dat"}));
}

TEST_F(ShellTreeFolder, ABackgroundFillCollapsedMidwayIsDroppedAndReadAgain) {
  // Enough folders that the fill needs more than one batch, so it can be stopped halfway.
  for (int i = 0; i < 700; ++i) fs::create_directories(fHome.Tree("big/f" + std::to_string(i)));
  Show();
  TQelShellTreeNode* big = ShellTreeNodeOfPath(fTree, fHome.Tree("big"));
  ASSERT_NE(big, nullptr);
  std::mutex lock;
  std::condition_variable released;
  bool open = false;
  int batches = 0;
  // The hook lets the first call through and blocks from the second until the test sets open. It
  // captures locals by reference, so it has to be taken out again before the test ends.
  SetShellTreeFillPause([&] {
    std::unique_lock hold(lock);
    if (++batches > 1) released.wait(hold, [&] { return open; });
  });
  fTree.ExpandNode(*big);
  EXPECT_TRUE(big->HasFlag(TQelShellItemFlag::sitFilledAsync));
  // The first batch arrives, the second waits.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return big->Count() > 0; }));
  EXPECT_LT(big->Count(), 700);
  // Collapsing while the fill is held back must drop the nodes that have already arrived and clear
  // the async flag at once.
  fTree.CollapseNode(*big);
  EXPECT_EQ(big->Count(), 0);
  EXPECT_FALSE(big->HasFlag(TQelShellItemFlag::sitFilledAsync));
  {
    // Set under the lock, so the waiting thread cannot miss the change between testing the
    // condition and going to sleep.
    const std::scoped_lock hold(lock);
    open = true;
  }
  released.notify_all();
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  EXPECT_EQ(big->Count(), 0);  // the abandoned fill adds nothing
  SetShellTreeFillPause({});

  fTree.ExpandNode(*big);
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  ASSERT_EQ(big->Count(), 700);
  // Sorted once everything is there: numbers by value.
  EXPECT_EQ(big->Children()[0]->Caption(), "f0");
  // Plain text order would put f10 here, after f0 and f1.
  EXPECT_EQ(big->Children()[2]->Caption(), "f2");
  EXPECT_EQ(big->Children()[699]->Caption(), "f699");
}

TEST_F(ShellTreeFolder, RefreshOfAFolderOverFiveHundredReadsItAgainAndKeepsTheSelection) {
  // Makes m0 to m500, one folder more than five hundred; m501, added later, brings the count to
  // 502.
  for (int i = 0; i < 501; ++i) fs::create_directories(fHome.Tree("many/m" + std::to_string(i)));
  Show();
  TQelShellTreeNode* chosen = ShellTreeSelect(fTree, fHome.Tree("many/m250"));
  ASSERT_NE(chosen, nullptr);
  TQelShellTreeNode* many = chosen->Parent();
  fs::create_directories(fHome.Tree("many/m501"));
  fTree.RefreshNode(many, false, true);
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  EXPECT_EQ(many->Count(), 502);
  // The selection is asked for again rather than read through the old pointer, since reading the
  // folder again may replace its child nodes.
  ASSERT_NE(fTree.Selected(), nullptr);
  EXPECT_EQ(fTree.Selected()->Caption(), "m250");
}

TEST_F(ShellTreeFolder, CaptionsWithLineBreaksAndForeignBytesStayOneEscapedNode) {
  fs::create_directories(fHome.Tree("two\nlines"));
  // The byte 0xFF never occurs in valid UTF-8, so it can only be shown escaped.
  fs::create_directories(fHome.Tree(std::string("bad\xff") + "name"));
  Show();
  EXPECT_EQ(ShellTreeCaptions(Root()), (std::vector<std::string>{"bad\\xFFname", "two\\nlines"}));
}

TEST(ShellTreeCaption, EscapesWhatCannotShowInOneRow) {
  struct TCase {
    std::string Name;
    std::string Shown;
  };
  // Valid UTF-8 such as the two bytes of "é" passes unchanged. The last three cases are malformed
  // in different ways: a lead byte without its follower, an overlong form of "/", and an encoded
  // surrogate. Each of their bytes is escaped on its own.
  for (const TCase& c : {TCase{"plain", "plain"}, TCase{"a\nb", "a\\nb"}, TCase{"tab\there", "tab\\there"},
                         TCase{"\x01", "\\x01"}, TCase{"caf\xc3\xa9", "caf\xc3\xa9"}, TCase{"\xc3", "\\xC3"},
                         TCase{"\xc0\xaf", "\\xC0\\xAF"}, TCase{"\xed\xa0\x80", "\\xED\\xA0\\x80"}})
    EXPECT_EQ(EscapeShellTreeCaption(c.Name), c.Shown) << ::testing::PrintToString(c.Name);
}

TEST_F(ShellTreeFolder, ASymbolicLinkToAnAncestorExpandsOneLevelAtATime) {
  fHome.MakeFolders({"loop/inner"});
  // The link leads back to the root, which holds "loop" again, so a tree that read ahead without
  // limit would never finish.
  fs::create_directory_symlink(fHome.Tree(), fHome.Tree("loop/up"));
  Show();
  TQelShellTreeNode* loop = ShellTreeNodeOfPath(fTree, fHome.Tree("loop"));
  ASSERT_NE(loop, nullptr);
  fTree.ExpandNode(*loop);
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  EXPECT_EQ(ShellTreeCaptions(*loop), (std::vector<std::string>{"inner", "up"}));
  TQelShellTreeNode* up = loop->Children()[1].get();
  EXPECT_EQ(up->Count(), 0);  // nothing read below it until it is expanded
  fTree.SetSelected(up);
  EXPECT_EQ(fTree.Selected(), up);
  // The path stays the one through the link; it is not resolved to the root it points at.
  EXPECT_EQ(fTree.SelectedFolder(), fHome.Tree("loop/up"));
}

TEST_F(ShellTreeFolder, HistoryAndGoUp) {
  fHome.MakeFolders({"p/q", "r"});
  Show();
  ASSERT_NE(ShellTreeSelect(fTree, fHome.Tree("p/q")), nullptr);
  ASSERT_NE(ShellTreeSelect(fTree, fHome.Tree("r")), nullptr);
  // The history holds p/q and then r, so one step back lands on p/q.
  fTree.MoveInHistory(-1);
  EXPECT_EQ(fTree.SelectedFolder(), fHome.Tree("p/q"));
  EXPECT_TRUE(fTree.GoUp());
  EXPECT_EQ(fTree.SelectedFolder(), fHome.Tree("p"));
  // The extra mouse buttons with a key held do nothing.
  const QPoint inside = fTree.visualRect(fTree.IndexOf(fTree.Selected())).center();
  ShellTreeMouse(fTree.viewport(), QEvent::MouseButtonPress, Qt::BackButton, Qt::ControlModifier, inside);
  EXPECT_EQ(fTree.SelectedFolder(), fHome.Tree("p"));
  // Going back from p returns to p/q, which shows that GoUp was itself recorded in the history.
  ShellTreeMouse(fTree.viewport(), QEvent::MouseButtonPress, Qt::BackButton, Qt::NoModifier, inside);
  EXPECT_EQ(fTree.SelectedFolder(), fHome.Tree("p/q"));
}

TEST_F(ShellTreeFolder, DeleteOnARootDoesNothing) {
  Show();
  fTree.SetSelected(&Root());
  bool reported = false;
  fTree.OnOperation = [&](TQelShellTree*, TQelShellOperations, const std::vector<std::string>&, const std::string&) {
    reported = true;
  };
  // With the root selected, a delete that went through would take the whole test folder with it.
  ShellTreeKey(&fTree, Qt::Key_Delete);
  EXPECT_FALSE(reported);
  EXPECT_TRUE(fs::exists(fHome.Tree()));
}

TEST_F(ShellTreeFolder, RenamingWithExtensionsHiddenKeepsTheExtension) {
  std::ofstream(fHome.Tree("report.txt")) << "r";
  // In force before the first read, so the captions come out without extensions, and until the
  // test ends.
  const TScopedShellState hidden(TShellStateSettings{.ShowExtensions = false});
  fTree.SetShowFiles(true);
  Show();
  TQelShellTreeNode* report = ShellTreeNodeOfPath(fTree, fHome.Tree("report.txt"));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Caption(), "report");
  std::vector<std::string> reported;
  fTree.OnOperation = [&](TQelShellTree*, TQelShellOperations operations, const std::vector<std::string>& files,
                          const std::string& destination) {
    EXPECT_TRUE(operations.Contains(TQelShellOperation::sopRename));
    reported = files;
    reported.push_back(destination);
  };
  // The new name is given as the user sees it, without an extension; the tree has to add ".txt"
  // back before it renames the file.
  fTree.RenameNode(*report, "summary");
  EXPECT_TRUE(fs::exists(fHome.Tree("summary.txt")));
  EXPECT_FALSE(fs::exists(fHome.Tree("report.txt")));
  // The handler appends the destination to the sources, so the list reads old path, then new path.
  EXPECT_EQ(reported, (std::vector<std::string>{fHome.Tree("report.txt"), fHome.Tree("summary.txt")}));
  EXPECT_EQ(report->Caption(), "summary");
}

TEST_F(ShellTreeFolder, CreateDirMakesTheFolderAndSelectsItsNode) {
  Show();
  EXPECT_THROW(fTree.CreateDir("", "x", false), EArgumentException);
  fTree.CreateDir(fHome.Tree(), "made", false);
  EXPECT_TRUE(fs::is_directory(fHome.Tree("made")));
  ASSERT_NE(fTree.Selected(), nullptr);
  // There is no wait before this check: the new node must be selected by the time CreateDir
  // returns.
  EXPECT_EQ(fTree.Selected()->Caption(), "made");
}

TEST(ShellTreePinning, PinningAddsTheFolderLineAndKeepsTheOthers) {
  const TShellTreeHome home;
  home.MakeFolders({"pin me"});
  home.WriteBookmarks("garbage line\nfile:///srv Server\n");
  TQelShellTree tree;
  tree.show();
  ASSERT_TRUE(WaitForShellTreeFills(tree));
  ASSERT_NE(ShellTreeSelect(tree, home.Tree("pin me")), nullptr);
  EXPECT_TRUE(tree.PinSelectedToHome());
  std::ifstream in(home.Bookmarks());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Lines the tree cannot read are kept as they are and in place. The new line comes last, with
  // the space in the path written as %20 and no label.
  EXPECT_EQ(text, "garbage line\nfile:///srv Server\nfile://" + home.Tree("pin%20me") + "\n");
}

TEST_F(ShellTreeFolder, CheckBoxesShowAndChangeTheLinksSelection) {
  fHome.MakeFolders({"sel/one", "sel/two", "free"});
  TQelShellLink link;
  // The link is set first, because check boxes cannot be turned on without one.
  fTree.SetShellLink(&link);
  fTree.SetCheckboxes(true);
  ASSERT_TRUE(fTree.Checkboxes());
  Show();
  TQelShellTreeNode* one = ShellTreeSelect(fTree, fHome.Tree("sel/one"));
  ASSERT_NE(one, nullptr);
  TQelShellTreeNode* sel = one->Parent();
  // Settle the states the work items compute.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return one->StateIndex >= 0 && sel->StateIndex >= 0; }));
  std::vector<std::pair<std::string, TQelSelectionState>> events;
  fTree.OnTreeNodeCheckStateChanged = [&](TQelShellTree*, TQelShellTreeNode& node, TQelSelectionState state) {
    events.emplace_back(node.Caption(), state);
  };
  const QRect box = fTree.CheckBoxRect(*one);
  ASSERT_TRUE(box.isValid());
  ShellTreeClick(fTree.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
  EXPECT_EQ(link.SelectionList().IsPathSelected(fHome.Tree("sel/one")), TQelSelectionState::ssChecked);
  ASSERT_FALSE(events.empty());
  // Only the first event is fixed, since the change may also be reported for the folders above.
  EXPECT_EQ(events.front(), std::make_pair(std::string("one"), TQelSelectionState::ssChecked));
  // The folder holding it is partly selected.
  EXPECT_TRUE(testing::ProcessEventsUntil(
      [&] { return sel->StateIndex == static_cast<int>(TQelSelectionState::ssGrayed); }))
      << sel->StateIndex;
  (void)testing::SaveScreenshot(fTree, "shell-tree-check-boxes");
  // Without a link the boxes stay off.
  TQelShellTree unlinked;
  unlinked.SetCheckboxes(true);
  EXPECT_FALSE(unlinked.Checkboxes());
}

TEST(ShellTreeRefreshLevel, AnUnknownLevelRaises) {
  const TShellTreeHome home;
  TQelShellTree tree;
  // The cast makes a value outside the known levels; it must raise even on a tree that was never
  // shown.
  EXPECT_THROW(tree.Refresh(static_cast<TRefreshLevel>(7), nullptr), EInvalidOperation);
}

}  // namespace
}  // namespace qel
