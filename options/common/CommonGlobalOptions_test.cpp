/*
 * Runs the common options against a fake printing platform, the real statistics service and
 * settings files in a temporary folder. The fixture installs the fake and a debug-level log
 * handler, then puts process-wide state back after the test. Printer changes may happen on a
 * worker, so tests wait on the fake's counters before they look at the outcome. The last two tests
 * work together: one starts this same program as a child process, and the other is the part that
 * runs in the child.
 */
#include "options/common/CommonGlobalOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "core/security/SecurityTesting.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A printing platform whose printers the test chooses; it tells waiting
// tests when a worker has looked at it.
class TFakePrinters : public IPrinterPlatform {
 public:
  // The index is the current printer's position in the list, and the default is given by name,
  // independently of the list.
  TFakePrinters(std::vector<std::string> printers, int current, std::string defaultPrinter)
      : fPrinters(std::move(printers)), fIndex(current), fDefault(std::move(defaultPrinter)) {}

  [[nodiscard]] std::vector<std::string> Printers() const override {
    const std::lock_guard lock(fLock);
    // Counted and announced before the failure below, so a test waiting for a look-up also wakes
    // when that look-up throws.
    ++fLookups;
    fChanged.notify_all();
    if (fFailing) throw EPrinter("printer offline");
    return fPrinters;
  }
  [[nodiscard]] int PrinterIndex() const override {
    const std::lock_guard lock(fLock);
    return fIndex;
  }
  void SetPrinterIndex(int index) override {
    const std::lock_guard lock(fLock);
    fIndex = index;
    // Index and counter change under one lock, so a test that sees the new count also sees the new
    // index. Direct calls from a test are counted too.
    ++fSelections;
    fChanged.notify_all();
  }
  [[nodiscard]] bool Printing() const override {
    const std::lock_guard lock(fLock);
    return fPrinting;
  }
  // Needs no lock: the name is not changed after construction.
  [[nodiscard]] std::string DefaultPrinterName() const override { return fDefault; }
  [[nodiscard]] TPrinterOrientation Orientation() const override {
    const std::lock_guard lock(fLock);
    if (fFailing) throw EPrinter("printer offline");
    return fOrientation;
  }
  void SetOrientation(TPrinterOrientation orientation) override {
    const std::lock_guard lock(fLock);
    // The thread and the call are recorded before the failure check, so a failed attempt still
    // counts, while fOrientation keeps its old value.
    fOrientationThread = std::this_thread::get_id();
    ++fOrientationCalls;
    fChanged.notify_all();
    if (fFailing) throw EPrinter("printer offline");
    fOrientation = orientation;
  }

  void SetFailing(bool failing) {
    const std::lock_guard lock(fLock);
    fFailing = failing;
  }
  void SetPrinting(bool printing) {
    const std::lock_guard lock(fLock);
    fPrinting = printing;
  }
  // Waits (at most a generous while, so that a fault fails instead of hanging);
  // the condition runs under the lock and reads the counters only. The
  // counters are atomic because tests also read them while a worker may still
  // be at the platform.
  bool WaitUntil(const std::function<bool()>& condition) const {
    // A condition that called PrinterIndex or OrientationThread would try to take fLock a second
    // time on the same thread, and a std::mutex does not allow that.
    std::unique_lock lock(fLock);
    return fChanged.wait_for(lock, std::chrono::seconds(30), condition);
  }
  int Lookups() const { return fLookups; }
  int Selections() const { return fSelections; }
  int OrientationCalls() const { return fOrientationCalls; }
  std::thread::id OrientationThread() const {
    const std::lock_guard lock(fLock);
    return fOrientationThread;
  }

