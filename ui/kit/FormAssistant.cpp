/*
 * Does the work the windows share, driven by events. One filter on the application object sees
 * keys, mouse presses and wheel turns first and hands them to the assistant of the window they
 * belong to; each assistant also filters its own form's show, close, hide, move and resize events
 * and reports them to the form core. The list of living assistants joins the two halves. DoDestroy
 * must run while the form core still exists, since the handlers call into it.
 */
#include "ui/kit/FormAssistant.h"

#include "ui/kit/ActionUpdate.h"

#include <algorithm>
#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QSessionManager>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/logging/Debug.h"
#include "core/logging/MessageManager.h"
#include "core/system/WebLinks.h"
#include "model/ClipboardAccess.h"
#include "options/global/GlobalOptions.h"
#include "shell/ControlHelpers.h"
#include "ui/kit/Form.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/SplashScreen.h"

namespace qel {
namespace {

constexpr int kFormScrollBoxStep = 20;
constexpr int kFormWheelNotch = 120;

// The living assistants, for the application-wide filter and the captions.
std::vector<TFormAssistant*>& FormAssistants() {
  // The pointers are not owned: each assistant is a child of its form and removes itself in its
  // destructor. There is no lock, so the list belongs to the main thread.
  static std::vector<TFormAssistant*> assistants;
  return assistants;
}

void UpdateDebugCaptions(bool active) {
  for (TFormAssistant* const assistant : FormAssistants()) {
    QWidget* const form = qobject_cast<QWidget*>(assistant->parent());
    if (form == nullptr) continue;
    form->setWindowTitle(
        QString::fromStdString(CaptionForDebugMode(form->windowTitle().toStdString(), active)));
  }
}

// Keys and the mouse of every form, seen before the widget they are meant for.
class TFormInputFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        break;
      case QEvent::Wheel:
        // Passed up from the widget under the mouse until one takes it.
        if (TFormAssistant* const assistant = TFormAssistant::OfObject(watched); assistant != nullptr)
          return assistant->HandleInput(watched, event);
        return false;
      default:
        return false;
    }
    // An event passed on to the parents is seen once, where it arrived first.
    if (event == fLastEvent && event->type() == fLastType) return false;
    // The pointer is compared, not followed, as the event may be gone by the next call. The type
    // is kept too, so a key press at the address of the override before it counts as new.
    fLastEvent = event;
    fLastType = event->type();
    if (TFormAssistant* const assistant = TFormAssistant::OfObject(watched); assistant != nullptr)
      return assistant->HandleInput(watched, event);
    return false;
  }

 private:
  const QEvent* fLastEvent = nullptr;
  QEvent::Type fLastType = QEvent::None;
};

void EnsureFormInputFilter() {
  // The filter is a child of the application object, so the QPointer turns null when that object
  // goes and a later one gets its own filter. With no application object yet, the next form tries
  // again.
  static QPointer<TFormInputFilter> filter;
  if (filter != nullptr || QCoreApplication::instance() == nullptr) return;
  filter = new TFormInputFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
  // Every open form shows whether the debug log is on.
  TDebug::SetChangeCallback([](bool active) {
    // Widgets may be touched on the main thread alone, so a change reported on another thread is
    // queued.
    if (IsMainThread())
      UpdateDebugCaptions(active);
    else
      QueueToMainThread([active] { UpdateDebugCaptions(active); });
  });
}

bool FormIsLetterOrDigit(int key) {
  // In these ranges Qt's key codes equal the character codes (Key_A is 0x41), so callers may turn
  // the key straight into a QChar.
  return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

// The accelerator of a control text: the character after a single "&".
QChar FormAcceleratorOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A pair is skipped whole, or its second "&" would mark the next character: in "Save && &Open"
    // the pair at 5 and 6 is passed over and the "&" at 8 yields O.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1];
  }
  return {};
}

