#include "app/crash/CrashReporter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include "app/crash/BugReportUpload.h"
#include "app/crash/FreezeWatch.h"
#include "app/crash/ReportingApplication.h"
#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/net/NetTesting.h"
#include "core/threading/ThreadingTestSupport.h"
#include "options/common/Telemetry.h"
#include "tests/PathsTesting.h"

// The crashing functions have external names, so that the stack lines of
// the reports can name them.
[[gnu::noinline]] void TolvaneCrashTestSegv() {
  *reinterpret_cast<volatile int*>(std::uintptr_t{8}) = 1;
  asm volatile("");
}
// Raises SIGABRT with no C++ exception in flight, so the report has to fall back to the signal's
// name as its class.
[[gnu::noinline]] void TolvaneCrashTestAbort() {
  std::abort();
  asm volatile("");
}
[[gnu::noinline]] void TolvaneCrashTestTerminate() {
  // What an error that nobody may catch comes to.
  try {
    throw std::runtime_error("nobody catches this");
  } catch (...) {
    // Called inside the catch block, so the runtime_error is still the current exception when the
    // terminate handler runs. That is why the report can name it although the process ends by
    // SIGABRT.
    std::terminate();
  }
}
[[gnu::noinline]] void TolvaneEventHandlerThrow() { throw qel::EOSError("The disk is gone", 5); }
[[gnu::noinline]] void TolvaneFreezeTestBlock() {
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  // Something must follow the sleep: as a tail call it could replace this function's frame, and
  // the freeze report would then lack the name it is searched for.
  asm volatile("");
}

