#include "shell/controls/ShellControlHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <QtCore/QAbstractItemModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeView>

#include "shell/ShellVersion.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using THelper = TShellControlWidgetHelper;

// A folder tree of a few levels, some rows expanded.
QStandardItemModel* ShellControlTestTree(QObject* parent) {
  auto* const model = new QStandardItemModel(parent);
  for (const char* name : {"Desktop", "Documents", "Downloads", "Music"}) {
    auto* const item = new QStandardItem(QString::fromLatin1(name));
    for (const char* child : {"Projects", "Reports 2025", "a.b"}) item->appendRow(new QStandardItem(child));
    model->appendRow(item);
  }
  return model;
}

TEST(ShellControlHelperWidgets, ATreeLooksLikeExplorersAndTheLookCanBeTakenBack) {
  QTreeView tree;
  tree.setHeaderHidden(true);
  tree.setModel(ShellControlTestTree(&tree));
  tree.resize(240, 260);
  tree.expand(tree.model()->index(1, 0));

  THelper::ApplyExplorerStyle(tree, false);
  EXPECT_EQ(tree.property(kExplorerThemeProperty).toString(), "explorer");
  EXPECT_TRUE(tree.rootIsDecorated());
  EXPECT_EQ(tree.selectionBehavior(), QAbstractItemView::SelectRows);
  // 20 pixels at 96 pixels per inch are more than the default font needs.
  ASSERT_LT(QFontMetrics(tree.font()).height(), 19);
  const int expected = 24;
  EXPECT_EQ(THelper::GetTreeNodeHeight(tree), expected);
  tree.show();
  EXPECT_EQ(tree.visualRect(tree.model()->index(0, 0)).height(), expected);
  tree.setCurrentIndex(tree.model()->index(1, 0));
  EXPECT_TRUE(testing::SaveScreenshot(tree, "explorer-tree"));

  // Before Windows 10 rows are 2 pixels less high.
  {
    const TScopedShellVersionFacts older({6, 3, 9600});
    THelper::ApplyExplorerStyle(tree, false);
    EXPECT_EQ(THelper::GetTreeNodeHeight(tree), expected - 2);
  }

  THelper::ApplyExplorerStyle(tree, true);
  EXPECT_FALSE(tree.property(kExplorerThemeProperty).isValid());
  EXPECT_EQ(tree.selectionBehavior(), QAbstractItemView::SelectRows);  // only the look goes
}

TEST(ShellControlHelperWidgets, ADarkTreeGetsTheDarkLookOnlyWhereDarkModeExists) {
  QTreeView tree;
  QPalette palette = tree.palette();
  palette.setColor(QPalette::Base, QColor(32, 32, 32));
  palette.setColor(QPalette::Text, Qt::white);
  tree.setPalette(palette);
  tree.setHeaderHidden(true);
  tree.setModel(ShellControlTestTree(&tree));
  tree.resize(240, 200);

  THelper::ApplyExplorerStyle(tree, false);
  EXPECT_EQ(tree.property(kExplorerThemeProperty).toString(), "darkmode_explorer");
  tree.show();
  EXPECT_TRUE(testing::SaveScreenshot(tree, "explorer-tree-dark"));
  {
    const TScopedShellVersionFacts noDarkMode({10, 0, 17134});
    THelper::ApplyExplorerStyle(tree, false);
    EXPECT_EQ(tree.property(kExplorerThemeProperty).toString(), "explorer");
  }
}