void CollectAcceleratorControls(QWidget& parent, QChar letter, std::vector<QWidget*>& result) {
  for (QWidget* const child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const QChar accelerator = FormAcceleratorOf(QString::fromStdString(GetControlText(*child)));
    if (!accelerator.isNull() && accelerator.toUpper() == letter.toUpper() && child->isVisible() &&
        child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) != 0)
      result.push_back(child);
    CollectAcceleratorControls(*child, letter, result);
  }
}

Qt::KeyboardModifiers FormKeyModifiers(const QKeyEvent& key) {
  // Drops the keypad flag, so callers can compare with ==; otherwise Alt+1 on the keypad would not
  // equal Alt alone.
  return key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
}

// The keys to claim before Qt looks for a shortcut. Ctrl+Alt+Shift+L is handled in HandleShortCuts
// but not claimed here, so a shortcut with that key goes first.
bool FormIsHiddenShortCut(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = FormKeyModifiers(key);
  if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) return key.key() == Qt::Key_C;
  if (modifiers == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
    return key.key() == Qt::Key_D || key.key() == Qt::Key_E;
  return modifiers == Qt::AltModifier && key.key() == Qt::Key_F12;
}

}  // namespace

std::string DebugModeCaptionSuffix() { return Translate(" - DEBUG MODE"); }

// Applying it twice changes nothing more, which matters because the debug key and the change
// callback may both update the same window.
std::string CaptionForDebugMode(const std::string& caption, bool debugLogActive) {
  const QString suffix = QString::fromStdString(DebugModeCaptionSuffix());
  QString text = QString::fromStdString(caption);
  if (debugLogActive) {
    if (!text.contains(suffix, Qt::CaseInsensitive)) text += suffix;
  } else {
    text.remove(suffix, Qt::CaseInsensitive);
  }
  return text.toStdString();
}

std::vector<QWidget*> ControlsWithAccelerator(QWidget& form, QChar letter) {
  std::vector<QWidget*> controls;
  CollectAcceleratorControls(form, letter, controls);
  return controls;
}

std::size_t NextAcceleratorTarget(const std::vector<QWidget*>& controls, const QWidget* current) {
  const auto found = std::find(controls.begin(), controls.end(), current);
  // An empty list gives 0 too, so callers check the size before using the index. With three
  // controls and the last one current, (2 + 1) % 3 gives 0, the first.
  if (found == controls.end() || controls.empty()) return 0;
  return static_cast<std::size_t>(found - controls.begin() + 1) % controls.size();
}

int ScrollBoxWheelOffset(int angleDelta, Qt::KeyboardModifiers modifiers) {
  if (modifiers != Qt::NoModifier) return 0;
  // Multiplying first keeps partial notches: -60 gives 10 pixels, 15 gives -2. Deltas from -5 to 5
  // give 0, and the turn is then left to Qt.
  return -angleDelta * kFormScrollBoxStep / kFormWheelNotch;
}

TFormAssistant::TFormAssistant(TQELFormCore& pForm, QWidget& pWidget)
    : QObject(&pWidget), fFormCore(pForm), fForm(pWidget) {
  setObjectName("FormAssistant");
  EnsureFormInputFilter();
  FormAssistants().push_back(this);
  fForm.installEventFilter(this);
  // Without a GUI application there is no session to follow. The kept handle lets DoDestroy cut
  // the connection before the assistant itself goes.
  if (auto* const application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); application != nullptr)
    fSessionConnection = connect(application, &QGuiApplication::commitDataRequest, this,
                                 [this](QSessionManager& manager) {
                                   QueryEndSession();
                                   if (!fQueryEndSessionResult && manager.allowsInteraction()) manager.cancel();
                                 });
}

TFormAssistant::~TFormAssistant() {
  auto& assistants = FormAssistants();
  assistants.erase(std::remove(assistants.begin(), assistants.end(), this), assistants.end());
}

