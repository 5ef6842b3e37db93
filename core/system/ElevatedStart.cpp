#include "core/system/ElevatedStart.h"

#include <utility>

#include "core/Slot.h"

namespace qel {
namespace {

constinit TSlot<TElevatedStart> gElevatedStart;

}  // namespace

void SetElevatedStart(TElevatedStart start) {
  gElevatedStart.Install(std::move(start));
}

bool StartElevated(std::string_view program, std::string_view parameters) {
  const TElevatedStart start = gElevatedStart.Get();
  return start && start(program, parameters);
}

}  // namespace qel
