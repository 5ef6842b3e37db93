#pragma once
// NewCompact makes an object of the program's classes as New does
// (AfterConstruction once the constructor is done, BeforeDestruction before
// the destructor), but in one allocation together with its reference
// counts instead of two. For objects made in great numbers, such as search
// hits. The memory itself is given back only when the last weak reference
// to the object is gone as well.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/Core.h"

namespace qel {

namespace detail {

// The allocator that the shared block is made with; its construct and
// destroy give the object its set-up and tear-down steps.
template <class T>
class TCompactNewAllocator {
 public:
  using value_type = T;

  TCompactNewAllocator() noexcept = default;
  template <class U>
  TCompactNewAllocator(const TCompactNewAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* memory, std::size_t count) noexcept { std::allocator<T>().deallocate(memory, count); }

  template <class U, class... Args>
  void construct(U* memory, Args&&... args) {
    ::new (static_cast<void*>(memory)) U(std::forward<Args>(args)...);
  }

  template <class U>
  void destroy(U* object) noexcept {
    if constexpr (std::is_base_of_v<TInterfacedObject, U>) {
      // Dispose must not let an exception escape the release of the last reference.
      try {
        object->BeforeDestruction();
      } catch (...) {
      }
    }
    object->~U();
  }

  template <class U>
  bool operator==(const TCompactNewAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace detail

template <class T, class... Args>
std::shared_ptr<T> NewCompact(Args&&... args) {
  auto object = std::allocate_shared<T>(detail::TCompactNewAllocator<T>(), std::forward<Args>(args)...);
  if constexpr (std::is_base_of_v<TInterfacedObject, T>) object->AfterConstruction();
  return object;
}

}  // namespace qel
