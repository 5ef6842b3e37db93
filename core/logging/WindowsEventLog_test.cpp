/*
 * Runs the event log against a sink that keeps registrations and entries in memory, so that source
 * names, texts and refusals can be checked. The fixture installs a fresh sink for each test and
 * removes it afterwards, which also drops the shared log that LogError keeps between calls. Tests
 * reach the log through LogError or through a TQELEventLog of their own; the last one also
 * captures standard error to show that a registered secret is masked on both ways out.
 */
#include "core/logging/WindowsEventLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"
#include "platform/OsError.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using platform::TEventType;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

struct TEntry {
  std::string Source;
  TEventType Type;
  std::uint32_t EventId;
  std::string Message;
};

// Records registrations and entries instead of writing to the system log.
class TRecordingSink : public platform::IEventLogSink {
 public:
  // Refusal comes before recording, so Registered lists just the granted sources.
  std::unique_ptr<platform::IEventSource> RegisterSource(std::string_view, std::string_view sourceName) override {
    if (RefuseRegistration) return nullptr;
    Registered.emplace_back(sourceName);
    return std::make_unique<TSource>(*this, std::string(sourceName));
  }

  std::vector<std::string> Registered;
  std::vector<TEntry> Entries;
  int LiveSources = 0;
  bool RefuseRegistration = false;
  bool RefuseEntries = false;

 private:
  // Counts itself in LiveSources from construction to destruction, which lets a test see whether a
  // replaced source was released. It refers to the sink without owning it, so the sink must
  // outlive it; TQELEventLog ensures that by holding the sink in a member declared before the
  // source.
  class TSource : public platform::IEventSource {
   public:
    TSource(TRecordingSink& sink, std::string name) : fSink(sink), fName(std::move(name)) { ++fSink.LiveSources; }
    ~TSource() override { --fSink.LiveSources; }
    std::string Name() const override { return fName; }
    bool Report(TEventType type, std::uint16_t, std::uint32_t eventId, std::string_view message) override {
      if (fSink.RefuseEntries) return false;
      fSink.Entries.push_back({fName, type, eventId, std::string(message)});
      return true;
    }

   private:
    TRecordingSink& fSink;
    std::string fName;
  };
};

class TWindowsEventLogTest : public ::testing::Test {
 protected:
  TWindowsEventLogTest() { TWindowsEventLog::SetEventLogSink(fSink); }
  // The shared log and the sink are globals that would otherwise carry this test's sink into the
  // next one.
  ~TWindowsEventLogTest() override { TWindowsEventLog::SetEventLogSink(nullptr); }

  std::shared_ptr<TRecordingSink> fSink = std::make_shared<TRecordingSink>();
  const std::string fVersionLine = "\r\n(Version: " + TProductInfo::Version() + ")";
};

TEST_F(TWindowsEventLogTest, LogErrorWritesTheTrimmedTextAndTheVersionUnderTheProductName) {
  EXPECT_TRUE(TWindowsEventLog::LogError("  Options file unreadable \r\n", TEventType::Warning, 7));
  ASSERT_EQ(fSink->Entries.size(), 1u);
  const auto& entry = fSink->Entries[0];
  EXPECT_EQ(entry.Source, "Tolvane");
  EXPECT_EQ(entry.Type, TEventType::Warning);
  EXPECT_EQ(entry.EventId, 7u);
  EXPECT_EQ(entry.Message, "Options file unreadable" + fVersionLine);
}

TEST_F(TWindowsEventLogTest, TheDefaultSourceIsTheProgramsTitle) {
  TProductInfoData info;
  info.Name = "Tolvane/Pro";
  info.Title = "Tolvane Desktop";
  TProductInfo::Set(info);
  TWindowsEventLog::LogError("titled");
  // With the title gone the source comes from the name, without the part from the slash on.
  info.Title.clear();
  TProductInfo::Set(info);
  TWindowsEventLog::LogError("named");
  // Product data are shared by the whole process, so the defaults are put back for later tests.
  TProductInfo::Set({});
  EXPECT_EQ(fSink->Registered, (std::vector<std::string>{"Tolvane Desktop", "Tolvane"}));
}

TEST_F(TWindowsEventLogTest, LogErrorSwitchesSourceAndReusesOneIgnoringCase) {
  TWindowsEventLog::LogError("a", TEventType::Error, 0, "Tolvane Indexer");
  // Differs from the first source in case alone: no new registration, and the entry keeps the
  // first spelling.
  TWindowsEventLog::LogError("b", TEventType::Error, 0, "TOLVANE INDEXER");
  EXPECT_EQ(fSink->Registered, std::vector<std::string>{"Tolvane Indexer"});
  TWindowsEventLog::LogError("c", TEventType::Error, 0, "Tolvane Mail");
  EXPECT_EQ(fSink->Registered, (std::vector<std::string>{"Tolvane Indexer", "Tolvane Mail"}));
  EXPECT_EQ(fSink->LiveSources, 1) << "the old source is released";
  ASSERT_EQ(fSink->Entries.size(), 3u);
  EXPECT_EQ(fSink->Entries[1].Source, "Tolvane Indexer");
  EXPECT_EQ(fSink->Entries[2].Source, "Tolvane Mail");
}