 private:
  // Mutable, as are the condition variable and the look-up counter, because the const readers
  // lock, count and notify.
  mutable std::mutex fLock;
  mutable std::condition_variable fChanged;
  std::vector<std::string> fPrinters;
  int fIndex;
  std::string fDefault;
  bool fPrinting = false;
  bool fFailing = false;
  TPrinterOrientation fOrientation = TPrinterOrientation::poPortrait;
  mutable std::atomic<int> fLookups{0};
  std::atomic<int> fSelections{0};
  std::atomic<int> fOrientationCalls{0};
  std::thread::id fOrientationThread;
};

// Stores PrinterName, as a product's options may.
class TPrinterStoringOptions : public TQELCommonGlobalOptions {
  QEL_PERSISTENT_CLASS(TPrinterStoringOptions, TQELCommonGlobalOptions)

 public:
  explicit TPrinterStoringOptions(const TGlobalOptionsConfig& config) : TQELCommonGlobalOptions(config) {}
  // Adds the printer name alone; the properties of the base class are still written, as the tests
  // check with ThreadPriority.
  static void DeclareProperties(TPropertyTable<TPrinterStoringOptions>& table) { DeclarePrinterName(table); }
};

// A file that cannot be opened gives an empty text, so a missing file shows up as a failed
// comparison in the calling test.
std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class CommonGlobalOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fLog = New<testing::TTestMessageHandler>();
    // Printer errors are logged at debug level, so a higher threshold would hide the lines these
    // tests look for.
    fLog->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(fLog);
    // Installed before a test creates its options, so that printer calls reach the fake.
    SetPrinterPlatform(fPrinters);
  }
  // The platform, the log handlers, the no-user-interface flag and these statistics settings
  // belong to the process, so values left behind would reach the tests that follow.
  void TearDown() override {
    SetPrinterPlatform(nullptr);
    TMessageManager::Clear();
    SetNoGui(false);
    TTelemetry::SetOptIn(true);
    TTelemetry::SetUserIDState(TUserIDState::Unassigned);
    TTelemetry::SetExtendedContext("");
  }

  [[nodiscard]] TGlobalOptionsConfig Config(bool readAtCreation = false) const {
    // With sbdNever the file changes only when a test asks for writing, not when an options object
    // goes away. By default the file is not read either, so tests start from the defaults.
    return TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, readAtCreation);
  }
  // Other debug messages may be in the log, so only lines with the printer heading are taken.
  [[nodiscard]] std::vector<std::string> PrinterErrorLines() const {
    std::vector<std::string> lines;
    for (const auto& line : fLog->Lines())
      if (line.find("Printer Error") != std::string::npos) lines.push_back(line);
    return lines;
  }

  testing::TTemporaryFolder fFolder;
  std::shared_ptr<testing::TTestMessageHandler> fLog;
  // Alpha is both the current and the default printer, so tests that need a difference choose
  // another one.
  std::shared_ptr<TFakePrinters> fPrinters = std::make_shared<TFakePrinters>(
      std::vector<std::string>{"Alpha", "Beta", "Gamma"}, 0, "Alpha");
};

TEST_F(CommonGlobalOptionsTest, DefaultsOfTheCommonOptions) {
  const auto options = New<TQELCommonGlobalOptions>(Config());

  EXPECT_FALSE(options->GetAlwaysStartAsAdministrator());
  EXPECT_TRUE(options->GetAskForRestartAsAdministrator());
  EXPECT_TRUE(options->GetDoNotDownloadOfflineFiles());
  EXPECT_EQ(options->GetNextCSATDisplay(), 0.0);
  ASSERT_NE(options->GetRecentlyUsedFilePaths(), nullptr);
  EXPECT_EQ(options->GetRecentlyUsedFilePaths()->GetMaxEntries(), 10);
  EXPECT_EQ(options->GetMaximumThreads(), 8);
  EXPECT_EQ(options->GetThreadPriority(), TThreadPriority::tpNormal);
  EXPECT_EQ(options->GetSizeFormat(), TSizeFormat::Create(TSizeUnit::suAuto, 1, TIncludeUnit::iuSizeValues));
  // The expected folder is taken from the link Linux keeps to the running program, independently
  // of the code under test.
  const auto programFolder = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(options->GetApplicationPath(), programFolder);

  const auto colours = options->GetCustomSliceColors();
  ASSERT_NE(colours, nullptr);
  // The getter creates the dictionary on demand; the same pointer afterwards shows that it was
  // kept and not made anew.
  colours->AddOrSetValue("Documents", 0x00FF00);
  EXPECT_EQ(options->GetCustomSliceColors(), colours);
}

