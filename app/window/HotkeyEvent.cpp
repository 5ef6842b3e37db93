/*
 * Translates 16-bit shortcuts to Qt key sequences and back, and keeps the registration of the
 * global hotkey. Both directions of the translation search the same two tables, one for the keypad
 * and one for the other keys. A firing travels from the platform hotkey through the main thread
 * queue to the callback, and is dropped there if its registration has ended meanwhile. The
 * callback given to Register is remembered, so a later RegisterApplicationHotkey needs nothing but
 * the options.
 */
#include "app/window/HotkeyEvent.h"

#include <array>
#include <atomic>
#include <utility>

#include "core/MainThreadQueue.h"
#include "core/logging/DebugLog.h"
#include "platform/GlobalHotkeyKeys.h"

namespace qel {

namespace {

// One row of the tables below, looked up by either field; within a table both must stay unique, or
// a key would not convert back to itself.
struct THotkeyQtKey {
  std::uint8_t virtualKey;
  Qt::Key key;
};

// Keys whose Qt code is not the virtual-key code (letters and digits are).
constexpr std::array<THotkeyQtKey, 29> kHotkeyQtKeys{{
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},          {0x0D, Qt::Key_Return},     {0x13, Qt::Key_Pause},
    {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},        {0x21, Qt::Key_PageUp},     {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},       {0x24, Qt::Key_Home},         {0x25, Qt::Key_Left},       {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},     {0x28, Qt::Key_Down},         {0x2C, Qt::Key_Print},      {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},    {0x91, Qt::Key_ScrollLock},   {0xBA, Qt::Key_Semicolon},  {0xBB, Qt::Key_Equal},
    {0xBC, Qt::Key_Comma},     {0xBD, Qt::Key_Minus},        {0xBE, Qt::Key_Period},     {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft}, {0xDB, Qt::Key_BracketLeft},  {0xDC, Qt::Key_Backslash},  {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_Apostrophe},
}};

// Keypad keys: Qt names them by their symbol with the keypad modifier.
constexpr std::array<THotkeyQtKey, 5> kHotkeyKeypadKeys{{
    {0x6A, Qt::Key_Asterisk}, {0x6B, Qt::Key_Plus}, {0x6D, Qt::Key_Minus}, {0x6E, Qt::Key_Period}, {0x6F, Qt::Key_Slash},
}};

// The keypad is tried first because Qt uses the same key for both places: Minus is 0x6D with the
// keypad flag and 0xBD without. A keypad key that is not found there, such as Home, falls through
// and gets the code of its ordinary twin.
std::optional<std::uint8_t> HotkeyVirtualKeyOf(const int key, const bool keypad) {
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
      return static_cast<std::uint8_t>(0x60 + key - Qt::Key_0);
    }
    for (const auto& entry : kHotkeyKeypadKeys) {
      if (entry.key == key) {
        return entry.virtualKey;
      }
    }
  }
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    return static_cast<std::uint8_t>(key);
  }
  // F12 gives 0x70 + 11 = 0x7B, and F24 ends the range at 0x87.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
    return static_cast<std::uint8_t>(0x70 + key - Qt::Key_F1);
  }
  // Keypad Enter shares 0x0D with Return, so it converts back as Return.
  if (key == Qt::Key_Enter) {
    return std::uint8_t{0x0D};
  }
  for (const auto& entry : kHotkeyQtKeys) {
    if (entry.key == key) {
      return entry.virtualKey;
    }
  }
  return std::nullopt;
}

// Letters count in upper case only: 0x61 is the keypad's 1 here, not 'a', and 0x70 is F1, not 'p'.
std::optional<QKeyCombination> HotkeyQtKeyOf(const std::uint8_t virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
    return QKeyCombination(static_cast<Qt::Key>(virtualKey));
  }
  if (virtualKey >= 0x60 && virtualKey <= 0x69) {
    return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + virtualKey - 0x60));
  }
  if (virtualKey >= 0x70 && virtualKey <= 0x87) {
    return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + virtualKey - 0x70));
  }
  for (const auto& entry : kHotkeyKeypadKeys) {
    if (entry.virtualKey == virtualKey) {
      return QKeyCombination(Qt::KeypadModifier, entry.key);
    }
  }
  for (const auto& entry : kHotkeyQtKeys) {
    if (entry.virtualKey == virtualKey) {
      return QKeyCombination(entry.key);
    }
  }
  return std::nullopt;
}

