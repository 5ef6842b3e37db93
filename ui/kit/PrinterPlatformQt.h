#pragma once
// The printers as Qt's print support (CUPS on Linux) sees them, installed as
// the options' printer platform (options/common/PrinterPlatform.h).
//
//   InstallQtPrinterPlatform();   // once at start-up, after the QApplication

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "options/common/PrinterPlatform.h"

namespace qel {

// The current printer and orientation are the program's own choice (the
// system's default printer until one is chosen). The options ask from worker
// threads too: every call, the queries of Qt's print support included, runs
// under one lock, so Qt is never asked from two threads at once.
class TQtPrinterPlatform final : public IPrinterPlatform {
 public:
  [[nodiscard]] std::vector<std::string> Printers() const override;
  [[nodiscard]] int PrinterIndex() const override;
  // EPrinter for a position outside Printers().
  void SetPrinterIndex(int index) override;
  [[nodiscard]] bool Printing() const override;
  [[nodiscard]] std::string DefaultPrinterName() const override;
  [[nodiscard]] TPrinterOrientation Orientation() const override;
  // EPrinter when there is no printer.
  void SetOrientation(TPrinterOrientation orientation) override;

  // The current printer's name; empty when there is none.
  [[nodiscard]] std::string CurrentPrinterName() const;
  // A print job started or ended; Printing() while any runs.
  void JobStarted();
  void JobFinished();

 private:
  [[nodiscard]] int IndexLocked(const std::vector<std::string>& printers) const;

  mutable std::mutex fLock;
  std::string fChosenName;  // empty: the system's default
  TPrinterOrientation fOrientation = TPrinterOrientation::poPortrait;
  int fJobs = 0;
};

// Installs a TQtPrinterPlatform with SetPrinterPlatform and returns it.
std::shared_ptr<TQtPrinterPlatform> InstallQtPrinterPlatform();

}  // namespace qel