TEST_F(CommonGlobalOptionsTest, ReloadMakesFreshRecentlyUsedPaths) {
  const auto options = New<TQELCommonGlobalOptions>(Config());
  // Holding the old list keeps its address in use, so the last comparison cannot fail merely
  // because a new list was placed at the same address.
  const auto before = options->GetRecentlyUsedFilePaths();
  options->FreeOptionObjects();
  EXPECT_EQ(options->GetRecentlyUsedFilePaths(), nullptr);
  options->SetDefaultValues();
  ASSERT_NE(options->GetRecentlyUsedFilePaths(), nullptr);
  EXPECT_NE(options->GetRecentlyUsedFilePaths(), before);
}

TEST_F(CommonGlobalOptionsTest, ThreadPriorityOutsideItsRangeKeepsThePreviousValue) {
  const auto options = New<TQELCommonGlobalOptions>(Config());
  // Starts from a value other than the default, so that falling back to tpNormal would be noticed.
  options->SetThreadPriority(TThreadPriority::tpHigher);
  for (const int ordinal : {7, 100, -1}) {
    options->SetThreadPriority(static_cast<TThreadPriority>(ordinal));
    EXPECT_EQ(options->GetThreadPriority(), TThreadPriority::tpHigher) << ordinal;
  }
  // The upper end of the range is itself accepted.
  options->SetThreadPriority(TThreadPriority::tpTimeCritical);
  EXPECT_EQ(options->GetThreadPriority(), TThreadPriority::tpTimeCritical);
}

TEST_F(CommonGlobalOptionsTest, InstanceIsTheOptionsInstanceOnlyWhenItIsCommonOptions) {
  {
    // The inner scope ends this instance before the plain one is created, so the second half also
    // shows that the earlier result of the cast is not reused.
    const auto common = New<TQELCommonGlobalOptions>(Config());
    EXPECT_EQ(TQELCommonGlobalOptions::Instance(), common.get());
  }
  const auto plain = New<TQelGlobalOptions>(Config());
  // Makes sure an instance exists, so that the null below comes from its class and not from its
  // absence.
  ASSERT_EQ(TQelGlobalOptions::Instance(), plain.get());
  EXPECT_EQ(TQELCommonGlobalOptions::Instance(), nullptr);
}