TEST(ShellControlHelperWidgets, NodeHeightsScaleAndSingleRowsTakeMultiples) {
  QTreeView tree;
  tree.setHeaderHidden(true);
  tree.setModel(ShellControlTestTree(&tree));
  tree.resize(240, 300);
  tree.show();

  THelper::SetTreeNodeHeight(tree, 30, false);
  const QModelIndex second = tree.model()->index(1, 0);
  EXPECT_EQ(tree.visualRect(second).height(), 30);
  THelper::SetNodeIntegralHeight(tree, second, 2);
  EXPECT_EQ(tree.visualRect(second).height(), 60);
  EXPECT_EQ(tree.visualRect(tree.model()->index(2, 0)).height(), 30);
  EXPECT_EQ(tree.visualRect(tree.model()->index(2, 0)).top(), 90);

  // A node that is gone is left alone; the others keep their heights.
  tree.model()->removeRow(1);
  THelper::SetNodeIntegralHeight(tree, QModelIndex(), 3);
  EXPECT_EQ(tree.visualRect(tree.model()->index(1, 0)).height(), 30);

  THelper::SetTreeNodeHeight(tree, 20, true);
  EXPECT_EQ(THelper::GetTreeNodeHeight(tree), THelper::ScaledPixels(20));
}

TEST(ShellControlHelperWidgets, AListSelectsWholeRowsInExplorersLook) {
  QListView list;
  auto* const model = new QStandardItemModel(&list);
  for (const char* name : {"report.txt", "archive.tar.gz", "a.b", "Name with & ampersand"})
    model->appendRow(new QStandardItem(QString::fromUtf8(name)));
  list.setModel(model);
  list.resize(220, 140);

  THelper::ApplyExplorerStyle(list, false);
  EXPECT_EQ(list.property(kExplorerThemeProperty).toString(), "explorer");
  EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list.viewport()->testAttribute(Qt::WA_Hover));
  list.show();
  list.setCurrentIndex(model->index(1, 0));
  EXPECT_TRUE(testing::SaveScreenshot(list, "explorer-list"));

  THelper::ApplyExplorerStyle(list, true);
  EXPECT_FALSE(list.property(kExplorerThemeProperty).isValid());
  EXPECT_FALSE(list.viewport()->testAttribute(Qt::WA_Hover));
}

TEST(ShellControlHelperWidgets, TextIsMeasuredInTheControlsFont) {
  QLineEdit small;
  QLineEdit large;
  QFont font = large.font();
  font.setPointSize(font.pointSize() * 3);
  large.setFont(font);
  EXPECT_GT(THelper::GetTextWidth("Explorer", large), THelper::GetTextWidth("Explorer", small));
  EXPECT_GT(THelper::GetTextWidth("Explorer", small), 0);
  EXPECT_EQ(THelper::GetTextExtent("", small), QSize(0, 0));
  EXPECT_GT(THelper::GetTextExtent("Mg", large).height(), THelper::GetTextExtent("Mg", small).height());
  // At the offscreen screen's 96 pixels per inch nothing scales.
  EXPECT_EQ(THelper::ScaledPixels(20), 20);
}

TEST(ShellControlHelperWidgets, TheActiveOrFirstVisibleWindowOwnsShellDialogs) {
  EXPECT_EQ(THelper::GetOwningWindowHandle(), 0u);
  QWidget window;
  window.show();
  EXPECT_NE(THelper::GetOwningWindowHandle(), 0u);
  EXPECT_EQ(THelper::GetOwningWindowHandle(), static_cast<std::uint64_t>(window.winId()));
}

struct TShellControlTestListWithSetting final : QWidget, IShellControlExtensionSetting {
  std::optional<bool> Setting;
  [[nodiscard]] std::optional<bool> ShowsExtensions() const override { return Setting; }
};

TEST(ShellControlHelperWidgets, AControlsOwnExtensionSettingDecidesBeforeTheShellState) {
  const TScopedShellState hidden({.ShowExtensions = false});
  TShellControlTestListWithSetting list;
  QWidget other;
  const struct {
    std::optional<bool> Setting;
    bool Shows;
  } cases[] = {{true, true}, {false, false}, {std::nullopt, false}};
  for (const auto& test : cases) {
    list.Setting = test.Setting;
    EXPECT_EQ(THelper::ControlShowsExtensions(&list), test.Shows);
    EXPECT_EQ(THelper::PrepareForRename("a.txt", "b", &list), test.Shows ? "b" : "b.txt");
  }
  EXPECT_FALSE(THelper::ControlShowsExtensions(&other));
  EXPECT_FALSE(THelper::ControlShowsExtensions(nullptr));
  const TScopedShellState shown({.ShowExtensions = true});
  EXPECT_TRUE(THelper::ControlShowsExtensions(&other));
  EXPECT_EQ(THelper::PrepareForRename("a.txt", "b", nullptr), "b");
}

