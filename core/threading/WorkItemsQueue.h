#pragma once
// The queue of a worker pool. Workers take from the end: high-priority items
// are appended there (newest first among themselves), all others inserted at
// the front (oldest first), so every high-priority item runs before any other.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/threading/ThreadingTypes.h"

namespace qel {

class TWorkItemsQueue {
 public:
  // Sets the item WaitingToRun and queues it.
  void Add(std::shared_ptr<IWorkItem> item, bool highPriority);
  void Add(const std::vector<std::shared_ptr<IWorkItem>>& items, bool highPriority);
  // The item at the end, removed; empty when the queue is.
  std::shared_ptr<IWorkItem> Extract();
  [[nodiscard]] std::size_t Count() const noexcept { return fCount.load(); }
  // Removes every item and hands them over.
  std::vector<std::shared_ptr<IWorkItem>> Clear();

  // Scanning from the end: the first item that matches.
  [[nodiscard]] bool ContainsWorkItem(const TWorkItemPredicate& matches) const;
  // An item with that tag (any item for tag 0).
  [[nodiscard]] bool ContainsWorkItem(std::int64_t tag) const;
  // An item with that tag (any for 0) that is a T or derives from it.
  template <class T>
  [[nodiscard]] bool ContainsWorkItemOfClass(std::int64_t tag) const {
    return ContainsWorkItem([tag](const std::shared_ptr<IWorkItem>& item) {
      return (tag == 0 || item->GetTag() == tag) && std::dynamic_pointer_cast<T>(item) != nullptr;
    });
  }

 private:
  mutable std::mutex fLock;
  std::deque<std::shared_ptr<IWorkItem>> fList;
  std::atomic<std::size_t> fCount{0};
};

}  // namespace qel
