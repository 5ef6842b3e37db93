/*
 * Keeps the visited items oldest first together with the position of the current one, both under
 * one lock. Add appends an item and makes it current, while the moves only shift the position.
 * Questions to an item are asked with the lock released, so a slow answer does not hold up other
 * users of the history.
 */
#include "shell/NavigationHistory.h"

#include "core/Exceptions.h"

namespace qel {

std::shared_ptr<IItemIdList> TPidlHistory::GetCurrentItemIDList() {
  const std::lock_guard lock(fLock);
  // The position is stored unchecked, so one outside the list names nothing.
  if (fPosition < 0 || fPosition >= static_cast<std::int32_t>(fEntries.size())) return nullptr;
  return fEntries[static_cast<std::size_t>(fPosition)];
}

std::int32_t TPidlHistory::GetCount() {
  const std::lock_guard lock(fLock);
  return static_cast<std::int32_t>(fEntries.size());
}

std::int32_t TPidlHistory::GetPosition() {
  const std::lock_guard lock(fLock);
  // SetPosition may have stored a number while the list was empty; the answer is -1 all the same.
  return fEntries.empty() ? -1 : fPosition;
}

void TPidlHistory::SetPosition(const std::int32_t value) {
  const std::lock_guard lock(fLock);
  fPosition = value;
}

void TPidlHistory::Add(const std::shared_ptr<IItemIdList>& itemIdList) {
  if (!itemIdList || itemIdList->IsInvalid()) return;
  // The current entry goes when it is the new item again or when it no
  // longer exists; the questions are asked without the lock held.
  std::shared_ptr<IItemIdList> current = GetCurrentItemIDList();
  const bool dropCurrent =
      current && (itemIdList->CompareTo(current, TItemIdListComparison::ilcDisplay) == 0 || !current->Reload());
  const std::lock_guard lock(fLock);
  // The entry is looked up again, since the list may have changed while it was unlocked.
  if (dropCurrent && fPosition >= 0 && fPosition < static_cast<std::int32_t>(fEntries.size()) &&
      fEntries[static_cast<std::size_t>(fPosition)] == current) {
    // The position stays, so the next entry slides under it and is kept: visiting b again in a [b]
    // c gives a c [b].
    fEntries.erase(fEntries.begin() + fPosition);
  }
  // Adding after moving back drops what lay ahead.
  while (static_cast<std::int32_t>(fEntries.size()) - 1 > fPosition) fEntries.pop_back();
  fEntries.push_back(itemIdList);
  fPosition = static_cast<std::int32_t>(fEntries.size()) - 1;
}

void TPidlHistory::Clear() {
  const std::lock_guard lock(fLock);
  fEntries.clear();
  fPosition = -1;
}

bool TPidlHistory::IsMovePossible(const std::int32_t delta) {
  const std::lock_guard lock(fLock);
  if (fEntries.empty()) return false;
  // In 64 bits neither the difference nor -delta can overflow. With three entries and position 1,
  // one step ahead is possible (3 - 1 - 1 = 1), two are not.
  const std::int64_t count = static_cast<std::int64_t>(fEntries.size());
  if (delta > 0) return count - fPosition - 1 >= delta;
  return fPosition >= -static_cast<std::int64_t>(delta);
}

void TPidlHistory::MoveBack(const std::uint8_t steps) {
  const std::lock_guard lock(fLock);
  for (std::uint8_t step = 0; step < steps && fPosition > 0; ++step) --fPosition;
}

void TPidlHistory::MoveForward(const std::uint8_t steps) {
  const std::lock_guard lock(fLock);
  const std::int32_t last = static_cast<std::int32_t>(fEntries.size()) - 1;
  for (std::uint8_t step = 0; step < steps && fPosition < last; ++step) ++fPosition;
}

std::string TPidlHistory::GetPaths(const std::int32_t index) {
  std::shared_ptr<IItemIdList> entry;
  {
    const std::lock_guard lock(fLock);
    if (index < 0 || index >= static_cast<std::int32_t>(fEntries.size())) throw EArgumentOutOfRangeException();
    entry = fEntries[static_cast<std::size_t>(index)];
  }
  return entry->DisplayName(TItemIdListDisplayNameFormat::dnfPreferPhysical);
}

}  // namespace qel
