#pragma once
// A scoped busy cursor: the cursor shows while a reference to the object
// lives and the previous one comes back when the last reference goes. Any
// thread may make one; the cursor itself changes on the GUI thread, where
// work from other threads is queued without waiting.

#include <memory>
#include <optional>

#include <QtCore/Qt>

#include "core/Core.h"
#include "core/Object.h"

namespace qel {

using TCursor = Qt::CursorShape;
// The hour-glass of work the user waits for, and the arrow-with-hour-glass
// of work in the background.
inline constexpr TCursor crHourGlass = Qt::WaitCursor;
inline constexpr TCursor crAppStart = Qt::BusyCursor;

class IQelWaitCursor : public virtual IInterface {
 public:
  // Shows the cursor, unless it is showing already.
  virtual void SetCursor(TCursor cursor) = 0;
  // Takes back the cursor this object showed, unless another one has been
  // put over it since.
  virtual void RestoreCursor() = 0;
};

class TQelWaitCursor final : public TInterfacedObject,
                             public virtual IQelWaitCursor,
                             public std::enable_shared_from_this<TQelWaitCursor> {
 public:
  // The cursor shown until the result's last reference goes; an hour-glass
  // asked for by a thread other than the GUI thread shows as crAppStart, as
  // the user may go on working meanwhile.
  [[nodiscard]] static std::shared_ptr<IQelWaitCursor> CreateAndApply(TCursor cursor = crHourGlass);

  explicit TQelWaitCursor(TCursor cursor);
  ~TQelWaitCursor() override;
  void AfterConstruction() override;

  void SetCursor(TCursor cursor) override;
  void RestoreCursor() override;

 private:
  // Takes back `shown` when it is still the cursor on top; GUI thread only,
  // and reads nothing of the object, which may be gone.
  static void RestoreOnGuiThread(TCursor shown);

  TCursor fInitialCursor;
  // The cursor this object put up (written on the GUI thread); none while
  // it has put up none.
  std::optional<TCursor> fSetCursor;
};

}  // namespace qel
