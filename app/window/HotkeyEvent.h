#pragma once
// The program's global hotkey: the option ActivateShortcut (a 16-bit shortcut,
// or 17 for a double press of Ctrl) registered with the X server, its firing
// handed to the main thread. Main thread only.
//
//   TQelHotkeyEvent hotkey(options);
//   hotkey.Register(options->GetActivateShortcut(), [window] { ToggleWindow(); });
//   ...                                     // the dialog unregisters and registers again
//   hotkey.Unregister();                    // or let it go

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QtGui/QKeySequence>

#include "platform/GlobalHotkey.h"
#include "product/Options.h"

namespace qel {

// A shortcut of the options as the key sequence a QKeySequenceEdit shows;
// empty for the double-Ctrl value and for keys Qt has no name for.
[[nodiscard]] QKeySequence KeySequenceOfHotkey(std::uint16_t pShortcut);
// The first combination of a key sequence as a shortcut of the options; empty
// when it is empty or its key has no code.
[[nodiscard]] std::optional<std::uint16_t> HotkeyOfKeySequence(const QKeySequence& pSequence);

// What the hotkey dialog needs of the hotkey.
class IQelHotkeyEvent {
 public:
  virtual ~IQelHotkeyEvent() = default;
  // Registers the options' current ActivateShortcut with the last callback.
  virtual void RegisterApplicationHotkey() = 0;
  virtual void UnRegisterApplicationHotkey() = 0;
};

class TQelHotkeyEvent final : public IQelHotkeyEvent {
 public:
  explicit TQelHotkeyEvent(std::shared_ptr<tolvane::TGlobalOptions> pOptions);
  ~TQelHotkeyEvent() override;
  TQelHotkeyEvent(const TQelHotkeyEvent&) = delete;
  TQelHotkeyEvent& operator=(const TQelHotkeyEvent&) = delete;

  // Registers pShortcut; pCallback runs on the main thread each time it fires.
  // UseAlternativeHotkeyMethod adds Ctrl to a shortcut without modifiers.
  // False when it cannot fire: without an X server (logged once per program
  // run; the reason is in UnavailableReason), for a key without a keysym, or
  // when another program holds the combination.
  bool Register(std::uint16_t pShortcut, std::function<void()> pCallback);
  // Stops the hotkey; a firing already queued to the main thread is dropped.
  void Unregister();

  void RegisterApplicationHotkey() override;
  void UnRegisterApplicationHotkey() override { Unregister(); }

  [[nodiscard]] bool IsRegistered() const noexcept { return fHotkey.IsRegistered(); }
  [[nodiscard]] const std::string& UnavailableReason() const noexcept { return fHotkey.UnavailableReason(); }

 private:
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  platform::TGlobalHotkey fHotkey;
  std::function<void()> fCallback;
  // Alive while registered; queued firings hold it weakly.
  std::shared_ptr<std::function<void()>> fLiveCallback;
};

}  // namespace qel
