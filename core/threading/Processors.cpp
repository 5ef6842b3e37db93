/*
 * Counts processors once, from the environment or the system, and narrows that count by the
 * calling thread's affinity on each request for usable ones.
 */
#include "core/threading/Processors.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/Thread.h"

namespace qel {
namespace {

std::atomic<int> gNumberOfProcessors{0};

int CountProcessors() {
  if (const char* variable = std::getenv("NUMBER_OF_PROCESSORS")) {
    const std::string_view text(variable);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text must be a number: "8" gives 8, while "8 cores" or an empty value falls
    // through to the system's count.
    if (error == std::errc{} && end == text.data() + text.size()) return count;
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int GetNumberOfProcessors() {
  // Relaxed order is enough, as no other data depends on the number; threads that race here merely
  // count twice.
  int count = gNumberOfProcessors.load(std::memory_order_relaxed);
  // A kept 0 (nothing could be counted) is counted again on the next call.
  if (count == 0) {
    count = CountProcessors();
    gNumberOfProcessors.store(count, std::memory_order_relaxed);
  }
  return count;
}

int GetNumberOfUsableProcessors() {
  // Raising the count to 1 also keeps the bounds of the clamp below in order.
  const int counted = std::max(1, GetNumberOfProcessors());
  const auto allowed = platform::CurrentThreadAffinity();
  if (allowed.empty()) return counted;
  return std::clamp(static_cast<int>(allowed.size()), 1, counted);
}

}  // namespace qel
