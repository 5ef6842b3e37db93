/*
 * Checks which errors TExceptionHandler takes as handled and where their text ends up: in a
 * dialog, in the log or in the process exit code. The fixture installs a dialog handler that only
 * collects the finished texts, and a message handler that records what is logged, so a test can
 * count what reached either side. These hooks and settings are process-wide, so SetUp and TearDown
 * bring them to a known state around each test. The tests call DefaultExceptionHandler directly,
 * except the last, which goes through HandleDefaultExceptions and looks at what is raised again.
 */
#include "core/logging/ExceptionHandler.h"

#include <gtest/gtest.h>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/MessageManager.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

class ExceptionHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TMessageManager::Clear();
    log = New<testing::TTestMessageHandler>();
    log->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(log);
    SetErrorDialogHandler([this](const std::exception& e, std::string_view additional, bool append) {
      dialogs.push_back(ErrorDialogText(e, additional, append));
    });
    SetProcessExitCode(0);
  }
  void TearDown() override {
    // The installed lambda holds a pointer to this fixture, so it must be gone before the fixture
    // is destroyed.
    SetErrorDialogHandler({});
    TMessageManager::Clear();
    SetNoGui(false);
    SetProcessExitCode(0);
  }
  std::shared_ptr<testing::TTestMessageHandler> log;
  std::vector<std::string> dialogs;
};

// Both levels are tried because other errors show a dialog at mlError and write to the log at
// mlSilent; a cancellation must leave both lists empty.
TEST_F(ExceptionHandlerTest, CancellationsAreSilentAndHandled) {
  for (std::uint32_t code : {1223u, 0x80270000u, 0x80270001u}) {
    EOSError cancelled(std::string("cancelled"), code);
    EXPECT_TRUE(TExceptionHandler::DefaultExceptionHandler(cancelled, "x", TMessageLevel::mlError));
    EXPECT_TRUE(TExceptionHandler::DefaultExceptionHandler(cancelled, "x", TMessageLevel::mlSilent));
  }
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(log->Lines().empty());
}

// Clears the message after construction, so that only the error code is left, whatever text the
// constructor put there.
std::unique_ptr<std::exception> EmptyOSError() {
  auto error = std::make_unique<EOSError>(5);
  error->SetMessage("");
  return error;
}

TEST_F(ExceptionHandlerTest, HandlesOnlyItsClassesAndOnlyWithSomeText) {
  struct Case {
    std::function<std::unique_ptr<std::exception>()> make;
    const char* additional;
    bool handled;
  };
  // The class decides first: the two unhandled errors "bad arg" and "plain" do have a text. The
  // last two rows use the same empty error, which is handled only once "while copying" gives the
  // user something to read.
  const Case cases[] = {
      {[] { return std::make_unique<EOSError>(std::string("denied"), 5); }, "", true},
      {[] { return std::make_unique<EStreamError>("bad stream"); }, "", true},
      {[] { return std::make_unique<EZipException>("bad zip"); }, "", true},
      {[] { return std::make_unique<EOleSysError>("com", -1); }, "", true},
      {[] { return std::make_unique<EFileNotFoundException>("gone"); }, "", true},
      {[] { return std::make_unique<EQELRequiredFileNotFoundException>("a"); }, "", true},
      {[] { return std::make_unique<EInvalidArgumentValue>("bad arg"); }, "", false},
      {[] { return std::make_unique<std::runtime_error>("plain"); }, "", false},
      {EmptyOSError, "", false},
      {EmptyOSError, "while copying", true},
  };
  for (const auto& c : cases) {
    const auto error = c.make();
    EXPECT_EQ(TExceptionHandler::DefaultExceptionHandler(*error, c.additional), c.handled) << error->what();
  }
}

TEST_F(ExceptionHandlerTest, ShowsTheAdditionalTextAboveTheMessage) {
  EOSError error(std::string("Access denied"), 5);
  EXPECT_TRUE(TExceptionHandler::DefaultExceptionHandler(error, "Could not move the file"));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Could not move the file\nAccess denied");
}

// The prefix is written into the exception object itself, which is why the handler takes a
// non-const reference; later readers of the message see it too.
TEST_F(ExceptionHandlerTest, PrinterErrorsGetTheirPrefixAndKeepIt) {
  EPrinter error("paper jam");
  EXPECT_TRUE(TExceptionHandler::DefaultExceptionHandler(error));
  EXPECT_EQ(error.Message(), "Printer Error: paper jam");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Printer Error: paper jam");
}

TEST_F(ExceptionHandlerTest, SilentLevelLogsAtErrorLevelInsteadOfShowing) {
  EFileNotFoundException error("settings missing");
  EXPECT_TRUE(TExceptionHandler::DefaultExceptionHandler(error, "", TMessageLevel::mlSilent));
  EXPECT_TRUE(dialogs.empty());
  // An empty additional text still makes its own entry, so the message is the second one.
  ASSERT_EQ(log->Levels().size(), 2u);
  EXPECT_EQ(log->Levels()[0], TMessageLevel::mlError);
  EXPECT_EQ(log->Messages()[0], "");
  EXPECT_EQ(log->Messages()[1], "settings missing");
}

TEST_F(ExceptionHandlerTest, WithoutUserInterfaceSetsTheExitCode) {
  SetNoGui(true);
  EFileNotFoundException missing("gone");
  TExceptionHandler::DefaultExceptionHandler(missing, "", TMessageLevel::mlSilent);
  EXPECT_EQ(ProcessExitCode(), 1);
  EOSError denied(std::string("denied"), 5);
  // The second error overwrites the 1 left by the first: an error with a system code passes that
  // code on, here 5.
  TExceptionHandler::DefaultExceptionHandler(denied, "", TMessageLevel::mlSilent);
  EXPECT_EQ(ProcessExitCode(), 5);
}

TEST_F(ExceptionHandlerTest, HandleDefaultExceptionsSwallowsOnlyWhatWasHandled) {
  EXPECT_FALSE(TExceptionHandler::HandleDefaultExceptions([] {}));
  EXPECT_TRUE(TExceptionHandler::HandleDefaultExceptions([] { throw EOSError(std::string("x"), 5); }));
  // Naming the exact class shows that the error comes out with its own type and not cut down to
  // std::exception.
  EXPECT_THROW(TExceptionHandler::HandleDefaultExceptions([] { throw EInvalidArgumentValue("bad"); }),
               EInvalidArgumentValue);
  EXPECT_THROW(TExceptionHandler::HandleDefaultExceptions([] { throw std::runtime_error("raw"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace qel
