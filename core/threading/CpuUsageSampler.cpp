#include "core/threading/CpuUsageSampler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "platform/CpuUsage.h"

namespace qel {
namespace {

constexpr auto kMinSampleInterval = std::chrono::milliseconds(200);

struct TCpuUsageSampler {
  std::mutex lock;
  std::optional<std::chrono::steady_clock::time_point> lastSampleTime;
  platform::CpuTimes previous;  // zeros before the first reading
  std::atomic<int> usage{0};
};

TCpuUsageSampler& Sampler() {
  // Never destroyed: pool threads may still sample while the program ends.
  static auto* const sampler = new TCpuUsageSampler;
  return *sampler;
}

}  // namespace

int SampleCpuUsage() {
  auto& sampler = Sampler();
  // A thread that finds another one sampling takes the last value.
  std::unique_lock lock(sampler.lock, std::try_to_lock);
  if (lock.owns_lock()) {
    const auto now = std::chrono::steady_clock::now();
    if (!sampler.lastSampleTime || now - *sampler.lastSampleTime > kMinSampleInterval) {
      if (const auto times = platform::ReadSystemCpuTimes()) {
        sampler.usage.store(platform::CpuUsageBetween(sampler.previous, *times));
        sampler.previous = *times;
      } else {
        sampler.usage.store(-1);
      }
      sampler.lastSampleTime = now;
    }
  }
  return std::max(sampler.usage.load(), 0);
}

}  // namespace qel
