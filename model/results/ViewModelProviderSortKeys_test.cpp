#include "model/results/ViewModelProviderSortKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ViewModelProvider.h"

namespace qel {
namespace {

using enum TViewType;
using TSortKeysItem = std::shared_ptr<IMetaDataFormatter>;

// An item that is no result object: only a name.
class TSortKeysPlainItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TSortKeysPlainItem(std::string pName) : fName(std::move(pName)) {}
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fName; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  const std::string fName;
};

struct TSortKeysRow {
  const char* Name;
  THierarchicalObjectType Type;
  std::int64_t Size;
  // A file time; some above the signed range, where the unsigned order counts.
  std::uint64_t Changed;
  const char* Extension;
};

// Names with numbers, case differences, equal names and equal values, so
// that the column decides for some pairs and the tie-break for others.
std::vector<TSortKeysItem> SortKeysItems() {
  using enum THierarchicalObjectType;
  static constexpr TSortKeysRow kRows[] = {
      {"file10.txt", htFile, 300, 5, "txt"},         {"file9.txt", htFile, 300, 5, "txt"},
      {"File2.TXT", htFile, 100, 0x8000000000000000, "TXT"}, {"file2.txt", htFile, 100, 7, "txt"},
      {"alpha", htFolder, 0, 1, ""},                 {"Beta 007", htFolder, 300, 1, ""},
      {"beta 7", htFile, 2, 0xFFFFFFFFFFFFFFFF, "7"}, {"zeta.pdf", htFile, -1, 3, "pdf"},
      {"file2.txt", htFile, 100, 7, "txt"},          {"", htFile, 0, 0, ""},
      {"\xC3\x9C" "bersicht 3", htFile, 50, 9, "doc"}, {"Ubersicht 20", htFile, 50, 9, "doc"},
      // Alike over the first 16 bytes of their keys, and numbers of 0 there.
      {"Backup of the yearly report 9.txt", htFile, 1, 2, "Backup of the yearly report 9"},
      {"Backup of the yearly report 10.txt", htFile, 1, 2, "Backup of the yearly report 10"},
      {"backup of the yearly report 10.TXT", htFile, 1, 2, "backup of the yearly report 10"},
      {"abcdefghijklmn0", htFile, 4, 4, "abcdefghijklmn0"}, {"abcdefghijklmn", htFile, 4, 4, "abcdefghijklmn"},
      {"abcdefghijklmn00x", htFile, 4, 4, "abcdefghijklmn00x"},
  };
  std::vector<TSortKeysItem> items;
  for (const auto& row : kRows) {
    auto item = New<testing::TFakeBareResultObject>(row.Type, std::string("/k/") + row.Name,
                                                     std::weak_ptr<IHierarchicalRoot>());
    item->SetText(TViewTypeHelper::ToMetaData(vt_Name), row.Name);
    item->SetText(TViewTypeHelper::ToMetaData(vt_Extension), row.Extension);
    item->SetPlain(vt_Size, row.Size);
    item->SetPlain(vt_LastChange, static_cast<std::int64_t>(row.Changed));
    items.push_back(item);
  }
  items.push_back(New<TSortKeysPlainItem>("file3"));
  items.push_back(New<TSortKeysPlainItem>("alpha"));
  return items;
}

int SortKeysSign(int pValue) { return (pValue > 0) - (pValue < 0); }

TEST(ViewModelProviderSortKeys, KeysOrderEveryPairAsCompareItemsDoes) {
  testing::TScopedSizeArrayOptions options;
  const auto items = SortKeysItems();
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(nullptr, "Results");
  for (const TViewType column : {vt_Name, vt_Size, vt_LastChange, vt_Extension}) {
    for (const std::int8_t direction : {std::int8_t{1}, std::int8_t{-1}, std::int8_t{0}}) {
      SCOPED_TRACE(EnumToString(column) + " direction " + std::to_string(direction));
      viewModel->SetSortColumn(TViewTypeHelper::ToMetaData(column), direction);
      const auto keys = viewModel->MakeSortKeys(items, nullptr);
      ASSERT_NE(keys, nullptr);
      ASSERT_EQ(keys->Size(), items.size());
      for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = 0; j < items.size(); ++j)
          ASSERT_EQ(SortKeysSign(keys->Compare(i, j)),
                    SortKeysSign(viewModel->CompareItems(items[i], items[j], nullptr)))
              << items[i]->GetFormattedString({}) << " / " << items[j]->GetFormattedString({});
    }
  }
}

