#pragma once

// A scoped environment variable for tests whose windows queue work items on
// the global pool: those items read the environment (home and XDG folders) on
// pool threads, and setenv while another thread runs getenv is undefined
// behaviour. So the variable changes only while the pool is idle, both when
// it is set and when it is restored.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/threading/WorkerThreadPool.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

inline void WaitForIdleWorkerPool() {
  const auto pool = std::dynamic_pointer_cast<TWorkerThreadPool>(TWorkerThreadPool::Instance());
  if (!pool) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pool->WorkItemsCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class TQuietScopedEnvironment {
 public:
  TQuietScopedEnvironment(std::string name, std::optional<std::string> value)
      : fEnvironment((WaitForIdleWorkerPool(), std::move(name)), std::move(value)) {}
  ~TQuietScopedEnvironment() { WaitForIdleWorkerPool(); }
  TQuietScopedEnvironment(const TQuietScopedEnvironment&) = delete;
  TQuietScopedEnvironment& operator=(const TQuietScopedEnvironment&) = delete;

 private:
  TScopedEnvironment fEnvironment;
};

}  // namespace qel::testing
