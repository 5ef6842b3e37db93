#pragma once
// Sorting a long list through CompareItems reads both items, casts them and
// copies their names for every one of the n log n comparisons. The keys here
// read each item once before the sort: the value the sort column compares
// by and the name that breaks ties. Comparing two keys reads no item, makes
// no cast and allocates nothing, and gives the order of
// TViewModelProviderBase::CompareItems for the same column and direction.
// Texts get natural-order keys (LogicalSortKey), which compare as bytes; a
// pair in which a text has no key (outside ASCII) compares the texts.
//
// Only columns whose rule is a plain value, a file time or a natural text
// order have keys; the rest (percentages, filtered sizes, the owner, shell
// properties) are compared through CompareItems.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"

namespace qel {

class TViewModelSortKeys {
 public:
  // Keys of the items for the column and direction (+1, -1 or 0); nothing
  // when the column has no key rule. pFilterActive: a filter view restricts
  // the size columns (their values then come from size arrays).
  [[nodiscard]] static std::unique_ptr<TViewModelSortKeys> Make(
      const TShellColumnId& pSortColumn, std::int8_t pDirection, bool pFilterActive,
      std::span<const std::shared_ptr<IMetaDataFormatter>> pItems);

  // Whether Make gives keys for the column (with pFilterActive as there).
  [[nodiscard]] static bool HasRule(const TShellColumnId& pSortColumn, bool pFilterActive);

  // Negative, 0 or positive as item pFirst comes before, with or after item
  // pSecond (indexes into the items given to Make).
  [[nodiscard]] int Compare(std::size_t pFirst, std::size_t pSecond) const;
  [[nodiscard]] std::size_t Size() const noexcept { return fKeys.size(); }

  // The item indexes in the order a stable sort by Compare gives, ascending
  // (a before b when Compare(a, b) < 0) or descending (when > 0). The sort
  // runs over one compact array of key words per item, so that most
  // comparisons read no memory outside it; only pairs that tie there go to
  // Compare.
  [[nodiscard]] std::vector<std::size_t> StableOrder(bool pDescending) const;

  enum class TRule : std::uint8_t { Name, Signed, FileTime, Text };
  struct TKey {
    std::int64_t Value = 0;
    // The result object is a folder (the name rule lists folders first).
    bool Folder = false;
    // Only two result objects compare by the column; anything else by name.
    bool ResultObject = false;
    // The first 16 bytes of the compared text's key (the name's for the name
    // rule), zero-padded: most pairs differ there, so their texts are not read.
    std::uint64_t PrefixHigh = 0;
    std::uint64_t PrefixLow = 0;
    // The name and the column's text have natural-order keys.
    bool NameKeyed = false;
    bool TextKeyed = false;
  };

  TViewModelSortKeys(TRule pRule, std::int8_t pDirection, std::size_t pCount);

 private:
  [[nodiscard]] int CompareByColumn(std::size_t pFirst, std::size_t pSecond) const;
  [[nodiscard]] int CompareNames(std::size_t pFirst, std::size_t pSecond) const;

  const TRule fRule;
  const std::int8_t fDirection;
  std::vector<TKey> fKeys;
  // The names and their keys (empty where the flag says there is none).
  std::vector<std::string> fNames;
  std::vector<std::string> fNameKeys;
  // The column's texts and their keys (Text rule only).
  std::vector<std::string> fTexts;
  std::vector<std::string> fTextKeys;
};

}  // namespace qel