TEST_F(TWindowsEventLogTest, LogErrorAddsTheCallStackWhenAskedFor) {
  // The first entry is written while an exception is handled, the second outside of one, so both
  // origins of the call stack are used.
  try {
    throw EArgumentException("boom");
  } catch (const std::exception&) {
    EXPECT_TRUE(TWindowsEventLog::LogError("failed", TEventType::Error, 0, {}, true));
  }
  EXPECT_TRUE(TWindowsEventLog::LogError("outside", TEventType::Error, 0, {}, true));
  ASSERT_EQ(fSink->Entries.size(), 2u);
  for (const auto& entry : fSink->Entries) {
    EXPECT_THAT(entry.Message, HasSubstr("\r\n\r\nCall Stack: "));
    EXPECT_TRUE(entry.Message.ends_with("\r\n" + fVersionLine)) << "stack lines end with a line break";
    // The lead-in brings two line breaks and the version line one; a fourth has to come from the
    // stack itself.
    EXPECT_GT(std::count(entry.Message.begin(), entry.Message.end(), '\n'), 3);
  }
}

TEST_F(TWindowsEventLogTest, FailuresAreReportedAsFalseAndInTheDebugLog) {
  const auto debugLog = std::make_shared<qel::testing::TTestMessageHandler>();
  debugLog->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(debugLog);

  fSink->RefuseEntries = true;
  EXPECT_FALSE(TWindowsEventLog::LogError("x"));
  fSink->RefuseEntries = false;
  // Setting the same sink again drops the shared log. Its source is already open, so otherwise the
  // next call would not register and the refusal would go untested.
  TWindowsEventLog::SetEventLogSink(fSink);
  fSink->RefuseRegistration = true;
  EXPECT_FALSE(TWindowsEventLog::LogError("y"));
  // Removed before the checks, as a failing ASSERT returns at once and would leave it registered.
  TMessageManager::Deregister(debugLog);

  const auto messages = debugLog->Messages();
  // At least two, because a refused source is reported by the constructor and once more when
  // WriteEntry retries.
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Could not Create Event");
  EXPECT_THAT(messages[1], ::testing::StartsWith("Could not register Event source for Windows Eventlog: "));
}

TEST_F(TWindowsEventLogTest, AnEmptyMessageIsRefused) {
  TQELEventLog log(kApplicationEventLog, "Tolvane", fSink);
  EXPECT_THROW(log.WriteInformation(""), EArgumentException);
  EXPECT_TRUE(log.WriteFailureAudit("denied", "raw"));
  EXPECT_EQ(fSink->Entries.back().Message, "denied\r\nraw");
  EXPECT_EQ(fSink->Entries.back().Type, TEventType::FailureAudit);
}

// Standard error of this process read into a string while the object lives.
class TEventLogTestStandardError {
 public:
  // fText has to be declared before fOld: members are initialized in that order, and this
  // initializer already uses the buffer of fText.
  TEventLogTestStandardError() : fOld(std::cerr.rdbuf(fText.rdbuf())) {}
  // Runs before fText is destroyed, so std::cerr does not keep a pointer to a dead buffer.
  ~TEventLogTestStandardError() { std::cerr.rdbuf(fOld); }
  TEventLogTestStandardError(const TEventLogTestStandardError&) = delete;
  TEventLogTestStandardError& operator=(const TEventLogTestStandardError&) = delete;
  [[nodiscard]] std::string Text() const { return fText.str(); }

 private:
  std::ostringstream fText;
  std::streambuf* fOld;
};

class TEventLogTestSecret {
 public:
  explicit TEventLogTestSecret(std::string value) : fValue(std::move(value)) { RegisterSecret(fValue); }
  ~TEventLogTestSecret() { UnregisterSecret(fValue); }
  TEventLogTestSecret(const TEventLogTestSecret&) = delete;
  TEventLogTestSecret& operator=(const TEventLogTestSecret&) = delete;
  [[nodiscard]] const std::string& Value() const noexcept { return fValue; }

 private:
  std::string fValue;
};

// An error that carries a password, reported the way the program reports
// errors before its dialogs exist: on standard error and in the event log.
TEST_F(TWindowsEventLogTest, ASecretInAnErrorReachesNeitherStandardErrorNorTheEventLog) {
  const TEventLogTestSecret secret("Tr0ub4dor&3");
  // Without a dialog handler ShowErrorDialog writes to standard error, where the capture below
  // picks it up.
  SetErrorDialogHandler({});
  std::string standardError;
  {
    const TEventLogTestStandardError captured;
    try {
      throw EOSError("Logon failure", platform::winerror::ERROR_LOGON_FAILURE,
                     "//bob:" + secret.Value() + "@nas/share");
    } catch (const EOSError& error) {
      ShowErrorDialog(error, "Could not connect with " + secret.Value());
      EXPECT_TRUE(TWindowsEventLog::LogError(error.Message(), TEventType::Error, 0, {}, true));
    }
    TQELEventLog log(kApplicationEventLog, "Tolvane", fSink);
    EXPECT_TRUE(log.WriteWarning("Mount refused", "credentials " + secret.Value()));
    // Copied out while the capture lives; its text goes with it at the end of the block.
    standardError = captured.Text();
  }
  EXPECT_THAT(standardError, HasSubstr("Could not connect with ********\nLogon failure"));
  EXPECT_THAT(standardError, HasSubstr("//bob:********@nas/share"));
  EXPECT_THAT(standardError, Not(HasSubstr(secret.Value())));
  ASSERT_EQ(fSink->Entries.size(), 2u);
  EXPECT_THAT(fSink->Entries[0].Message, HasSubstr("//bob:********@nas/share"));
  EXPECT_EQ(fSink->Entries[1].Message, "Mount refused\r\ncredentials ********");
  for (const auto& entry : fSink->Entries) EXPECT_THAT(entry.Message, Not(HasSubstr(secret.Value())));
}

}  // namespace
}  // namespace qel
