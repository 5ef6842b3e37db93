#pragma once
// Collects changes from any number of producer threads, one list per change
// kind; the consumer takes them all out in one batch, swapping whole lists so
// that a large batch costs no copy, and works on them outside the lock while
// producers go on filling new lists.

#include <cstddef>
#include <utility>

#include "core/Core.h"
#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/containers/UpdateQueueInterface.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {

template <class T>
class TUpdateQueue : public TInterfacedObject, public virtual IUpdateQueue<T> {
 public:
  TUpdateQueue() : fUpdateLists(EmptyLists()) {}

  void Enqueue(TElementOperation operation, T item) override {
    TWriteLock lock(fLock);
    const auto list = fUpdateLists.find(operation);
    if (list == fUpdateLists.end()) throw EUnknownEnumException::CreateFor(operation);
    list->second.push_back(std::move(item));
  }

  [[nodiscard]] TUpdateLists<T> ExtractAll() override {
    auto extracted = EmptyLists();
    {
      TWriteLock lock(fLock);
      extracted.swap(fUpdateLists);
    }
    return extracted;
  }

  void Clear() override {
    auto dropped = EmptyLists();  // released after the lock
    TWriteLock lock(fLock);
    dropped.swap(fUpdateLists);
  }

 private:
  // One empty list for every change kind.
  static TUpdateLists<T> EmptyLists() {
    TUpdateLists<T> lists;
    for (std::size_t ordinal = 0; ordinal < EnumTable<TElementOperation>().Count(); ++ordinal)
      lists[static_cast<TElementOperation>(ordinal)];
    return lists;
  }

  TUpdateLists<T> fUpdateLists;
  TSlimReaderWriterLock fLock;
};

}  // namespace qel