// The completions the edit's completer offers for a prefix, once the file
// system has been read.
std::set<std::string> ShellControlCompletions(QLineEdit& edit, const std::string& prefix, std::size_t expected) {
  QCompleter& completer = *edit.completer();
  edit.setText(QString::fromStdString(prefix));
  std::set<std::string> completions;
  testing::ProcessEventsUntil([&] {
    completer.setCompletionPrefix(QString::fromStdString(prefix));
    completions.clear();
    for (int row = 0; completer.setCurrentRow(row); ++row)
      completions.insert(completer.currentCompletion().toStdString());
    return completions.size() >= expected;
  });
  return completions;
}

class ShellControlAutoCompleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(fFolder / "alpha/inner");
    std::filesystem::create_directory(fFolder / "alpine");
    fFolder.WriteFile("alfalfa.txt", "x");
    fFolder.WriteFile("beta.txt", "x");
  }
  testing::TTemporaryFolder fFolder;
  QLineEdit fEdit;
};

TEST_F(ShellControlAutoCompleteTest, APathOfATreeIsCompletedFromTheFileSystem) {
  using enum TQelShellAutoCompleteOption;
  ASSERT_TRUE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(acoFileSystem)));
  ASSERT_NE(fEdit.completer(), nullptr);
  EXPECT_EQ(ShellControlCompletions(fEdit, fFolder / "al", 3),
            (std::set<std::string>{fFolder / "alfalfa.txt", fFolder / "alpha", fFolder / "alpine"}));
  EXPECT_EQ(ShellControlCompletions(fEdit, fFolder / "alpha/", 1), (std::set<std::string>{fFolder / "alpha/inner"}));

  // Folders only.
  ASSERT_TRUE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(acoFolderOnly)));
  ASSERT_NE(fEdit.completer(), nullptr);
  EXPECT_EQ(ShellControlCompletions(fEdit, fFolder / "al", 2),
            (std::set<std::string>{fFolder / "alpha", fFolder / "alpine"}));
}

TEST_F(ShellControlAutoCompleteTest, TypingShowsSuggestionsAndTabTakesOne) {
  ASSERT_TRUE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(TQelShellAutoCompleteOption::acoFileSystem)));
  fEdit.resize(400, 30);
  fEdit.show();
  fEdit.activateWindow();
  fEdit.setFocus();
  fEdit.setText(QString::fromStdString(fFolder / "be"));
  // The completer follows what the user types.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
  QCoreApplication::sendEvent(&fEdit, &typed);
  QAbstractItemView* const popup = fEdit.completer()->popup();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    if (!popup->isVisible()) fEdit.completer()->complete();
    return popup->isVisible() && fEdit.completer()->completionCount() == 1;
  }));
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(popup, &tab);
  EXPECT_EQ(fEdit.text().toStdString(), fFolder / "beta.txt");
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(ShellControlAutoCompleteTest, SetsWithoutAFileSystemSourceOfferNothing) {
  using enum TQelShellAutoCompleteOption;
  ASSERT_TRUE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(acoFileSystem)));
  EXPECT_TRUE(THelper::EnableAutoComplete(fEdit, 0));  // suggestions switched off
  EXPECT_EQ(fEdit.completer(), nullptr);
  EXPECT_FALSE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(acoURL)));
  EXPECT_FALSE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(acoVirtualNameSpace)));
  EXPECT_EQ(fEdit.completer(), nullptr);
  EXPECT_TRUE(THelper::EnableAutoComplete(fEdit, AutoCompleteOption(acoURL) | AutoCompleteOption(acoFolderOnly)));
  EXPECT_NE(fEdit.completer(), nullptr);
}

}  // namespace
}  // namespace qel
