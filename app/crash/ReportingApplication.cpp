/*
 * Puts a catch-all around Qt's event delivery, which exceptions must not cross: notify has the
 * error reported, passes the user's choice to ApplyCrashAction and answers false for the failed
 * event, so the event loop itself goes on undisturbed.
 */
#include "app/crash/ReportingApplication.h"

#include <exception>

#include "app/crash/CrashReporter.h"
#include "core/CommandLine.h"
#include "core/logging/CommonMessageManager.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"

namespace qel {

TReportingApplication::TReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TReportingApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // Stays Continue when making the report throws, so a failed report neither restarts nor ends
    // the program.
    TCrashAction action = TCrashAction::Continue;
    try {
      action = TCrashReporter::ReportException(error);
    } catch (const std::exception& reportError) {
      // The report itself failed: the error is still logged.
      TCommonMessageManager::WriteError("The error report could not be made", reportError);
    }
    ApplyCrashAction(static_cast<int>(action));
    return false;
  }
}

void ApplyCrashAction(int action) {
  switch (static_cast<TCrashAction>(action)) {
    case TCrashAction::Continue:
      return;
    case TCrashAction::Restart: {
      const std::uint32_t error = platform::StartProcess(platform::ExecutableFilePath(), ProcessArguments());
      if (error != 0) TCommonMessageManager::WriteError("The program could not be started again.");
      // Asks the event loop to end with code 1; control still returns through notify first.
      QApplication::exit(1);
      return;
    }
    case TCrashAction::Close:
      QApplication::exit(1);
      return;
  }
}

}  // namespace qel
