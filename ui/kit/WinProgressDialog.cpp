/*
 * Keeps the state of a progress display in atomics and locked strings, and carries it to a window
 * on the GUI thread. Show raises the count and tries to open; a later step or timer tick tries
 * again until the window is due, and ExecuteDialog then builds it. Setters and steps only mark the
 * content as changed, and the tick copies it to the window. Close lowers the count and takes the
 * window down at the end. Decisions made on a worker are checked again on the GUI thread, because
 * the state may change while the hand-over waits.
 */
#include "ui/kit/WinProgressDialog.h"

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "ui/kit/ProgressRules.h"
#include "ui/kit/ProgressWindow.h"

namespace qel {
namespace {

// Far shorter than the refresh interval, because the same tick also watches for the moment when
// the window is due to open.
constexpr int kProgressTimerInterval = 20;
constexpr std::int64_t kProgressRefreshInterval = 200;
constexpr std::int64_t kProgressPumpInterval = 500;

// A steady clock, so that setting the system time cannot stretch or cut short the delay.
std::int64_t ProgressSteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Held by shared_ptr so that the destructor can pass these parts to the GUI thread and let them
// outlive the display.
struct TWinProgressDialog::TGuiParts {
  QPointer<TProgressWindow> window;
  std::unique_ptr<QTimer> timer;
  // Windows this display disabled while its window is open.
  std::vector<QPointer<QWidget>> disabledWindows;
  std::int64_t lastUpdate = 0;
  // The first step on the GUI thread processes events at once.
  std::int64_t lastPump = -kProgressPumpInterval - 1;

