#pragma once
// Hash and equality functors that the container tests share.

#include <cstddef>

namespace qel::testing {

// Keys equal when they end in the same digit.
struct TLastDigitHash {
  std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 10); }
};
struct TLastDigitEqual {
  bool operator()(int left, int right) const { return left % 10 == right % 10; }
};

}  // namespace qel::testing