TFormAssistant* TFormAssistant::OfObject(QObject* object) {
  QWidget* form = nullptr;
  if (auto* const widget = qobject_cast<QWidget*>(object); widget != nullptr) {
    form = widget->window();
  } else if (auto* const window = qobject_cast<QWindow*>(object); window != nullptr) {
    for (QWidget* const topLevel : QApplication::topLevelWidgets())
      if (topLevel->windowHandle() == window) form = topLevel;
  }
  if (form == nullptr) return nullptr;
  // A form in destruction keeps its entry until its assistant is deleted; the flag keeps input
  // away from it.
  for (TFormAssistant* const assistant : FormAssistants())
    if (&assistant->fForm == form && !assistant->fDestroyed) return assistant;
  return nullptr;
}

bool TFormAssistant::CloseQuery(const TCloseQuery& pInheritedCloseQuery) {
  // The stored answer serves one close: after a refused session end the next close is refused
  // without a question, and the one after that asks again.
  if (fDoNotQueryClose) {
    fDoNotQueryClose = false;
    return fQueryEndSessionResult;
  }
  return pInheritedCloseQuery();
}

void TFormAssistant::QueryEndSession() {
  // Asks the core directly, as this class's CloseQuery would return and use up an earlier stored
  // answer.
  fQueryEndSessionResult = fFormCore.CloseQuery();
  fDoNotQueryClose = true;
}

void TFormAssistant::DoCreate() {
  // Without a user interface the form lives but never reaches the screen.
  if (IsNoGui()) fForm.setAttribute(Qt::WA_DontShowOnScreen, true);
}

void TFormAssistant::DoShow() {
  // Until a main form is named, any form shown installs the handler. Doing so again loses nothing,
  // as the state lives in the one object behind ApplicationHelpRequests().
  if (fFormCore.IsMainForm() || TQELFormCore::MainForm() == nullptr)
    SetApplicationHelpHandler([](std::uint32_t command, std::int64_t data) {
      return ApplicationHelpRequests().Handle(command, data);
    });
  if (fForm.isModal())
    ShowModal();
  else
    TSplashScreen::Hide(150);
}

void TFormAssistant::ShowModal() { TSplashScreen::Hide(0); }

void TFormAssistant::DoClose(const TDoClose& pInheritedDoClose) {
  if (pInheritedDoClose) pInheritedDoClose();
}

void TFormAssistant::DoDestroy() {
  if (fDestroyed) return;
  fDestroyed = true;
  // TQELFormCore is destroyed before the widget base, whose destructor can still hide the window;
  // a filter left in place would then call into a core that is gone.
  fForm.removeEventFilter(this);
  disconnect(fSessionConnection);
  if (!fFormCore.IsMainForm()) return;
  if (TQelGlobalOptions* const options = TQelGlobalOptions::Instance(); options != nullptr) {
    // This runs in the form's destructor, where an escaping exception would end the program.
    try {
      options->WriteOptionsIfIntended();
    } catch (const std::exception& error) {
      TDebug::DebugLogException(error);
    }
  }
  // Calls that workers queued for the main thread run before the program's
  // last window goes, so that no worker waits for them in vain.
  PumpMainThreadQueue();
}

void TFormAssistant::OpenGlobalOptionsFile() {
  const TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  if (options != nullptr && !options->GetXMLFileName().empty()) OpenWithDefaultProgram(options->GetXMLFileName());
}