TEST_F(CommonGlobalOptionsTest, StoredOptionsRoundTripAndStatisticsComeFromTheService) {
  const std::string guid = "{0F8FAD5B-D9CB-469F-A165-70867728950E}";
  {
    const auto options = New<TQELCommonGlobalOptions>(Config());
    // The values set here differ from the defaults, so that finding them again after reading
    // proves they were stored.
    options->SetThreadPriority(TThreadPriority::tpHighest);
    options->SetMessageLevel(TMessageLevel::mlDebug);
    options->SetShowCheckForUpdate(false);
    options->GetDoNotAskAgainList()->AddOrSetValue("ConfirmDelete", 6);
    // Set to show the opposite: this value is not stored, and the new instance below has 8 again.
    options->SetMaximumThreads(3);
    options->SetUserGUID(guid);
    options->SetUserState(TUserIDState::Created);
    options->SetUserIDExtendedContext("trial");
    options->SetSendAnonymousUserStatistics(false);
    // Not copies: the service holds the values.
    EXPECT_EQ(TTelemetry::GetUserID(), guid);
    EXPECT_FALSE(TTelemetry::GetOptIn());
    options->WriteOptions();
  }
  const std::string xml = ReadText(fFolder / "Settings.xml");
  // The priority is stored as its ordinal, and tpHighest is 5.
  EXPECT_THAT(xml, HasSubstr("<ThreadPriority>5<"));
  EXPECT_THAT(xml, HasSubstr(guid));
  EXPECT_THAT(xml, HasSubstr("<UserIDExtendedContext>trial<"));
  EXPECT_THAT(xml, Not(HasSubstr("MaximumThreads")));

  // The service outlives the options object, so its values are reset here. Otherwise the checks at
  // the end would pass without anything being read from the file.
  TTelemetry::SetUserID("");
  TTelemetry::SetUserIDState(TUserIDState::Unassigned);
  TTelemetry::SetExtendedContext("");
  TTelemetry::SetOptIn(true);

  // Creating the object is enough to read the file, and reading passes the stored statistics
  // values on to the service.
  const auto read = New<TQELCommonGlobalOptions>(Config(true));
  EXPECT_EQ(read->GetThreadPriority(), TThreadPriority::tpHighest);
  EXPECT_EQ(read->GetMessageLevel(), TMessageLevel::mlDebug);
  EXPECT_FALSE(read->GetShowCheckForUpdate());
  EXPECT_EQ(read->GetDoNotAskAgainList()->Items().at("ConfirmDelete"), 6);
  EXPECT_EQ(read->GetMaximumThreads(), 8);
  EXPECT_EQ(TTelemetry::GetUserID(), guid);
  EXPECT_EQ(TTelemetry::GetUserIDState(), TUserIDState::Created);
  EXPECT_EQ(TTelemetry::GetExtendedContext(), "trial");
  EXPECT_FALSE(TTelemetry::GetOptIn());
}

TEST_F(CommonGlobalOptionsTest, PrinterNameSelectsAnExistingPrinterOnAWorker) {
  const auto options = New<TQELCommonGlobalOptions>(Config());
  EXPECT_EQ(options->GetPrinterName(), "Alpha");

  options->SetPrinterName("");
  // The look-up above already counts: wait for the worker's own, so that no
  // job of this test is left to run against the next test's printers.
  const int lookupsBefore = fPrinters->Lookups();
  // This job looks through the list once and selects nothing, so the look-up count is the one sign
  // that it has run.
  options->SetPrinterName("No Such Printer");
  ASSERT_TRUE(fPrinters->WaitUntil([&] { return fPrinters->Lookups() > lookupsBefore; }));
  // The listed name is "Gamma"; the lower-case form checks that case is ignored.
  options->SetPrinterName("gamma");
  ASSERT_TRUE(fPrinters->WaitUntil([&] { return fPrinters->Selections() == 1; }));
  EXPECT_EQ(options->GetPrinterName(), "Gamma");
  // The empty name queued nothing; the unknown name selected nothing.
  EXPECT_EQ(fPrinters->Selections(), 1);
  // The four look-ups are the first GetPrinterName, the two queued names and the last
  // GetPrinterName. A job queued for the empty name would add a fifth.
  EXPECT_LE(fPrinters->Lookups(), 2 + 1 /* GetPrinterName */ + 1);
}

