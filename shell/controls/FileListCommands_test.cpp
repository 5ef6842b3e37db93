/*
 * Runs the file list's commands, pastes, drops and drags against real files in a temporary folder
 * and checks both sides: which items are listed and whether the files on disk stayed as they were.
 * The fixture gathers what OnOperation reports, while an in-process clipboard, a scripted menu and
 * a scripted drag loop take the place of the desktop. Input goes either straight to the list's
 * methods or as Qt events to its report view, which also covers the way through the view's input
 * filter.
 */
#include "shell/controls/FileListCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QTreeView>

#include "model/ClipboardAccess.h"
#include "shell/MenuTrackerTesting.h"
#include "shell/Paneview.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/FileList.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using Op = TQelShellOperation;

// What identifies a file on disk and tells whether it was written.
struct TFileListCommandsStamp {
  // 0 means that stat failed, so the tests take an Inode other than 0 as proof that the file
  // exists.
  ino_t Inode = 0;
  std::int64_t MTimeNs = 0;
  friend bool operator==(const TFileListCommandsStamp&, const TFileListCommandsStamp&) = default;
};

// A file replaced by another shows in the inode, one rewritten in place in the time. The time is
// in nanoseconds: 2 s and 5 ns give 2'000'000'005. Two failed calls give equal stamps, so equality
// alone does not prove that a file exists.
TFileListCommandsStamp FileListCommandsStampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {info.st_ino, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct TFileListCommandsReport {
  TQelShellOperations Operations;
  std::vector<std::string> Files;
  std::string Destination;
};

// A temp folder with three files, a file list over them and the reports of OnOperation.
class FileListCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      std::ofstream(fFolder / name) << name;
      // Rows 0, 1 and 2 of the list match fPaths[0] to fPaths[2]; the tests count on this order.
      fPaths.push_back(fFolder / name);
    }
    fList.AddStrings(fPaths, false);
    // Attached after the items are added, so fReports holds what the test itself sets off.
    fList.OnOperation = [this](TQelBaseShellListView*, TQelShellOperations operations,
                               const std::vector<std::string>& files, const std::string& destination) {
      fReports.push_back({operations, files, destination});
    };
    fList.resize(400, 300);
  }

  // Adds the rows to the selection; rows selected earlier are not cleared.
  void Select(std::initializer_list<int> rows) {
    for (const int row : rows) fList.SetItemSelected(row, true);
  }
  // The paths come in row order, so comparing them with fPaths checks the order too.
  [[nodiscard]] std::vector<std::string> ListedPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < fList.ItemCount(); ++i) paths.push_back(fList.GetFullPath(i));
    return paths;
  }

  // Declared first and so destroyed last: the list goes before the folder that its items name.
  const testing::TTemporaryFolder fFolder;
  std::vector<std::string> fPaths;
  TQelFileList fList;
  std::vector<TFileListCommandsReport> fReports;
};

// An in-process clipboard installed for one test.
class TFileListCommandsClipboard {
 public:
  // The clipboard access is shared by the whole process, so the list under test finds this one
  // through GetClipboardAccess until the destructor takes it out again.
  TFileListCommandsClipboard() : fClipboard(std::make_shared<TInProcessClipboard>()) { SetClipboardAccess(fClipboard); }
  ~TFileListCommandsClipboard() { SetClipboardAccess(nullptr); }
  // A copy's destructor would take the clipboard out while the first object still counts on it.
  TFileListCommandsClipboard(const TFileListCommandsClipboard&) = delete;
  TFileListCommandsClipboard& operator=(const TFileListCommandsClipboard&) = delete;
  TInProcessClipboard& operator*() const { return *fClipboard; }
  TInProcessClipboard* operator->() const { return fClipboard.get(); }

 private:
  std::shared_ptr<TInProcessClipboard> fClipboard;
};

