#pragma once
// "Print set&up": the printer set-up dialog of Qt's print support for the
// program's current printer (options/common/PrinterPlatform.h). Disabled while
// no printer is installed; triggered anyway, it says so instead of opening an
// empty dialog. Main thread only.

#include <QtGui/QAction>

namespace qel {

// True when the printer platform has a current printer. When the printers
// cannot be read, or there are none, false; with pShowError an error dialog
// says so.
bool CheckPrinterAvailable(bool pShowError);

class TQelFilePrintSetup final : public QAction {
 public:
  explicit TQelFilePrintSetup(QObject* parent = nullptr);

  // Shows the dialog over the active window; false when there is no printer
  // or the dialog was cancelled. The choice of printer and orientation goes
  // to the printer platform.
  bool Execute();

 private:
  // Asking the print system can take long and waits for the printer
  // platform's lock, which workers hold while they ask: only the first update
  // asks at once; later ones keep the last answer and ask again on a worker,
  // whose answer sets the enabled state when it arrives.
  void UpdateEnabled();

  bool fAnswered = false;
  bool fChecking = false;
};

}  // namespace qel
