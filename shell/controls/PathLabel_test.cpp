/*
 * Tests the path label on three levels: the pure text functions, run through tables with a
 * measurer that makes each character 10 wide; the live widget, fed paths and made-up mouse events;
 * and its tie to a shell link. The tables' texts and widths can therefore be worked out by hand,
 * without fonts. Widget checks read the label straight after a call, so they cover what it does at
 * once. Order matters for hints: whether a path may become the hint is settled when the label is
 * first shown, so a test sets its own hint before show().
 */
#include "shell/controls/PathLabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>

#include "shell/MenuTrackerTesting.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "tests/PathsTesting.h"
#include "shell/controls/ImageControls.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SystemImageList.h"

namespace qel {
namespace {

// A trailing slash is dropped before the name is taken, while a root has no name to take, so "//"
// comes out as "/". An address stays whole here even as a display name.
TEST(PathLabel, ShowsTheLastNameOfAPathAndWholeRootsAndAddresses) {
  struct {
    std::string path;
    TDisplayType type;
    std::string expected;
  } const cases[] = {
      {"/home/user/Documents", TDisplayType::dtDisplayName, "Documents"},
      {"/home/user/Documents/", TDisplayType::dtDisplayName, "Documents"},
      {"/", TDisplayType::dtDisplayName, "/"},
      {"//", TDisplayType::dtDisplayName, "/"},
      {"sftp://host/data", TDisplayType::dtDisplayName, "sftp://host/data"},
      {"/home/user/Documents", TDisplayType::dtAuto, "/home/user/Documents"},
  };
  for (const auto& each : cases) EXPECT_EQ(PathLabelText(each.path, each.type), each.expected) << each.path;
}

TEST(PathLabel, StaysOneLineWideAtMostAndReportsOnlyTheUsersTicks) {
  TQelPathLabel label;
  label.SetAutoSize(true);
  label.SetShowCheckbox(true);
  label.setMaximumWidth(300);
  label.show();
  int reported = 0;
  label.OnCheckStateChanged = [&](TQelPathLabel&) { ++reported; };
  // The name alone is far wider than the 300 pixel maximum, so AutoSize has to stop growing there
  // and the text ends in dots.
  label.SetPath("/data/" + std::string(5000, 'x'));
  EXPECT_LE(label.width(), 300);
  EXPECT_TRUE(label.ShownText().endsWith("..."));  // cut
  EXPECT_EQ(label.toolTip().toStdString(), "/data/" + std::string(5000, 'x'));
  // A newline is shown as a space, which keeps the label to one line. This text fits, so the hint
  // left by the previous path must be cleared.
  label.SetPath("/data/two\nlines");
  EXPECT_EQ(label.ShownText(), "/data/two lines");
  EXPECT_EQ(label.toolTip(), "") << "the whole path shows: no hint";
  label.SetPath(std::string("/data/\xff\xfe"));  // invalid UTF-8 shows, replaced
  EXPECT_FALSE(label.ShownText().isEmpty());

  label.SetChecked(true);
  EXPECT_EQ(reported, 0);
  // The box is already ticked, without a report, so this click both unticks it and gives the first
  // report.
  label.CheckBox().click();
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(label.GetChecked());
}

// sendEvent delivers the event before it returns, so a test can look at the menus right after this
// call.
void PathLabelRightClick(TQelPathLabel& label) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&label, &event);
}

TEST(PathLabel, RightClickShowsTheShellsCommandsForItsPathOrElseItsOwnMenu) {
  const QTemporaryDir temp;
  const std::filesystem::path folder = temp.path().toStdString();
  // A real file, because the shell's menu appears only for a path the shell can make an item of.
  std::ofstream(folder / "note.txt") << "x";
  auto tracker = std::make_shared<testing::TScriptedMenuTracker>();
  tracker->Close();
  const testing::TScopedMenuTracker scoped(tracker);

  TQelPathLabel label;
  label.SetPath((folder / "note.txt").string());
  label.show();
  PathLabelRightClick(label);
  ASSERT_EQ(tracker->Shown().size(), 1U);
  EXPECT_NE(tracker->Shown()[0].Text.find("(delete)"), std::string::npos) << tracker->Shown()[0].Text;

  // A path the shell has no item for shows no menu and raises nothing.
  label.SetPath((folder / "gone").string());
  PathLabelRightClick(label);
  // The count is still 1 from the first right click: no second menu reached the tracker.
  EXPECT_EQ(tracker->Shown().size(), 1U);

  // Without the shell's menu the label's own opens, not the shell's.
  QMenu own;
  own.addAction(QStringLiteral("Own entry"));
  label.SetShellContextMenu(false);
  label.SetPath((folder / "note.txt").string());
  PathLabelRightClick(label);
  EXPECT_EQ(tracker->Shown().size(), 1U);
  label.SetPopupMenu(&own);
  PathLabelRightClick(label);
  // The menu is still open after the event was handled, so the label must open it without waiting
  // for a choice; a blocking call would hold the test up here.
  EXPECT_TRUE(own.isVisible());
  own.hide();
}