std::atomic<bool> gHotkeyUnavailableLogged{false};

}  // namespace

// Example: 0xA07B splits into Alt (0x8000), Shift (0x2000) and key 0x7B, and becomes
// Alt+Shift+F12.
QKeySequence KeySequenceOfHotkey(const std::uint16_t pShortcut) {
  if (pShortcut == platform::kDoubleCtrlHotkey) {
    return {};
  }
  const auto combination = HotkeyQtKeyOf(static_cast<std::uint8_t>(pShortcut & 0xFFU));
  if (!combination) {
    return {};
  }
  // Starts from the key's own modifiers, so that KeypadModifier survives; without it 0x6D would
  // read as the ordinary Minus.
  Qt::KeyboardModifiers modifiers = combination->keyboardModifiers();
  if ((pShortcut & platform::kHotkeyShift) != 0) {
    modifiers |= Qt::ShiftModifier;
  }
  if ((pShortcut & platform::kHotkeyCtrl) != 0) {
    modifiers |= Qt::ControlModifier;
  }
  if ((pShortcut & platform::kHotkeyAlt) != 0) {
    modifiers |= Qt::AltModifier;
  }
  return QKeySequence(QKeyCombination(modifiers, combination->key()));
}

// The result can never be the double-Ctrl value 17, since no key converts to the code 0x11.
std::optional<std::uint16_t> HotkeyOfKeySequence(const QKeySequence& pSequence) {
  if (pSequence.isEmpty()) {
    return std::nullopt;
  }
  const QKeyCombination combination = pSequence[0];
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  const auto virtualKey = HotkeyVirtualKeyOf(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
  if (!virtualKey) {
    return std::nullopt;
  }
  std::uint16_t shortcut = *virtualKey;
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    shortcut |= platform::kHotkeyShift;
  }
  if (modifiers.testFlag(Qt::ControlModifier)) {
    shortcut |= platform::kHotkeyCtrl;
  }
  if (modifiers.testFlag(Qt::AltModifier)) {
    shortcut |= platform::kHotkeyAlt;
  }
  return shortcut;
}

// The options may be null: Register then uses the normal method, and RegisterApplicationHotkey
// does nothing.
TQelHotkeyEvent::TQelHotkeyEvent(std::shared_ptr<tolvane::TGlobalOptions> pOptions) : fOptions(std::move(pOptions)) {}

TQelHotkeyEvent::~TQelHotkeyEvent() { Unregister(); }

bool TQelHotkeyEvent::Register(const std::uint16_t pShortcut, std::function<void()> pCallback) {
  // Ends the previous registration first, which also invalidates its firings still waiting in the
  // queue.
  Unregister();
  fCallback = std::move(pCallback);
  // A fresh shared copy per registration serves as its lifetime mark: once it is released, the
  // weak pointers taken from it no longer lock.
  fLiveCallback = std::make_shared<std::function<void()>>(fCallback);
  const bool alternative = fOptions && fOptions->GetUseAlternativeHotkeyMethod();
  const std::weak_ptr<std::function<void()>> live = fLiveCallback;
  const bool registered = fHotkey.Register(
      pShortcut,
      [live] {
        // The lambdas capture the weak pointer and not this, so a queued firing may outlast the
        // object.
        QueueToMainThread([live] {
          // Locked when the queued call runs, not when the key is pressed. The lock also keeps the
          // function alive if the callback itself unregisters the hotkey. An empty function is
          // skipped, as calling it would throw.
          if (const auto callback = live.lock(); callback && *callback) {
            (*callback)();
          }
        });
      },
      alternative);
  // The flag is touched only when there is a reason to log, so a successful registration does not
  // use up the single message.
  if (!fHotkey.UnavailableReason().empty() && !gHotkeyUnavailableLogged.exchange(true)) {
    TDebugLog::LogMessage("No global hotkey: " + fHotkey.UnavailableReason());
  }
  return registered;
}

// fCallback stays set, because RegisterApplicationHotkey passes it on after the dialog has closed.
void TQelHotkeyEvent::Unregister() {
  fHotkey.Unregister();
  fLiveCallback.reset();
}

void TQelHotkeyEvent::RegisterApplicationHotkey() {
  if (fOptions) {
    // fCallback is passed as a copy, so Register can release the old state and then store it
    // again.
    Register(fOptions->GetActivateShortcut(), fCallback);
  }
}

}  // namespace qel
