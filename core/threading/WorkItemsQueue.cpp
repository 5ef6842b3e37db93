/*
 * Keeps the items in a deque under one lock and mirrors its size in an atomic, so that Count needs
 * no lock. Changes to the list store the new size before the lock is released.
 */
#include "core/threading/WorkItemsQueue.h"

#include <algorithm>

namespace qel {

void TWorkItemsQueue::Add(std::shared_ptr<IWorkItem> item, bool highPriority) {
  // Set before the item is queued: a worker may take it at once, and a later call could turn
  // Running back into WaitingToRun.
  item->SetStatus(TTaskStatus::WaitingToRun);
  std::lock_guard lock(fLock);
  if (highPriority)
    fList.push_back(std::move(item));
  else
    fList.push_front(std::move(item));
  fCount.store(fList.size());
}

void TWorkItemsQueue::Add(const std::vector<std::shared_ptr<IWorkItem>>& items, bool highPriority) {
  for (const auto& item : items) item->SetStatus(TTaskStatus::WaitingToRun);
  std::lock_guard lock(fLock);
  // A high-priority batch comes out reversed: 1, 2, 3 is taken as 3, 2, 1.
  for (const auto& item : items) {
    if (highPriority)
      fList.push_back(item);
    else
      fList.push_front(item);
  }
  fCount.store(fList.size());
}

std::shared_ptr<IWorkItem> TWorkItemsQueue::Extract() {
  // Idle workers poll often; an empty queue costs them no lock.
  if (Count() == 0) return nullptr;
  std::lock_guard lock(fLock);
  // Another worker may have taken the last item between the count test and the lock.
  if (fList.empty()) return nullptr;
  auto item = std::move(fList.back());
  fList.pop_back();
  fCount.store(fList.size());
  return item;
}

std::vector<std::shared_ptr<IWorkItem>> TWorkItemsQueue::Clear() {
  std::lock_guard lock(fLock);
  std::vector<std::shared_ptr<IWorkItem>> removed(std::make_move_iterator(fList.begin()),
                                                  std::make_move_iterator(fList.end()));
  fList.clear();
  fCount.store(0);
  return removed;
}

bool TWorkItemsQueue::ContainsWorkItem(const TWorkItemPredicate& matches) const {
  // The predicate runs with the lock held, so it must not call a method of this queue that locks.
  std::lock_guard lock(fLock);
  return std::any_of(fList.rbegin(), fList.rend(), matches);
}

bool TWorkItemsQueue::ContainsWorkItem(std::int64_t tag) const {
  return ContainsWorkItem(
      [tag](const std::shared_ptr<IWorkItem>& item) { return tag == 0 || item->GetTag() == tag; });
}

}  // namespace qel
