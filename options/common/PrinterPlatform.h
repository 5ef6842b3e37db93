#pragma once
// The printers as the options see them. The printing layer of the UI installs
// its implementation at start-up; until then there are no printers.

#include <memory>
#include <string>
#include <vector>

#include "core/EnumTexts.h"
#include "core/Object.h"

namespace qel {

QEL_ENUM(TPrinterOrientation, poPortrait, poLandscape);

// Called from the main thread and from worker threads: implementations guard
// their state themselves. Failures are raised as EPrinter.
class IPrinterPlatform : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::vector<std::string> Printers() const = 0;
  // The position of the current printer in Printers(); -1 when there is none.
  [[nodiscard]] virtual int PrinterIndex() const = 0;
  virtual void SetPrinterIndex(int index) = 0;
  // A print job is running.
  [[nodiscard]] virtual bool Printing() const = 0;
  // Empty when the system has no default printer.
  [[nodiscard]] virtual std::string DefaultPrinterName() const = 0;
  // Of the current printer.
  [[nodiscard]] virtual TPrinterOrientation Orientation() const = 0;
  virtual void SetOrientation(TPrinterOrientation orientation) = 0;
};

// The installed platform; the one without printers when none is installed.
[[nodiscard]] std::shared_ptr<IPrinterPlatform> GetPrinterPlatform();
// An empty platform restores the one without printers.
void SetPrinterPlatform(std::shared_ptr<IPrinterPlatform> platform);

// The system's default printer name; empty when there is none.
[[nodiscard]] std::string GetDefaultPrinterName();
// There are printers and none of them is printing.
[[nodiscard]] bool IsPrinterReady();

}  // namespace qel