namespace qel {
namespace {

// Both markers go into the command line of the children and must not turn up anywhere in a report.
constexpr const char* kSecretArgument = "hunter2secret";
constexpr const char* kSecretInAddress = "pw7654321";

// A file that does not exist reads as empty text, so callers can poll for a file that another
// process has yet to write.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the body in a child process, which ends with status 0 when the body
// returns; the child's wait status, or -1 when it did not end within a
// minute (it is then killed). The test forks while it runs no other thread.
int RunChild(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The child leaves by _exit afterwards, which skips destructors and exit handlers, so objects
    // copied from the parent, such as the fixture's folder, are not torn down twice.
    body();
    ::_exit(0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // WNOHANG answers 0 while the child still runs, which leaves room for the deadline check; a
  // blocking wait would hang the test together with a stuck child.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      // Neither WIFEXITED nor WIFSIGNALED holds for -1, so the callers' assertions on the status
      // fail after a timeout.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

// A command line with a password and an address with credentials.
void UseSecretCommandLine() {
  SetProcessArguments({"/Password", kSecretArgument, std::string("smb://bob:") + kSecretInAddress + "@host/share"});
}

class CrashReporterTest : public ::testing::Test {
 protected:
  // Also runs after a failed ASSERT has left the test early, so handlers do not stay installed for
  // the next test.
  void TearDown() override { TCrashReporter::Uninstall(); }

  // The settings of a child that restarts a shell writing its arguments to "restarted".
  [[nodiscard]] TCrashReporterSettings ChildSettings() const {
    // With "sh -c", the first argument after the script becomes $0 and is not part of "$@". So
    // "tolvane" is swallowed and the file holds just the line "/SHOWBUGREPORT".
    return {.ReportFolder = fFolder.Path(),
            .RestartProgram = "/bin/sh",
            .RestartArguments = {"-c", "printf '%s\\n' \"$@\" > '" + fFolder / "restarted" + "'", "tolvane",
                                 "/" + std::string(kShowBugReportSwitch)}};
  }
  [[nodiscard]] std::string BugReportFile() const { return ReadAll(fFolder / "bugreport.qer"); }

  testing::TTemporaryFolder fFolder;
};

void ExpectReportFields(const std::string& report) {
  // The blank after each name makes sure that the whole field name was matched, not the beginning
  // of a longer one.
  for (const char* field : {"ProductName", "UILanguage", "Bitness", "CrashedThreadID", ".NET Version (4.x)",
                            "Elevated", "Graphics Card"})
    EXPECT_NE(report.find(std::string(field) + " "), std::string::npos) << field << " in\n" << report;
  // At least four upper-case hex digits after the dollar sign: "$04D2" passes, "$4D2" and "$04d2"
  // do not.
  EXPECT_TRUE(std::regex_search(report, std::regex(R"(CrashedThreadID +: \$[0-9A-F]{4,})"))) << report;
  EXPECT_EQ(report.find(kSecretArgument), std::string::npos) << report;
  EXPECT_EQ(report.find(kSecretInAddress), std::string::npos) << report;
}

TEST_F(CrashReporterTest, AFatalSignalLeavesARecordThatTheRestartedProgramReportsAndUploads) {
  struct TCase {
    const char* Name;
    void (*Crash)();
    int Signal;
    const char* ClassName;
    const char* Function;
  };
  // The third case differs in signal and class: terminate ends in SIGABRT, but the report is to
  // name the exception that caused it.
  const TCase cases[] = {{"bad write", &TolvaneCrashTestSegv, SIGSEGV, "SIGSEGV", "TolvaneCrashTestSegv"},
                         {"abort", &TolvaneCrashTestAbort, SIGABRT, "SIGABRT", "TolvaneCrashTestAbort"},
                         {"terminate", &TolvaneCrashTestTerminate, SIGABRT, "runtime_error", "TolvaneCrashTestTerminate"}};
  std::vector<std::string> reports;
  for (const auto& test : cases) {
    // Files of the case before would satisfy the checks below even if this crash wrote nothing.
    std::filesystem::remove(fFolder / "restarted");
    std::filesystem::remove(fFolder / "bugreport.qer");
    const int status = RunChild([&] {
      UseSecretCommandLine();
      TCrashReporter::Install(ChildSettings());
      test.Crash();
    });
    // A crash function that returned would let the child exit with status 0, which fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << test.Name << " status " << status;
    EXPECT_EQ(WTERMSIG(status), test.Signal) << test.Name;
    // The crash started the program again with the switch that shows the report.
    ASSERT_TRUE(testing::WaitUntil([&] { return ReadAll(fFolder / "restarted").ends_with("\n"); })) << test.Name;
    // The shell outlives the crashed child and creates the file before printf fills it. Waiting
    // for the final newline rather than for the file keeps this comparison from seeing half a
    // line.
    EXPECT_EQ(ReadAll(fFolder / "restarted"), "/SHOWBUGREPORT\n") << test.Name;

    // The restarted program.
    TCrashReporter::Install({.ReportFolder = fFolder.Path()});
    // Install has already turned the raw record into a report; this call hands it over and clears
    // it, so the second call finds nothing.
    const auto report = TCrashReporter::TakePendingReport();
    ASSERT_TRUE(report) << test.Name;
    EXPECT_FALSE(TCrashReporter::TakePendingReport()) << "the report is shown once";
    EXPECT_NE(report->find(std::string("Exception Class : ") + test.ClassName), std::string::npos) << *report;
    EXPECT_NE(report->find(test.Function), std::string::npos) << *report;
    ExpectReportFields(*report);
    EXPECT_NE(BugReportFile().find(*report), std::string::npos) << test.Name;
    reports.push_back(*report);
    TCrashReporter::Uninstall();
    // A start after it finds nothing pending.
    TCrashReporter::Install({.ReportFolder = fFolder.Path()});
    EXPECT_FALSE(TCrashReporter::TakePendingReport()) << test.Name;
    TCrashReporter::Uninstall();
  }
  ASSERT_EQ(reports.size(), 3u);

  // The restarted programs upload their reports; the server starts only now,
  // since the children above are forked from a process without threads.
  std::mutex lock;
  // Filled on the server's threads and read on this one, so both sides hold the lock.
  std::vector<std::string> uploads;
  testing::TNoProxyEnvironment noProxy;
  testing::TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Post("/bugrepmailer.php", [&](const httplib::Request& request, httplib::Response& response) {
      const std::lock_guard guard(lock);
      uploads.push_back(request.body);
      response.status = 200;
    });
  });
  // The product data is global to the process. It is put back before the next ASSERT, which could
  // leave the test early; the EXPECT in the upload loop does not.
  const TProductInfoData saved = TProductInfo::Data();
  TProductInfoData data = saved;
  data.BugReportURL = server.Url("");
  TProductInfo::Set(data);
  for (const auto& report : reports) EXPECT_TRUE(UploadBugReport(report));
  TProductInfo::Set(saved);
  const std::lock_guard guard(lock);
  ASSERT_EQ(uploads.size(), 3u);
  for (const auto& upload : uploads) ExpectReportFields(upload);
  // Uploads arrive in the order of the cases, so the first is the bad write to address 8.
  EXPECT_NE(uploads[0].find("Exception Message : Access violation at address 0x8"), std::string::npos) << uploads[0];
}

// An object whose every event handler fails.
class TFailingObject final : public QObject {
 public:
  bool event(QEvent* /*event*/) override {
    TolvaneEventHandlerThrow();
    return true;
  }
};

// Runs the program's application object offscreen in a child and writes
// the queued usage events' names to "events".
int RunApplicationChild(const testing::TTemporaryFolder& folder, const std::function<void(TCrashReporterSettings&)>& adjust,
                        const std::function<void()>& body) {
  return RunChild([&] {
    UseSecretCommandLine();
    (void)TTelemetry::TakeEvents();
    TCrashReporterSettings settings{.ReportFolder = folder.Path()};
    // Appends, so that a second question would show as a second line and fail the exact
    // comparisons in the tests.
    settings.AskUser = [&folder](const TCrashReportView& view) {
      std::ofstream(folder / "asked", std::ios::app) << (view.Freeze ? "freeze" : "error") << "\n";
      return TCrashAction::Continue;
    };
    settings.ApologiseForOutdatedBuild = [&folder] { std::ofstream(folder / "apologised") << "yes"; };
    // Runs after the defaults are set and before Install, so a test can replace a callback or
    // prepare globals of the child.
    adjust(settings);
    TCrashReporter::Install(settings);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are
    // declared before it and outlive it.
    int argc = 1;
    char name[] = "tolvane";
    char* argv[] = {name, nullptr};
    TReportingApplication application(argc, argv);
    body();
    // The event queue lives in the child's memory, so its contents must be written out before the
    // child ends.
    std::ofstream events(folder / "events");
    for (const auto& event : TTelemetry::TakeEvents()) events << event.Name << "\n";
  });
}

TEST_F(CrashReporterTest, AnErrorLeavingAnEventHandlerIsReportedInTheRunningProgram) {
  const int status = RunApplicationChild(fFolder, [](TCrashReporterSettings&) {}, [] {
    TFailingObject failing;
    QEvent event(QEvent::User);
    // sendEvent delivers at once through the application's notify, so the error has been reported
    // and answered when it returns.
    QCoreApplication::sendEvent(&failing, &event);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string report = BugReportFile();
  EXPECT_NE(report.find("Exception Class : EOSError\r\nException Message : The disk is gone"), std::string::npos)
      << report;
  // The handler's frames are unwound before notify catches the error, so this name shows that the
  // stack comes from the throw.
  EXPECT_NE(report.find("TolvaneEventHandlerThrow"), std::string::npos) << report;
  ExpectReportFields(report);
  EXPECT_EQ(ReadAll(fFolder / "asked"), "error\n");
  EXPECT_EQ(ReadAll(fFolder / "events"), "ME_Exception\nME_Exception_Continue\n");
}

TEST_F(CrashReporterTest, AnOutdatedBuildApologisesInsteadOfReporting) {
  const int status = RunApplicationChild(
      fFolder, [](TCrashReporterSettings&) {
        // Set in the child, so the shifted time does not reach the other tests.
        TCrashReporter::SetExecutableTimeForTesting(std::chrono::system_clock::now() - std::chrono::days(366));
      },
      [] {
        TFailingObject failing;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);
      });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadAll(fFolder / "apologised"), "yes");
  EXPECT_FALSE(std::filesystem::exists(fFolder / "asked"));
  EXPECT_FALSE(std::filesystem::exists(fFolder / "bugreport.qer"));
}

TEST_F(CrashReporterTest, OutOfMemoryTellsOnceIgnoredAndEndsWithoutUserInterface) {
  const auto throwBadAlloc = [] {
    struct TOutOfMemoryObject final : QObject {
      bool event(QEvent*) override { throw std::bad_alloc(); }
    } object;
    // Two errors but one line in "told": the first answer of true silences the second.
    for (int i = 0; i < 2; ++i) {
      QEvent event(QEvent::User);
      QCoreApplication::sendEvent(&object, &event);
    }
  };
  const int status = RunApplicationChild(
      fFolder,
      [this](TCrashReporterSettings& settings) {
        TExceptionLogUtils::SetOutOfMemoryText("The application ran out of memory. Please restart Tolvane.");
        settings.TellOutOfMemory = [this](const std::string& text) {
          std::ofstream(fFolder / "told", std::ios::app) << text << "\n";
          return true;  // Ignore: not again
        };
      },
      throwBadAlloc);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadAll(fFolder / "told"), "The application ran out of memory. Please restart Tolvane.\n");
  EXPECT_FALSE(std::filesystem::exists(fFolder / "bugreport.qer"));

