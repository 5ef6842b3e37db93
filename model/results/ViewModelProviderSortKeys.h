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
//
// The keys read their rows through a reader, so that rows need not be
// objects (a result list reads a hit's name and values where its search
// keeps them). Texts and their keys lie in a few large blocks, not one
// allocation per row; a name that stays valid as long as the keys is not
// copied at all.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"

namespace qel {

class TViewModelSortKeys {
 public:
  enum class TRule : std::uint8_t { Name, Signed, FileTime, Text };

  // What the keys read of one row.
  struct TRow {
    // The row has an item; a row without one sorts by an empty name alone.
    bool Present = false;
    std::string_view Name;
    // The name stays valid as long as the keys (it is then not copied).
    bool NameStays = false;
    // A result object: only two of them compare by the column.
    bool ResultObject = false;
    bool Folder = false;
    // The column's plain value (Signed and FileTime rules).
    std::int64_t Value = 0;
    // The column's text (Text rule).
    std::string_view Text;
  };
  // Room a reader may put a row's texts in; they are copied before the
  // reader's next call on the same thread.
  struct TScratch {
    std::string Name;
    std::string Text;
  };
  // Fills pRow for the row pIndex (a fresh TRow) with what the rule needs.
  // Called once per row, on several threads at once for different rows.
  using TReader = std::function<void(std::size_t pIndex, TRule pRule, TRow& pRow, TScratch& pScratch)>;
  // Asked now and then during long work; true stops it.
  using TCancelled = std::function<bool()>;

  // Keys of the items for the column and direction (+1, -1 or 0); nothing
  // when the column has no key rule. pFilterActive: a filter view restricts
  // the size columns (their values then come from size arrays).
  [[nodiscard]] static std::unique_ptr<TViewModelSortKeys> Make(
      const TShellColumnId& pSortColumn, std::int8_t pDirection, bool pFilterActive,
      std::span<const std::shared_ptr<IMetaDataFormatter>> pItems);
  // Keys of pCount rows read by pRead; nothing when the column has no key
  // rule or when pCancelled says so (it is asked on several threads).
  [[nodiscard]] static std::unique_ptr<TViewModelSortKeys> Make(const TShellColumnId& pSortColumn,
                                                                std::int8_t pDirection, bool pFilterActive,
                                                                std::size_t pCount, const TReader& pRead,
                                                                const TCancelled& pCancelled = {});
  // What the keys read of an item: its name, and when it is a result object
  // its folder flag and the column's value or text.
  static void ReadItem(const IMetaDataFormatter& pItem, const TShellColumnId& pSortColumn, TRule pRule, TRow& pRow,
                       TScratch& pScratch);
  // The rule the column sorts by with keys, if it has one.
  [[nodiscard]] static std::optional<TRule> RuleOf(const TShellColumnId& pSortColumn, bool pFilterActive);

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
  // Empty when pCancelled says so (asked between the steps of the sort).
  [[nodiscard]] std::vector<std::size_t> StableOrder(bool pDescending, const TCancelled& pCancelled = {}) const;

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
  ~TViewModelSortKeys();
  TViewModelSortKeys(const TViewModelSortKeys&) = delete;
  TViewModelSortKeys& operator=(const TViewModelSortKeys&) = delete;

 private:
  class TTextBlocks;

  [[nodiscard]] int CompareByColumn(std::size_t pFirst, std::size_t pSecond) const;
  [[nodiscard]] int CompareNames(std::size_t pFirst, std::size_t pSecond) const;

  const TRule fRule;
  const std::int8_t fDirection;
  std::vector<TKey> fKeys;
  // The names and their keys (empty where the flag says there is none).
  std::vector<std::string_view> fNames;
  std::vector<std::string_view> fNameKeys;
  // The column's texts and their keys (Text rule only).
  std::vector<std::string_view> fTexts;
  std::vector<std::string_view> fTextKeys;
  // Where the texts above lie, unless they stay elsewhere; one per part of
  // the rows keyed side by side.
  std::vector<std::unique_ptr<TTextBlocks>> fBlocks;
};

}  // namespace qel