  // Can be called again without harm: the second call finds an empty list and no window.
  void CloseWindow() {
    for (const auto& widget : disabledWindows) {
      if (widget) widget->setEnabled(true);
    }
    disabledWindows.clear();
    if (window) {
      // The window lives on until its deferred deletion, so the callbacks are cut first and no
      // longer reach the display.
      window->OnUserCancel = nullptr;
      window->OnBlocked = nullptr;
      window->hide();
      // Later: the window may be closing from its own Cancel button.
      window->deleteLater();
      // Cleared at once, so that ProgressWindow() reports the display as closed although the
      // object still exists.
      window = nullptr;
    }
  }
};

TWinProgressDialog::TWinProgressDialog(QWidget* pParent)
    : TWinProgressDialog(pParent, 0, 1000, {}) {}

// The clock is called from the GUI thread and from workers without a lock, so a clock passed in
// must bear that. An empty one is replaced by the steady clock.
TWinProgressDialog::TWinProgressDialog(QWidget* pParent, TProgressDialogOptions pFlags, std::uint32_t pDelay,
                                       std::string pItemUnit, TProgressClock pClock)
    : fParent(pParent),
      fClock(pClock ? std::move(pClock) : TProgressClock(&ProgressSteadyMilliseconds)),
      fFlags(pFlags),
      fDelay(pDelay),
      fItemUnit(std::move(pItemUnit)),
      fCancelMessage(Translate("Canceling operation")),
      fGui(std::make_shared<TGuiParts>()) {}

// The queued teardown holds its own reference to the parts, not this, because the display is gone
// when it runs.
TWinProgressDialog::~TWinProgressDialog() {
  // Nothing else refers to the window parts now; they go on the GUI thread.
  auto teardown = [gui = fGui] {
    gui->CloseWindow();
    gui->timer.reset();
  };
  if (IsMainThread()) {
    teardown();
  } else {
    QueueToMainThread(std::move(teardown));
  }
}

// --- Texts ---------------------------------------------------------------------

std::string TWinProgressDialog::ReadString(const std::string& pField) const {
  // The field comes in by reference and is copied while the lock is held; callers must not hold
  // fMemberLock themselves.
  std::shared_lock lock(fMemberLock);
  return pField;
}

// Marks after writing. In the reverse order a tick could take the mark, read the old text and
// leave the new one unshown until the next change. An equal value causes no refresh.
void TWinProgressDialog::SetStringMarked(std::string& pField, const std::string& pValue) {
  {
    std::unique_lock lock(fMemberLock);
    if (pField == pValue) return;
    pField = pValue;
  }
  MarkContentChanged();
}

std::string TWinProgressDialog::GetCaption() const { return ReadString(fCaption); }
void TWinProgressDialog::SetCaption(const std::string& pValue) {
  SetStringMarked(fCaption, ProgressCaptionWithProductName(pValue, TProductInfo::ProductName(),
                                                           TProductInfo::ProductName(TProductInfo::piEdition)));
}
std::string TWinProgressDialog::GetTextLine1() const { return ReadString(fLine1); }
void TWinProgressDialog::SetTextLine1(const std::string& pValue) { SetStringMarked(fLine1, pValue); }
std::string TWinProgressDialog::GetTextLine2() const { return ReadString(fLine2); }
void TWinProgressDialog::SetTextLine2(const std::string& pValue) { SetStringMarked(fLine2, pValue); }
std::string TWinProgressDialog::GetTextFooter() const { return ReadString(fFooter); }
void TWinProgressDialog::SetTextFooter(const std::string& pValue) { SetStringMarked(fFooter, pValue); }
std::string TWinProgressDialog::GetCancelMessage() const { return ReadString(fCancelMessage); }
void TWinProgressDialog::SetCancelMessage(const std::string& pValue) { SetStringMarked(fCancelMessage, pValue); }
std::string TWinProgressDialog::GetItemUnit() const { return ReadString(fItemUnit); }

// Sets no mark: the unit goes into the automatic lines when a step or the opening computes them,
// not straight to the window.
void TWinProgressDialog::SetItemUnit(const std::string& pValue) {
  std::unique_lock lock(fMemberLock);
  fItemUnit = pValue;
}

std::string TWinProgressDialog::GetStatusCaption() const { return ReadString(fStatusCaption); }

void TWinProgressDialog::SetStatusCaption(const std::string& pValue) {
  std::unique_lock lock(fMemberLock);
  fStatusCaption = pValue;
}

void TWinProgressDialog::SetOnCancel(TNotifyEvent pHandler) {
  std::unique_lock lock(fMemberLock);
  fOnCancel = std::move(pHandler);
}

// Changes the lines and the footer under one lock, so a refresh sees them together. An empty
// argument keeps the old line; SetTextLine1 or SetTextLine2 can empty one.
void TWinProgressDialog::UpdateTextLines(const std::string& pNewTextLine1, const std::string& pNewTextLine2,
                                         bool pResetFooter) {
  {
    std::unique_lock lock(fMemberLock);
    if (!pNewTextLine1.empty()) fLine1 = pNewTextLine1;
    if (!pNewTextLine2.empty()) fLine2 = pNewTextLine2;
    if (pResetFooter) fFooter.clear();
  }
  MarkContentChanged();
}

// --- Numbers and flags ------------------------------------------------------------

void TWinProgressDialog::SetMax(std::int32_t pValue) {
  fMax.store(pValue);
  MarkContentChanged();
}

void TWinProgressDialog::SetPosition(std::int32_t pPosition) {
  // exchange returns the previous position, so storing and comparing are one atomic step.
  if (fPosition.exchange(pPosition) != pPosition) MarkContentChanged();
}

// Atomic bit operations keep a change that another thread makes to a different flag at the same
// time.
void TWinProgressDialog::SetFlag(TProgressDialogOptions pFlag, bool pValue) {
  if (pValue) {
    fFlags.fetch_or(pFlag);
  } else {
    fFlags.fetch_and(~pFlag);
  }
}

void TWinProgressDialog::SetMarquee(bool pValue) {
  if (GetMarquee() == pValue) return;
  SetFlag(pdoMarquee, pValue);
  MarkContentChanged();
}

// Not marked as content: modality is taken up when ExecuteDialog builds the window, so a change
// does not rebuild one already open.
void TWinProgressDialog::SetModal(bool pValue) { SetFlag(pdoModal, pValue); }
void TWinProgressDialog::SetAutoCalcFooter(bool pValue) { SetFlag(pdoAutoTime, pValue); }

// Sets just the flag: the handler does not run, and CheckCancelled does not run it for a later
// click either, because it returns once the flag is set.
void TWinProgressDialog::Cancel() { fCancelled.store(true); }

// --- Show, step, close ---------------------------------------------------------

void TWinProgressDialog::Show() {
  // ExecuteDialog refuses to open a cancelled display, so a cancel from an earlier run has to be
  // cleared first.
  fCancelled.store(false);
  // A display paused for a modal window goes on where it stopped.
  if (fShowCount.fetch_add(1) + 1 == 1) fPosition.store(fPausedAtPosition.exchange(0));
  TryExecuteDialog();
  if (IsMainThread()) {
    StartTimer();
  } else {
    // The captured shared_ptr keeps the display alive until the queue runs; shared_from_this needs
    // a display that is owned by a shared_ptr.
    QueueToMainThread([self = shared_from_this()] { self->StartTimer(); });
  }
}

void TWinProgressDialog::StepIt(std::int32_t pDelta, const std::string& pNewTextLine1,
                                const std::string& pNewTextLine2) {
  StepIt(pDelta, pNewTextLine1, pNewTextLine2, !GetAutoCalcFooter());
}

void TWinProgressDialog::StepIt(std::int32_t pDelta, const std::string& pNewTextLine1,
                                const std::string& pNewTextLine2, bool pResetFooter) {
  // A step after a modal pause comes through here. Paused at 40, Show restores 40 and the step of
  // 1 then gives 41, so Show must come before the addition.
  if (fShowCount.load() <= 0) Show();
  fPosition.fetch_add(pDelta);
  MarkContentChanged();
  // A marquee step without advance or text has nothing new to say, so the present lines stay.
  if (!GetMarquee() || pDelta > 0 || !pNewTextLine1.empty() || !pNewTextLine2.empty()) {
    std::string line1 = pNewTextLine1;
    std::string line2 = pNewTextLine2;
    TProgressTextState state{.Flags = fFlags.load(),
                             .Opened = fExecuted.load(),
                             .Marquee = GetMarquee(),
                             .StatusCaption = GetStatusCaption(),
                             .ItemUnit = GetItemUnit(),
                             .Max = fMax.load(),
                             .Position = fPosition.load()};
    ComputeAutoTextLines(state, line1, line2);
    if (!line1.empty() || !line2.empty()) UpdateTextLines(line1, line2, pResetFooter);
  }
  // Pumped events may cancel or close the display, so the opening is decided afterwards.
  if (IsMainThread()) PumpAfterStep();
  TryExecuteDialog();
}

void TWinProgressDialog::PumpAfterStep() {
  // An operation running on the GUI thread keeps its window painted; a modal
  // window also takes the user's input (its Cancel), since it blocks all others.
  if (QCoreApplication::instance() == nullptr) return;
  const std::int64_t now = Now();
  // The initial value of -501 makes even a clock at 0 pass: 0 + 501 is more than 500.
  if (now - fGui->lastPump <= kProgressPumpInterval) return;
  // Set before the events run, so that a step made from inside one of them does not pump again
  // straight away.
  fGui->lastPump = now;
  const bool modalOpen = GetModal() && fGui->window;
  QCoreApplication::processEvents(modalOpen ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void TWinProgressDialog::Close() {
  std::int32_t count = fShowCount.load();
  // Never below 0: a display closed by a cancel or a modal pause is closed
  // once more by its caller, and must open again on the next Show.
  while (count > 0 && !fShowCount.compare_exchange_weak(count, count - 1)) {
  }
  // Here count is the value before the decrement. From 2 it goes to 1 and the window stays unless
  // a cancel closes it; from 1 it goes to 0 and the window closes; at 0 the loop changes nothing
  // and closing again does no harm.
  if (count - 1 <= 0 || (fFlags.load() & pdoCloseOnCancel) != 0) CloseInternal();
}

void TWinProgressDialog::CloseInternal() {
  const bool closeForCancel = (fFlags.load() & pdoCloseOnCancel) != 0 && fCancelled.load();
  // Saves queueing a close that is not due; the GUI thread makes the final decision.
  if (fShowCount.load() >= 1 && !closeForCancel) return;
  if (IsMainThread()) {
    CloseInternalOnMainThread();
  } else {
    QueueToMainThread([self = shared_from_this()] { self->CloseInternalOnMainThread(); });
  }
}

void TWinProgressDialog::CloseInternalOnMainThread() {
  // Decided again here: a Show may have come after the hand-over.
  const bool hidden = fShowCount.load() < 1;
  const bool closeForCancel = (fFlags.load() & pdoCloseOnCancel) != 0 && fCancelled.load();
  if (!hidden && !closeForCancel) return;
  fExecuted.store(false);
  // Unset again, so that the next show counts its delay from its own start.
  fStartTick.store(-1);
  // Takes over a click not yet picked up before the window that remembers it goes; the handler is
  // not run from here.
  if (fGui->window && fGui->window->HasUserCancelled()) fCancelled.store(true);
  fGui->CloseWindow();
  // After a cancel the count may still be above 0; the timer then keeps running, but ExecuteDialog
  // opens nothing while the cancel stands.
  if (hidden && fGui->timer) fGui->timer->stop();
}

// --- Opening ---------------------------------------------------------------------

void TWinProgressDialog::TryExecuteDialog() {
  if (fExecuted.load() || fShowCount.load() <= 0) return;
  const std::int64_t now = Now();
  std::int64_t unset = -1;
  // Succeeds just for the first attempt of a show; later ones leave the tick alone, so the delay
  // is measured from that first attempt.
  fStartTick.compare_exchange_strong(unset, now);
  const TProgressOpenState state{.Flags = fFlags.load(),
                                 .ShowCount = fShowCount.load(),
                                 .Executed = fExecuted.load(),
                                 .Cancelled = fCancelled.load(),
                                 .StartTick = fStartTick.load(),
                                 .Delay = fDelay.load(),
                                 .Max = fMax.load(),
                                 .Position = fPosition.load()};
  if (!ProgressWindowOpenDue(state, now)) return;
  if (IsMainThread()) {
    ExecuteDialog();
  } else if (!fOpenQueued.exchange(true)) {
    // One hand-over at a time: a worker stepping fast queues no flood.
    QueueToMainThread([self = shared_from_this()] {
      // Cleared before the attempt, so that a refused opening can be queued again by a later step.
      self->fOpenQueued.store(false);
      self->ExecuteDialog();
    });
  }
}

void TWinProgressDialog::ExecuteDialog() {
  // Checked again, since the display may have been closed, cancelled or opened while the hand-over
  // waited.
  if (fExecuted.load() || fCancelled.load() || fShowCount.load() <= 0) return;
  QWidget* const parent = fParent ? fParent->window() : QApplication::activeWindow();
  const bool modal = GetModal();
  // While another modal window runs, a modal display opens only over the
  // window the user works in; otherwise the operation runs without it.
  if (modal && QApplication::activeModalWidget() != nullptr &&
      (parent == nullptr || parent != QApplication::activeWindow()))
    return;
  // Claimed only after the refusals above, so that a refused display stays unopened and is tried
  // again.
  if (fExecuted.exchange(true)) return;

  const TProgressDialogOptions flags = fFlags.load();
  std::string line1 = GetTextLine1();
  std::string line2 = GetTextLine2();
  const TProgressTextState textState{.Flags = flags,
                                     .Opened = true,
                                     .Marquee = GetMarquee(),
                                     .StatusCaption = GetStatusCaption(),
                                     .ItemUnit = GetItemUnit(),
                                     .Max = fMax.load(),
                                     .Position = fPosition.load()};
  ComputeAutoTextLines(textState, line1, line2);
  // UpdateDialogContent reads the stored lines, so the computed ones are stored before it runs.
  if ((flags & pdoNoAutoText) == 0) {
    std::unique_lock lock(fMemberLock);
    fLine1 = line1;
    fLine2 = line2;
  }

  auto* const window = new TProgressWindow(parent, flags);
  fGui->window = window;
  // Weak, because a strong reference would keep the display alive through its own window, and the
  // destructor that closes a window left open would not run.
  const std::weak_ptr<TWinProgressDialog> weak = weak_from_this();
  window->OnUserCancel = [weak] {
    if (const auto self = weak.lock()) self->CheckCancelled();
  };
  if (modal && (flags & pdoIgnoreModalLevel) == 0) {
    window->OnBlocked = [weak] {
      if (const auto self = weak.lock()) self->PauseForModal();
    };
  }
  if (!modal && parent != nullptr) {
    // The operation's other windows wait; the one it runs in stays usable.
    // Without a known window (none active) nothing is disabled.
    for (QWidget* const topLevel : QApplication::topLevelWidgets()) {
      // Windows already disabled are left off the list, otherwise CloseWindow would enable them at
      // the end.
      if (topLevel == window || topLevel == parent || !topLevel->isVisible() || !topLevel->isEnabled()) continue;
      topLevel->setEnabled(false);
      fGui->disabledWindows.emplace_back(topLevel);
    }
  }
  // Filled before it is shown, so the window does not first appear empty; the lines go in because
  // fExecuted is already true.
  UpdateDialogContent();
  if (parent != nullptr) window->move(parent->frameGeometry().topLeft() + QPoint(20, 20));
  window->show();
  fGui->lastUpdate = Now();
}

// --- The window while it is open ---------------------------------------------------

void TWinProgressDialog::StartTimer() {
  // A start queued by a worker may arrive after the matching Close.
  if (fShowCount.load() <= 0) return;
  if (!fGui->timer) {
    // Made here and not in the constructor, which may run on a worker: a QTimer belongs to the
    // thread that creates it.
    fGui->timer = std::make_unique<QTimer>();
    fGui->timer->setInterval(kProgressTimerInterval);
    QObject::connect(fGui->timer.get(), &QTimer::timeout, [weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->ProcessTimerTick();
    });
  }
  if (!fGui->timer->isActive()) fGui->timer->start();
}

void TWinProgressDialog::ProcessTimerTick() {
  if (fShowCount.load() <= 0 && !fExecuted.load()) {
    if (fGui->timer) fGui->timer->stop();
    return;
  }
  // Lets the window open during one long step in which the worker makes no call.
  if (!fExecuted.load()) {
    TryExecuteDialog();
    return;
  }
  const std::int64_t now = Now();
  // The time is tested first, so the mark survives a tick that comes too early. With a refresh at
  // 1000 and a change at 1050, the tick at 1180 leaves the mark and one at 1200 takes it.
  if (now - fGui->lastUpdate < kProgressRefreshInterval || !fContentChanged.exchange(false)) return;
  fGui->lastUpdate = now;
  // May close the window; UpdateDialogContent then finds none and returns.
  CheckCancelled();
  UpdateDialogContent();
}

void TWinProgressDialog::CheckCancelled() {
  if (fCancelled.load() || !fGui->window || !fGui->window->HasUserCancelled()) return;
  // Set before the handler runs, so the handler sees the cancel and a nested call returns at once
  // instead of running it twice.
  fCancelled.store(true);
  TNotifyEvent handler;
  {
    std::shared_lock lock(fMemberLock);
    // Copied so that it runs without the lock; a handler that calls a text setter would otherwise
    // block on it.
    handler = fOnCancel;
  }
  if (handler) handler(this);
  // The caller's Close still follows and finds the display closed.
  if ((fFlags.load() & pdoCloseOnCancel) != 0) CloseInternal();
}

void TWinProgressDialog::UpdateDialogContent() {
  TProgressWindow* const window = fGui->window;
  if (window == nullptr) return;
  // Local copies keep the lock short: no window call is made while workers wait for it.
  std::string caption, line1, line2, footer, cancelMessage;
  {
    std::shared_lock lock(fMemberLock);
    caption = fCaption;
    line1 = fLine1;
    line2 = fLine2;
    footer = fFooter;
    cancelMessage = fCancelMessage;
  }
  window->setWindowTitle(QString::fromStdString(caption));
  if (!fExecuted.load()) return;
  window->SetLine(1, line1);
  window->SetLine(2, line2);
  window->SetLine(3, footer);
  window->SetCancelMessage(cancelMessage);
  window->SetProgress(fPosition.load(), fMax.load(), GetMarquee());
}

void TWinProgressDialog::PauseForModal() {
  if (fShowCount.load() <= 0 && !fExecuted.load()) return;
  fPausedAtPosition.store(fPosition.load());
  // Whatever the nesting, a count of 1 lets the single Close below reach 0. The position is saved
  // before that, and the next Show takes it back.
  fShowCount.store(1);
  Close();
}

TProgressWindow* TWinProgressDialog::ProgressWindow() const { return fGui->window; }

}  // namespace qel
