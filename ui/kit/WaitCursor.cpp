#include "ui/kit/WaitCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include "core/MainThreadQueue.h"

namespace qel {
namespace {

// The cursor the program puts over the windows now; none without one.
std::optional<TCursor> WaitCursorShown() {
  const QCursor* const cursor = QGuiApplication::overrideCursor();
  if (cursor == nullptr) return std::nullopt;
  return cursor->shape();
}

}  // namespace

std::shared_ptr<IQelWaitCursor> TQelWaitCursor::CreateAndApply(TCursor cursor) {
  if (cursor == crHourGlass && !IsMainThread()) cursor = crAppStart;
  return New<TQelWaitCursor>(cursor);
}

TQelWaitCursor::TQelWaitCursor(TCursor cursor) : fInitialCursor(cursor) {}

TQelWaitCursor::~TQelWaitCursor() {
  try {
    RestoreCursor();
  } catch (...) {
    // A destructor must not raise; the cursor stays as it is.
  }
}

void TQelWaitCursor::AfterConstruction() {
  TInterfacedObject::AfterConstruction();
  // Here rather than in the constructor: a queued call needs a reference.
  SetCursor(fInitialCursor);
}

void TQelWaitCursor::SetCursor(TCursor cursor) {
  if (!IsMainThread()) {
    // The queued call holds a reference, so the object lives until it ran.
    QueueToMainThread([self = shared_from_this(), cursor] { self->SetCursor(cursor); });
    return;
  }
  if (WaitCursorShown() == cursor) return;
  fSetCursor = cursor;
  QGuiApplication::setOverrideCursor(QCursor(cursor));
}

void TQelWaitCursor::RestoreCursor() {
  if (!IsMainThread()) {
    // While a queued SetCursor may still write the field, the object's own
    // state is read on the GUI thread; once the last reference is gone
    // (destruction) nothing else can write it.
    if (std::shared_ptr<TQelWaitCursor> self = weak_from_this().lock(); self != nullptr) {
      QueueToMainThread([self = std::move(self)] { self->RestoreCursor(); });
      return;
    }
  }
  if (!fSetCursor) return;
  const TCursor shown = *fSetCursor;
  fSetCursor.reset();
  if (IsMainThread()) RestoreOnGuiThread(shown);
  else QueueToMainThread([shown] { RestoreOnGuiThread(shown); });
}

void TQelWaitCursor::RestoreOnGuiThread(TCursor shown) {
  // A cursor that others put up meanwhile stays.
  if (WaitCursorShown() != shown) return;
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace qel
