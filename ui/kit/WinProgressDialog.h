#pragma once
// The progress window of long operations. A display is shown (Show, nested
// pairs keep one display) and fed (StepIt, setters) from any thread; its
// window opens on the GUI thread only when the operation lasts longer than
// Delay and is not almost done, is refreshed at most every 200 ms, and
// reports the user's cancel. Workers never wait for the GUI thread: counting
// is atomic and window work is queued to the GUI thread, with the display
// kept alive until it has run.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>

#include <QtCore/QPointer>

#include "core/Core.h"
#include "model/ProgressControl.h"

class QWidget;
class QTimer;

namespace qel {

class TProgressWindow;

// Milliseconds of a monotonic clock; tests give their own.
using TProgressClock = std::function<std::int64_t()>;

class TWinProgressDialog : public TInterfacedObject,
                           public virtual IStatusProgress,
                           public virtual ICancellationToken,
                           public std::enable_shared_from_this<TWinProgressDialog> {
 public:
  // Without a parent the window belongs to the window active when it opens.
  explicit TWinProgressDialog(QWidget* pParent = nullptr);
  TWinProgressDialog(QWidget* pParent, TProgressDialogOptions pFlags, std::uint32_t pDelay, std::string pItemUnit,
                     TProgressClock pClock = {});
  ~TWinProgressDialog() override;
  TWinProgressDialog(const TWinProgressDialog&) = delete;
  TWinProgressDialog& operator=(const TWinProgressDialog&) = delete;

  // --- IQelProgressControl ---------------------------------------------------
  [[nodiscard]] bool IsCancellationRequested() const override { return fCancelled.load(); }
  [[nodiscard]] std::int32_t GetMax() const override { return fMax.load(); }
  [[nodiscard]] std::string GetCaption() const override;
  void SetMax(std::int32_t pValue) override;
  // Appends " - " and the product name unless the caption names it.
  void SetCaption(const std::string& pValue) override;
  void SetPosition(std::int32_t pPosition) override;
  void SetMarquee(bool pValue) override;
  [[nodiscard]] bool GetMarquee() const override { return (fFlags.load() & pdoMarquee) != 0; }
  // Clears the footer with the new lines unless the footer is estimated.
  void StepIt(std::int32_t pDelta, const std::string& pNewTextLine1, const std::string& pNewTextLine2) override;
  void Show() override;
  void Close() override;
  void Cancel() override;

  // --- IStatusProgress -------------------------------------------------------
  [[nodiscard]] std::string GetStatusCaption() const override;
  void SetStatusCaption(const std::string& pValue) override;

  // Advances by pDelta (showing the display first when it is not shown),
  // fills empty lines automatically and opens the window when it is due.
  void StepIt(std::int32_t pDelta, const std::string& pNewTextLine1, const std::string& pNewTextLine2,
              bool pResetFooter);
  void StepBy(std::int32_t pDelta) { StepIt(pDelta, {}, {}, false); }
  // Non-empty lines replace the text lines; the footer is emptied on request.
  void UpdateTextLines(const std::string& pNewTextLine1, const std::string& pNewTextLine2, bool pResetFooter);
  [[nodiscard]] bool IsCancelled() const { return fCancelled.load(); }

  [[nodiscard]] std::int32_t GetPosition() const { return fPosition.load(); }
  [[nodiscard]] std::string GetTextLine1() const;
  void SetTextLine1(const std::string& pValue);
  [[nodiscard]] std::string GetTextLine2() const;
  void SetTextLine2(const std::string& pValue);
  [[nodiscard]] std::string GetTextFooter() const;
  void SetTextFooter(const std::string& pValue);
  [[nodiscard]] std::string GetCancelMessage() const;
  void SetCancelMessage(const std::string& pValue);
  [[nodiscard]] std::string GetItemUnit() const;
  void SetItemUnit(const std::string& pValue);
  [[nodiscard]] std::uint32_t GetDelay() const { return fDelay.load(); }
  void SetDelay(std::uint32_t pValue) { fDelay.store(pValue); }
  [[nodiscard]] bool GetModal() const { return (fFlags.load() & pdoModal) != 0; }
  void SetModal(bool pValue);
  [[nodiscard]] bool GetAutoCalcFooter() const { return (fFlags.load() & pdoAutoTime) != 0; }
  void SetAutoCalcFooter(bool pValue);
  [[nodiscard]] TProgressDialogOptions GetFlags() const { return fFlags.load(); }
  // Runs on the GUI thread when the user cancels in the window.
  void SetOnCancel(TNotifyEvent pHandler);

  // GUI thread: the open window, or nullptr (for tests and pictures).
  [[nodiscard]] TProgressWindow* ProgressWindow() const;
  // GUI thread: the clock tick of the refresh timer (the timer calls it
  // every 20 ms while the display is shown).
  void ProcessTimerTick();

 private:
  struct TGuiParts;

  void TryExecuteDialog();
  void ExecuteDialog();
  void CloseInternal();
  void CloseInternalOnMainThread();
  void CheckCancelled();
  void UpdateDialogContent();
  void PauseForModal();
  void StartTimer();
  void PumpAfterStep();
  void MarkContentChanged() { fContentChanged.store(true); }
  void SetFlag(TProgressDialogOptions pFlag, bool pValue);
  void SetStringMarked(std::string& pField, const std::string& pValue);
  [[nodiscard]] std::string ReadString(const std::string& pField) const;
  [[nodiscard]] std::int64_t Now() const { return fClock(); }

  const QPointer<QWidget> fParent;
  const TProgressClock fClock;
  std::atomic<std::int32_t> fShowCount{0};
  // Set on the GUI thread while the window is (being) opened.
  std::atomic<bool> fExecuted{false};
  // A hand-over of the opening to the GUI thread is waiting.
  std::atomic<bool> fOpenQueued{false};
  std::atomic<std::int32_t> fMax{0};
  std::atomic<std::int32_t> fPosition{0};
  std::atomic<std::int32_t> fPausedAtPosition{0};
  std::atomic<TProgressDialogOptions> fFlags{0};
  std::atomic<std::uint32_t> fDelay{1000};
  std::atomic<bool> fCancelled{false};
  // Tick of the first attempt to open in this show; -1 before it.
  std::atomic<std::int64_t> fStartTick{-1};
  std::atomic<bool> fContentChanged{false};

  // Guards the texts and the cancel handler.
  mutable std::shared_mutex fMemberLock;
  std::string fCaption;
  std::string fLine1;
  std::string fLine2;
  std::string fFooter = " ";
  std::string fItemUnit;
  std::string fCancelMessage;
  std::string fStatusCaption;
  TNotifyEvent fOnCancel;

  // The window, its timer and their clocks: made, used and destroyed on the
  // GUI thread only.
  std::shared_ptr<TGuiParts> fGui;
};

}  // namespace qel
