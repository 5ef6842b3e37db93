#pragma once
// The debug log: switched on with "/DEBUGLOG [path]" or "/DEBUGMODE [path]",
// or at run time. While it is on, a log-file handler at mlDebug is registered
// with the message manager and every module's messages go into its file; it
// is the only handler the program registers, so without it messages are
// discarded.

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "core/logging/FileMessageHandler.h"
#include "core/text/Format.h"

namespace qel {

class TDebug {
 public:
  // True while debug logging is on; at start, when the command line holds
  // "DEBUGLOG" or "DEBUGMODE".
  [[nodiscard]] static bool IsDebugLogActive() noexcept;
  static void SetDebugLogActive(bool active);
  using TChangeCallback = std::function<void(bool active)>;
  // Called with the new state whenever debug logging is switched.
  static void SetChangeCallback(TChangeCallback callback);

  // Creates and registers the debug handler and writes the four opening
  // lines; only the first call does anything.
  static void EnsureInitialized();
  // The handler once it exists, else empty.
  [[nodiscard]] static std::shared_ptr<IFileMessageHandler> DebugHandler();

  // One debug line, indented by the current depth (0 to 20 blanks) while the
  // debug log is on. A positive delta indents this line and the following
  // ones; a negative delta takes effect from the next line on.
  static void DebugLog(std::string_view message, int indentDelta = 0);
  static void DebugLogFmt(std::string_view format, std::initializer_list<TFormatArg> parameters,
                          int indentDelta = 0);
  // The exception's class and message, the message and the thread's stack.
  static void DebugLogException(std::string_view message, const std::exception* exception, int indentDelta = 0);
  static void DebugLogException(const std::exception& exception);

  // The file the debug log writes to for the path that followed the switch:
  // a path ending in ".txt" is the file; any other path is a folder that gets
  // DebugLogFileName(); no path gives DefaultDebugLogPath().
  [[nodiscard]] static std::string DebugLogFilePath(std::string_view pathAfterSwitch);
  // The product name, "-V", the program's version and "-DebugLog.txt".
  [[nodiscard]] static std::string DebugLogFileName();
  // "<product> Debug Logs" on the desktop, with DebugLogFileName() in it.
  [[nodiscard]] static std::string DefaultDebugLogPath();

  // The program's end: writes "Debug Log Terminated", switches debug logging
  // off and releases the handler.
  static void Finalize();
  // Back to the state at program start (the switch read again, no handler).
  static void Restart();
};

}  // namespace qel
