// Searches that look inside ZIP archives (the "traverse container files"
// option), over real archives in a folder tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/paths/Path.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/ZipArchiveTesting.h"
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

// A folder tree with a plain folder and an archive whose names all match
// "papers": the archive file, a folder and a file inside it.
struct TContainerSearchTree {
  testing::TTemporaryFolder Folder;
  std::string Top = Folder.Path() + "/top";
  std::string Archive = Top + "/papers.zip";

  TContainerSearchTree() {
    std::filesystem::create_directories(Top + "/papers-local");
    std::ofstream(Top + "/papers-local/readme.txt") << "local";
    testing::WriteZipTestArchive(Archive, {{"papers-2019/a.txt", "a"}, {"papers-note.txt", "note"}});
  }
};

const TContainerSearchTree& ContainerSearchTree() {
  static const TContainerSearchTree tree;
  return tree;
}

// The full paths of the hits, sorted.
std::vector<std::string> ContainerSearchHits() {
  std::vector<std::string> paths;
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray())
    paths.push_back(TPath::ExcludeTrailingPathDelimiter(hit->GetFullPath()));
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(ContainerFileSearch, AFoldersOnlySearchFindsFoldersInsideArchivesNotTheArchives) {
  testing::TScopedSizeArrayOptions options;
  RegisterProgramEnumerators();
  RegisterMftServices();
  TQelGlobalContainer::Build();
  const auto& tree = ContainerSearchTree();
  struct TCase {
    bool Traverse;
    TSearchFilterFlags Flags;
    std::vector<std::string> Hits;
  };
  const TCase cases[] = {
      {true, {TSearchFilterFlag::FoldersFilter}, {tree.Top + "/papers-local", tree.Archive + "/papers-2019"}},
      {false, {TSearchFilterFlag::FoldersFilter}, {tree.Top + "/papers-local"}},
      {true,
       {TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter},
       {tree.Top + "/papers-local", tree.Archive, tree.Archive + "/papers-2019", tree.Archive + "/papers-note.txt"}},
  };
  for (const auto& c : cases) {
    options.Options().SetTraverseContainerFiles(c.Traverse);
    const auto roots = New<TMftRoots>();
    const auto search = New<TMftSearch>(roots);
    TBaseSearchWorkItem::ResultList()->Clear();
    ASSERT_NE(search->AddImage(tree.Top, true), nullptr);
    search->StartSearch(testing::NameContainsRequest("papers", tree.Top, c.Flags));
    const bool finished = testing::WaitForSearchFinished(*search);
    const auto hits = ContainerSearchHits();
    search->DiscardSearch();
    roots->Dispose();
    ASSERT_TRUE(finished);
    EXPECT_EQ(hits, c.Hits) << "traverse " << c.Traverse;
  }
}

}  // namespace
}  // namespace qel
