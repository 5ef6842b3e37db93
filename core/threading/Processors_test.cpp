/*
 * Compares the usable processor count with the affinity of the test's thread, then with that of
 * threads confined to one and two processors.
 */
#include "core/threading/Processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/Thread.h"

namespace qel {
namespace {

// A process confined to fewer processors than the machine has (taskset, a
// container's cpuset) works on those alone.
TEST(ProcessorsTest, UsableProcessorsAreThoseTheThreadMayRunOn) {
  const std::vector<int> allowed = platform::CurrentThreadAffinity();
  ASSERT_FALSE(allowed.empty());
  const int counted = GetNumberOfProcessors();
  const int usable = GetNumberOfUsableProcessors();
  EXPECT_GE(usable, 1);
  EXPECT_LE(usable, std::max(1, counted));

  for (const std::size_t confinedTo : {std::size_t{1}, std::size_t{2}}) {
    if (confinedTo > allowed.size()) continue;
    int seen = 0;
    // Affinity belongs to a thread, so a throwaway thread is confined and the runner keeps its own
    // set. The join makes seen readable here.
    std::thread([&] {
      // A failed assertion only leaves the lambda; seen then stays 0 and the expectation after the
      // join fails too.
      ASSERT_TRUE(platform::SetCurrentThreadAffinity(
          std::vector<int>(allowed.begin(), allowed.begin() + static_cast<std::ptrdiff_t>(confinedTo))));
      seen = GetNumberOfUsableProcessors();
    }).join();
    // The kept count still caps the result: with a count of 1, a thread confined to two processors
    // sees 1.
    EXPECT_EQ(seen, std::clamp(static_cast<int>(confinedTo), 1, std::max(1, counted))) << confinedTo;
  }
  EXPECT_EQ(GetNumberOfUsableProcessors(), usable) << "the runner's own set is untouched";
}

}  // namespace
}  // namespace qel