TEST_F(CommonGlobalOptionsTest, PrinterFailuresAreLoggedNotRaised) {
  const auto options = New<TQELCommonGlobalOptions>(Config());
  // From here on, listing the printers and reading or setting the orientation throw EPrinter.
  fPrinters->SetFailing(true);

  EXPECT_EQ(options->GetPrinterName(), "");
  EXPECT_EQ(options->GetPrinterOrientation(), TPrinterOrientation::poPortrait);
  // Off the main thread the orientation is set at once.
  std::thread([&] { options->SetPrinterOrientation(TPrinterOrientation::poLandscape); }).join();
  // The thread has been joined and did the work itself, so the count is final without waiting.
  EXPECT_EQ(fPrinters->OrientationCalls(), 1);
  // One line each for reading the name, reading the orientation and setting the orientation.
  ASSERT_EQ(PrinterErrorLines().size(), 3U);
  for (const auto& line : PrinterErrorLines()) EXPECT_THAT(line, HasSubstr("printer offline"));
  const auto lines = fLog->Lines();
  const auto levels = fLog->Levels();
  // Lines and levels are matched by position, so the index of a printer line also finds its level.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("Printer Error") != std::string::npos) {
      EXPECT_EQ(levels[i], TMessageLevel::mlDebug);
    }
  }

  // Queued this time, so the error is logged on a worker after this call has returned.
  options->SetPrinterName("Beta");
  // The worker logs right after its failed look-up.
  for (int round = 0; round < 3000 && PrinterErrorLines().size() < 4; ++round)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above gives up after 3000 rounds of 10 ms, about 30 seconds, so a line that never
  // comes fails here and does not hang the test.
  EXPECT_EQ(PrinterErrorLines().size(), 4U);
  EXPECT_EQ(fPrinters->Selections(), 0);
}

TEST_F(CommonGlobalOptionsTest, OrientationFromTheMainThreadIsSetOnAWorker) {
  const auto options = New<TQELCommonGlobalOptions>(Config());
  // The queued path is taken on the main thread alone; elsewhere the change would be made directly
  // and the thread comparison below would fail.
  ASSERT_TRUE(IsMainThread());
  options->SetPrinterOrientation(TPrinterOrientation::poLandscape);
  // The counter rises before the orientation is stored, but both happen under the lock that this
  // wait needs to return, so the new orientation is in place afterwards.
  ASSERT_TRUE(fPrinters->WaitUntil([&] { return fPrinters->OrientationCalls() == 1; }));
  EXPECT_NE(fPrinters->OrientationThread(), std::this_thread::get_id());
  EXPECT_EQ(options->GetPrinterOrientation(), TPrinterOrientation::poLandscape);
}

TEST_F(CommonGlobalOptionsTest, PrinterNameIsStoredOnlyWhenItIsNotTheDefaultPrinter) {
  struct Case {
    int current;
    bool printing;
    std::string defaultPrinter;
    bool failing;
    bool stored;
  };
  // The second case is the one that stores the name; each of the others differs from it in a
  // single field.
  const Case cases[] = {
      {0, false, "Alpha", false, false},  // the default printer
      {1, false, "Alpha", false, true},   // another printer
      {1, true, "Alpha", false, false},   // busy: not ready
      {1, false, "", false, false},       // no default printer
      {1, false, "Alpha", true, false},   // the printers cannot be asked
  };
  for (const Case& c : cases) {
    auto printers =
        std::make_shared<TFakePrinters>(std::vector<std::string>{"Alpha", "Beta"}, c.current, c.defaultPrinter);
    printers->SetPrinting(c.printing);
    // Every case gets its own printers but writes to the same file. The third case therefore also
    // shows that the "Beta" stored by the second is removed.
    SetPrinterPlatform(printers);
    const auto options = New<TPrinterStoringOptions>(Config());
    // Switched on after the options exist, so that the failure meets the writing and not the
    // creation.
    printers->SetFailing(c.failing);
    options->WriteOptions();
    const std::string xml = ReadText(fFolder / "Settings.xml");
    EXPECT_EQ(xml.find("<PrinterName>Beta<") != std::string::npos, c.stored) << c.current << c.printing << xml;
    // Looks for the element under any content, so an empty or wrong PrinterName is noticed as
    // well.
    EXPECT_EQ(xml.find("PrinterName") != std::string::npos, c.stored) << xml;
    // A printer error does not keep the other options from being written.
    EXPECT_THAT(xml, HasSubstr("<ThreadPriority>")) << xml;
  }
}

