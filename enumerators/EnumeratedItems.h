#pragma once
// The items of one folder level for enumerators that read a whole level at
// once (a drive list, a server's answer): read on the first Next after
// construction or Clear, then walked in order.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/Exceptions.h"

namespace qel {

template <class T>
class TEnumeratedItems {
 public:
  // Moves to the next item; the first call takes the level from read().
  template <class TReader>
  bool Next(TReader&& read) {
    if (!fRead) {
      fItems = std::forward<TReader>(read)();
      fRead = true;
      fIndex = -1;
    }
    if (fIndex + 1 >= static_cast<std::ptrdiff_t>(fItems.size())) {
      fIndex = static_cast<std::ptrdiff_t>(fItems.size());
      return false;
    }
    ++fIndex;
    return true;
  }

  // The next Next reads the level again.
  void Clear() {
    fItems.clear();
    fRead = false;
    fIndex = -1;
  }

  // Raises EInvalidOperation before the first Next and after the last.
  [[nodiscard]] const T& Current() const {
    if (fIndex < 0 || fIndex >= static_cast<std::ptrdiff_t>(fItems.size()))
      throw EInvalidOperation("This enumerator does not have a current object. Did you call Next()?");
    return fItems[static_cast<std::size_t>(fIndex)];
  }

 private:
  std::vector<T> fItems;
  bool fRead = false;
  std::ptrdiff_t fIndex = -1;
};

}  // namespace qel
