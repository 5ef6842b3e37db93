/*
 * Answers each request by running the query held in one process-wide slot, so nothing is cached.
 */
#include "model/KeyboardModifiers.h"

#include <utility>

#include "core/Slot.h"
#include "model/DragData.h"

namespace qel {

namespace {

constinit TSlot<TKeyboardModifiersQuery> gKeyboardModifiersQuery;

}  // namespace

void SetKeyboardModifiersQuery(TKeyboardModifiersQuery pQuery) { gKeyboardModifiersQuery.Install(std::move(pQuery)); }

std::uint32_t GetKeyboardModifiers() {
  // Fetched once, so that the test and the call see the same query.
  const auto query = gKeyboardModifiersQuery.Get();
  return query ? query() : 0;
}

bool IsShiftKeyDown() { return (GetKeyboardModifiers() & kDragKeyShift) != 0; }

}  // namespace qel
