#include "model/results/ViewModelProviderSortKeys.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/text/TextCompare.h"
#include "model/ResultObjects.h"

namespace qel {
namespace {

using TSortKeyRule = TViewModelSortKeys::TRule;

// The rule the comparer of result objects applies to the column, when it
// is one that keys can give.
std::optional<TSortKeyRule> SortKeyRuleOf(const TShellColumnId& pColumn, const bool pFilterActive) {
  using enum TViewType;
  if (!TMetaDataHelper::IsViewType(pColumn)) return std::nullopt;
  switch (TMetaDataHelper::GetViewType(pColumn)) {
    case vt_Name: return TSortKeyRule::Name;
    case vt_Size:
    case vt_Allocated:
    case vt_CDSize:
    case vt_Files:
      if (pFilterActive) return std::nullopt;
      return TSortKeyRule::Signed;
    case vt_Folders:
    case vt_Wasted:
    case vt_AverageFileSize:
    case vt_CompressionRate:
    case vt_DirLevel:
    case vt_PathLength:
    case vt_DirLevelAbsolute:
    case vt_Hardlinks:
    case vt_NameLength: return TSortKeyRule::Signed;
    case vt_LastChange:
    case vt_LastAccess:
    case vt_CreationDate: return TSortKeyRule::FileTime;
    case vt_Extension:
    case vt_FileType:
    case vt_DisplayPath:
    case vt_DisplayPathWithoutName:
    case vt_FullPath:
    case vt_PathWithoutName:
    case vt_Title: return TSortKeyRule::Text;
    default: return std::nullopt;
  }
}

int SortKeySign(const int pValue) noexcept { return (pValue > 0) - (pValue < 0); }

// The key's first 16 bytes as two big-endian numbers, zero-padded. Padding
// never misorders: where one key is shorter, the longer one's next byte is
// either larger than the padding (the order of the keys) or zero (equal
// prefixes, left to the full keys).
void SetSortKeyPrefix(const std::string_view pKey, TViewModelSortKeys::TKey& pTarget) {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint64_t byte = i < pKey.size() ? static_cast<unsigned char>(pKey[i]) : 0;
    if (i < 8)
      high = high << 8 | byte;
    else
      low = low << 8 | byte;
  }
  pTarget.PrefixHigh = high;
  pTarget.PrefixLow = low;
}

// Two texts with their keys: keys compare as bytes; a text without key in
// natural order.
int CompareSortTexts(const std::string_view pFirst, const std::string_view pFirstKey, const bool pFirstKeyed,
                     const std::string_view pSecond, const std::string_view pSecondKey, const bool pSecondKeyed) {
  if (pFirstKeyed && pSecondKeyed) return SortKeySign(pFirstKey.compare(pSecondKey));
  return SortKeySign(CompareTextLogical(pFirst, pSecond));
}

int ComparePrefixes(const TViewModelSortKeys::TKey& pFirst, const TViewModelSortKeys::TKey& pSecond) noexcept {
  if (pFirst.PrefixHigh != pSecond.PrefixHigh) return pFirst.PrefixHigh < pSecond.PrefixHigh ? -1 : 1;
  if (pFirst.PrefixLow != pSecond.PrefixLow) return pFirst.PrefixLow < pSecond.PrefixLow ? -1 : 1;
  return 0;
}

// One item's words for the sort: the column's order in First/Second (a
// value, or a text key's first 16 bytes), the flags of its key, and its
// index. Kept small so that the sort moves and reads little memory.
struct TSortKeysCompactRow {
  std::uint64_t First = 0;
  std::uint64_t Second = 0;
  std::uint32_t Index = 0;
  std::uint8_t Flags = 0;
};

constexpr std::uint8_t kSortKeysResultObject = 1;
constexpr std::uint8_t kSortKeysFolder = 2;
constexpr std::uint8_t kSortKeysNameKeyed = 4;
constexpr std::uint8_t kSortKeysTextKeyed = 8;
// The words do not decide the pair; TViewModelSortKeys::Compare does.
constexpr int kSortKeysUndecided = 2;

int CompareSortWords(const std::uint64_t pFirst, const std::uint64_t pSecond) noexcept {
  return (pFirst > pSecond) - (pFirst < pSecond);
}

// The first 8 bytes of a key, big-endian and zero-padded (see SetSortKeyPrefix).
std::uint64_t SortKeyHead(const std::string_view pKey) noexcept {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) head = head << 8 | (i < pKey.size() ? static_cast<unsigned char>(pKey[i]) : 0U);
  return head;
}

