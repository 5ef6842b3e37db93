#pragma once
// The program's own enumeration interfaces. Containers hand out enumerators
// over snapshots, so a walk never holds a container's lock. Both interfaces
// work with range-for:
//
//   for (const auto& item : *list) ...

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include "core/Object.h"

namespace qel {

template <class T>
class IEnumerator;

// Walks an enumerator until its first False; the input iterator of range-for.
template <class T>
class TEnumeratorIterator {
 public:
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;
  using pointer = const T*;
  using iterator_category = std::input_iterator_tag;

  TEnumeratorIterator() = default;
  explicit TEnumeratorIterator(std::shared_ptr<IEnumerator<T>> enumerator)
      : fEnumerator(std::move(enumerator)) {
    Advance();
  }

  const T& operator*() const { return fCurrent; }
  const T* operator->() const { return &fCurrent; }
  TEnumeratorIterator& operator++() {
    Advance();
    return *this;
  }
  void operator++(int) { Advance(); }
  friend bool operator==(const TEnumeratorIterator& iterator, std::default_sentinel_t) noexcept {
    return iterator.fEnumerator == nullptr;
  }

 private:
  void Advance() {
    if (fEnumerator && fEnumerator->MoveNext())
      fCurrent = fEnumerator->GetCurrent();
    else
      fEnumerator.reset();
  }

  std::shared_ptr<IEnumerator<T>> fEnumerator;
  T fCurrent{};
};

template <class T>
class IEnumerable : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<T>> GetEnumerator() = 0;

  [[nodiscard]] TEnumeratorIterator<T> begin() { return TEnumeratorIterator<T>(GetEnumerator()); }
  [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }
};

template <class T>
class IEnumerator : public virtual IInterface {
 public:
  // The current item; the element type's default value before the first MoveNext.
  [[nodiscard]] virtual T GetCurrent() const = 0;
  virtual bool MoveNext() = 0;
  // An enumerator to walk with, so that an enumerator stands wherever an
  // enumerable is expected.
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<T>> GetEnumerator() = 0;

  [[nodiscard]] TEnumeratorIterator<T> begin() { return TEnumeratorIterator<T>(GetEnumerator()); }
  [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }
};

}  // namespace qel
