#pragma once
// For tests of the concurrent containers: runs a body on several threads that
// start together, so that their operations overlap as much as possible.

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace qel::testing {

// Calls body(threadIndex) on `threads` threads at once and waits for all.
inline void RunConcurrently(int threads, const std::function<void(int threadIndex)>& body) {
  std::latch start(threads);
  std::vector<std::jthread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  for (int index = 0; index < threads; ++index) {
    workers.emplace_back([&, index] {
      start.arrive_and_wait();
      body(index);
    });
  }
}

}  // namespace qel::testing