bool TFormAssistant::HandleShortCuts(const QKeyEvent& pKey, const TOpenConfigFile& pOpenConfigFile) {
  const Qt::KeyboardModifiers modifiers = FormKeyModifiers(pKey);
  const int key = pKey.key();
  if (modifiers == (Qt::ControlModifier | Qt::AltModifier) && key == Qt::Key_C) {
    if (pOpenConfigFile)
      pOpenConfigFile();
    else
      OpenGlobalOptionsFile();
    return true;
  }
  if (modifiers == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
    switch (key) {
      case Qt::Key_D: {
        const bool wasActive = TDebug::IsDebugLogActive();
        if (wasActive) {
          // Written before switching off and, below, after switching on, so that both messages
          // fall while the log is active.
          TMessageManager::Write("DEBUGMODE DEACTIVATED via QELForm", TMessageLevel::mlDebug);
          TDebug::SetDebugLogActive(false);
        } else {
          TDebug::SetDebugLogActive(true);
          TMessageManager::Write("DEBUGMODE ACTIVATED via QELForm", TMessageLevel::mlDebug);
        }
        fForm.setWindowTitle(
            QString::fromStdString(CaptionForDebugMode(fForm.windowTitle().toStdString(), !wasActive)));
        return true;
      }
      case Qt::Key_E:
        throw EQELTestException();
      case Qt::Key_L:
        GetClipboardAccess()->SetText(TLocalization::GetCurrentLanguage());
        // The key goes on to the focused control although the language was copied.
        return false;
      default:
        return false;
    }
  }
  if (modifiers == Qt::AltModifier && key == Qt::Key_F12) {
    OpenWebAddress(TProductInfo::SupportSiteURL());
    return true;
  }
  return false;
}

// With a single control the key stays unclaimed, or Qt's own mnemonic shortcut would not fire.
bool TFormAssistant::IsCyclingAccelerator(const QKeyEvent& key) {
  if (FormKeyModifiers(key) != Qt::AltModifier || !FormIsLetterOrDigit(key.key())) return false;
  return ControlsWithAccelerator(fForm, QChar(key.key())).size() >= 2;
}

bool TFormAssistant::HandleAcceleratorCycling(const QKeyEvent& key) {
  if (FormKeyModifiers(key) != Qt::AltModifier || !FormIsLetterOrDigit(key.key())) return false;
  const std::vector<QWidget*> controls = ControlsWithAccelerator(fForm, QChar(key.key()));
  // One control: Qt's own mnemonic handling presses or focuses it.
  if (controls.size() < 2) return false;
  controls[NextAcceleratorTarget(controls, QApplication::focusWidget())]->setFocus(Qt::ShortcutFocusReason);
  return true;
}

bool TFormAssistant::HandleBrowserButton(Qt::MouseButton button) {
  const Qt::Key key = button == Qt::BackButton ? Qt::Key_Left : Qt::Key_Right;
  const QKeySequence sequence(QKeyCombination(Qt::AltModifier, key));
  // Actions come first because a key event sent with sendEvent does not set off shortcuts.
  QList<QAction*> actions = fForm.actions();
  actions += fForm.findChildren<QAction*>();
  for (QAction* const action : actions) {
    if (action->isEnabled() && action->shortcuts().contains(sequence)) {
      action->trigger();
      return true;
    }
  }
  QWidget* const target = QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == &fForm
                              ? QApplication::focusWidget()
                              : &fForm;
  // These events pass the application-wide filter too, which lets them through: Alt with an arrow
  // is none of its keys.
  QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier);
  QCoreApplication::sendEvent(target, &release);
  return true;
}

bool TFormAssistant::HandleScrollBoxWheel(QObject* receiver, const QWheelEvent& wheel) {
  auto* const area = qobject_cast<QScrollArea*>(receiver != nullptr ? receiver->parent() : nullptr);
  // A turn counts once it has climbed to the viewport of a QScrollArea, so an inner control that
  // takes the wheel goes first. Lists and text editors are not QScrollArea and keep their own
  // scrolling.
  if (area == nullptr || area->viewport() != receiver) return false;
  const QPoint delta = wheel.angleDelta();
  const int offset = ScrollBoxWheelOffset(delta.y() != 0 ? delta.y() : delta.x(), wheel.modifiers());
  if (offset == 0) return false;
  QScrollBar* bar = area->verticalScrollBar();
  if (!bar->isVisible()) bar = area->horizontalScrollBar();
  if (!bar->isVisible()) return false;
  // setValue keeps to the bar's range. At its end the turn still counts as handled, so an outer
  // scroll box stays put.
  bar->setValue(bar->value() + offset);
  return true;
}