TEST(FileListCommandsRule, EffectiveDropEffectsOfModeAndAllowedSet) {
  using E = TQelDropEffect;
  struct TCase {
    E Mode;
    TQelDropEffects Allowed;
    DROPEFFECT Expected;
  };
  // The allowed set matters for deDefault alone. There a deDefault inside the set stands for copy,
  // move and link together, while deNone and an empty set both give no effect.
  const TCase cases[] = {
      {E::deCopy, {E::deMove}, DROPEFFECT_COPY},  // the mode wins over the allowed set
      {E::deMove, {E::deDefault}, DROPEFFECT_MOVE},
      {E::deLink, {E::deNone}, DROPEFFECT_LINK},
      {E::deNone, {E::deDefault}, DROPEFFECT_NONE},
      {E::deDefault, {E::deDefault}, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK},
      {E::deDefault, {E::deNone}, DROPEFFECT_NONE},
      {E::deDefault, {E::deCopy, E::deLink}, DROPEFFECT_COPY | DROPEFFECT_LINK},
      {E::deDefault, {E::deMove}, DROPEFFECT_MOVE},
      {E::deDefault, {}, DROPEFFECT_NONE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EffectiveDropEffects(c.Mode, c.Allowed), c.Expected) << static_cast<int>(c.Mode);
}

TEST_F(FileListCommands, DeleteWithExecuteDeleteOffRemovesTheItemsAndKeepsTheFiles) {
  fList.SetExecuteDelete(false);
  const auto before = FileListCommandsStampOf(fPaths[0]);
  Select({0, 2});
  // False although the items go: the list handles this delete itself through DeleteSelected, and
  // the answer says that no shell command ran.
  EXPECT_FALSE(fList.InvokeCommandOnSelected(TShellCommand(TShellAction::saDelete)));
  EXPECT_EQ(ListedPaths(), std::vector<std::string>{fPaths[1]});
  for (const auto& path : fPaths) EXPECT_NE(FileListCommandsStampOf(path).Inode, 0U) << path;
  EXPECT_EQ(FileListCommandsStampOf(fPaths[0]), before);
  ASSERT_EQ(fReports.size(), 1U);
  EXPECT_EQ(fReports[0].Operations, TQelShellOperations{Op::sopRemove});
  // DeleteSelected collects the paths before it removes anything. Once a.txt is gone, c.txt moves
  // from row 2 to row 1, so going by row numbers during the removal would miss it.
  EXPECT_EQ(fReports[0].Files, (std::vector<std::string>{fPaths[0], fPaths[2]}));
}

TEST_F(FileListCommands, DeleteChosenInTheContextMenuOnlyRemovesTheItems) {
  fList.SetExecuteDelete(false);
  auto tracker = std::make_shared<testing::TScriptedMenuTracker>();
  // The scripted choice takes the place of a user's click. The delete then passes through the
  // callback to BeforeCommand, which takes the item out of the list and cancels the command.
  tracker->ChooseVerb("delete");
  const testing::TScopedMenuTracker scoped(tracker);
  Select({1});
  static_cast<void>(fList.ShowContextMenu(QPoint(10, 10)));
  ASSERT_EQ(tracker->Shown().size(), 1U);
  EXPECT_EQ(ListedPaths(), (std::vector<std::string>{fPaths[0], fPaths[2]}));
  EXPECT_NE(FileListCommandsStampOf(fPaths[1]).Inode, 0U);
  ASSERT_FALSE(fReports.empty());
  // Just the first report is checked: if the verb comes back as "delete", ShowContextMenu sends
  // another one after it.
  EXPECT_TRUE(fReports.front().Operations.Contains(Op::sopRemove));
}

TEST_F(FileListCommands, ARefusedBeforeCommandCheckCancels) {
  const TFileListCommandsClipboard clipboard;
  const std::string other = fFolder / "other.txt";
  std::ofstream(other) << "o";
  // other.txt is not listed yet, so a paste that got past the refusal would show up in
  // ListedPaths.
  clipboard->SetFileList({other});
  std::vector<TShellAction> asked;
  fList.Paneview().SetOnBeforeCommand([&](TObject*, TBeforeCommandEventArgs& args) {
    asked.push_back(args.Command.Action());
    // BeforeCommand asks this handler before it looks at ExecuteDelete, so a refused delete does
    // not reach DeleteSelected either.
    args.Cancel = true;
  });
  Select({0});
  EXPECT_FALSE(fList.InvokeCommandOnSelected(TShellCommand(TShellAction::saDelete)));
  testing::SendKey(fList.ReportView(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(fList.PasteFilesFromClipboard());
  // One delete and two pastes: Ctrl+V goes through KeyDown and InvokeCommandOnSelected to
  // PasteFilesFromClipboard, which the test then calls directly as well. Each paste asks once.
  EXPECT_EQ(asked, (std::vector<TShellAction>{TShellAction::saDelete, TShellAction::saPaste, TShellAction::saPaste}));
  EXPECT_EQ(ListedPaths(), fPaths);  // nothing removed, nothing added
  EXPECT_TRUE(fReports.empty());
}

TEST_F(FileListCommands, CtrlVAddsTheClipboardsPathsWithoutTouchingTheFiles) {
  const TFileListCommandsClipboard clipboard;
  const std::string d = fFolder / "d.txt";
  const std::string e = fFolder / "e.txt";
  std::ofstream(d) << "d";
  std::ofstream(e) << "e";
  const auto stampD = FileListCommandsStampOf(d);
  clipboard->SetFileList({d, fPaths[0]});
  // PasteFilesFromClipboard does not read this effect, so even files that were cut stay where they
  // are.
  clipboard->SetPreferredDropEffect(kDropEffectMove);  // as after a cut elsewhere

  testing::SendKey(fList.ReportView(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(fList.ItemCount(), 4);  // the listed a.txt is found, not added twice
  EXPECT_TRUE(fList.IsItemInList(d));
  EXPECT_EQ(FileListCommandsStampOf(d), stampD);
  EXPECT_EQ(fList.Paths().size(), 4U);

  // Text: absolute paths and local file URIs only, one a line.
  clipboard->SetText("relative.txt\nhttp://example.org/x\nfile://elsewhere" + e + "\r\nfile://" + e + "\r\n");
  // A paste needs no selection, and this call returns true whatever PasteFilesFromClipboard
  // answered. The checks below therefore carry the proof.
  EXPECT_TRUE(fList.InvokeCommandOnSelected(TShellCommand(TShellAction::saPaste)));
  // Of the four lines just the last one counts: the others are a relative path, a web address and
  // a file URI with a foreign host. That makes 4 + 1 = 5.
  EXPECT_EQ(fList.ItemCount(), 5);
  EXPECT_TRUE(fList.IsItemInList(e));
  EXPECT_NE(FileListCommandsStampOf(e).Inode, 0U);
}

// Sends a drop of the uri-list to the list's report view as a file manager would.
Qt::DropAction FileListCommandsDrop(TQelFileList& list, const std::string& uriList, Qt::DropActions actions) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(uriList));
  // Qt delivers the drag and drop events of an item view to its viewport, and the point is in the
  // viewport's coordinates.
  auto* viewport = list.ReportView().viewport();
  const QPointF point(5, 5);
  QDragEnterEvent enter(point.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  // Starts from a move, so that an answer of no effect has to come from the list. A source that
  // reads a move back may delete its file.
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(viewport, &drop);
  // A drop that was not accepted counts as ignored, whatever action the event still holds.
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST_F(FileListCommands, ADropAddsTheItemsAndAnswersNoMoveSoTheFileStays) {
  const std::string moved = fFolder / "moved.txt";
  std::ofstream(moved) << "m";
  const auto stamp = FileListCommandsStampOf(moved);
  const std::string uriList = TDragData{{moved}}.ToUriList();

  std::vector<std::string> offered;
  // Captured by reference, so one handler refuses the first drop and lets the second one through.
  bool execute = false;
  fList.OnBeforeShellDrop = [&](TQelCustomFileList*, TQelCheckableListItem*, const std::vector<std::string>& files,
                                bool& executeDrop, std::uint32_t) {
    offered = files;
    executeDrop = execute;
  };
  // Drop answers no effect whether or not the paths were added, so this result cannot tell the two
  // apart; IsItemInList does.
  EXPECT_EQ(FileListCommandsDrop(fList, uriList, Qt::MoveAction | Qt::CopyAction), Qt::IgnoreAction);
  EXPECT_EQ(offered, std::vector<std::string>{moved});
  EXPECT_FALSE(fList.IsItemInList(moved));  // the handler refused

  execute = true;
  EXPECT_EQ(FileListCommandsDrop(fList, uriList, Qt::MoveAction), Qt::IgnoreAction);
  EXPECT_TRUE(fList.IsItemInList(moved));
  EXPECT_EQ(FileListCommandsStampOf(moved), stamp);
  EXPECT_TRUE(fReports.empty());
}

// A list whose drag loop is a scripted target.
class TFileListCommandsDragList : public TQelFileList {
 public:
  // StartDrag calls this where a real drag would block until the user lets go. It records what was
  // offered and returns the scripted action, from which StartDrag works out its report.
  Qt::DropAction RunDragLoop(std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                             Qt::DropAction /*preferred*/) override {
    UriList = data->data(QStringLiteral("text/uri-list")).toStdString();
    Offered = offered;
    ++Loops;
    return TargetAction;
  }
  std::string UriList;
  Qt::DropActions Offered;
  // Stays the same when StartDrag returns before the loop, which is how the tests see that no drag
  // began.
  int Loops = 0;
  Qt::DropAction TargetAction = Qt::IgnoreAction;
};

TEST(FileListCommandsDrag, ADragOutCarriesTheUriListAndReportsWhatTheTargetDid) {
  const testing::TTemporaryFolder folder;
  // A URI cannot hold the space as it is, so this name also tests the encoding.
  const std::string a = folder / "a b.txt";
  const std::string b = folder / "c.txt";
  std::ofstream(a) << "a";
  std::ofstream(b) << "b";
  TFileListCommandsDragList list;
  list.resize(400, 300);
  list.AddStrings({a, b}, false);
  std::vector<TQelShellOperations> reports;
  list.OnOperation = [&](TQelBaseShellListView*, TQelShellOperations operations, const std::vector<std::string>& files,
                         const std::string&) {
    reports.push_back(operations);
    // The report names plain paths, not the URIs that the target was given.
    EXPECT_EQ(files, (std::vector<std::string>{a, b}));
  };
  list.SetItemSelected(0, true);
  list.SetItemSelected(1, true);

  struct TCase {
    TQelDropEffect CopyMode;
    Qt::DropAction Target;
    Qt::DropActions Offered;
    TQelShellOperations Reported;
  };
  // The mode narrows the offer: deDefault offers all three effects, deCopy and deLink one each. A
  // move adds sopRemove to the report, while a link is reported as a bare sopDrag.
  const TCase cases[] = {
      {TQelDropEffect::deDefault, Qt::MoveAction, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
       {Op::sopMove, Op::sopDrag, Op::sopRemove}},
      {TQelDropEffect::deCopy, Qt::CopyAction, Qt::CopyAction, {Op::sopCopy, Op::sopDrag}},
      {TQelDropEffect::deLink, Qt::LinkAction, Qt::LinkAction, {Op::sopDrag}},
  };
  for (const auto& c : cases) {
    reports.clear();
    list.SetCopyMode(c.CopyMode);
    list.TargetAction = c.Target;
    list.StartDrag(Qt::LeftButton);
    // Each case needs both items still listed and selected, also after the move, whose scripted
    // target leaves the files in place.
    EXPECT_EQ(list.UriList, (TDragData{{a, b}}.ToUriList()));
    EXPECT_EQ(list.Offered, c.Offered);
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0], c.Reported);
  }

  // A target that did nothing, a copy mode of none and a handler that
  // withdraws the data report nothing; the last two start no drag at all.
  reports.clear();
  list.TargetAction = Qt::IgnoreAction;
  list.StartDrag(Qt::LeftButton);
  // Read after the ignored drag, which did run the loop; the two drags that follow must not raise
  // the count.
  const int loops = list.Loops;
  // With deNone the offer is DROPEFFECT_NONE, so StartDrag returns before it makes a data object.
  list.SetCopyMode(TQelDropEffect::deNone);
  list.StartDrag(Qt::LeftButton);
  // Back to a mode that offers something, so that it is the handler below that stops the drag.
  list.SetCopyMode(TQelDropEffect::deDefault);
  list.OnBeforeShellDrag = [](TQelCustomFileList*, std::shared_ptr<IDataObject>& data) { data.reset(); };
  list.StartDrag(Qt::LeftButton);
  EXPECT_EQ(list.Loops, loops);
  EXPECT_TRUE(reports.empty());
}

TEST(FileListCommandsDrag, PressingAndMovingOverASelectedItemStartsTheDrag) {
  const testing::TTemporaryFolder folder;
  const std::string a = folder / "a.txt";
  std::ofstream(a) << "a";
  TFileListCommandsDragList list;
  list.resize(400, 300);
  list.AddStrings({a}, false);
  list.show();
  list.SetItemSelected(0, true);
  auto* viewport = list.ReportView().viewport();
  const QPoint start = list.ReportView().visualRect(list.Model().index(0, 0)).center();
  // 40 pixels is well beyond the distance at which Qt by default takes a pressed move for a drag.
  const QPoint end = start + QPoint(40, 0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(viewport->mapToGlobal(start)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  // Qt gives a move no button of its own; the held left button is in the second argument, the
  // state of the buttons.
  QMouseEvent move(QEvent::MouseMove, QPointF(end), QPointF(viewport->mapToGlobal(end)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(end), QPointF(viewport->mapToGlobal(end)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  // The whole gesture of press, move and release starts one drag, not one for each event.
  EXPECT_EQ(list.Loops, 1);
  EXPECT_EQ(list.UriList, TDragData{{a}}.ToUriList());
  qel::testing::SaveScreenshot(list, "FileListCommandsDrag");
}

TEST_F(FileListCommands, KeysRunTheirCommandsOnlyWhileNoCaptionIsEdited) {
  int doubleClicks = 0;
  fList.OnDblClick = [&](TQelCustomFileList*) { ++doubleClicks; };
  testing::SendKey(fList.ReportView(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(fList.SelectedIndexes().size(), 3U);

  fList.SetExecuteDelete(false);
  fList.ItemDoubleClicked();
  // A handler on OnDblClick replaces the default command, so nothing is opened here.
  EXPECT_EQ(doubleClicks, 1);

  // F2 on one item opens the editor; while it is open the list's keys rest.
  fList.show();
  // Ctrl+A left three items selected, and a rename opens the editor for exactly one.
  fList.CurrentView().clearSelection();
  fList.SetItemSelected(0, true);
  fList.SetFocusedIndex(0);
  testing::SendKey(fList.ReportView(), Qt::Key_F2);
  ASSERT_NE(fList.Editor(), nullptr);
  // KeyDown gives way before it looks at the key, which leaves Ctrl+A to the open editor. Without
  // that check it would select all rows and return true.
  EXPECT_FALSE(fList.KeyDown(Qt::Key_A, Qt::ControlModifier));
}

}  // namespace
}  // namespace qel