  // Without user interface the program ends at once, without a box.
  TCrashReporter::Install({.ReportFolder = fFolder.Path(), .NoGui = true});
  // Set again because the earlier call changed the child's copy alone.
  TExceptionLogUtils::SetOutOfMemoryText("The application ran out of memory. Please restart Tolvane.");
  EXPECT_EQ(TCrashReporter::ReportException(std::make_exception_ptr(std::bad_alloc())), TCrashAction::Close);
  TExceptionLogUtils::SetOutOfMemoryText("");
}

TEST_F(CrashReporterTest, ABlockedMainThreadGivesAFreezeReportUnlessFreezesAreMasked) {
  for (const bool masked : {false, true}) {
    // A folder for each round, so the masked round cannot find the report and the answers of the
    // unmasked one.
    const testing::TTemporaryFolder folder;
    const int status = RunApplicationChild(folder, [](TCrashReporterSettings&) {}, [masked] {
      TExceptionLogUtils::Configure(masked, false);
      // The block lasts from about 50 to 950 ms and the watchdog looks every 30 ms, so the 300 ms
      // limit is passed long before the block ends. The queued question then has until 1500 ms to
      // run.
      TFreezeWatch watch(std::chrono::milliseconds(300));
      QTimer::singleShot(50, [] { TolvaneFreezeTestBlock(); });
      // After the freeze the loop runs on, and the report is shown.
      QTimer::singleShot(1500, [] { QCoreApplication::quit(); });
      QCoreApplication::exec();
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string report = ReadAll(folder / "bugreport.qer");
    if (masked) {
      EXPECT_EQ(report, "");
      // Masking suppresses the report and the question, but the freeze is still counted under a
      // name of its own.
      EXPECT_EQ(ReadAll(folder / "events"), "ME_Freeze_Masked\n");
      EXPECT_FALSE(std::filesystem::exists(folder / "asked"));
    } else {
      EXPECT_NE(report.find("Exception Class : Freeze"), std::string::npos) << report;
      EXPECT_NE(report.find("TolvaneFreezeTestBlock"), std::string::npos) << report;
      EXPECT_EQ(ReadAll(folder / "events"), "ME_Freeze\nME_Freeze_Continue\n");
      EXPECT_EQ(ReadAll(folder / "asked"), "freeze\n");
    }
  }
}

}  // namespace
}  // namespace qel
