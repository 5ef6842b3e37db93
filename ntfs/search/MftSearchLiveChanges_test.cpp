#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/containers/ConcurrentList.h"
#include "core/threading/ThreadingTestSupport.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "tests/NtfsImageBuilder.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

class TLiveSearchRoots : public TMftRoots {
 public:
  using TDSMCustomRoots::Add;
};

std::shared_ptr<IMftSearchOptions> LiveSearchRequest(const std::string& nameContains, const std::string& path) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(path);
  auto query = New<TExpressionAnd>();
  query->Add(New<TStringExpression>(TStringExpressionParameters::Create(
      nameContains, TStringOperator::Contains, TViewTypeHelper::ToMetaData(TViewType::vt_Name))));
  return New<TMftSearchOptions>(query, nullptr, nullptr, paths, TSearchFlags{},
                                TSearchFilterFlags{TSearchFilterFlag::FilesFilter, TSearchFilterFlag::FoldersFilter});
}

std::vector<std::string> LiveSearchHits() {
  std::vector<std::string> names;
  for (const auto& hit : TBaseSearchWorkItem::ResultList()->ToArray()) names.push_back(hit->GetObjectName());
  std::sort(names.begin(), names.end());
  return names;
}

// A search that follows a root receives the records that live changes add:
// a file and a folder made on disk while the search runs become hits.
TEST(MftSearchLiveChanges, ARunningSearchReceivesRecordsOfNewFiles) {
  const testing::TScopedSizeArrayOptions options;
  const testing::TScopedFileSystemEnumerators enumerators;
  const tolvane::testing::TTemporaryFolder folder;
  fs::create_directories(folder.Path() / "docs");
  std::ofstream(folder.Path() / "docs" / "old report.txt") << "x";
  std::ofstream(folder.Path() / "other.txt") << "x";

  const auto roots = New<TLiveSearchRoots>();
  const auto root = New<TVirtualMftRoot>(folder.Path().string());
  root->Scan();
  ASSERT_TRUE(testing::WaitForFillEnd(*root));
  // Held as being filled, so that the search keeps following the root.
  root->SetState(root->GetState() | RootStateBit(rsScanning) | RootStateBit(rsAutomaticUpdates));
  ASSERT_TRUE(testing::WaitUntil([&] { return root->IsChangeWatchSet(); }));
  roots->Add(root);

  TBaseSearchWorkItem::ResultList()->Clear();
  const auto search = New<TMftSearch>(roots);
  search->StartSearch(LiveSearchRequest("report", root->GetPath()));
  ASSERT_TRUE(testing::WaitUntil([] { return TBaseSearchWorkItem::ResultList()->GetCount() == 1; }));

  std::ofstream(folder.Path() / "docs" / "new report.txt") << "x";
  fs::create_directory(folder.Path() / "reports");
  const std::vector<std::string> expected{"new report.txt", "old report.txt", "reports"};
  EXPECT_TRUE(testing::WaitUntil([&] { return LiveSearchHits() == expected; }));
  EXPECT_EQ(LiveSearchHits(), expected);

  root->SetState(root->GetState() & ~RootStateBit(rsScanning));
  search->DiscardSearch();
  roots->Dispose();
  root->Dispose();
}

}  // namespace
}  // namespace qel