TEST(PathLabel, ShortensALongPathToItsLeadingFoldersAndItsNameElseCutsIt) {
  // The full path is 260 wide. In 200, "/home/../report.txt" (190) fits but
  // "/home/user/../report.txt" (240) does not; in 180 only the root is left before the dots (140).
  // In 100 that is too wide as well, so seven characters and "..." remain. The last row shows the
  // floor: the dots stay although they need 30 and have 10.
  const TFixedWidthTextMeasurer measurer(10);
  struct {
    const char* text;
    int width;
    const char* expected;
  } const cases[] = {
      {"/home/user/docs/report.txt", 260, "/home/user/docs/report.txt"},  // fits
      {"/home/user/docs/report.txt", 200, "/home/../report.txt"},
      {"/home/user/docs/report.txt", 180, "/../report.txt"},
      {"/home/user/docs/report.txt", 100, "/home/u..."},  // not even the name fits
      {"smb://host/share/a/b/c.txt", 200, "smb://host/../c.txt"},
      {"C:\\Data\\Sub\\file.txt", 150, "C:\\..\\file.txt"},
      {"averyveryverylongname", 100, "averyve..."},
      {"abc", 10, "..."},  // cut to fewer than two characters: only the dots
  };
  for (const auto& each : cases)
    EXPECT_EQ(ShortenPathText(QString::fromUtf8(each.text), each.width, measurer).toStdString(), each.expected)
        << each.text << " in " << each.width;
}

TEST(PathLabel, CaptionTakesTheRoomLeftByIconAndCheckBoxAndSizesItselfWithinItsBounds) {
  // Room for the text is the width less iconSpace and 2 pixels: 220 - 20 - 2 leaves 198, enough
  // for the 190 of "/home/../report.txt". With autoSize the whole path wants 260 + 2 + 20 = 282. A
  // maximum of 220 forces the 190 text, which needs 212; that is only 8 less, so the width stays.
  // A maximum of 250 leaves 228, too little for the 240 text, and 212 is 38 less, so the label
  // shrinks.
  const TFixedWidthTextMeasurer measurer(10);
  const QString path = QStringLiteral("/home/user/docs/report.txt");  // 260 + 2 wide
  struct {
    int width;
    int iconSpace;
    bool autoSize;
    int minWidth;
    int maxWidth;
    const char* caption;
    int expectedWidth;
    bool shortened;
  } const cases[] = {
      {300, 0, false, 0, 0, "/home/user/docs/report.txt", 300, false},
      {262, 0, false, 0, 0, "/home/user/docs/report.txt", 262, false},  // text + 2 exactly
      {261, 0, false, 0, 0, "/home/user/../report.txt", 261, true},
      {220, 20, false, 0, 0, "/home/../report.txt", 220, true},  // 200 for the text
      {50, 20, true, 0, 0, "/home/user/docs/report.txt", 282, false},  // grows to the text
      {50, 20, true, 400, 0, "/home/user/docs/report.txt", 400, false},  // at least the minimum
      {50, 20, true, 0, 220, "/home/../report.txt", 220, true},  // within 10 pixels: the width stays
      {50, 20, true, 0, 250, "/home/../report.txt", 212, true},  // shrinks to the shortened text
      {500, 20, true, 0, 0, "/home/user/docs/report.txt", 282, false},
  };
  for (const auto& each : cases) {
    const auto caption =
        PathLabelCaption(path, each.width, each.iconSpace, each.autoSize, each.minWidth, each.maxWidth, measurer);
    EXPECT_EQ(caption.Text.toStdString(), each.caption) << each.width << "/" << each.maxWidth;
    EXPECT_EQ(caption.Width, each.expectedWidth) << each.width << "/" << each.maxWidth;
    EXPECT_EQ(caption.Shortened, each.shortened) << each.width << "/" << each.maxWidth;
  }
}

