#include "shell/controls/PathLabel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QtCore/QTemporaryDir>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>

#include "shell/MenuTrackerTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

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
  label.setMaximumWidth(300);
  int reported = 0;
  label.OnCheckStateChanged = [&](TQelPathLabel&) { ++reported; };
  label.SetPath("/data/" + std::string(5000, 'x'));
  EXPECT_LE(label.width(), 300);
  EXPECT_TRUE(label.ShownText().endsWith(QChar(0x2026)));  // elided
  label.SetPath("/data/two\nlines");
  EXPECT_EQ(label.ShownText(), "two lines");
  EXPECT_EQ(label.toolTip(), "/data/two\nlines");
  label.SetPath(std::string("/data/\xff\xfe"));  // invalid UTF-8 shows, replaced
  EXPECT_FALSE(label.ShownText().isEmpty());

  label.SetChecked(true);
  EXPECT_EQ(reported, 0);
  label.CheckBox().click();
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(label.GetChecked());
}

void PathLabelRightClick(TQelPathLabel& label) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&label, &event);
}

TEST(PathLabel, RightClickShowsTheShellsCommandsForItsPathOrElseItsOwnMenu) {
  const QTemporaryDir temp;
  const std::filesystem::path folder = temp.path().toStdString();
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
  EXPECT_TRUE(own.isVisible());
  own.hide();
}

}  // namespace
}  // namespace qel
