/*
 * Drives in-place renaming on real files in a temporary folder and checks both the folder and the
 * list. The first test goes the user's way: F2 opens the editor, key presses fill it and Return
 * commits. It then runs the event loop, because the rename happens on a worker thread and its
 * result is queued back. The second test calls the name selection directly on an open editor, so
 * it waits for nothing.
 */
#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "shell/controls/ShellControlHelper.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A list that shows or hides extensions as the test says.
class TRenameTestList : public testing::TTestShellList, public IShellControlExtensionSetting {
 public:
  using TTestShellList::TTestShellList;
  [[nodiscard]] std::optional<bool> ShowsExtensions() const override { return Extensions; }
  bool Extensions = true;
};

// Each character travels as the text of a key press with key code 0. The line edit inserts that
// text, so the first character replaces whatever is selected.
void RenameTestType(QWidget& target, const QString& text) {
  for (const QChar character : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(&target, &press);
  }
}

TEST(ShellListRenameTest, TheEditorRenamesTheFileThroughTheShell) {
  struct Case {
    const char* name;
    bool showExtensions;
    QString typed;
    std::vector<std::string> expectedFiles;  // after the rename, sorted
    std::string expectedCaption;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a new name", true, "summary.txt", {"other.txt", "summary.txt"}, "summary.txt", false},
      {"hidden extension is kept", false, "summary", {"other.txt", "summary.txt"}, "summary", false},
      {"an existing name is refused", true, "other.txt", {"other.txt", "report.txt"}, "report.txt", true},
      {"a name that leaves the folder is refused", true, "../escaped.txt", {"other.txt", "report.txt"}, "report.txt",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TTemporaryFolder folder;
    folder.WriteFile("report.txt", "report");
    folder.WriteFile("other.txt", "other");
    TRenameTestList list;
    list.Extensions = c.showExtensions;
    list.resize(400, 200);
    list.AddColumn(TShellColumns::Name(), "Name", 200);
    // With extensions hidden the caption is only the stem, "report", while the item ID list keeps
    // the full path. The rename takes the extension to keep from that path.
    for (const char* name : {"report.txt", "other.txt"})
      list.Add(c.showExtensions ? name : std::filesystem::path(name).stem().string())
          .SetAbsoluteItemIdList(TQelItemIdList::Parse(folder / name));
    list.show();
    auto& view = list.ReportView();
    view.setFocus();
    // report.txt was added first and the test sets no sort column, so it is row 0, and the later
    // checks read Item(0).
    view.setCurrentIndex(list.Model().index(0, 0));
    testing::SendKey(view, Qt::Key_F2);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.Editor() != nullptr; }));
    // The name is selected without its extension.
    if (c.showExtensions) {
      // The selection is made by a 10 ms timer started when the editor opens, hence the wait. A
      // caption without a dot is left alone by that timer, so the hidden case has nothing to wait
      // for.
      ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.Editor()->selectedText() == "report"; }));
    }
    QLineEdit& editor = *list.Editor();
    editor.selectAll();
    RenameTestType(editor, c.typed);
    testing::SendKey(editor, Qt::Key_Return);
    if (c.refused) {
      // The caption comes back and the editor opens again.
      ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.Editor() != nullptr && list.Editor()->isVisible(); }));
    } else {
      ASSERT_TRUE(testing::ProcessEventsUntil([&] { return std::filesystem::exists(folder / "summary.txt"); }));
      // The file changes on the worker thread before RenameFinished updates the item on the GUI
      // thread, so the new path needs its own wait.
      ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.Item(0).GetPath() == folder / "summary.txt"; }));
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      files.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order.
    std::ranges::sort(files);
    EXPECT_EQ(files, c.expectedFiles);
    EXPECT_EQ(list.Item(0).GetCaption(), c.expectedCaption);
  }
}

TEST(ShellListRenameTest, TheNameIsSelectedUpToTheLastDot) {
  struct Case {
    QString text;
    QString selected;
  };
  // In "archive.tar.gz" the last dot is at 11, so characters 0 to 10 are selected. ".profile" has
  // it at 0 and "README" has none (-1); both stay fully selected.
  const std::vector<Case> cases = {
      {"archive.tar.gz", "archive.tar"}, {".profile", ".profile"}, {"README", "README"}, {"a.b", "a"}};
  const testing::TTemporaryFolder folder;
  testing::TTestShellList list;
  list.resize(300, 200);
  list.Add("item").SetAbsoluteItemIdList(TQelItemIdList::Parse(folder.WriteFile("item", "")));
  list.show();
  // SelectNameWithoutExtension returns early when the list has no selected item.
  list.SetItemSelected(0, true);
  list.ReportView().edit(list.Model().index(0, 0));
  ASSERT_NE(list.Editor(), nullptr);
  for (const Case& c : cases) {
    list.Editor()->setText(c.text);
    // setText drops the selection, and names without a usable dot keep the one they had, so
    // everything is selected first.
    list.Editor()->selectAll();
    list.SelectNameWithoutExtension();
    EXPECT_EQ(list.Editor()->selectedText(), c.selected) << c.text.toStdString();
  }
}

}  // namespace
}  // namespace qel
