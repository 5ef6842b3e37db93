#pragma once
// Operations on the running application that every window reaches the same
// way: its parameters and folder, message pumps for code that must let the
// window breathe, the delayed end, the restart and the modal-start hook.

#include <functional>
#include <string>

class QApplication;
class QWidget;

namespace qel {

class TApplicationHelper {
 public:
  // The process's arguments without the program, each quoted for a shell.
  [[nodiscard]] static std::string GetCommandLineParameters();
  // The folder of the running program.
  [[nodiscard]] static std::string ModuleDir();
  // Handles what is waiting in the main thread's queue and returns. A quit
  // asked for meanwhile stays asked for: the main loop still ends.
  static void ProcessDialogMessages();
  // Paints what is due and handles the focus and activation changes waiting,
  // but no input: a click cannot start anything from inside the pump.
  static void ProcessPaintMessages();
  // Logs and ends the application 300 ms later on the main thread; callable
  // from any thread, returns at once.
  static void TerminateSecure();
  // Restarts the program through the application's restart: the options
  // written, the program started again (elevated when asked) with the
  // parameters, this instance ended; a refused elevation keeps it.
  static void Restart(bool elevated, const std::string& parameters);
  // False when the main form is set but hidden (or not yet made on screen);
  // true while there is no main form yet.
  [[nodiscard]] static bool IsMainFormVisible();
  // Called when a modal window starts; the progress dialog puts its own
  // handler here while a modal progress window is open.
  static inline std::function<void(QApplication*)> ModalStartedHook;
  static void DoModalStarted();
  [[nodiscard]] static constexpr bool Is64BitProcess() { return sizeof(void*) == 8; }
  // This program never runs as a system service.
  [[nodiscard]] static constexpr bool IsServiceApplication() { return false; }
  // Brings the window to the front and gives it the focus.
  static void SwitchToWindow(QWidget* window);
};

}  // namespace qel