// An enabled command of the window that has the key takes it before the
// form's own hidden keys (the result list's "Copy list" on Ctrl+Alt+C).
bool FormActionOwnsKey(QObject* pReceiver, const QKeyEvent& pKey) {
  const auto* widget = qobject_cast<QWidget*>(pReceiver);
  const QWidget* window = widget != nullptr ? widget->window() : QApplication::activeWindow();
  if (window == nullptr) return false;
  const QKeySequence sequence(pKey.keyCombination());
  for (QAction* action : window->actions()) {
    if (action->shortcut() != sequence) continue;
    // Its state as of now: the idle update may not have reached it yet.
    RunActionUpdate(*action);
    if (action->isEnabled()) return true;
  }
  return false;
}

bool TFormAssistant::HandleInput(QObject* pReceiver, QEvent* pEvent) {
  if (fDestroyed) return false;
  switch (pEvent->type()) {
    case QEvent::ShortcutOverride: {
      // Claimed keys come as key presses instead of triggering shortcuts.
      const auto& key = static_cast<const QKeyEvent&>(*pEvent);
      // FormActionOwnsKey refreshes actions, so it is asked last. When an action has the key,
      // leaving it unclaimed lets Qt trigger that action.
      if (!FormIsHiddenShortCut(key) && !IsCyclingAccelerator(key)) return false;
      if (FormActionOwnsKey(pReceiver, key)) return false;
      pEvent->accept();
      return true;
    }
    case QEvent::KeyPress: {
      const auto& key = static_cast<const QKeyEvent&>(*pEvent);
      if (HandleShortCuts(key, [this] { fFormCore.OpenConfigFile(); })) return true;
      if (HandleAcceleratorCycling(key)) return true;
      if (key.key() == Qt::Key_F1 && FormKeyModifiers(key) == Qt::NoModifier && HasApplicationHelpHandler()) {
        fFormCore.ShowHelp(QApplication::focusWidget());
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonPress: {
      const Qt::MouseButton button = static_cast<const QMouseEvent&>(*pEvent).button();
      if (button != Qt::BackButton && button != Qt::ForwardButton) return false;
      return HandleBrowserButton(button);
    }
    case QEvent::Wheel:
      return HandleScrollBoxWheel(pReceiver, static_cast<const QWheelEvent&>(*pEvent));
    default:
      return false;
  }
}

void TFormAssistant::RunClose() {
  // A closing gets here once per showing: through the close event, or through the hide alone when
  // accept() ends a dialog. The flag is set before the work, so the hide after a close does
  // nothing more; the next show clears it.
  fClosedSinceShown = true;
  fFormCore.SaveOnClose();
  DoClose({});
}

bool TFormAssistant::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &fForm || fDestroyed) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Spontaneous events come from the window system, as when a minimised window returns;
      // placing the form again would undo the user's own placement.
      if (!event->spontaneous()) {
        fClosedSinceShown = false;
        fFormCore.AdjustPosition();
        DoShow();
      }
      break;
    case QEvent::Close:
      if (!CloseQuery([this] { return fFormCore.CloseQuery(); })) {
        // Ignored and held back from the form's own closeEvent, so the window stays open.
        event->ignore();
        return true;
      }
      if (!fClosedSinceShown) RunClose();
      break;
    case QEvent::Hide:
      // Dialogs that finish (accept, reject) hide without a close event.
      if (!event->spontaneous() && !fClosedSinceShown) RunClose();
      break;
    case QEvent::Move:
      fFormCore.NotifyMoved();
      break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      fFormCore.NotifyStateChanged();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace qel
