// The result list as a user takes results from it: a search over an index
// root of a temporary folder fills the real list in a real window on an X
// server; Ctrl+A and Ctrl+C typed with xdotool put on the X clipboard exactly
// the files and folders that find selects for the same name part, read back
// with xclip as a file manager would.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/DragData.h"
#include "model/PresenterIDs.h"
#include "model/PresenterManager.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ResultSummary.h"
#include "model/search/SearchContainer.h"
#include "model/search/ViewModelSearch.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "tests/PathsTesting.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/SearchListPresenter.h"
#include "ui/views/VirtualTreeView.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"
#include "app/e2e/E2eTesting.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace qel {
namespace {

// A folder tree whose names hold the search word in some places: plain
// names, mixed case, a folder, a deep path of about 4,000 characters, a name
// with a line break and one that is not valid UTF-8.
struct TResultListTree {
  testing::TTemporaryFolder Folder;
  std::string Top = Folder.Path() + "/top";

  TResultListTree() {
    namespace fs = std::filesystem;
    fs::create_directories(Top + "/docs/Report-folder");
    for (const std::string name : {"report-1.txt", "notes.txt", "docs/Quarterly REPORT.pdf", "docs/summary.md",
                                   "docs/Report-folder/inside.txt", "weird\nreport.txt", "bad\xff-report.bin"})
      std::ofstream(Top + "/" + name) << name;
    std::string deep = Top;
    for (int level = 0; level < 20; ++level) deep += "/" + std::string(190, static_cast<char>('a' + level));
    fs::create_directories(deep);
    std::ofstream(deep + "/deep-report.log") << "deep";
  }
};

std::shared_ptr<IMftSearchOptions> ResultListRequest(const std::string& part, const std::string& path) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(path);
  auto query = New<TExpressionAnd>();
  query->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      part, TStringOperator::Contains, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  return New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{},
                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter});
}

TEST(ResultListXvfb, SelectAllAndCopyPutTheFilesFindSelectsOnTheClipboard) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  for (const char* tool : {"xdotool", "xclip", "find"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";

  testing::TScopedSizeArrayOptions options;
  testing::RegisterSearchBoxEngineServices();
  const TResultListTree tree;
  const std::vector<std::string> expected = testing::FindByNamePart(tree.Top, "report", false);
  ASSERT_EQ(expected.size(), 6U) << "the tree holds six matches";

  // The window: the real list, bound to the search's result list.
  TQELForm<QWidget> form;
  const QString title = QString("Result list test %1").arg(QCoreApplication::applicationPid());
  form.setObjectName("ResultListXvfbForm");
  form.setWindowTitle(title);
  form.SetPreserveFormSettings(false);
  auto* layout = new QVBoxLayout(&form);
  auto* list = new TVirtualStringTreeEx(&form);
  list->setObjectName("SearchResultList");
  layout->addWidget(list);
  form.setGeometry(40, 40, 1000, 420);

  const auto resultList = TBaseSearchWorkItem::ResultList();
  resultList->Clear();
  const auto manager = New<TBaseDSMPresenterManager<IHierarchicalObject>>(nullptr);
  const auto presenter = New<TQelBaseSearchListPresenter>(
      list, manager, New<TSearchViewModelProvider>(resultList, "Results", New<TSearchResultSummary>(presenter_ids::Results)), presenter_ids::Results);
  manager->RegisterPresenter(presenter_ids::Results, presenter, true);
  presenter->SetResultList(resultList);

  const auto roots = New<TMftRoots>();
  const auto search = New<TMftSearch>(roots);
  // Registered, so that the list finds the search's expression for its highlights.
  TSearchContainer::Instance()->RegisterSearch(search, {presenter_ids::Results});
  ASSERT_NE(search->AddImage(tree.Top, true), nullptr);

  form.show();
  form.activateWindow();
  ASSERT_TRUE(testing::ProcessEventsUntil([&form] { return QApplication::activeWindow() == &form; }));
  list->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([list] { return QApplication::focusWidget() == list; }));
  const QString windowId = QString::fromUtf8(testing::RunWithEvents("xdotool", {"search", "--sync", "--name", title})).trimmed();
  ASSERT_FALSE(windowId.isEmpty());

  search->StartSearch(ResultListRequest("report", tree.Top));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    return search->GetState() == TSearchState::ssFinished && list->RootNodeCount() == expected.size();
  })) << list->RootNodeCount() << " rows";

  testing::RunWithEvents("xdotool", {"key", "--delay", "80", "ctrl+a", "ctrl+c"});
  ASSERT_TRUE(testing::ProcessEventsUntil([list, &expected] { return list->SelectedCount() == expected.size(); }));
  (void)testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(1500));
  list->viewport()->repaint();
  QApplication::processEvents();
  const QString shot = testing::ScreenshotFolder() + "/ResultListXvfbCopied.png";
  testing::RunWithEvents("import", {"-window", windowId, shot});

  // The clipboard as another program reads it: the exact paths, every byte.
  const QByteArray uriList = testing::RunWithEvents("xclip", {"-o", "-selection", "clipboard", "-t", "text/uri-list"});
  std::vector<std::string> copied = TDragData::FromUriList(uriList.toStdString()).Paths;
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, expected);

  manager->Dispose();
  TSearchContainer::Instance()->UnregisterSearches({presenter_ids::Results});
  search->DiscardSearch();
  roots->Dispose();
}

}  // namespace
}  // namespace qel