TEST(ViewModelProviderSortKeys, StableOrderIsTheOrderOfASortByCompare) {
  testing::TScopedSizeArrayOptions options;
  // Every row three times, shuffled the same way for every run: equal rows
  // show whether the order of ties is kept, and the runs are long enough
  // for the merge steps of a stable sort.
  // A long list (over 20,000 items) is keyed and sorted in parts side by
  // side, and the parts merged: the order must be the same. Its rows are
  // result objects with names in ASCII only: a pair in which one name has no
  // key compares the texts, which is not transitive with the keys' order,
  // and there the order of ties depends on the sort's steps.
  for (const bool longList : {false, true}) {
    std::vector<TSortKeysItem> table = SortKeysItems();
    if (longList)
      std::erase_if(table, [](const TSortKeysItem& pItem) {
        const std::string name = pItem->GetFormattedString(TViewTypeHelper::ToMetaData(vt_Name));
        return !Supports<IHierarchicalObject>(pItem) ||
               std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      });
    const std::size_t rounds = longList ? 22'000 / table.size() + 1 : 3;
    std::vector<TSortKeysItem> items;
    for (std::size_t round = 0; round < rounds; ++round)
      for (std::size_t i = 0; i < table.size(); ++i) items.push_back(table[(i * 7 + round * 5) % table.size()]);
    const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(nullptr, "Results");
    for (const TViewType column : {vt_Name, vt_Size, vt_LastChange, vt_Extension}) {
      for (const std::int8_t direction : {std::int8_t{1}, std::int8_t{-1}, std::int8_t{0}}) {
        for (const bool descending : {false, true}) {
          SCOPED_TRACE(EnumToString(column) + " direction " + std::to_string(direction) +
                       (descending ? " descending" : " ascending"));
          viewModel->SetSortColumn(TViewTypeHelper::ToMetaData(column), direction);
          const auto keys = viewModel->MakeSortKeys(items, nullptr);
          ASSERT_NE(keys, nullptr);
          std::vector<std::size_t> expected(items.size());
          for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
          std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
            const int result = keys->Compare(a, b);
            return descending ? result > 0 : result < 0;
          });
          EXPECT_EQ(keys->StableOrder(descending), expected) << items.size() << " items";
        }
      }
    }
  }
}

TEST(ViewModelProviderSortKeys, ColumnsWithRulesOfTheirOwnAreLeftToCompareItems) {
  testing::TScopedSizeArrayOptions options;
  const auto items = SortKeysItems();
  const auto viewModel = New<TResultListViewModelProvider<IHierarchicalObject>>(nullptr, "Results");
  // Percentages compare by another column, the owner by its own text order,
  // and an invalid column orders nothing.
  for (const TShellColumnId& column :
       {TViewTypeHelper::ToMetaData(vt_Percent), TViewTypeHelper::ToMetaData(vt_Owner), TShellColumnId{}}) {
    viewModel->SetSortColumn(column, 1);
    EXPECT_EQ(viewModel->MakeSortKeys(items, nullptr), nullptr);
  }
  // Sizes restricted by a filter view come from size arrays.
  EXPECT_EQ(TViewModelSortKeys::Make(TViewTypeHelper::ToMetaData(vt_Size), 1, true, items), nullptr);
  EXPECT_NE(TViewModelSortKeys::Make(TViewTypeHelper::ToMetaData(vt_Name), 1, true, items), nullptr);
}

}  // namespace
}  // namespace qel
