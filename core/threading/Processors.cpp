#include "core/threading/Processors.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace qel {
namespace {

std::atomic<int> gNumberOfProcessors{0};

int CountProcessors() {
  if (const char* variable = std::getenv("NUMBER_OF_PROCESSORS")) {
    const std::string_view text(variable);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error == std::errc{} && end == text.data() + text.size()) return count;
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int GetNumberOfProcessors() {
  int count = gNumberOfProcessors.load(std::memory_order_relaxed);
  // A kept 0 (nothing could be counted) is counted again on the next call.
  if (count == 0) {
    count = CountProcessors();
    gNumberOfProcessors.store(count, std::memory_order_relaxed);
  }
  return count;
}

}  // namespace qel
