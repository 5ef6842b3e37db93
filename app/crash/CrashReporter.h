#pragma once
// Catches what would end the program without a word: the fatal signals
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT and std::terminate. Their
// handler may only make async-signal-safe calls, so it writes a raw record
// (fields prepared at installation, the signal, the thread, the raw stack
// and the module map) into a file opened beforehand, starts the program
// again with the switch that shows the report dialog, and lets the signal
// end the process. The next start turns the record into a report in
// "bugreport.qer" beside the options.
//
// Errors that leave a Qt event handler and freezes of the main thread are
// reported in the running process (TReportingApplication, TFreezeWatch).

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/crash/CrashReport.h"

namespace qel {

// The switch that makes the program show the report of the crash before.
inline constexpr std::string_view kShowBugReportSwitch = "SHOWBUGREPORT";

// What the user chose in the report dialog.
enum class TCrashAction { Continue, Restart, Close };

// What the dialog shows and whether it offers a restart.
struct TCrashReportView {
  std::string Report;
  bool Freeze = false;
  bool CanRestart = true;
};

struct TCrashReporterSettings {
  // Where "bugreport.qer" and the raw record lie (the options' folder).
  std::string ReportFolder;
  // The program started after a crash, and its arguments (absolute path;
  // empty: none). The program's own start adds kShowBugReportSwitch.
  std::string RestartProgram;
  std::vector<std::string> RestartArguments;
  // Asks the user about a report shown in the running process; main thread.
  std::function<TCrashAction(const TCrashReportView&)> AskUser;
  // Tells the user that a report of an outdated build is not wanted.
  std::function<void()> ApologiseForOutdatedBuild;
  // Tells the user that memory ran out: true when he wants no further word.
  std::function<bool(const std::string& text)> TellOutOfMemory;
  // The program runs without a user interface: nothing is asked.
  bool NoGui = false;
};

class TCrashReporter final {
 public:
  TCrashReporter() = delete;

  // Opens the raw record's file and installs the handlers. A record left
  // by the run before becomes a pending report first. Main thread, once.
  static void Install(TCrashReporterSettings settings);
  // Takes the header fields again for the records of later crashes (the
  // graphics cards' names arrive after the start). Any thread.
  static void RefreshReportFields();
  // Restores the handlers that were there before (tests).
  static void Uninstall();

  // The report of the crash before this start, once; none when there was none.
  [[nodiscard]] static std::optional<std::string> TakePendingReport();

  // Reports an error that reached the event loop: logged, and unless the
  // log is off, the build outdated or memory ran out, written to
  // "bugreport.qer", counted and shown. Answers what the user chose.
  static TCrashAction ReportException(std::exception_ptr error);
  // Reports a frozen main thread with its stack lines (from another
  // thread): written and counted, or only counted while freezes are
  // masked. The report when one was written, to be shown once the main
  // thread answers again.
  static std::optional<std::string> ReportFreeze(const std::vector<std::string>& mainThreadStack);
  // The report of the crash before this start, as the restarted program
  // shows it (an outdated build apologises instead). No restart is offered:
  // this is the new start.
  static TCrashAction ShowPendingReport(const std::string& report);
  // Asks the user about a report, as the settings say; Continue without user interface.
  static TCrashAction AskUser(const TCrashReportView& view);

  // Appends a report to "bugreport.qer".
  static void AppendToBugReportFile(const std::string& report);
  // The file's modification time decides whether a build is outdated.
  static void SetExecutableTimeForTesting(std::chrono::system_clock::time_point time);
};

}  // namespace qel
