#include "options/common/PrinterPlatform.h"

#include <mutex>

#include "core/Exceptions.h"

namespace qel {
namespace {

class TNoPrinters final : public IPrinterPlatform {
 public:
  [[nodiscard]] std::vector<std::string> Printers() const override { return {}; }
  [[nodiscard]] int PrinterIndex() const override { return -1; }
  void SetPrinterIndex(int /*index*/) override { throw EPrinter("There is no printer installed"); }
  [[nodiscard]] bool Printing() const override { return false; }
  [[nodiscard]] std::string DefaultPrinterName() const override { return {}; }
  [[nodiscard]] TPrinterOrientation Orientation() const override { return TPrinterOrientation::poPortrait; }
  void SetOrientation(TPrinterOrientation /*orientation*/) override {
    throw EPrinter("There is no printer installed");
  }
};

std::mutex gPrinterPlatformLock;
std::shared_ptr<IPrinterPlatform> gPlatform;

}  // namespace

std::shared_ptr<IPrinterPlatform> GetPrinterPlatform() {
  const std::lock_guard lock(gPrinterPlatformLock);
  if (!gPlatform) gPlatform = std::make_shared<TNoPrinters>();
  return gPlatform;
}

void SetPrinterPlatform(std::shared_ptr<IPrinterPlatform> platform) {
  const std::lock_guard lock(gPrinterPlatformLock);
  gPlatform = std::move(platform);
}

std::string GetDefaultPrinterName() { return GetPrinterPlatform()->DefaultPrinterName(); }

bool IsPrinterReady() {
  const auto platform = GetPrinterPlatform();
  return !platform->Printers().empty() && !platform->Printing();
}

}  // namespace qel
