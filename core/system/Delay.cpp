#include <mutex>

#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/system/SysUtils.h"
#include "platform/FileSystem.h"

namespace qel {
namespace {

constexpr std::uint32_t kDelayStepMilliseconds = 5;

std::mutex gPumpLock;
TSystem::TMessagePump& MessagePump() {
  static TSystem::TMessagePump pump;
  return pump;
}

}  // namespace

void TSystem::Delay(std::uint32_t milliseconds, TProcessMessages processMessages) {
  const std::uint64_t start = TickCount();
  while (TickCount() < start + milliseconds) {
    platform::SleepMilliseconds(kDelayStepMilliseconds);
    if (!IsMainThread()) continue;
    TMessagePump pump;
    {
      std::lock_guard lock(gPumpLock);
      pump = MessagePump();
    }
    if (pump && processMessages != TProcessMessages::pmNoMessages) pump(processMessages);
    PumpMainThreadQueue();
  }
}

void TSystem::SetMessagePump(TMessagePump pump) {
  std::lock_guard lock(gPumpLock);
  MessagePump() = std::move(pump);
}

}  // namespace qel
