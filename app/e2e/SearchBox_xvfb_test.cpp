// The search box as a user types into it: a real window on an X server with
// the filter panel, the query field and the result list over the real engine
// on an index root of a temporary folder. Words typed with xdotool start one
// search after the typing pause; Ctrl+A and Ctrl+C in the list put on the X
// clipboard exactly the files that find selects; a query the parser refuses
// is reported once and leaves the window usable for the next word.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/ErrorDialog.h"
#include "model/DragData.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"
#include "platform/RegistryTesting.h"
#include "query/QueryTesting.h"
#include "tests/PathsTesting.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"
#include "app/e2e/E2eTesting.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

namespace qel {
namespace {

using namespace std::chrono_literals;

// Files and folders whose names hold "report" or "budget" in some places and
// cases, and some that hold neither.
struct TSearchBoxTree {
  testing::TTemporaryFolder Folder;
  std::string Top = Folder.Path() + "/top";

  TSearchBoxTree() {
    namespace fs = std::filesystem;
    fs::create_directories(Top + "/docs/Report-folder");
    fs::create_directories(Top + "/Budget plans");
    for (const std::string name :
         {"report-1.txt", "notes.txt", "docs/Quarterly REPORT.pdf", "docs/summary.md", "docs/Report-folder/inside.txt",
          "docs/monthly_reports.csv", "Budget plans/budget-2024.xlsx", "Budget plans/draft.txt", "BUDGET.md"})
      std::ofstream(Top + "/" + name) << name;
  }
};

TEST(SearchBoxXvfb, TypedWordsSearchOnceAndARefusedQueryIsReportedOnce) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  for (const char* tool : {"xdotool", "xclip", "find", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";

  const TSearchBoxTree tree;
  testing::TSearchBoxTestSetting setting;
  const auto& options = setting.Options;
  const auto* const errors = &setting.Errors;
  testing::RegisterSearchBoxEngineServices();

  // The options ask for files only (IncludeFiles on, IncludeFolders off by
  // default), so find selects files only.
  const std::vector<std::string> reports = testing::FindByNamePart(tree.Top, "report", true);
  const std::vector<std::string> budgets = testing::FindByNamePart(tree.Top, "budget", true);
  ASSERT_EQ(reports.size(), 3U) << "the folder Report-folder is no file";
  ASSERT_EQ(budgets.size(), 2U);

  const auto roots = New<TMftRoots>();
  const auto search = New<TMftSearch>(roots);
  const auto root = search->AddImage(tree.Top, true);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&root] { return !HasState(root->GetState(), rsScanning); }));
  testing::SetEngineSearchPath(*search, tree.Top);

  TQELForm<QWidget> form;
  const QString title = QString("Search box test %1").arg(QCoreApplication::applicationPid());
  form.setObjectName("SearchBoxXvfbForm");
  form.setWindowTitle(title);
  form.SetPreserveFormSettings(false);
  auto box = std::make_unique<testing::TSearchBoxTestWindow>(form, search, options);
  form.setGeometry(40, 40, 1000, 480);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&form] { return QApplication::activeWindow() == &form; }));
  const QString windowId = QString::fromUtf8(testing::RunWithEvents("xdotool", {"search", "--sync", "--name", title})).trimmed();
  ASSERT_FALSE(windowId.isEmpty());
  QWidget& edit = box->Query->EditField();
  const auto focus = [](QWidget& widget) {
    widget.setFocus();
    return testing::ProcessEventsUntil([&widget] { return QApplication::focusWidget() == &widget; });
  };

  // One search for the whole word once the typing pauses: the rows stay.
  const auto firstRequest = search->GetSearchOptions();
  const auto searchedFor = [&search, &firstRequest](const std::string& word) {
    const auto request = search->GetSearchOptions();
    return request != firstRequest && search->GetState() == TSearchState::ssFinished &&
           testing::DescribeQueryExpression(request->GetFilter(TMftSearchFilterKind::Search)) ==
               "AND(Name Matches '*" + word + "*')";
  };
  ASSERT_TRUE(focus(edit));
  testing::RunWithEvents("xdotool", {"type", "--delay", "60", "report"});
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&] { return searchedFor("report") && box->List->RootNodeCount() == reports.size(); }))
      << box->Query->Text().toStdString() << ": " << box->List->RootNodeCount() << " rows";
  const auto reportRequest = search->GetSearchOptions();
  (void)testing::ProcessEventsUntil([] { return false; }, 800ms);
  EXPECT_EQ(search->GetSearchOptions(), reportRequest) << "no second start";
  EXPECT_FALSE(box->Presenter->IsStartPending());
  EXPECT_EQ(box->Query->Text(), "report") << "every key reached the field once";
  EXPECT_EQ(box->RowPaths(), reports);

  // The list as a file manager reads it.
  ASSERT_TRUE(focus(*box->List));
  testing::RunWithEvents("xdotool", {"key", "--delay", "80", "ctrl+a", "ctrl+c"});
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return box->List->SelectedCount() == reports.size(); }));
  (void)testing::ProcessEventsUntil([] { return false; }, 1000ms);
  box->List->viewport()->repaint();
  QApplication::processEvents();
  testing::RunWithEvents("import", {"-window", windowId, testing::ScreenshotFolder() + "/SearchBoxXvfbReport.png"});
  const QByteArray uriList = testing::RunWithEvents("xclip", {"-selection", "clipboard", "-o", "-t", "text/uri-list"});
  std::vector<std::string> copied = TDragData::FromUriList(uriList.toStdString()).Paths;
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, reports);

  // A refused query: shown once, the text kept, the window still answers.
  ASSERT_TRUE(focus(edit));
  testing::RunWithEvents("xdotool", {"key", "--delay", "60", "ctrl+a", "BackSpace"});
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return box->Query->Text().isEmpty(); }));
  testing::RunWithEvents("xdotool", {"type", "--delay", "60", "size:~5"});
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !errors->empty(); })) << box->Query->Text().toStdString();
  (void)testing::ProcessEventsUntil([] { return false; }, 1000ms);
  EXPECT_EQ(*errors, std::vector<std::string>{"Failed to parse: size:~5"});
  EXPECT_EQ(box->Query->Text(), "size:~5");
  EXPECT_EQ(QApplication::activeWindow(), &form);
  EXPECT_EQ(QApplication::focusWidget(), &edit);

  // The next good word searches again.
  testing::RunWithEvents("xdotool", {"key", "--delay", "60", "ctrl+a"});
  testing::RunWithEvents("xdotool", {"type", "--delay", "60", "budget"});
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&] { return searchedFor("budget") && box->List->RootNodeCount() == budgets.size(); }))
      << box->Query->Text().toStdString() << ": " << box->List->RootNodeCount() << " rows";
  EXPECT_EQ(box->RowPaths(), budgets);
  EXPECT_EQ(errors->size(), 1U);
  box->List->viewport()->repaint();
  QApplication::processEvents();
  testing::RunWithEvents("import", {"-window", windowId, testing::ScreenshotFolder() + "/SearchBoxXvfbBudget.png"});

  box.reset();
  search->DiscardSearch();
  roots->Dispose();
}

}  // namespace
}  // namespace qel