// The sign TViewModelSortKeys::Compare gives the pair, where the words alone
// decide it; kSortKeysUndecided otherwise. Every branch mirrors Compare:
// pairs with an item that is no result object compare by name alone, the
// rest by the column, then by name in the direction.
template <TSortKeyRule Rule>
int DecideBySortWords(const TSortKeysCompactRow& pFirst, const TSortKeysCompactRow& pSecond,
                      const int pDirection) noexcept {
  const std::uint8_t common = pFirst.Flags & pSecond.Flags;
  const bool resultObjects = (common & kSortKeysResultObject) != 0;
  if constexpr (Rule == TSortKeyRule::Name) {
    // First/Second hold the name's key prefix, for every item.
    if (resultObjects && ((pFirst.Flags ^ pSecond.Flags) & kSortKeysFolder) != 0)
      return (pFirst.Flags & kSortKeysFolder) != 0 ? -1 : 1;
    if ((common & kSortKeysNameKeyed) == 0) return kSortKeysUndecided;
    if (pFirst.First != pSecond.First) return CompareSortWords(pFirst.First, pSecond.First);
    if (pFirst.Second != pSecond.Second) return CompareSortWords(pFirst.Second, pSecond.Second);
    return kSortKeysUndecided;
  } else if constexpr (Rule == TSortKeyRule::Text) {
    // First/Second hold the column text's key prefix.
    if (!resultObjects || (common & kSortKeysTextKeyed) == 0) return kSortKeysUndecided;
    if (pFirst.First != pSecond.First) return CompareSortWords(pFirst.First, pSecond.First);
    if (pFirst.Second != pSecond.Second) return CompareSortWords(pFirst.Second, pSecond.Second);
    return kSortKeysUndecided;
  } else {
    // First holds the value in unsigned order, Second the name key's head.
    const bool namesKeyed = (common & kSortKeysNameKeyed) != 0;
    if (!resultObjects) {
      if (namesKeyed && pFirst.Second != pSecond.Second) return CompareSortWords(pFirst.Second, pSecond.Second);
      return kSortKeysUndecided;
    }
    if (pFirst.First != pSecond.First) return CompareSortWords(pFirst.First, pSecond.First);
    if (namesKeyed && pFirst.Second != pSecond.Second)
      return CompareSortWords(pFirst.Second, pSecond.Second) * pDirection;
    return kSortKeysUndecided;
  }
}

// Below this many items the keys are made and sorted on the calling thread
// alone: threads would cost more than they save.
constexpr std::size_t kSortKeysParallelMinimum = 20'000;

