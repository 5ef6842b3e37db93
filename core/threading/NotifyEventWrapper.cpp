/*
 * Binds a closure to a shared wrapper and returns an event that fires whatever the wrapper holds
 * at that moment. MakeNotifyEvent fills a new wrapper and passes it to a process-wide list that
 * only grows. Each wrapper guards its callable with its own mutex, apart from the lock of the
 * list.
 */
#include "core/threading/NotifyEventWrapper.h"

#include <vector>

#include "core/Exceptions.h"
#include "core/threading/SlimReaderWriterLock.h"

namespace qel {
namespace {

struct TOwnedObjects {
  TSlimReaderWriterLock lock;
  std::vector<std::shared_ptr<TObject>> objects;
};

TOwnedObjects& OwnedObjects() {
  // Created on first use, so registration works even during the static initialization of other
  // files.
  static TOwnedObjects owned;
  return owned;
}

}  // namespace

TNotifyEvent TNotifyEventWrapper::SetProcedure(std::function<void()> procedure) {
  // An empty callable is refused before anything is stored, so an earlier one stays in effect.
  if (!procedure) throw EArgumentNilException("pProcedure");
  {
    std::lock_guard lock(fLock);
    fProcedure = [procedure = std::move(procedure)](TObject*) { procedure(); };
  }
  return BoundEvent();
}

TNotifyEvent TNotifyEventWrapper::SetProcedureWithSender(std::function<void(TObject*)> procedure) {
  if (!procedure) throw EArgumentNilException("pProcedure");
  {
    std::lock_guard lock(fLock);
    fProcedure = std::move(procedure);
  }
  return BoundEvent();
}

TNotifyEvent TNotifyEventWrapper::BoundEvent() {
  // The event holds the carrier, so it stays valid even past the owner list.
  return [self = shared_from_this()](TObject* sender) { self->Fire(sender); };
}

void TNotifyEventWrapper::Fire(TObject* sender) const {
  // The callable is copied under the lock and called outside it, so a closure may set a new
  // procedure on the same wrapper without deadlocking on the mutex.
  std::function<void(TObject*)> procedure;
  {
    std::lock_guard lock(fLock);
    procedure = fProcedure;
  }
  if (procedure) procedure(sender);
}

TNotifyEvent MakeNotifyEvent(std::function<void()> procedure) {
  auto wrapper = std::make_shared<TNotifyEventWrapper>();
  auto event = wrapper->SetProcedure(std::move(procedure));
  RegisterOwnedObject(std::move(wrapper));
  return event;
}

TNotifyEvent MakeNotifyEvent(std::function<void(TObject*)> procedureWithSender) {
  auto wrapper = std::make_shared<TNotifyEventWrapper>();
  auto event = wrapper->SetProcedureWithSender(std::move(procedureWithSender));
  RegisterOwnedObject(std::move(wrapper));
  return event;
}

void RegisterOwnedObject(std::shared_ptr<TObject> object) {
  auto& owned = OwnedObjects();
  TWriteLock lock(owned.lock);
  owned.objects.push_back(std::move(object));
}

}  // namespace qel
