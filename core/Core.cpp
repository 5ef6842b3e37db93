/*
 * Implements the main-thread test, the destruction query, state assignment and the end of an
 * update. Assign hands the work to the source's AssignTo, whose base version always throws, so a
 * class supports copying by overriding it.
 */
#include "core/Core.h"

#include <thread>

#include "core/Exceptions.h"

namespace qel {
namespace {

// Static initialisation runs on the thread that starts the program.
std::atomic<std::thread::id> gMainThreadId{std::this_thread::get_id()};

}  // namespace

bool IsMainThread() noexcept { return std::this_thread::get_id() == gMainThreadId.load(); }

void SetMainThread() noexcept { gMainThreadId.store(std::this_thread::get_id()); }

// A null pointer gives false, since dynamic_cast passes null through.
bool IsInterfaceDestroying(const IInterface* object) noexcept {
  const auto* interfaced = dynamic_cast<const TInterfacedObject*>(object);
  return interfaced != nullptr && interfaced->IsDestroying();
}

void TInterfacedPersistentRefCount::Assign(const TInterfacedPersistentRefCount& source) {
  source.AssignTo(*this);
}

void TInterfacedPersistentRefCount::AssignTo(TInterfacedPersistentRefCount& destination) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + destination.ClassName());
}

void TUpdatable::EndUpdate() {
  // An unmatched call takes the count to -1 and runs no handler.
  fUpdateCount.fetch_sub(1);
  if (fUpdateCount.load() == 0 && fEndUpdateHandler) fEndUpdateHandler(this);
}

}  // namespace qel
