/*
 * Tests the Qt printer platform on a machine without printers, and the printer check and print
 * set-up action over platforms of its own. The fixture skips when Qt finds a printer, and
 * otherwise collects reported errors in fErrors instead of showing them. Each test installs a
 * platform as the process-wide one, and TearDown() takes it and the error handler away again, so
 * that the next test starts without them.
 */
#include "ui/kit/PrinterPlatformQt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QtPrintSupport/QPrinterInfo>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/ErrorDialog.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/FilePrintSetup.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Puts the platform without printers back after the test.
class PrinterPlatformQtTest : public ::testing::Test {
 protected:
  // GTEST_SKIP leaves SetUp() before the handler is installed; TearDown() still runs then and only
  // clears what is unset.
  void SetUp() override {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    SetErrorDialogHandler([this](const std::exception& error, std::string_view message, bool /*append*/) {
      fErrors.push_back(std::string(message) + "|" + error.what());
    });
  }
  void TearDown() override {
    // The handler captures this, so it has to go before the fixture does.
    SetErrorDialogHandler({});
    SetPrinterPlatform(nullptr);
  }
  // One entry per report, as message, bar, reason; the tests compare against this form.
  std::vector<std::string> fErrors;
};

TEST_F(PrinterPlatformQtTest, WithoutPrintersEverythingSaysNoPrinter) {
  const auto platform = InstallQtPrinterPlatform();
  EXPECT_EQ(GetPrinterPlatform(), platform);
  EXPECT_TRUE(platform->Printers().empty());
  EXPECT_EQ(platform->PrinterIndex(), -1);
  EXPECT_EQ(platform->DefaultPrinterName(), "");
  EXPECT_EQ(platform->CurrentPrinterName(), "");
  EXPECT_EQ(GetDefaultPrinterName(), "");
  EXPECT_FALSE(IsPrinterReady());
  EXPECT_THROW(platform->SetPrinterIndex(0), EPrinter);
  EXPECT_THROW(platform->SetOrientation(TPrinterOrientation::poLandscape), EPrinter);
  EXPECT_EQ(platform->Orientation(), TPrinterOrientation::poPortrait);

  EXPECT_FALSE(platform->Printing());
  platform->JobStarted();
  platform->JobStarted();
  platform->JobFinished();
  // Two starts and one finish leave a count of one.
  EXPECT_TRUE(platform->Printing());
  platform->JobFinished();
  platform->JobFinished();  // one too many does no harm
  EXPECT_FALSE(platform->Printing());
}

TEST_F(PrinterPlatformQtTest, WorkerThreadsAskAtTheSameTime) {
  const auto platform = InstallQtPrinterPlatform();
  std::atomic<int> answers{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    // The lambda refers to locals of the test, so the threads are joined before those go and
    // before answers is read.
    workers.emplace_back([&] {
      for (int k = 0; k < 20; ++k) {
        if (GetPrinterPlatform()->PrinterIndex() == -1 && GetDefaultPrinterName().empty()) ++answers;
      }
    });
  }
  for (int k = 0; k < 20; ++k) EXPECT_TRUE(platform->Printers().empty());
  for (auto& worker : workers) worker.join();
  // Four workers with 20 rounds each: 80 means that each round got both expected answers.
  EXPECT_EQ(answers.load(), 80);
}

TEST_F(PrinterPlatformQtTest, PrintSetupIsDisabledAndSaysNoPrinter) {
  InstallQtPrinterPlatform();
  TQelFilePrintSetup action;
  EXPECT_EQ(action.text(), "Print set&up");
  // Enabled by hand first, so that the disabled state below can only come from the update.
  action.setEnabled(true);
  RunActionUpdate(action);
  EXPECT_FALSE(action.isEnabled());
  EXPECT_FALSE(CheckPrinterAvailable(false));
  EXPECT_TRUE(fErrors.empty());

  EXPECT_FALSE(action.Execute()) << "no dialog without a printer";
  ASSERT_EQ(fErrors.size(), 1U);
  // Searches for the text because the entry also holds the bar and the reason.
  EXPECT_NE(fErrors[0].find("There is no printer installed."), std::string::npos);
}

// A platform whose printer list cannot be read.
class TPpBrokenPrinters final : public IPrinterPlatform {
 public:
  [[nodiscard]] std::vector<std::string> Printers() const override { throw EPrinter("The spooler is not running"); }
  [[nodiscard]] int PrinterIndex() const override { return -1; }
  void SetPrinterIndex(int /*index*/) override {}
  [[nodiscard]] bool Printing() const override { return false; }
  [[nodiscard]] std::string DefaultPrinterName() const override { return {}; }
  [[nodiscard]] TPrinterOrientation Orientation() const override { return TPrinterOrientation::poPortrait; }
  void SetOrientation(TPrinterOrientation /*orientation*/) override {}
};

TEST_F(PrinterPlatformQtTest, AnUnreadablePrinterListIsReportedWithItsReason) {
  SetPrinterPlatform(std::make_shared<TPpBrokenPrinters>());
  EXPECT_FALSE(CheckPrinterAvailable(false));
  EXPECT_TRUE(fErrors.empty());
  // The same failure was silent with false above; with true it gives one report, carrying the
  // exception's own text as the reason.
  EXPECT_FALSE(CheckPrinterAvailable(true));
  ASSERT_EQ(fErrors.size(), 1U);
  EXPECT_EQ(fErrors[0], "There is no printer installed.|The spooler is not running");
}

// A platform with one printer that can be taken away.
class TPpSwitchablePrinter final : public IPrinterPlatform {
 public:
  // Atomic because the test changes it while a worker may be asking.
  std::atomic<bool> Installed{true};
  [[nodiscard]] std::vector<std::string> Printers() const override {
    return Installed ? std::vector<std::string>{"Office"} : std::vector<std::string>{};
  }
  [[nodiscard]] int PrinterIndex() const override { return Installed ? 0 : -1; }
  void SetPrinterIndex(int /*index*/) override {}
  [[nodiscard]] bool Printing() const override { return false; }
  [[nodiscard]] std::string DefaultPrinterName() const override { return Installed ? "Office" : ""; }
  [[nodiscard]] TPrinterOrientation Orientation() const override { return TPrinterOrientation::poPortrait; }
  void SetOrientation(TPrinterOrientation /*orientation*/) override {}
};

TEST_F(PrinterPlatformQtTest, PrintSetupFollowsThePrintersThroughLaterUpdates) {
  const auto platform = std::make_shared<TPpSwitchablePrinter>();
  SetPrinterPlatform(platform);
  TQelFilePrintSetup action;
  RunActionUpdate(action);
  // The first update has its answer at once: nothing is pumped before this check.
  EXPECT_TRUE(action.isEnabled());

  // Later updates ask on a worker; the answer arrives through the main thread's queue.
  platform->Installed = false;
  // Both loops share this deadline of 20 seconds, so an answer that stays away ends in a failed
  // check rather than a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (action.isEnabled() && std::chrono::steady_clock::now() < deadline) {
    // Asks again in each round, because an answer already under way may still describe the state
    // before the switch.
    RunActionUpdate(action);
    PumpMainThreadQueue(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(action.isEnabled());

  platform->Installed = true;
  while (!action.isEnabled() && std::chrono::steady_clock::now() < deadline) {
    RunActionUpdate(action);
    PumpMainThreadQueue(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(action.isEnabled());
  EXPECT_TRUE(fErrors.empty());
}

}  // namespace
}  // namespace qel
