/*
 * Checks the sort of a result list against a reference order made from the objects of the same
 * hits. One set of rows feeds both the fake source and the fake objects, so a difference in order
 * comes from how the sort reads or arranges the hits. The source counts the objects it makes,
 * which shows whether a sort took its values from the source or fell back to objects. That count
 * has to be compared before the reference is built, as the reference asks the list for objects.
 */
#include "model/search/SearchResultSortOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/ViewModelProviderSortKeys.h"

namespace qel {
namespace {

using enum TViewType;
using testing::TFakeBareResultObject;

TShellColumnId SortOrderColumn(const TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

struct TSortOrderRow {
  std::string Name;
  bool Folder = false;
  std::int64_t Size = 0;
  // A file time; some above the signed range, where the unsigned order counts.
  std::uint64_t Changed = 0;
};

std::shared_ptr<TFakeBareResultObject> SortOrderObject(const TSortOrderRow& pRow) {
  auto object = New<TFakeBareResultObject>(pRow.Folder ? THierarchicalObjectType::htFolder
                                                        : THierarchicalObjectType::htFile,
                                           "/s/" + pRow.Name, std::weak_ptr<IHierarchicalRoot>());
  object->SetText(SortOrderColumn(vt_Name), pRow.Name);
  // A name without a dot becomes its own extension: rfind gives npos, adding 1 wraps to 0 and
  // substr returns the whole of "alpha". "file10.txt" gives "txt".
  object->SetText(SortOrderColumn(vt_Extension), pRow.Name.substr(pRow.Name.rfind('.') + 1));
  object->SetPlain(vt_Size, pRow.Size);
  // Keeps the bits but not the sign: 0x8000000000000000 turns into the lowest signed value and
  // 0xFFFFFFFFFFFFFFFF into -1. Compared as signed numbers, both would come before the small
  // times.
  object->SetPlain(vt_LastChange, static_cast<std::int64_t>(pRow.Changed));
  return object;
}

// Hits whose source keeps their names and values, as an index keeps its
// entries; it counts the objects it makes. Told so, it tells nothing, and
// every value has to come from an object.
class TSortOrderSource final : public ISearchHitSource {
 public:
  explicit TSortOrderSource(std::vector<TSortOrderRow> pRows, bool pTells = true)
      : fRows(std::move(pRows)), fTells(pTells) {}

  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override {
    // Counted atomically, since a long list may be read on several threads at once.
    fMade.fetch_add(1);
    return SortOrderObject(fRows[pPosition]);
  }
  [[nodiscard]] std::optional<std::string_view> Name(std::uint32_t pPosition) const override {
    if (!fTells) return std::nullopt;
    // The view points into fRows, which is constant after construction, so it holds as long as the
    // source lives.
    return std::string_view(fRows[pPosition].Name);
  }
  [[nodiscard]] std::optional<bool> IsFolder(std::uint32_t pPosition) const override {
    if (!fTells) return std::nullopt;
    return fRows[pPosition].Folder;
  }
  [[nodiscard]] std::optional<std::int64_t> PlainValue(std::uint32_t pPosition, TViewType pColumn) const override {
    if (!fTells) return std::nullopt;
    if (pColumn == vt_Size) return fRows[pPosition].Size;
    if (pColumn == vt_LastChange) return static_cast<std::int64_t>(fRows[pPosition].Changed);
    return std::nullopt;
  }
  [[nodiscard]] int Made() const { return fMade.load(); }
  [[nodiscard]] std::size_t Count() const { return fRows.size(); }

 private:
  const std::vector<TSortOrderRow> fRows;
  const bool fTells;
  mutable std::atomic<int> fMade{0};
};

// Names with numbers, case differences, equal names and values, non-ASCII
// names, folders among files, so that the column decides for some pairs
// and the tie-break or the folder rule for others.
std::vector<TSortOrderRow> SortOrderRows() {
  // The rows at 3 and 8 are the same in every field, so nothing but their place in the list can
  // order them. Row 2 differs from them in the case of its name and in its time.
  return {
      {"file10.txt", false, 300, 5},
      {"file9.txt", false, 300, 5},
      {"File2.TXT", false, 100, 0x8000000000000000},
      {"file2.txt", false, 100, 7},
      {"alpha", true, 0, 1},
      {"Beta 007", true, 300, 1},
      {"beta 7", false, 2, 0xFFFFFFFFFFFFFFFF},
      {"zeta.pdf", false, -1, 3},
      {"file2.txt", false, 100, 7},
      {"\xC3\x9C" "bersicht 3.doc", false, 50, 9},
      {"Ubersicht 20.doc", false, 50, 9},
      {"R\xC3\xA9sum\xC3\xA9.pdf", false, 50, 8},
      {"Backup of the yearly report 9.txt", false, 1, 2},
      {"Backup of the yearly report 10.txt", false, 1, 2},
      {"backup of the yearly report 10.TXT", false, 1, 2},
  };
}

std::shared_ptr<TSearchResultList> SortOrderList() {
  return std::dynamic_pointer_cast<TSearchResultList>(TSearchResultList::CreateList());
}

// Today's order: the keys of the rows' objects, sorted.
std::vector<std::uint32_t> OrderOfObjects(const TSearchResultList& pList, const TShellColumnId& pColumn,
                                          const bool pDescending) {
  std::vector<std::shared_ptr<IMetaDataFormatter>> items;
  for (const auto& object : pList.ToArray()) items.push_back(object);
  // The filter flag is fixed to false, so this reference fits just those sorts that also pass
  // false.
  const auto keys = TViewModelSortKeys::Make(pColumn, pDescending ? -1 : 1, false, items);
  const auto order = keys->StableOrder(pDescending);
  return {order.begin(), order.end()};
}

class SearchResultSortOrder : public ::testing::Test {
 protected:
  // The list is disposed after each test, also when an ASSERT ends the test early; the check
  // covers a failed cast in SortOrderList.
  ~SearchResultSortOrder() override {
    if (fList) fList->Dispose();
  }
  std::shared_ptr<TSearchResultList> fList = SortOrderList();
};

TEST_F(SearchResultSortOrder, HitsSortAsTheirObjectsDoWithoutMakingThem) {
  const auto rows = SortOrderRows();
  const auto source = std::make_shared<TSortOrderSource>(rows);
  // Objects before, between and after the hits kept by place.
  fList->Add(SortOrderObject({"file2.txt", false, 100, 7}));
  std::vector<std::uint32_t> positions;
  for (std::uint32_t position = 0; position < rows.size(); ++position) positions.push_back(position);
  // Splits the rows so that list indexes and source positions drift apart: index 0 is an object, 1
  // to 8 are positions 0 to 7, 9 is an object, 10 to 16 are positions 8 to 14, and 17 is an
  // object. The equal "file2.txt" rows thus stand at 0, 4 and 10, mixing both kinds of hit in one
  // tie.
  fList->AddHits(source, std::span(positions).first(8));
  fList->Add(SortOrderObject({"Alpha", true, 5, 5}));
  fList->AddHits(source, std::span(positions).subspan(8));
  fList->Add(SortOrderObject({"\xC3\x9C" "bersicht 3.doc", false, 50, 9}));
  // If the list had already turned its hits into objects, an unchanged count below would prove
  // nothing.
  ASSERT_TRUE(fList->KeepsHitsCompact());

  for (const TViewType column : {vt_Name, vt_Size, vt_LastChange}) {
    for (const TSortDirection direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
      SCOPED_TRACE(EnumToString(column) + " " + EnumToString(direction));
      // Taken anew in each round, because building the reference order in the round before may
      // have raised the count.
      const int madeBefore = source->Made();
      const auto order = SortResultListOrder(*fList, SortOrderColumn(column), direction, false);
      EXPECT_EQ(source->Made(), madeBefore) << "objects made while sorting";
      EXPECT_EQ(order, OrderOfObjects(*fList, SortOrderColumn(column), direction == TSortDirection::sdDescending));
    }
  }
}

TEST_F(SearchResultSortOrder, WhatASourceCannotTellIsReadFromPassingObjects) {
  const auto rows = SortOrderRows();
  std::vector<std::uint32_t> positions;
  for (std::uint32_t position = 0; position < rows.size(); ++position) positions.push_back(position);
  // A source that tells nothing, and a column no source tells (a text).
  struct TCase {
    bool Tells;
    TViewType Column;
  };
  // The mute source fails at the name, before anything is in the row. The telling one gives the
  // name and then fails on the extension, so that case also covers clearing a half-filled row.
  for (const TCase& each : {TCase{false, vt_Name}, TCase{false, vt_Size}, TCase{true, vt_Extension}}) {
    SCOPED_TRACE(EnumToString(each.Column) + (each.Tells ? " from a telling source" : " from a mute source"));
    const auto list = SortOrderList();
    // A new source per case starts its count at zero.
    const auto source = std::make_shared<TSortOrderSource>(rows, each.Tells);
    list->AddHits(source, positions);
    const auto order = SortResultListOrder(*list, SortOrderColumn(each.Column), TSortDirection::sdAscending, false);
    // One object per hit: 15 rows, 15 objects. More would mean that a row is read twice.
    EXPECT_EQ(source->Made(), static_cast<int>(rows.size()));
    EXPECT_EQ(order, OrderOfObjects(*list, SortOrderColumn(each.Column), false));
    // The fixture disposes its own list but not this one.
    list->Dispose();
  }
}

TEST_F(SearchResultSortOrder, ALongListIsSortedInPartsToTheSameOrder) {
  // Over 20,000 hits are keyed and sorted in parts side by side, then
  // merged. ASCII names only: a pair with a name that has no key compares
  // the texts, and there the order of ties depends on the sort's steps.
  std::vector<TSortOrderRow> rows;
  for (int i = 0; i < 26'000; ++i) {
    const std::string stem = i % 3 == 0 ? "IMG_" : (i % 3 == 1 ? "img_" : "Report v");
    // Numbers repeat every 5000 rows and stems every 3, so names recur every 15,000: rows 1 and
    // 15,001 are both the file "img_2919". By name they tie, and list order has to survive the
    // merging of parts far from each other. "IMG_" and "img_" add ties that differ in case, and
    // every eleventh row is a folder.
    rows.push_back({stem + std::to_string(i * 7919 % 5000), i % 11 == 0, (i * 31) % 97, static_cast<std::uint64_t>(i % 13)});
  }
  const auto source = std::make_shared<TSortOrderSource>(rows);
  std::vector<std::uint32_t> positions;
  for (std::uint32_t position = 0; position < rows.size(); ++position) positions.push_back(position);
  fList->AddHits(source, positions);
  for (const TViewType column : {vt_Name, vt_Size}) {
    for (const TSortDirection direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
      SCOPED_TRACE(EnumToString(column) + " " + EnumToString(direction));
      const int madeBefore = source->Made();
      const auto order = SortResultListOrder(*fList, SortOrderColumn(column), direction, false);
      EXPECT_EQ(source->Made(), madeBefore) << "objects made while sorting";
      EXPECT_EQ(order, OrderOfObjects(*fList, SortOrderColumn(column), direction == TSortDirection::sdDescending));
    }
  }
}

TEST_F(SearchResultSortOrder, ACancelledSortAnswersNothingAndAColumnWithoutKeysIsRefused) {
  const auto source = std::make_shared<TSortOrderSource>(SortOrderRows());
  const std::vector<std::uint32_t> positions{0, 1, 2, 3};
  fList->AddHits(source, positions);
  // The callback answers true from the first time it is asked, so even four hits give no order.
  EXPECT_TRUE(SortResultListOrder(*fList, SortOrderColumn(vt_Name), TSortDirection::sdAscending, false, [] {
                return true;
              }).empty());
  // The column is checked before the list is read, so the hits added above play no part in this
  // refusal.
  EXPECT_THROW(static_cast<void>(SortResultListOrder(*fList, SortOrderColumn(vt_Owner), TSortDirection::sdAscending,
                                                     false)),
               EArgumentException);
  // Sizes restricted by a filter view come from size arrays: no keys either.
  EXPECT_THROW(static_cast<void>(SortResultListOrder(*fList, SortOrderColumn(vt_Size), TSortDirection::sdAscending,
                                                     true)),
               EArgumentException);
}

}  // namespace
}  // namespace qel
