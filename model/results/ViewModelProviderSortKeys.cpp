#include "model/results/ViewModelProviderSortKeys.h"

#include <optional>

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
void SetSortKeyPrefix(const std::string& pKey, TViewModelSortKeys::TKey& pTarget) {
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
int CompareSortTexts(const std::string& pFirst, const std::string& pFirstKey, const bool pFirstKeyed,
                     const std::string& pSecond, const std::string& pSecondKey, const bool pSecondKeyed) {
  if (pFirstKeyed && pSecondKeyed) return SortKeySign(pFirstKey.compare(pSecondKey));
  return SortKeySign(CompareTextLogical(pFirst, pSecond));
}

int ComparePrefixes(const TViewModelSortKeys::TKey& pFirst, const TViewModelSortKeys::TKey& pSecond) noexcept {
  if (pFirst.PrefixHigh != pSecond.PrefixHigh) return pFirst.PrefixHigh < pSecond.PrefixHigh ? -1 : 1;
  if (pFirst.PrefixLow != pSecond.PrefixLow) return pFirst.PrefixLow < pSecond.PrefixLow ? -1 : 1;
  return 0;
}

}  // namespace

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

std::unique_ptr<TViewModelSortKeys> TViewModelSortKeys::Make(
    const TShellColumnId& pSortColumn, const std::int8_t pDirection, const bool pFilterActive,
    const std::span<const std::shared_ptr<IMetaDataFormatter>> pItems) {
  const auto rule = SortKeyRuleOf(pSortColumn, pFilterActive);
  if (!rule) return nullptr;
  auto keys = std::make_unique<TViewModelSortKeys>(*rule, pDirection, pItems.size());
  const TShellColumnId name = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  for (std::size_t i = 0; i < pItems.size(); ++i) {
    const auto& item = pItems[i];
    if (!item) continue;
    TKey& key = keys->fKeys[i];
    keys->fNames[i] = item->GetFormattedString(name);
    key.NameKeyed = LogicalSortKey(keys->fNames[i], keys->fNameKeys[i]);
    if (key.NameKeyed && *rule == TRule::Name) SetSortKeyPrefix(keys->fNameKeys[i], key);
    const auto object = std::dynamic_pointer_cast<IHierarchicalObject>(item);
    if (!object) continue;
    key.ResultObject = true;
    key.Folder = object->IsFolder();
    switch (*rule) {
      case TRule::Signed:
      case TRule::FileTime: key.Value = object->GetPlainValue(pSortColumn); break;
      case TRule::Text:
        keys->fTexts[i] = object->GetFormattedString(pSortColumn);
        key.TextKeyed = LogicalSortKey(keys->fTexts[i], keys->fTextKeys[i]);
        if (key.TextKeyed) SetSortKeyPrefix(keys->fTextKeys[i], key);
        break;
      case TRule::Name: break;
    }
  }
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

}  // namespace qel
