/*
 * Checks the preview form against the file system itself: each expected set of paths comes from
 * running the find command on a temporary folder, and is compared with the paths the form's shell
 * list shows in green or red. The fixture prepares the folder and a private home, then Preview
 * gives the form one wildcard pattern on the file name and lists the folder. The tests go on from
 * there to edit the pattern, add typed paths, or close the form and read its pattern back.
 */
#include "ui/filters/PatternPreviewForm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "filters/WildcardPattern.h"
#include "shell/controls/CheckableListItem.h"
#include "shell/controls/FileList.h"
#include "shell/controls/PathEdit.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellTree.h"
#include "tests/PathsTesting.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// The lines find prints for the arguments.
std::set<std::string> Find(const std::string& arguments) {
  // A set makes the comparison independent of the order in which find and the list deliver their
  // entries. If the pipe can't be opened the result is empty, just as for a search without
  // matches.
  std::set<std::string> lines;
  FILE* pipe = ::popen(("find " + arguments).c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[4096];
  std::string line;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line = buffer;
    // fgets keeps the line end, which the paths from the list don't have.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.insert(line);
  }
  ::pclose(pipe);
  return lines;
}

// The order of the members matters: the folders come first because the environment variables point
// into fHome, and the form comes after the variables so that it is built, and destroyed, while
// they are in force.
class PatternPreviewFormTest : public ::testing::Test {
 protected:
  PatternPreviewFormTest()
      : fData("XDG_DATA_HOME", fHome / "data"),
        fConfig("XDG_CONFIG_HOME", fHome / "config"),
        fHomeVariable("HOME", fHome.Path()) {
    // The names probe the edges of "*.txt": "sub.txt.d" has the ending in the middle and "txt" has
    // no dot, so neither matches, while ".hidden.txt" does.
    fs::create_directories(fTree / "sub.txt.d");
    for (const char* name : {"report.txt", "notes.txt", "image.png", "data.log", ".hidden.txt", "txt"}) {
      static_cast<void>(fTree.WriteFile(name, "x"));
    }
  }

  // The full paths of the shell list's items shown in the colour.
  std::set<std::string> ListedIn(const QColor& colour) const {
    std::set<std::string> paths;
    TQelShellList& list = fForm.ShellList();
    for (int i = 0; i < list.ItemCount(); ++i) {
      TQelCheckableListItem& item = list.Item(i);
      if (item.TextColor() == colour) paths.insert(item.AbsoluteItemIdList()->DisplayPath());
    }
    return paths;
  }

  void Preview(const std::string& mask, TPatternType type) {
    fForm.AddPattern(std::make_shared<TWildcardPattern>(
        mask, TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileName), type));
    fForm.ShellList().SetPath(fTree.Path());
    // Six files and one folder make seven. A failed ASSERT here leaves only this helper; the
    // calling test runs on.
    ASSERT_EQ(fForm.ShellList().ItemCount(), 7);
  }

  const testing::TTemporaryFolder fHome;
  const testing::TTemporaryFolder fTree;
  const testing::TScopedEnvironment fData;
  const testing::TScopedEnvironment fConfig;
  const testing::TScopedEnvironment fHomeVariable;
  TPatternPreviewForm fForm{nullptr};
  const QColor fGreen{0, 128, 0};
  const QColor fRed{255, 0, 0};
};

