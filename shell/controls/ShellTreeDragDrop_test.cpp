/*
 * Drives a shown shell tree over folders made on disk and checks what drops and hovering do to
 * both. The fixture makes the files, roots the tree at them and records the operations the tree
 * reports; DropOn then plays a whole drag in the order enter, over, drop. The drop tests compare
 * the effect offered while hovering, the reports and the files left on disk. Folders are read in
 * the background, so a test waits for the fills before it looks up nodes below a folder it has
 * just expanded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QMimeData>

#include "model/DragData.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::ShellTreeNodeOfPath;
using testing::TShellTreeHome;
using testing::WaitForShellTreeFills;

// Effect is what hovering offered and Dropped is the answer to the drop itself, so a refusal can
// be checked at both stages.
struct TShellTreeDropResult {
  bool Dropped = false;
  std::uint32_t Effect = kDropEffectNone;
  std::vector<TQelShellOperations> Reports;
};

class ShellTreeDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    fHome.MakeFolders({"dest/inner", "src"});
    std::ofstream(fHome.Tree("src/a.txt")) << "alpha";
    fTree.SetMultipleRoots(TMultipleRoots::mrSingleRoot);
    fTree.SetRootedAtFileSystemFolder(fHome.Tree());
    fTree.show();
    ASSERT_TRUE(WaitForShellTreeFills(fTree));
    fTree.OnOperation = [this](TQelShellTree*, TQelShellOperations operations, const std::vector<std::string>&,
                               const std::string& destination) {
      fReports.push_back(operations);
      fDestination = destination;
    };
  }

  // Aims at the centre of the node's row, so the node must already be loaded. Reports is a copy of
  // the whole fReports list and includes earlier drops of the same test unless the test clears it.
  TShellTreeDropResult DropOn(const std::string& nodePath, const std::vector<std::string>& paths) {
    TQelShellTreeNode* node = ShellTreeNodeOfPath(fTree, nodePath);
    // EXPECT is used because ASSERT needs a function returning void; the return below keeps the
    // null node from being used.
    EXPECT_NE(node, nullptr) << nodePath;
    if (node == nullptr) return {};
    QMimeData data;
    data.setData(QString::fromLatin1(kUriListMimeType), QByteArray::fromStdString(TDragData{paths}.ToUriList()));
    const QPoint at = fTree.visualRect(fTree.IndexOf(node)).center();
    std::uint32_t effect = kDropEffectAll;
    EXPECT_TRUE(fTree.DragEnterData(data, kDragKeyLeftButton, at, effect));
    // The effect goes in as the set the source permits and comes back as the tree's choice, so it
    // is filled anew before the next call.
    effect = kDropEffectAll;
    fTree.DragOverAt(kDragKeyLeftButton, at, effect);
    TShellTreeDropResult result;
    result.Effect = effect;
    std::uint32_t dropEffect = kDropEffectAll;
    result.Dropped = fTree.DropData(data, kDragKeyLeftButton, at, dropEffect);
    result.Reports = fReports;
    return result;
  }

  TShellTreeHome fHome;
  TQelShellTree fTree;
  std::vector<TQelShellOperations> fReports;
  std::string fDestination;
};

TEST_F(ShellTreeDrop, AllowedEffectsDecideCopyMoveOrLink) {
  struct TCase {
    TQelDropEffect Allowed;
    std::uint32_t Effect;
    TQelShellOperation Reported;
  };
  int round = 0;
  for (const TCase& c : {TCase{TQelDropEffect::deCopy, kDropEffectCopy, TQelShellOperation::sopCopy},
                         TCase{TQelDropEffect::deMove, kDropEffectMove, TQelShellOperation::sopMove},
                         TCase{TQelDropEffect::deLink, kDropEffectLink, TQelShellOperation::sopDrop}}) {
    SCOPED_TRACE(EnumToString(c.Allowed));
    fReports.clear();
    const std::string source = fHome.Tree("src/f" + std::to_string(round) + ".txt");
    // round grows here, after the source name is built, so the first pass uses f0.txt with the
    // text "payload 1" and compares against that same 1 at the end.
    const std::string target = fHome.Tree("dest/f" + std::to_string(round++) + ".txt");
    std::ofstream(source) << "payload " << round;
    fTree.SetAllowedDropEffects(TQelDropEffects{c.Allowed});
    const TShellTreeDropResult result = DropOn(fHome.Tree("dest"), {source});
    EXPECT_EQ(result.Effect, c.Effect);
    EXPECT_TRUE(result.Dropped);
    ASSERT_EQ(result.Reports.size(), 1U);
    EXPECT_TRUE(result.Reports[0].Contains(TQelShellOperation::sopDrop));
    EXPECT_TRUE(result.Reports[0].Contains(c.Reported));
    EXPECT_EQ(fDestination, fHome.Tree("dest"));
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and never show a link.
    ASSERT_EQ(::lstat(target.c_str(), &info), 0) << target;
    EXPECT_EQ(S_ISLNK(info.st_mode), c.Allowed == TQelDropEffect::deLink);
    EXPECT_EQ(fs::exists(source), c.Allowed != TQelDropEffect::deMove);
    // Opening a link reads its source, so the text check holds for all three effects.
    std::ifstream copied(target);
    const std::string text((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "payload " + std::to_string(round));
  }
}

TEST_F(ShellTreeDrop, ACopiedFolderMatchesItsSource) {
  fHome.MakeFolders({"src/deep/er"});
  std::ofstream(fHome.Tree("src/deep/er/x.bin")) << std::string(5000, '\x7f');
  fTree.SetAllowedDropEffects(TQelDropEffects{TQelDropEffect::deCopy});
  ASSERT_TRUE(DropOn(fHome.Tree("dest"), {fHome.Tree("src/deep")}).Dropped);
  // diff exits with 0 only when both trees hold the same names and contents, which covers the
  // nested folder and the 5000-byte file in one check.
  const std::string command = "diff -r '" + fHome.Tree("src/deep") + "' '" + fHome.Tree("dest/deep") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(ShellTreeDrop, ReadOnlyAndAFolderIntoItsOwnChildAreRefused) {
  fTree.SetReadOnly(true);
  TShellTreeDropResult result = DropOn(fHome.Tree("dest"), {fHome.Tree("src/a.txt")});
  EXPECT_EQ(result.Effect, kDropEffectNone);
  EXPECT_FALSE(result.Dropped);
  EXPECT_FALSE(fs::exists(fHome.Tree("dest/a.txt")));
  fTree.SetReadOnly(false);

  fTree.SetAllowedDropEffects(TQelDropEffects{TQelDropEffect::deMove});
  TQelShellTreeNode* dest = ShellTreeNodeOfPath(fTree, fHome.Tree("dest"));
  ASSERT_NE(dest, nullptr);
  // DropOn needs a node for inner, which is there once dest has been filled.
  fTree.ExpandNode(*dest);
  ASSERT_TRUE(WaitForShellTreeFills(fTree));
  result = DropOn(fHome.Tree("dest/inner"), {fHome.Tree("dest")});
  EXPECT_FALSE(result.Dropped);
  // Being empty here also shows that the read-only drop above reported nothing, since the list was
  // not cleared in between.
  EXPECT_TRUE(result.Reports.empty());
  EXPECT_TRUE(fs::is_directory(fHome.Tree("dest/inner")));
  EXPECT_FALSE(fs::exists(fHome.Tree("dest/inner/dest")));
}

// The two waits add up to 2100 ms: the folder must still be closed after 1000 and open after 1100
// more. The pointer stays on one spot throughout, so the time counts for a single node.
TEST_F(ShellTreeDrop, HoveringTwoSecondsOverACollapsedFolderExpandsIt) {
  TQelShellTreeNode* dest = ShellTreeNodeOfPath(fTree, fHome.Tree("dest"));
  ASSERT_NE(dest, nullptr);
  ASSERT_FALSE(fTree.IsExpanded(*dest));
  QMimeData data;
  data.setData(QString::fromLatin1(kUriListMimeType),
               QByteArray::fromStdString(TDragData{{fHome.Tree("src/a.txt")}}.ToUriList()));
  const QPoint at = fTree.visualRect(fTree.IndexOf(dest)).center();
  std::uint32_t effect = kDropEffectAll;
  ASSERT_TRUE(fTree.DragEnterData(data, kDragKeyLeftButton, at, effect));
  effect = kDropEffectAll;
  fTree.DragOverAt(kDragKeyLeftButton, at, effect);
  EXPECT_NE(effect, kDropEffectNone);
  EXPECT_EQ(fTree.DropNode(), dest);
  // Not yet after a second; after two it opens.
  (void)testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(1000));
  effect = kDropEffectAll;
  fTree.DragOverAt(kDragKeyLeftButton, at, effect);
  EXPECT_FALSE(fTree.IsExpanded(*dest));
  (void)testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(1100));
  effect = kDropEffectAll;
  fTree.DragOverAt(kDragKeyLeftButton, at, effect);
  EXPECT_TRUE(fTree.IsExpanded(*dest));
  fTree.DragLeaveTree();
  EXPECT_EQ(fTree.DropNode(), nullptr);
  EXPECT_TRUE(WaitForShellTreeFills(fTree));
}

TEST_F(ShellTreeDrop, DraggingARootStartsNothing) {
  fTree.SetSelected(fTree.RootNode());
  // DragSelectedNode is called directly, so the model's missing drag flag for roots plays no part
  // here; the test fails if the drag gets as far as this callback.
  fTree.OnBeforeShellDrag = [](TQelShellTree*, std::shared_ptr<IDataObject>&) { ADD_FAILURE() << "a root was dragged"; };
  fTree.DragSelectedNode();
}

}  // namespace
}  // namespace qel
