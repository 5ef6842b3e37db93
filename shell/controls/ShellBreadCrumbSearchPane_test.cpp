// The breadcrumb bar's search pane over a real tree: the query becomes a
// results folder that the linked list fills in the background, and leaving
// the search takes the whole link back to the folder it started from.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "shell/ItemQueries.h"
#include "shell/SearchFolderTesting.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/ShellBreadCrumbBar.h"
#include "shell/controls/ShellBreadCrumbBarTesting.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellSearchEdit.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

std::set<std::string> ListedPaths(const TQelShellList& list) {
  std::set<std::string> paths;
  for (int i = 0; i < list.ItemCount(); ++i) paths.insert(list.GetFullPath(i));
  return paths;
}

TEST(ShellBreadCrumbSearchPane, AQueryListsWhatFindListsAndEscapeTakesTheLinkBack) {
  const testing::TBreadCrumbDesktop desktop;
  const testing::TTemporaryFolder temporary;
  const fs::path root = fs::path(temporary.Path()) / "root";
  testing::MakeSearchFolderTree(root, fs::path(temporary.Path()) / "outside");

  TQelShellLink link;
  TQelShellBreadCrumbBar bar;
  TQelShellList list;
  bar.resize(900, bar.height());
  bar.SetShellLink(&link);
  list.SetShellLink(&link);
  list.SetShowHidden(true);
  bar.SetVisiblePanes({TQelShellBreadCrumbBarPane::bpHistory, TQelShellBreadCrumbBarPane::bpSearchEdit,
                       TQelShellBreadCrumbBarPane::bpRefreshButton});
  bar.SetPath(QString::fromStdString(root.string()));
  ASSERT_EQ(list.Path(), root.string());

  // Typed with a pause in the middle, as a user types: each pause shows a
  // search of its own.
  TQelShellSearchEdit& search = *bar.SearchEdit();
  search.setText("rep");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return search.SearchFolder() != nullptr; }))
      << search.LastError().toStdString();
  const auto first = search.SearchFolder();
  search.setText("report");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return search.SearchFolder() != first; }));
  EXPECT_TRUE(search.LastError().isEmpty());
  EXPECT_TRUE(TItemIdListHelper::IsSearchResultsItem(link.CurrentFolderItemIdList(), true));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.EnumeratedAsync() && list.ItemCount() > 0; }));
  EXPECT_EQ(ListedPaths(list), testing::FindNamesContaining(root.string(), "report"));
  testing::SaveScreenshot(bar, QStringLiteral("shell_breadcrumb_search_pane"));

  // Escape leaves the search: the link goes back to the folder the search
  // began in, not to the search of the first pause.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&search, &escape);
  EXPECT_TRUE(search.text().isEmpty());
  EXPECT_EQ(search.SearchFolder(), nullptr);
  EXPECT_EQ(list.Path(), root.string());
  EXPECT_EQ(bar.Path().toStdString(), root.string());
}

}  // namespace
}  // namespace qel
