#include "options/common/PrinterPlatform.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"

namespace qel {
namespace {

TEST(PrinterPlatformTest, WithoutAnInstalledPlatformThereAreNoPrinters) {
  SetPrinterPlatform(nullptr);
  const auto platform = GetPrinterPlatform();
  EXPECT_TRUE(platform->Printers().empty());
  EXPECT_EQ(platform->PrinterIndex(), -1);
  EXPECT_FALSE(IsPrinterReady());
  EXPECT_EQ(GetDefaultPrinterName(), "");
  EXPECT_THROW(platform->SetPrinterIndex(0), EPrinter);
  EXPECT_THROW(platform->SetOrientation(TPrinterOrientation::poLandscape), EPrinter);
}

}  // namespace
}  // namespace qel