// Counts openings in place of running them: the override does not call the base, so a double click
// starts no program and the path need not exist.
class TOpeningPathLabel final : public TQelPathLabel {
 public:
  using TQelPathLabel::TQelPathLabel;
  int Opened = 0;

 protected:
  void OpenItem() override { ++Opened; }
};

// Takes any widget, so the click can go to the label or straight to its icon. Just the
// double-click event is sent, with no press or release around it.
void PathLabelDoubleClick(QWidget& target) {
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(3, 3), target.mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

TEST(PathLabel, HintOfAShortenedPathIsThePathUnlessAHintWasSetBeforeItShowed) {
  const std::string longPath = "/home/user/" + std::string(60, 'd') + "/report.txt";
  InstallSystemImageList();
  TQelPathLabel label;
  label.resize(200, 18);
  label.show();
  label.SetPath(longPath);
  // Real fonts measure the text here, so the checks ask for the dots and the name, not for an
  // exact text.
  EXPECT_TRUE(label.ShownText().contains("..")) << label.ShownText().toStdString();
  EXPECT_TRUE(label.ShownText().endsWith("report.txt")) << label.ShownText().toStdString();
  EXPECT_EQ(label.toolTip().toStdString(), longPath);
  label.SetPath("/tmp");
  EXPECT_EQ(label.ShownText(), "/tmp");
  EXPECT_EQ(label.toolTip(), "");

  TQelPathLabel withHint;
  withHint.setToolTip(QStringLiteral("Chosen hint"));
  withHint.resize(200, 18);
  withHint.show();
  withHint.SetPath(longPath);
  EXPECT_EQ(withHint.toolTip(), "Chosen hint");
  label.SetPath(longPath);
  label.resize(260, 24);
  testing::SaveScreenshot(label, "PathLabelShortened");
  // Reached even when a check fails, as this test uses EXPECT throughout; an ASSERT would return
  // early and leave the list installed for later tests.
  UninstallSystemImageList();
}

TEST(PathLabel, EmptyPathShowsNothingAndADoubleClickOnLabelOrIconOpensTheItem) {
  TOpeningPathLabel label;
  label.resize(200, 18);
  label.show();
  label.SetPath("/tmp/a & b.txt");
  EXPECT_EQ(label.ShownText(), "/tmp/a & b.txt");
  ASSERT_NE(label.Icon(), nullptr);
  EXPECT_GE(label.Icon()->x() + label.Icon()->width(), 1);
  std::vector<QWidget*> senders;
  label.OnDblClick = [&](QWidget& sender) { senders.push_back(&sender); };
  PathLabelDoubleClick(label);
  // The icon is a child widget that gets its own events; its double click must open the item too
  // and name the icon as the sender.
  PathLabelDoubleClick(*label.Icon());
  EXPECT_EQ(label.Opened, 2);
  ASSERT_EQ(senders.size(), 2U);
  EXPECT_EQ(senders[0], &label);
  EXPECT_EQ(senders[1], label.Icon());
  label.SetExecuteOnDblClick(false);
  PathLabelDoubleClick(label);
  EXPECT_EQ(label.Opened, 2);

  label.SetPath("");
  EXPECT_EQ(label.ShownText(), "");
  EXPECT_EQ(label.Icon()->ImageIndex(), -1);
  // Turned on again so that the empty path is the one reason left for the count to stay at 2.
  label.SetExecuteOnDblClick(true);
  PathLabelDoubleClick(label);
  EXPECT_EQ(label.Opened, 2) << "nothing to open";
}

TEST(PathLabel, ShowsTheFileTheLinkedControlsFocusAndLeavesAGoneLink) {
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "focused.txt") << "x";
  TQelPathLabel label;
  label.resize(400, 18);
  label.show();
  {
    // The inner scope destroys the link before the label, which does not own it; the label must
    // then answer null, not a dangling pointer.
    TQelShellLink link;
    label.SetShellLink(&link);
    EXPECT_EQ(label.ShellLink(), &link);
    EXPECT_EQ(link.ShellControlCount(), 1U);
    // Folder and file arrive separately, the file as just the last part of its item list, so the
    // label must join the two to show the full path.
    link.FileChanged(nullptr, TQelItemIdList::Parse(folder.Path()),
                     TQelItemIdList::Parse(folder / "focused.txt")->GetLastPart());
    EXPECT_EQ(label.ShownText().toStdString(), folder / "focused.txt");
  }
  EXPECT_EQ(label.ShellLink(), nullptr) << "a link that went first is forgotten";
}

}  // namespace
}  // namespace qel
