#pragma once
// The work every window of the program shares, done by one assistant per
// form at fixed moments of the form's life: creation, showing, closing,
// destruction, the end of the desktop session, and the keys and mouse buttons
// that mean the same in every window (hidden short-cuts, Alt+letter shared by
// several controls, the mouse's back and forward buttons, the wheel over a
// scroll box). It watches the form as an event filter; keys and the mouse
// reach it through one application-wide filter before the focused control.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPoint>

class QKeyEvent;
class QSessionManager;
class QWheelEvent;
class QWidget;

namespace qel {

class TQELFormCore;

class IFormAssistant {
 public:
  using TCloseQuery = std::function<bool()>;
  using TDoClose = std::function<void()>;
  using TOpenConfigFile = std::function<void()>;

  virtual ~IFormAssistant() = default;
  // The stored answer after a session-end query (once), else the form's own.
  virtual bool CloseQuery(const TCloseQuery& pInheritedCloseQuery) = 0;
  virtual void DoCreate() = 0;
  virtual void DoShow() = 0;
  virtual void DoClose(const TDoClose& pInheritedDoClose) = 0;
  virtual void DoDestroy() = 0;
  // True when the key was one of the hidden short-cuts it handled.
  virtual bool HandleShortCuts(const QKeyEvent& pKey, const TOpenConfigFile& pOpenConfigFile) = 0;
  virtual void ShowModal() = 0;
};

// The text appended to the caption of every form while the debug log is on.
[[nodiscard]] std::string DebugModeCaptionSuffix();
// The caption with the suffix added (unless it holds it) or with every
// occurrence removed, case ignored.
[[nodiscard]] std::string CaptionForDebugMode(const std::string& caption, bool debugLogActive);

// The focusable controls that carry the letter as their accelerator ("&Open"
// for O; "&&" is a plain "&"), in tree order, children after their parent.
[[nodiscard]] std::vector<QWidget*> ControlsWithAccelerator(QWidget& form, QChar letter);
// The control after the current one in the list, wrapping; the first when
// the current one is not in it.
[[nodiscard]] std::size_t NextAcceleratorTarget(const std::vector<QWidget*>& controls, const QWidget* current);
// Pixels a scroll box moves for a wheel turn: 20 per notch (120), down for a
// negative delta; 0 with a key held (the control's own handling applies).
[[nodiscard]] int ScrollBoxWheelOffset(int angleDelta, Qt::KeyboardModifiers modifiers);

class TFormAssistant final : public QObject, public IFormAssistant {
 public:
  explicit TFormAssistant(TQELFormCore& pForm, QWidget& pWidget);
  ~TFormAssistant() override;

  bool CloseQuery(const TCloseQuery& pInheritedCloseQuery) override;
  void DoCreate() override;
  void DoShow() override;
  void DoClose(const TDoClose& pInheritedDoClose) override;
  void DoDestroy() override;
  bool HandleShortCuts(const QKeyEvent& pKey, const TOpenConfigFile& pOpenConfigFile) override;
  void ShowModal() override;

  // The end of the desktop session asks the form once and keeps the answer
  // for the close that follows; a refusal cancels the session's end.
  void QueryEndSession();
  [[nodiscard]] bool IsEndSessionAnswerPending() const noexcept { return fDoNotQueryClose; }

  // Opens the options file with its default program.
  static void OpenGlobalOptionsFile();

  // The assistant of the form that holds the object (a widget or its window).
  [[nodiscard]] static TFormAssistant* OfObject(QObject* object);

  // Key, mouse and wheel handling for an event that reached a widget or
  // window of this form, before that widget sees it; true when handled.
  bool HandleInput(QObject* pReceiver, QEvent* pEvent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HandleAcceleratorCycling(const QKeyEvent& key);
  [[nodiscard]] bool IsCyclingAccelerator(const QKeyEvent& key);
  bool HandleBrowserButton(Qt::MouseButton button);
  bool HandleScrollBoxWheel(QObject* receiver, const QWheelEvent& wheel);
  void RunClose();

  TQELFormCore& fFormCore;
  QWidget& fForm;
  bool fDoNotQueryClose = false;
  bool fQueryEndSessionResult = true;
  bool fClosedSinceShown = true;
  bool fDestroyed = false;
  QMetaObject::Connection fSessionConnection;
};

}  // namespace qel