// How many parts a list of the size is split into: one per usable core, at
// most 8.
std::size_t SortKeyParts(const std::size_t pCount) {
  if (pCount < kSortKeysParallelMinimum) return 1;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Runs pPart(0) .. pPart(pParts - 1), the first on the calling thread and
// the rest on threads of their own; the first error is raised once all end.
void RunSortKeyParts(const std::size_t pParts, const std::function<void(std::size_t pPart)>& pPart) {
  std::exception_ptr error;
  std::mutex errorLock;
  const auto guarded = [&](const std::size_t pIndex) {
    try {
      pPart(pIndex);
    } catch (...) {
      const std::lock_guard lock(errorLock);
      if (!error) error = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(pParts);
    for (std::size_t part = 1; part < pParts; ++part) threads.emplace_back(guarded, part);
    guarded(0);
  }
  if (error) std::rethrow_exception(error);
}

// The bounds of part pPart of pCount items in pParts parts.
std::size_t SortKeyPartBegin(const std::size_t pCount, const std::size_t pParts, const std::size_t pPart) {
  return pCount * pPart / pParts;
}

// A stable sort of the rows: the parts are sorted side by side, then merged
// pairwise (a merge keeps the left part's rows first among equals, so the
// whole stays stable).
// False when pCancelled stopped it (asked between the steps).
template <TSortKeyRule Rule>
bool SortCompactRows(std::vector<TSortKeysCompactRow>& pRows, const TViewModelSortKeys& pKeys,
                     const int pDirection, const bool pDescending, const TViewModelSortKeys::TCancelled& pCancelled) {
  const auto before = [&](const TSortKeysCompactRow& pFirst, const TSortKeysCompactRow& pSecond) {
    int result = DecideBySortWords<Rule>(pFirst, pSecond, pDirection);
    if (result == kSortKeysUndecided) result = pKeys.Compare(pFirst.Index, pSecond.Index);
    return pDescending ? result > 0 : result < 0;
  };
  const std::size_t count = pRows.size();
  const std::size_t parts = SortKeyParts(count);
  const auto at = [&](const std::size_t pPart) {
    return pRows.begin() + static_cast<std::ptrdiff_t>(SortKeyPartBegin(count, parts, std::min(pPart, parts)));
  };
  const auto cancelled = [&] { return pCancelled && pCancelled(); };
  RunSortKeyParts(parts, [&](const std::size_t pPart) { std::stable_sort(at(pPart), at(pPart + 1), before); });
  for (std::size_t width = 1; width < parts; width *= 2) {
    if (cancelled()) return false;
    std::vector<std::size_t> lefts;
    for (std::size_t left = 0; left + width < parts; left += 2 * width) lefts.push_back(left);
    RunSortKeyParts(lefts.size(), [&](const std::size_t pMerge) {
      const std::size_t left = lefts[pMerge];
      std::inplace_merge(at(left), at(left + width), at(left + 2 * width), before);
    });
  }
  return !cancelled();
}

}  // namespace

// Texts kept one after another in large blocks: a list of 200,000 names
// costs a few allocations instead of one or two per name.
class TViewModelSortKeys::TTextBlocks {
 public:
  [[nodiscard]] std::string_view Keep(const std::string_view pText) {
    if (pText.empty()) return {};
    if (pText.size() > fRoom) {
      const std::size_t size = std::max(kBlockBytes, pText.size());
      fBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
      fNext = fBlocks.back().get();
      fRoom = size;
    }
    std::memcpy(fNext, pText.data(), pText.size());
    const std::string_view kept(fNext, pText.size());
    fNext += pText.size();
    fRoom -= pText.size();
    return kept;
  }

 private:
  static constexpr std::size_t kBlockBytes = 256 * 1024;
  std::vector<std::unique_ptr<char[]>> fBlocks;
  char* fNext = nullptr;
  std::size_t fRoom = 0;
};

TViewModelSortKeys::TViewModelSortKeys(const TRule pRule, const std::int8_t pDirection, const std::size_t pCount)
    : fRule(pRule), fDirection(pDirection) {
  fKeys.resize(pCount);
  fNames.resize(pCount);
  fNameKeys.resize(pCount);
  if (fRule == TRule::Text) {
    fTexts.resize(pCount);
    fTextKeys.resize(pCount);
  }
}

TViewModelSortKeys::~TViewModelSortKeys() = default;

bool TViewModelSortKeys::HasRule(const TShellColumnId& pSortColumn, const bool pFilterActive) {
  return SortKeyRuleOf(pSortColumn, pFilterActive).has_value();
}

std::optional<TViewModelSortKeys::TRule> TViewModelSortKeys::RuleOf(const TShellColumnId& pSortColumn,
                                                                    const bool pFilterActive) {
  return SortKeyRuleOf(pSortColumn, pFilterActive);
}

void TViewModelSortKeys::ReadItem(const IMetaDataFormatter& pItem, const TShellColumnId& pSortColumn,
                                  const TRule pRule, TRow& pRow, TScratch& pScratch) {
  static const TShellColumnId name = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  pRow.Present = true;
  pScratch.Name = pItem.GetFormattedString(name);
  pRow.Name = pScratch.Name;
  const auto* object = dynamic_cast<const IHierarchicalObject*>(&pItem);
  if (object == nullptr) return;
  pRow.ResultObject = true;
  pRow.Folder = object->IsFolder();
  switch (pRule) {
    case TRule::Signed:
    case TRule::FileTime: pRow.Value = object->GetPlainValue(pSortColumn); break;
    case TRule::Text:
      pScratch.Text = object->GetFormattedString(pSortColumn);
      pRow.Text = pScratch.Text;
      break;
    case TRule::Name: break;
  }
}

std::unique_ptr<TViewModelSortKeys> TViewModelSortKeys::Make(
    const TShellColumnId& pSortColumn, const std::int8_t pDirection, const bool pFilterActive,
    const std::span<const std::shared_ptr<IMetaDataFormatter>> pItems) {
  return Make(pSortColumn, pDirection, pFilterActive, pItems.size(),
              [&](const std::size_t pIndex, const TRule pRule, TRow& pRow, TScratch& pScratch) {
                if (const auto& item = pItems[pIndex]) ReadItem(*item, pSortColumn, pRule, pRow, pScratch);
              });
}

std::unique_ptr<TViewModelSortKeys> TViewModelSortKeys::Make(const TShellColumnId& pSortColumn,
                                                             const std::int8_t pDirection, const bool pFilterActive,
                                                             const std::size_t pCount, const TReader& pRead,
                                                             const TCancelled& pCancelled) {
  const auto rule = SortKeyRuleOf(pSortColumn, pFilterActive);
  if (!rule) return nullptr;
  auto keys = std::make_unique<TViewModelSortKeys>(*rule, pDirection, pCount);
  // Each row's key goes to its own place: the parts of the list are keyed
  // side by side, each with its own blocks for texts.
  const std::size_t parts = SortKeyParts(pCount);
  for (std::size_t part = 0; part < parts; ++part) keys->fBlocks.push_back(std::make_unique<TTextBlocks>());
  std::atomic<bool> stopped{false};
  RunSortKeyParts(parts, [&](const std::size_t pPart) {
    TTextBlocks& blocks = *keys->fBlocks[pPart];
    TScratch scratch;
    std::string key;
    const std::size_t end = SortKeyPartBegin(pCount, parts, pPart + 1);
    for (std::size_t i = SortKeyPartBegin(pCount, parts, pPart); i < end; ++i) {
      if (i % 4096 == 0 && pCancelled && (stopped.load(std::memory_order_relaxed) || pCancelled())) {
        stopped = true;
        return;
      }
      TRow row;
      pRead(i, *rule, row, scratch);
      if (!row.Present) continue;
      TKey& target = keys->fKeys[i];
      keys->fNames[i] = row.NameStays ? row.Name : blocks.Keep(row.Name);
      target.NameKeyed = LogicalSortKey(row.Name, key);
      if (target.NameKeyed) {
        keys->fNameKeys[i] = blocks.Keep(key);
        if (*rule == TRule::Name) SetSortKeyPrefix(key, target);
      }
      if (!row.ResultObject) continue;
      target.ResultObject = true;
      target.Folder = row.Folder;
      switch (*rule) {
        case TRule::Signed:
        case TRule::FileTime: target.Value = row.Value; break;
        case TRule::Text:
          keys->fTexts[i] = blocks.Keep(row.Text);
          target.TextKeyed = LogicalSortKey(row.Text, key);
          if (target.TextKeyed) {
            keys->fTextKeys[i] = blocks.Keep(key);
            SetSortKeyPrefix(key, target);
          }
          break;
        case TRule::Name: break;
      }
    }
  });
  if (stopped) return nullptr;
  return keys;
}

int TViewModelSortKeys::CompareByColumn(const std::size_t pFirst, const std::size_t pSecond) const {
  const TKey& first = fKeys[pFirst];
  const TKey& second = fKeys[pSecond];
  switch (fRule) {
    case TRule::Name:
      if (first.Folder != second.Folder) return first.Folder ? -1 : 1;
      if (first.NameKeyed && second.NameKeyed) {
        if (const int order = ComparePrefixes(first, second); order != 0) return order;
      }
      return CompareNames(pFirst, pSecond);
    case TRule::Signed: return (first.Value > second.Value) - (first.Value < second.Value);
    case TRule::FileTime: {
      // File times compare as the unsigned tick counts they are.
      const auto ticks1 = static_cast<std::uint64_t>(first.Value);
      const auto ticks2 = static_cast<std::uint64_t>(second.Value);
      return (ticks1 > ticks2) - (ticks1 < ticks2);
    }
    case TRule::Text:
      if (first.TextKeyed && second.TextKeyed) {
        if (const int order = ComparePrefixes(first, second); order != 0) return order;
      }
      return CompareSortTexts(fTexts[pFirst], fTextKeys[pFirst], first.TextKeyed, fTexts[pSecond], fTextKeys[pSecond],
                              second.TextKeyed);
  }
  return 0;
}

int TViewModelSortKeys::CompareNames(const std::size_t pFirst, const std::size_t pSecond) const {
  return CompareSortTexts(fNames[pFirst], fNameKeys[pFirst], fKeys[pFirst].NameKeyed, fNames[pSecond],
                          fNameKeys[pSecond], fKeys[pSecond].NameKeyed);
}

int TViewModelSortKeys::Compare(const std::size_t pFirst, const std::size_t pSecond) const {
  if (!fKeys[pFirst].ResultObject || !fKeys[pSecond].ResultObject) return CompareNames(pFirst, pSecond);
  if (const int result = CompareByColumn(pFirst, pSecond); result != 0) return result;
  return CompareNames(pFirst, pSecond) * fDirection;
}

std::vector<std::size_t> TViewModelSortKeys::StableOrder(const bool pDescending, const TCancelled& pCancelled) const {
  const std::size_t count = fKeys.size();
  if (count > std::numeric_limits<std::uint32_t>::max()) {
    // Beyond the compact rows' indexes: the plain sort by Compare.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](const std::size_t pFirst, const std::size_t pSecond) {
      const int result = Compare(pFirst, pSecond);
      return pDescending ? result > 0 : result < 0;
    });
    return order;
  }
  // Filled as made, not zeroed first: a long list's rows are megabytes.
  std::vector<TSortKeysCompactRow> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TKey& key = fKeys[i];
    TSortKeysCompactRow& row = rows.emplace_back();
    row.Index = static_cast<std::uint32_t>(i);
    row.Flags = static_cast<std::uint8_t>((key.ResultObject ? kSortKeysResultObject : 0) |
                                          (key.Folder ? kSortKeysFolder : 0) |
                                          (key.NameKeyed ? kSortKeysNameKeyed : 0) |
                                          (key.TextKeyed ? kSortKeysTextKeyed : 0));
    switch (fRule) {
      case TRule::Name:
      case TRule::Text:
        row.First = key.PrefixHigh;
        row.Second = key.PrefixLow;
        break;
      case TRule::Signed:
        // Flipping the sign bit orders signed values as unsigned words.
        row.First = static_cast<std::uint64_t>(key.Value) ^ (std::uint64_t{1} << 63);
        row.Second = key.NameKeyed ? SortKeyHead(fNameKeys[i]) : 0;
        break;
      case TRule::FileTime:
        row.First = static_cast<std::uint64_t>(key.Value);
        row.Second = key.NameKeyed ? SortKeyHead(fNameKeys[i]) : 0;
        break;
    }
  }
  if (pCancelled && pCancelled()) return {};
  bool sorted = false;
  switch (fRule) {
    case TRule::Name: sorted = SortCompactRows<TRule::Name>(rows, *this, fDirection, pDescending, pCancelled); break;
    case TRule::Signed:
      sorted = SortCompactRows<TRule::Signed>(rows, *this, fDirection, pDescending, pCancelled);
      break;
    case TRule::FileTime:
      sorted = SortCompactRows<TRule::FileTime>(rows, *this, fDirection, pDescending, pCancelled);
      break;
    case TRule::Text: sorted = SortCompactRows<TRule::Text>(rows, *this, fDirection, pDescending, pCancelled); break;
  }
  if (!sorted) return {};
  std::vector<std::size_t> order;
  order.reserve(count);
  for (const TSortKeysCompactRow& row : rows) order.push_back(row.Index);
  return order;
}

}  // namespace qel
