// The folder path columns of the hits of a search over an index root of a
// plain folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/paths/Path.h"
#include "enumerators/EnumeratorFactory.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/NameSearchTesting.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/locator/ServiceLocator.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

TShellColumnId HitPathColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A hit's display path is its full path and its folder path the folder it
// lies in, answered at once, for files and folders alike.
TEST(SearchHitPaths, AHitOfAFolderIndexShowsItsFolderPathAndDisplayPath) {
  // Declared first and therefore destroyed last, after the registry, the search and the temporary
  // folder.
  testing::TScopedSizeArrayOptions options;
  RegisterProgramEnumerators();
  RegisterMftServices();
  TQelGlobalContainer::Build();
  testing::TTemporaryFolder folder;
  const std::string top = folder.Path() + "/top";
  std::filesystem::create_directories(top + "/sub/report-folder");
  std::ofstream(top + "/sub/report.txt") << "report";

  const auto roots = New<TMftRoots>();
  const auto search = New<TMftSearch>(roots);
  // The result list is reached through a static call and not through this search, so hits left by
  // an earlier test would be counted here.
  TBaseSearchWorkItem::ResultList()->Clear();
  ASSERT_NE(search->AddImage(top, true), nullptr);
  search->StartSearch(testing::NameContainsRequest("report", top));
  // Kept in a variable instead of asserted at once: a failing ASSERT returns from the test and
  // would skip the discarding and disposing below.
  const bool finished = testing::WaitForSearchFinished(*search);
  const auto hits = TBaseSearchWorkItem::ResultList()->ToArray();
  struct TShown {
    std::string FullPath, DisplayPath, DisplayFolder, Folder;
  };
  // The columns are read into plain strings while the search and its roots still live, so the
  // checks after the cleanup need nothing from the hits.
  std::vector<TShown> shown;
  for (const auto& hit : hits)
    shown.push_back({TPath::ExcludeTrailingPathDelimiter(hit->GetFullPath()),
                     hit->GetFormattedString(HitPathColumn(TViewType::vt_DisplayPath)),
                     hit->GetFormattedString(HitPathColumn(TViewType::vt_DisplayPathWithoutName)),
                     hit->GetFormattedString(HitPathColumn(TViewType::vt_PathWithoutName))});
  search->DiscardSearch();
  roots->Dispose();
  ASSERT_TRUE(finished);
  // Two names contain "report": the folder report-folder and the file report.txt. The folders
  // "top" and "sub" do not match.
  ASSERT_EQ(shown.size(), 2U);
  for (const auto& hit : shown) {
    // Trailing delimiters are cut on both sides, so a folder's path may end in one or not.
    EXPECT_EQ(TPath::ExcludeTrailingPathDelimiter(hit.DisplayPath), hit.FullPath);
    // Both hits lie directly in "sub", so the folder hit must show its parent and not itself.
    EXPECT_EQ(hit.DisplayFolder, top + "/sub/") << hit.FullPath;
    EXPECT_EQ(hit.Folder, top + "/sub/") << hit.FullPath;
  }
}

}  // namespace
}  // namespace qel