TEST_F(PatternPreviewFormTest, ColoursWhatTheIncludePatternMatchesGreen) {
  Preview("*.txt", TPatternType::ptyInclude);
  // The depth limits leave out the folder itself and anything below its direct entries. Matching
  // are report.txt, notes.txt and .hidden.txt, hence the three expected below; the other four must
  // be red.
  const std::set<std::string> matching = Find("'" + fTree.Path() + "' -mindepth 1 -maxdepth 1 -name '*.txt'");
  const std::set<std::string> others = Find("'" + fTree.Path() + "' -mindepth 1 -maxdepth 1 ! -name '*.txt'");
  ASSERT_EQ(matching.size(), 3u);
  EXPECT_EQ(ListedIn(fGreen), matching);
  EXPECT_EQ(ListedIn(fRed), others);
  fForm.resize(700, 500);
  fForm.show();
  // A row builds its controls some time after its first paint, and until then PatternEdit() is
  // null, so the test waits before using it.
  testing::ProcessEventsUntil([&] { return fForm.PatternManager().GetPatternGridPanel(0)->IsInitialized(); });
  // Showing selects the root in the tree, and the linked list follows the
  // tree: choosing the folder there lists it again.
  fForm.ShellTree().SetSelectedFolder(fTree.Path());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return ListedIn(fGreen) == matching; }));
  testing::SaveScreenshot(fForm, "pattern_preview_form");
  // Editing the pattern colours anew.
  fForm.PatternManager().GetPatternGridPanel(0)->PatternEdit()->setText("*.log");
  // No events are processed after setText, so the new colours must be in place when that call
  // returns.
  EXPECT_EQ(ListedIn(fGreen), Find("'" + fTree.Path() + "' -mindepth 1 -maxdepth 1 -name '*.log'"));
  fForm.reject();
}

TEST_F(PatternPreviewFormTest, ColoursWhatTheExcludePatternMatchesRed) {
  Preview("*.txt", TPatternType::ptyExclude);
  // The same mask with the colours swapped: excluded matches turn red and everything else green.
  EXPECT_EQ(ListedIn(fRed), Find("'" + fTree.Path() + "' -mindepth 1 -maxdepth 1 -name '*.txt'"));
  EXPECT_EQ(ListedIn(fGreen), Find("'" + fTree.Path() + "' -mindepth 1 -maxdepth 1 ! -name '*.txt'"));
}

TEST_F(PatternPreviewFormTest, TypedPathsLoseTheirQuotesAndAreColoured) {
  Preview("*.txt", TPatternType::ptyInclude);
  EXPECT_FALSE(fForm.AddButton().isEnabled());
  // Quotes around the path must be gone in the list, and so must the trailing slash of the second
  // path.
  fForm.PathEdit().SetPath("\"" + fTree.Path() + "/report.txt\"");
  EXPECT_TRUE(fForm.AddButton().isEnabled());
  fForm.AddButton().click();
  fForm.PathEdit().SetPath(fTree.Path() + "/");
  fForm.AddTypedPath();
  TQelFileList& list = fForm.FileList();
  ASSERT_EQ(list.ItemCount(), 2);
  EXPECT_EQ(list.GetFullPath(0), fTree.Path() + "/report.txt");
  EXPECT_EQ(list.GetFullPath(1), fTree.Path());
  EXPECT_EQ(list.Item(0).TextColor(), fGreen);
  // The folder's own name doesn't end in ".txt", so the include pattern leaves it red.
  EXPECT_EQ(list.Item(1).TextColor(), fRed);
  fForm.ClearPaths();
  EXPECT_EQ(list.ItemCount(), 0);
}

TEST_F(PatternPreviewFormTest, OkHandsBackTheEditedPatternAndRefusesAnInvalidOne) {
  Preview("*.txt", TPatternType::ptyInclude);
  TPatternGridPanel& row = *fForm.PatternManager().GetPatternGridPanel(0);
  // The form hasn't been painted yet, so the row is built by hand before its boxes are used.
  row.Initialize();
  row.PatternClassComboBox()->setCurrentIndex(static_cast<int>(TPatternClass::pcRegEx));
  // The open bracket is never closed, which makes this an invalid regular expression. accept()
  // must then keep the form open and show the message.
  row.PatternEdit()->setText("a(b");
  fForm.show();
  fForm.accept();
  EXPECT_TRUE(fForm.isVisible());
  EXPECT_TRUE(fForm.MessageLabel().text().startsWith("The given pattern is not valid:"));
  row.PatternEdit()->setText("^rep.*");
  fForm.accept();
  EXPECT_FALSE(fForm.isVisible());
  ASSERT_TRUE(fForm.GetPattern());
  EXPECT_EQ(fForm.GetPattern()->PatternClass(), TPatternClass::pcRegEx);
  EXPECT_EQ(fForm.GetPattern()->GetPattern(), "^rep.*");
  // The preview flag is back on once the form has closed.
  EXPECT_TRUE(TPatternGridPanel::PreviewOnDoubleClick());
}

}  // namespace
}  // namespace qel
