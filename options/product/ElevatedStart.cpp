#include "options/product/ElevatedStart.h"

#include <mutex>

namespace qel {
namespace {

std::mutex gElevatedStartLock;
TElevatedStart gElevatedStart;

}  // namespace

void SetElevatedStart(TElevatedStart start) {
  const std::lock_guard lock(gElevatedStartLock);
  gElevatedStart = std::move(start);
}

bool StartElevated(std::string_view program, std::string_view parameters) {
  TElevatedStart start;
  {
    const std::lock_guard lock(gElevatedStartLock);
    start = gElevatedStart;
  }
  return start && start(program, parameters);
}

}  // namespace qel
