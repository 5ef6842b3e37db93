#pragma once
// Call-stack texts for logs and crash reports.

#include <chrono>
#include <exception>
#include <string>

namespace qel {

class TExceptionLogUtils {
 public:
  // Where the exception was raised and the frames below: lines from index
  // firstLine on, at most lineCount of them (all when below 1), each ending
  // with a line break. Without an exception of the program's own (which records
  // its stack when made), the stack of the caller.
  static std::string GetExceptionStackTrace(const std::exception* exception, int firstLine,
                                            int lineCount);
  // The calling thread's stack, all lines when lineCount is below 1.
  static std::string GetThreadStackTrace(int lineCount = 0);
  // The product name for reports and event sources: the program's title,
  // else the product name up to any "/", else the program file's name
  // without its extension.
  static std::string GetProductName();

  // "Exception Class : " and the class, CR LF, "Exception Message : " and
  // the message ("Unknown last exception class name!" without exception);
  // with a line count other than 0 the stack follows after CR LF.
  static std::string GetExceptionReportText(const std::exception* exception, int lineCount);

  // --- what the crash reporter decides by -------------------------------------
  // Configured once at start: reports are on, and freezes are masked while
  // a debugger holds the program (unless "IGNOREATTACHEDDEBUGGER" was given).
  static void Configure(bool debuggerAttached, bool ignoreAttachedDebugger) noexcept;
  // From now on errors are only logged.
  static void DisableExceptionLog() noexcept;
  [[nodiscard]] static bool ExceptionLogDisabled() noexcept;
  // A plain switch around long blocking calls of the main thread: a freeze
  // meanwhile is only counted, not reported.
  static void MaskFreezeReports() noexcept;
  static void UnmaskFreezeReports() noexcept;
  [[nodiscard]] static bool FreezeReportsMasked() noexcept;

  // "bugreport.qer" in the folder set (the options' folder), else in the
  // current folder.
  [[nodiscard]] static std::string GetBugReportFile();
  static void SetBugReportFolder(std::string folder);
  // Told when the program ran out of memory; emptied when the user chose
  // not to be told again.
  [[nodiscard]] static std::string GetOutOfMemoryText();
  static void SetOutOfMemoryText(std::string text);
  // The graphics cards' names as the start-up found them.
  [[nodiscard]] static std::string GetGraphicsCardText();
  static void SetGraphicsCardText(std::string text);

  // Reports of builds older than this are refused with an apology.
  static constexpr int kOutdatedBuildDays = 365;
  enum class TReportDecision { Report, FreezeMasked, ExceptionLogOff, OutdatedBuild };
  // What becomes of an error or a freeze: a masked freeze is only counted,
  // a switched-off log only logs, an outdated build apologises, else a report.
  [[nodiscard]] static TReportDecision DecideReport(bool freeze, std::chrono::system_clock::time_point now,
                                                    std::chrono::system_clock::time_point executableTime) noexcept;
};

}  // namespace qel
