#pragma once
// The enumerator that every concurrent container hands out: it copies the
// items once, at construction, and walks the copy, so the container may change
// or go away meanwhile. Interface items in the copy hold their own references.

#include <concepts>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/Comparison.h"
#include "core/containers/Enumerable.h"

namespace qel {

namespace detail {
// An in-memory collection whose items make T's (arrays have their own constructor).
template <class R, class T>
concept CollectionOf =
    std::ranges::input_range<const R> && !std::same_as<R, std::vector<T>> &&
    !std::derived_from<R, IInterface> && std::constructible_from<T, std::ranges::range_reference_t<const R>>;

// One of the program's own enumerables or enumerators of T.
template <class S, class T>
concept EnumerationSourceOf = std::derived_from<S, IEnumerable<T>> || std::derived_from<S, IEnumerator<T>>;
}  // namespace detail

template <class T>
class TDeletionSafeEnumerator : public TInterfacedObject,
                                public virtual IEnumerator<T>,
                                public virtual IEnumerable<T>,
                                public virtual ISortable<T>,
                                public std::enable_shared_from_this<TDeletionSafeEnumerator<T>> {
 public:
  // From an array.
  explicit TDeletionSafeEnumerator(std::vector<T> items) : fToEnumerate(std::move(items)) {}

  // From any in-memory collection, in its order (a map gives its pairs).
  template <detail::CollectionOf<T> R>
  explicit TDeletionSafeEnumerator(const R& items) {
    if constexpr (std::ranges::sized_range<const R>) fToEnumerate.reserve(std::ranges::size(items));
    for (auto&& item : items) fToEnumerate.emplace_back(item);
  }

  // From the program's own enumerable or enumerator; an empty reference gives
  // an empty enumerator.
  template <detail::EnumerationSourceOf<T> S>
  explicit TDeletionSafeEnumerator(const std::shared_ptr<S>& source) {
    if (source) fToEnumerate = Collect(EnumeratorOf(*source));
  }

  TDeletionSafeEnumerator(const TDeletionSafeEnumerator&) = delete;
  TDeletionSafeEnumerator& operator=(const TDeletionSafeEnumerator&) = delete;

  // Every item that the source's enumerator yields, as a list of its own.
  static std::vector<T> CreateEnumerable(const std::shared_ptr<IEnumerator<T>>& source) {
    if (!source) throw EArgumentNilException("source");
    return Collect(source->GetEnumerator());
  }

  [[nodiscard]] T GetCurrent() const override {
    if (fCurrentSubObjectIndex < 0) return T{};
    return fToEnumerate[static_cast<std::size_t>(fCurrentSubObjectIndex)];
  }

  // Wraps around: after answering False the walk starts over, so the same
  // enumerator can be walked again without a new copy.
  bool MoveNext() override {
    ++fCurrentSubObjectIndex;
    if (static_cast<std::size_t>(fCurrentSubObjectIndex) < fToEnumerate.size()) return true;
    Reset();
    return false;
  }

  void Reset() noexcept { fCurrentSubObjectIndex = -1; }

  // The enumerator itself; neither copies nor resets.
  [[nodiscard]] std::shared_ptr<IEnumerator<T>> GetEnumerator() override { return this->shared_from_this(); }

  // Sorts the copy; the position stays.
  void Sort(const TComparison<T>& comparison) override { SortItems(fToEnumerate, comparison); }

  using IEnumerator<T>::begin;
  using IEnumerator<T>::end;

 private:
  template <class S>
  static std::shared_ptr<IEnumerator<T>> EnumeratorOf(S& source) {
    if constexpr (std::derived_from<S, IEnumerable<T>>)
      return static_cast<IEnumerable<T>&>(source).GetEnumerator();
    else
      return source.GetEnumerator();
  }

  static std::vector<T> Collect(const std::shared_ptr<IEnumerator<T>>& enumerator) {
    std::vector<T> items;
    if (!enumerator) return items;
    while (enumerator->MoveNext()) items.push_back(enumerator->GetCurrent());
    return items;
  }

  std::vector<T> fToEnumerate;
  int fCurrentSubObjectIndex = -1;
};

}  // namespace qel