TEST_F(CommonGlobalOptionsTest, ChoosingTheDefaultPrinterAgainRemovesTheStoredName) {
  auto printers = std::make_shared<TFakePrinters>(std::vector<std::string>{"Alpha", "Beta"}, 1, "Alpha");
  SetPrinterPlatform(printers);
  const auto options = New<TPrinterStoringOptions>(Config());
  options->WriteOptions();
  // The name has to be in the file first, or its absence at the end would prove nothing.
  ASSERT_THAT(ReadText(fFolder / "Settings.xml"), HasSubstr("<PrinterName>Beta<"));

  // Set on the platform directly, so no worker is involved and the next write already sees Alpha
  // as current.
  printers->SetPrinterIndex(0);
  options->WriteOptions();
  EXPECT_THAT(ReadText(fFolder / "Settings.xml"), Not(HasSubstr("PrinterName")));
}

TEST_F(CommonGlobalOptionsTest, NoUserInterfaceModeFollowsNOGUIAndStopsSaving) {
  const auto options = New<TQELCommonGlobalOptions>(Config());
  // Shows that saving is intended before the switch. The file is then deleted so that finding one
  // later would mean a new write.
  ASSERT_TRUE(options->WriteOptionsIfIntended());
  std::filesystem::remove(fFolder / "Settings.xml");

  options->SetNOGUI(true);
  EXPECT_TRUE(IsNoGui());
  EXPECT_FALSE(options->WriteOptionsIfIntended());
  EXPECT_FALSE(std::filesystem::exists(fFolder / "Settings.xml"));

  // Changes the process flag in both directions, unlike SetNOGUI, which only ever switches it on.
  options->SetNoUserInterfaceMode(false);
  EXPECT_FALSE(IsNoGui());
  options->SetNOGUI(false);  // leaves the process flag alone
  // The call before this could not show much, as the flag was already off. With the flag on,
  // SetNOGUI(false) has something it could wrongly clear.
  options->SetNoUserInterfaceMode(true);
  options->SetNOGUI(false);
  EXPECT_TRUE(IsNoGui());
}

// Run in a child process started with the switch (see the test below).
TEST(CommonGlobalOptionsEmbeddingChild, WritesNothing) {
  // The variable carries the file path and also marks the child; an ordinary run of all tests has
  // no such variable and skips this one.
  const char* file = std::getenv("TOLVANE_TEST_OPTIONS_FILE");
  if (file == nullptr) GTEST_SKIP() << "only in the child process";
  // Nothing in this test sets the flag, so it has to come from the switch on the command line.
  EXPECT_TRUE(IsNoGui());
  const auto options = New<TQELCommonGlobalOptions>(
      TGlobalOptionsConfig::Create(file, TSaveBeforeDestroy::sbdNever, 0, false));
  EXPECT_FALSE(options->WriteOptionsIfIntended());
}

TEST(CommonGlobalOptionsEmbeddingTest, StartedWithEmbeddingWritesNoOptions) {
  testing::TTemporaryFolder folder;
  const std::string file = folder / "Settings.xml";
  // Set before the child is started, so that the child inherits it.
  const testing::TScopedEnvironment childMode("TOLVANE_TEST_OPTIONS_FILE", file);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  // The two switches differ in prefix and in case, and each has to turn the user interface off.
  for (const char* noGuiSwitch : {"/EMBEDDING", "-nogui"}) {
    // The filter limits the child to the test above, which also keeps it from starting children of
    // its own. A failed check there gives an exit code other than 0.
    EXPECT_EQ(testing::RunTool({self, "--gtest_filter=CommonGlobalOptionsEmbeddingChild.*", noGuiSwitch}), 0)
        << noGuiSwitch;
    // Checked from outside as well, so a file written while the child shuts down would also be
    // found.
    EXPECT_FALSE(std::filesystem::exists(file)) << noGuiSwitch;
  }
}

}  // namespace
}  // namespace qel
