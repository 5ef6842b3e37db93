#include "shell/ShellUiSlots.h"

#include <mutex>
#include <utility>

#include "core/Core.h"

namespace qel {
namespace {

std::mutex gShellUiSlotsMutex;
TBusyCursorHandler gShellUiBusyCursor;
TShiftKeyQuery gShellUiShiftKey;

}  // namespace

void SetBusyCursorHandler(TBusyCursorHandler handler) {
  const std::lock_guard lock(gShellUiSlotsMutex);
  gShellUiBusyCursor = std::move(handler);
}

void SetShiftKeyQuery(TShiftKeyQuery query) {
  const std::lock_guard lock(gShellUiSlotsMutex);
  gShellUiShiftKey = std::move(query);
}

bool IsShiftPressed() {
  TShiftKeyQuery query;
  {
    const std::lock_guard lock(gShellUiSlotsMutex);
    query = gShellUiShiftKey;
  }
  return query && query();
}

TBusyCursorScope::TBusyCursorScope() {
  if (!IsMainThread()) return;
  TBusyCursorHandler handler;
  {
    const std::lock_guard lock(gShellUiSlotsMutex);
    handler = gShellUiBusyCursor;
  }
  if (handler) fToken = handler();
}

}  // namespace qel
