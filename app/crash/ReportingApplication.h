#pragma once
// The GUI's application object: an error that leaves an event handler is
// reported (TCrashReporter::ReportException) instead of ending the program
// unseen; the user's choice then continues, starts the program again or
// ends it.

#include <QtWidgets/QApplication>

namespace qel {

class TReportingApplication final : public QApplication {
 public:
  TReportingApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// What the choice in the report dialog does to the running program.
void ApplyCrashAction(int action);

}  // namespace qel
