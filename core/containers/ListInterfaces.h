#pragma once
// The interfaces of the program's lists and the kinds of change they report.

#include <functional>
#include <memory>
#include <vector>

#include "core/EnumTexts.h"
#include "core/Interfaces.h"
#include "core/containers/Enumerable.h"

namespace qel {

QEL_ENUM(TCollectionChangedAction, caAdded, caRemoved, caExtracted, caReplaced, caMoved, caReseted,
         caChanged);

// The element operation that observers of a list hear for a change of it.
[[nodiscard]] constexpr TElementOperation ListChangeToObserverChange(const TCollectionChangedAction kind) noexcept {
  switch (kind) {
    case TCollectionChangedAction::caAdded:
      return TElementOperation::tvoAdd;
    case TCollectionChangedAction::caRemoved:
    case TCollectionChangedAction::caExtracted:
      return TElementOperation::tvoRemove;
    case TCollectionChangedAction::caReplaced:
    case TCollectionChangedAction::caChanged:
      return TElementOperation::tvoChanged;
    case TCollectionChangedAction::caReseted:
      return TElementOperation::tvoFinished;
    default:
      return TElementOperation::tvoInvalid;
  }
}

template <class T>
using TListChangeEvent = std::function<void(const T& item, TCollectionChangedAction action)>;

template <class T>
class ISimpleList : public virtual IEnumerable<T> {
 public:
  [[nodiscard]] virtual T GetItem(int index) const = 0;
  virtual void SetItem(int index, T item) = 0;
  [[nodiscard]] virtual int GetCount() const = 0;
  // Appends; answers the new item's index.
  virtual int Add(T item) = 0;
  // Removes the first equal item; answers its former index, or -1.
  virtual int Remove(const T& item) = 0;
};

template <class T>
class IConcurrentList : public virtual ISimpleList<T> {
 public:
  virtual void AddRange(const std::shared_ptr<IEnumerable<T>>& items) = 0;
  // Appends the items in their order; for a batch that is already an array.
  virtual void AddRange(std::vector<T> items) = 0;
  // Inserts before the position (0 to Count).
  virtual void Insert(int index, T item) = 0;
  virtual void InsertRange(int index, const std::vector<T>& items) = 0;
  virtual void Delete(int index) = 0;
  virtual void DeleteRange(int index, int count) = 0;
  virtual void Clear() = 0;
  [[nodiscard]] virtual T First() const = 0;
  [[nodiscard]] virtual T Last() const = 0;
  [[nodiscard]] virtual bool Contains(const T& item) const = 0;
  [[nodiscard]] virtual int IndexOf(const T& item) const = 0;
  [[nodiscard]] virtual int LastIndexOf(const T& item) const = 0;
  virtual void Reverse() = 0;
  [[nodiscard]] virtual std::vector<T> ToArray() const = 0;
};

}  // namespace qel
