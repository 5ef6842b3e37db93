/*
 * Serves a fixed list of items in two ways. Count, index and attribute queries go through Valid,
 * which filters the list once and keeps the result. Next, Skip and Reset instead move fIndex over
 * the unfiltered fItems, and Next asks about an item's validity when it reaches it. The object is
 * its own enumerator, so callers of EnumItems share one position, while Clone makes a separate
 * one.
 */
#include "shell/ShellItemArray.h"

#include <algorithm>

namespace qel {

TShellItemArray::TShellItemArray(std::vector<std::shared_ptr<IItemIdList>> items) : fItems(std::move(items)) {}

std::optional<std::vector<std::shared_ptr<IItemIdList>>> TShellItemArray::ValidItems(
    const std::vector<std::shared_ptr<IItemIdList>>& items) {
  std::vector<std::shared_ptr<IItemIdList>> valid;
  for (const auto& item : items)
    if (item && !item->IsInvalid()) valid.push_back(item);
  if (valid.empty()) return std::nullopt;
  return valid;
}

const std::vector<std::shared_ptr<IItemIdList>>* TShellItemArray::Valid() {
  // The outer optional tells whether the search was made, the inner one whether it found anything,
  // so a list without valid items is not searched again.
  if (!fValid) fValid.emplace(ValidItems(fItems));
  return *fValid ? &**fValid : nullptr;
}

HRESULT TShellItemArray::GetCount(std::uint32_t& count) {
  const auto* const valid = Valid();
  count = valid != nullptr ? static_cast<std::uint32_t>(valid->size()) : 0;
  return S_OK;
}

HRESULT TShellItemArray::GetItemAt(const std::uint32_t index, std::shared_ptr<IItemIdList>& item) {
  item.reset();
  const auto* const valid = Valid();
  if (valid == nullptr) return E_FAIL;
  if (index >= valid->size()) return E_INVALIDARG;
  item = (*valid)[index];
  return S_OK;
}

HRESULT TShellItemArray::GetAttributes(const TShellItemAttributeMode mode, const std::uint32_t mask,
                                       std::uint32_t& attributes) {
  attributes = 0;
  const auto* const valid = Valid();
  if (valid == nullptr) return E_FAIL;
  // Items answer whether they have any bit of a mask, so each bit is asked alone.
  for (std::uint32_t rest = mask; rest != 0; rest &= rest - 1) {
    // The lowest set bit: 0110 gives 0010, and the loop step then leaves 0100.
    const std::uint32_t bit = rest & (~rest + 1);
    bool all = true;
    bool any = false;
    for (const auto& item : *valid) {
      const bool has = item->HasAttributes(bit);
      all = all && has;
      any = any || has;
    }
    if (mode == TShellItemAttributeMode::And ? all : any) attributes |= bit;
  }
  // With valid items, a mask of 0 skips the loop and gives S_OK.
  return attributes == mask ? S_OK : S_FALSE;
}

HRESULT TShellItemArray::EnumItems(std::shared_ptr<IEnumShellItems>& items) {
  // shared_from_this needs the object to be owned by a shared_ptr already; otherwise it throws.
  items = shared_from_this();
  return S_OK;
}

HRESULT TShellItemArray::Next(const std::uint32_t count, std::vector<std::shared_ptr<IItemIdList>>& items,
                              std::uint32_t* const fetched) {
  std::uint32_t stored = 0;
  while (stored < count && fIndex < fItems.size()) {
    const auto& item = fItems[fIndex++];
    if (!item || item->IsInvalid()) continue;
    items.push_back(item);
    ++stored;
  }
  if (fetched != nullptr) *fetched = stored;
  return stored > 0 ? S_OK : S_FALSE;
}

// At position 3 of 5, a count of 10 adds min(10, 2) = 2 and ends at 5.
HRESULT TShellItemArray::Skip(const std::uint32_t count) {
  // Clamped at the end, so a large count cannot wrap the position around.
  fIndex += std::min<std::size_t>(count, fItems.size() - std::min(fIndex, fItems.size()));
  return S_OK;
}

HRESULT TShellItemArray::Reset() {
  fIndex = 0;
  return S_OK;
}

HRESULT TShellItemArray::Clone(std::shared_ptr<IEnumShellItems>& copy) {
  copy = New<TShellItemArray>(fItems);
  return S_OK;
}

}  // namespace qel
