/*
 * Tests the search view model against a hand-fed summary, a real list and three fake files. The
 * model shares the list and the summary with the fixture, so whatever a test changes in them shows
 * up in the next call. Tests that need errors or paths also register a search in the shared
 * container under the ID the summary carries.
 */
#include "model/search/ViewModelSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/SizeFormatting.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/containers/ConcurrentList.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/search/SearchContainer.h"
#include "model/search/SearchTesting.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

using testing::TFakeResultObject;
using testing::TFakeResultRoot;
using enum TViewType;

constexpr TGUID kSearchListID = presenter_ids::Results;

[[nodiscard]] TShellColumnId SearchColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A search with the paths the test gives.
class TPathsSearch final : public testing::TTestSearch {
 public:
  // The paths are a member of a base class, so they are assigned in the body; an initializer list
  // cannot name them.
  explicit TPathsSearch(std::vector<std::string> paths) { fSearchPaths = std::move(paths); }
};

// A file collection: the row of a folder's gathered files.
class TFakeFileCollection final : public testing::TFakeResultObjectBase, public virtual IFileCollectionItem {
 public:
  TFakeFileCollection() : TFakeResultObjectBase(THierarchicalObjectType::htFileCollection, "/data/[files]", {}) {}
  // Empty is enough, since the bold rule looks at the item's type and not at what it holds.
  [[nodiscard]] THierarchicalObjects GetFileCollectionItems() const override { return {}; }
};

class SearchViewModelTest : public ::testing::Test {
 protected:
  SearchViewModelTest() {
    // The arrival order x10, x2, big differs from the natural name order, so a sort by name can be
    // told from no sort at all. The summary is not derived from the list: each file is added to
    // both, which makes 3 items and 5200 bytes for ms_All.
    for (const auto* name : {"x10", "x2", "big"}) {
      auto file = fRoot->Top()->AddFile(name, std::string(name) == "big" ? 5000 : 100);
      file->SetText(SearchColumn(vt_Name), name);
      fFiles.push_back(file);
      (void)fList->Add(file);
      fSummary->IncreaseNumberOfItems(TMarkState::ms_All, 1);
      fSummary->IncreaseSizeOfItems(TMarkState::ms_All, file->GetSize());
    }
    // Only a count is entered for ms_Checked and no size, hence "2 files checked" with a size of 0
    // in the title test. ms_Selected stays at zero altogether.
    fSummary->IncreaseNumberOfItems(TMarkState::ms_Checked, 2);
  }
  // The container outlives a single test. Without this, a search registered under kSearchListID
  // could still be found by a later test that expects none.
  ~SearchViewModelTest() override { TSearchContainer::DisposeInstance(); }

  [[nodiscard]] std::vector<std::string> SortedNames(const TSearchViewModelProvider& model) const {
    // Sorts a copy, so that fFiles keeps the arrival order for the next call and for access by
    // index.
    std::vector<std::shared_ptr<IMetaDataFormatter>> items(fFiles.begin(), fFiles.end());
    // The sort has to be stable: for the invalid column every comparison gives 0, and only
    // stability then keeps the arrival order.
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return model.CompareItems(a, b, nullptr) < 0; });
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->GetFormattedString(SearchColumn(vt_Name)));
    return names;
  }

  [[nodiscard]] TQELDiskSpaceGlobalOptions& Options() const { return fScope.Options(); }

  testing::TScopedSizeArrayOptions fScope;
  const std::shared_ptr<TFakeResultRoot> fRoot = TFakeResultRoot::Create("/data");
  const std::shared_ptr<IConcurrentList<std::shared_ptr<IHierarchicalObject>>> fList =
      TConcurrentList<std::shared_ptr<IHierarchicalObject>>::CreateList();
  const std::shared_ptr<TSearchResultSummary> fSummary = New<TSearchResultSummary>(kSearchListID);
  // Members are built in the order of their declaration, so this one must stay below fList and
  // fSummary, which its initializer uses.
  const std::shared_ptr<TSearchViewModelProvider> fModel =
      New<TSearchViewModelProvider>(fList, "Search", fSummary);
  std::vector<std::shared_ptr<TFakeResultObject>> fFiles;
};

TEST_F(SearchViewModelTest, FormatsCellsOfTheList) {
  const TSizeFormat format = TSizeFormat::Default();
  fFiles[0]->SetText(SearchColumn(vt_Title), "x10");
  EXPECT_EQ(fModel->GetFormattedString(fFiles[0], SearchColumn(vt_Name), nullptr, format), "x10");
  // fFiles[2] is "big", the one file of 5000 bytes; the plain value below is that number without
  // formatting.
  EXPECT_EQ(fModel->GetFormattedString(fFiles[2], SearchColumn(vt_Size), nullptr, format), Format(format, 5000));
  EXPECT_EQ(fModel->GetPlainValue(fFiles[2], SearchColumn(vt_Size), nullptr), 5000);
}

