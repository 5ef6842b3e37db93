#pragma once
// Lets go of a large container on a pool thread. Dropping the last
// references to tens of thousands of result objects runs their destructors
// and the allocator for each of them; on the main thread that is a stall
// the user sees. Small containers are dropped at once, where they are.

#include <cstddef>
#include <memory>
#include <utility>

#include "core/threading/DelayedProcedure.h"

namespace qel {

// Containers with fewer elements than this are dropped on the calling thread.
inline constexpr std::size_t kBackgroundReleaseMinimum = 1024;

// Takes the container's contents and drops them on a pool thread (or at once
// when they are few); pContainer is left empty.
template <class TContainer>
void ReleaseInBackground(TContainer& pContainer) {
  auto held = std::make_shared<TContainer>();
  held->swap(pContainer);
  if (held->size() < kBackgroundReleaseMinimum) return;
  TDelayedProcedure::CreateAndQueue([held] { TContainer().swap(*held); }, nullptr);
}

}  // namespace qel
