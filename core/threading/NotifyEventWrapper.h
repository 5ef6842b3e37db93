#pragma once
// Turns closures into ordinary notify events whose carriers live until the
// program ends, for event slots that outlive the code that filled them.

#include <functional>
#include <memory>
#include <mutex>

#include "core/Core.h"

namespace qel {

// Holds one callable and hands out a notify event bound to itself.
class TNotifyEventWrapper : public TObject, public std::enable_shared_from_this<TNotifyEventWrapper> {
 public:
  // Stores a callable without arguments; the event calls it and ignores the sender.
  TNotifyEvent SetProcedure(std::function<void()> procedure);
  // Stores a callable that takes the sender.
  TNotifyEvent SetProcedureWithSender(std::function<void(TObject* sender)> procedure);

 private:
  TNotifyEvent BoundEvent();
  void Fire(TObject* sender) const;

  mutable std::mutex fLock;
  std::function<void(TObject*)> fProcedure;
};

// A notify event that calls the closure; its carrier is kept until the program ends.
TNotifyEvent MakeNotifyEvent(std::function<void()> procedure);
TNotifyEvent MakeNotifyEvent(std::function<void(TObject* sender)> procedureWithSender);

// Keeps the object until the program ends.
void RegisterOwnedObject(std::shared_ptr<TObject> object);

}  // namespace qel