TEST_F(SearchViewModelTest, EqualValuesAreOrderedByNaturalNameOrder) {
  fModel->SetSortColumn(SearchColumn(vt_Size), 1);
  // x2 and x10 both have 100 bytes, so their names decide: 2 comes before 10. "big" follows with
  // its 5000 bytes.
  EXPECT_EQ(SortedNames(*fModel), (std::vector<std::string>{"x2", "x10", "big"}));
  // The direction turns only the tie-break around.
  fModel->SetSortColumn(SearchColumn(vt_Size), -1);
  EXPECT_EQ(SortedNames(*fModel), (std::vector<std::string>{"x10", "x2", "big"}));
  // The invalid column keeps the arrival order.
  fModel->SetSortColumn(TShellColumns::Invalid(), 1);
  // The list order expected next is the same as for direction -1 above, so the 0 is also asserted
  // by itself.
  EXPECT_EQ(fModel->CompareItems(fFiles[0], fFiles[1], nullptr), 0);
  EXPECT_EQ(SortedNames(*fModel), (std::vector<std::string>{"x10", "x2", "big"}));
}

TEST_F(SearchViewModelTest, TitleCarriesSummaryFailuresAndSearchPaths) {
  const auto search = New<TPathsSearch>(std::vector<std::string>{"/data/a", "/data/b c"});
  const auto errors = TConcurrentList<std::shared_ptr<IHierarchicalObject>>::CreateList();
  for (int index = 0; index < 3; ++index)
    (void)errors->Add(New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFolder, "/bad", std::weak_ptr<IHierarchicalRoot>{}));
  search->SetScanErrors(errors);
  // The ID is the one fSummary was made with; GetTitle finds the search through it.
  TSearchContainer::Instance()->RegisterSearch(search, {kSearchListID});

  // 5200 is 100 + 100 + 5000, the sizes the fixture added for ms_All.
  const std::string size = Format(Options().GetSizeFormat(), 5200);
  EXPECT_EQ(fModel->GetTitle(TMarkState::ms_All),
            "Search: 3 files found (" + size + "), 3 objects could not be processed\n"
            "Search path(s): \"/data/a\", \"/data/b c\"");
  // Without a mark state the summary drops out, but errors and paths are still told.
  EXPECT_EQ(fModel->GetTitle(TMarkState::ms_UnSpecified),
            "Search, 3 objects could not be processed\nSearch path(s): \"/data/a\", \"/data/b c\"");
  EXPECT_EQ(fModel->GetSubTitle(), "Search");
  // A copy keeps the whole text as its title.
  EXPECT_EQ(fModel->Clone()->GetTitle(TMarkState::ms_All), fModel->GetTitle(TMarkState::ms_UnSpecified));

  // Swapped while the search stays registered: the title reads the errors anew at each call, and
  // an empty list removes the phrase about them.
  search->SetScanErrors(TConcurrentList<std::shared_ptr<IHierarchicalObject>>::CreateList());
  EXPECT_EQ(fModel->GetTitle(TMarkState::ms_Checked),
            "Search: 2 files checked (" + Format(Options().GetSizeFormat(), 0) +
                ")\nSearch path(s): \"/data/a\", \"/data/b c\"");
}

TEST_F(SearchViewModelTest, WithoutARegisteredSearchTheTitleIsTheSummary) {
  // Nothing is registered in this test, so the text ends after the summary, without a line for the
  // paths.
  EXPECT_EQ(fModel->GetTitle(TMarkState::ms_Selected),
            "Search: 0 files selected (" + Format(Options().GetSizeFormat(), 0) + ")");
}

TEST_F(SearchViewModelTest, ItemCountsComeFromTheSummaryAndChildrenFromASnapshot) {
  // Starts as true, so that the false expected below must have been written by GetItemCount.
  bool fromObject = true;
  TRecursionLevel checked = TRecursionLevel::Unrestricted();
  checked.MarkState = TMarkState::ms_Checked;
  // The 2 is the summary's count for ms_Checked, although the item passed is a single file.
  EXPECT_EQ(fModel->GetItemCount(fFiles[0], checked, fromObject), 2);
  EXPECT_FALSE(fromObject);
  EXPECT_EQ(fModel->GetItemCount(nullptr, TRecursionLevel::Unrestricted(), fromObject), 3);

  // Taken before "late" is added: the enumeration still yields 3 children while the list already
  // holds 4.
  const auto children = fModel->GetChildren(nullptr);
  (void)fList->Add(fRoot->Top()->AddFile("late"));
  int count = 0;
  for (const auto& child : *children) count += child ? 1 : 0;
  EXPECT_EQ(count, 3);

  // A plain result-list view model counts the list itself.
  const auto plain = New<TResultListViewModelProvider<IHierarchicalObject>>(fList, "List");
  // Three files and "late" make 4; the checked mark state that gave 2 above makes no difference
  // here.
  EXPECT_EQ(plain->GetItemCount(nullptr, checked, fromObject), 4);
}

TEST_F(SearchViewModelTest, FileCollectionsAndOnlyTheyAreBold) {
  Options().SetBoldFactorType(TBoldFactorType::bftSize);
  Options().SetBoldFactor(0);
  TCustomStyleSettings styles;
  // The element rules would make this one bold; the search list does not.
  fModel->CalculateStyleSettings(fFiles[2], SearchColumn(vt_Name), nullptr, styles);
  EXPECT_FALSE(styles.FontStyle.Contains(TFontStyle::fsBold));
  const auto collection = New<TFakeFileCollection>();
  // The same styles object goes in again, not bold after the first call, so the bold comes from
  // this call.
  fModel->CalculateStyleSettings(collection, SearchColumn(vt_Name), nullptr, styles);
  EXPECT_TRUE(styles.FontStyle.Contains(TFontStyle::fsBold));
}

}  // namespace
}  // namespace qel
