/*
 * Sends messages through TMessageManager to a recording handler and checks what arrives: the line
 * format, both filters, placeholder expansion, exception texts, registration, main-thread queueing
 * and masking. All tests share the one manager instance, so the fixture empties it before and
 * after each of them. Register sets a handler's level and categories before adding it, so its
 * first message already meets the intended filter.
 */
#include "core/logging/MessageManager.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "core/MainThreadQueue.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using testing::TTestMessageHandler;

class MessageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { TMessageManager::Clear(); }
  void TearDown() override { TMessageManager::Clear(); }

  std::shared_ptr<TTestMessageHandler> Register(TMessageLevel level, TCategories categories = {}) {
    auto handler = New<TTestMessageHandler>();
    handler->SetMessageLevel(level);
    handler->SetCategories(categories);
    TMessageManager::Enregister(handler);
    return handler;
  }
};

TEST_F(MessageManagerTest, WritesLinesInTheDefaultFormat) {
  const auto handler = Register(TMessageLevel::mlDebug);
  TMessageManager::Write("Index ready", TMessageLevel::mlInformation, "NTFS");
  ASSERT_EQ(handler->Lines().size(), 1u);
  // The dots between the time parts accept any character, because FormatMessage takes the
  // separator from the current format settings.
  const std::regex line(R"(\d{4}-\d{2}-\d{2}T\d{2}.\d{2}.\d{2} -- INFO \[NTFS\] Index ready)");
  EXPECT_TRUE(std::regex_match(handler->Lines()[0], line)) << handler->Lines()[0];
}

TEST_F(MessageManagerTest, FiltersByLevel) {
  struct Case {
    TMessageLevel handlerLevel;
    TMessageLevel messageLevel;
    bool taken;
  };
  using enum TMessageLevel;
  // The last row follows from the plain comparison: mlSilent ranks below mlError, so a handler at
  // mlError takes it. The mlSilent rows show that a silent handler refuses even a message of its
  // own level.
  const Case cases[] = {
      {mlWarning, mlError, true},      {mlWarning, mlWarning, true},  {mlWarning, mlInformation, false},
      {mlWarning, mlDetail, false},    {mlWarning, mlDebug, false},   {mlDebug, mlDebug, true},
      {mlSilent, mlSilent, false},     {mlSilent, mlError, false},    {mlError, mlSilent, true},
  };
  for (const auto& c : cases) {
    // Removes the previous row's handler, so each message reaches just the one under test.
    TMessageManager::Clear();
    const auto handler = Register(c.handlerLevel);
    TMessageManager::Write("m", c.messageLevel);
    EXPECT_EQ(handler->Lines().size(), c.taken ? 1u : 0u)
        << EnumToString(c.handlerLevel) << " / " << EnumToString(c.messageLevel);
  }
}

TEST_F(MessageManagerTest, FiltersByCategoryIgnoringCase) {
  const auto handler = Register(TMessageLevel::mlDebug, {"NTFS", "Search"});
  TMessageManager::Write("a", TMessageLevel::mlDebug, "ntfs");
  TMessageManager::Write("b", TMessageLevel::mlDebug, "Options");
  // An empty category matches neither list entry, so having no category does not get a message
  // past the filter.
  TMessageManager::Write("c", TMessageLevel::mlDebug, "");
  ASSERT_EQ(handler->Messages().size(), 1u);
  EXPECT_EQ(handler->Messages()[0], "a");
}

TEST_F(MessageManagerTest, ExpandsPlaceholdersOnlyOutsideTheMessage) {
  const auto handler = Register(TMessageLevel::mlDebug);
  handler->SetMessageFormat("%CATEGORY%|%MESSAGE%");
  // %DATE% is replaced before the message is inserted, so the one inside the message survives.
  TMessageManager::Write("text %DATE% stays", TMessageLevel::mlDebug, "cat");
  // The category goes in first and gives "x%MESSAGE%|%MESSAGE%"; the message step then fills both
  // places, hence "xmsg|msg".
  TMessageManager::Write("msg", TMessageLevel::mlDebug, "x%MESSAGE%");
  ASSERT_EQ(handler->Lines().size(), 2u);
  EXPECT_EQ(handler->Lines()[0], "cat|text %DATE% stays");
  EXPECT_EQ(handler->Lines()[1], "xmsg|msg");
}

TEST_F(MessageManagerTest, AnEmptyMessageGivesTheExceptionTextAlone) {
  const auto handler = Register(TMessageLevel::mlDebug);
  // Calls WriteToHandlers directly, because the Write overload that takes an exception and a plain
  // message would replace the empty message.
  TMessageManager::GetInstance()->WriteToHandlers("", "EOSError: gone", TMessageLevel::mlError, "c");
  TMessageManager::GetInstance()->WriteToHandlers("copy", "EOSError: gone", TMessageLevel::mlError, "c");
  ASSERT_EQ(handler->Lines().size(), 2u);
  EXPECT_EQ(handler->Lines()[0], "EOSError: gone");
  EXPECT_TRUE(handler->Lines()[1].ends_with("[c] copy EOSError: gone")) << handler->Lines()[1];
}

TEST_F(MessageManagerTest, WritesFormattedMessagesAndExceptionTexts) {
  const auto handler = Register(TMessageLevel::mlDebug);
  TMessageManager::Write("%d files in %s", {3, "/tmp"}, TMessageLevel::mlDebug);
  TMessageManager::Write("", std::runtime_error("disk full"));
  ASSERT_EQ(handler->Messages().size(), 2u);
  EXPECT_EQ(handler->Messages()[0], "3 files in /tmp");
  EXPECT_EQ(handler->Messages()[1], "disk full");
  // Index 1 belongs to the second message; the first was written without an exception.
  EXPECT_EQ(handler->ExceptionTexts()[1], "runtime_error: disk full");
}

TEST_F(MessageManagerTest, RegistrationOrderAndDuplicates) {
  const auto handler = Register(TMessageLevel::mlDebug);
  // The same handler now has two entries, so "twice" is stored two times. One Deregister leaves
  // one entry and "once" brings the total to 3, where it stays after the last entry is gone.
  TMessageManager::Enregister(handler);
  TMessageManager::Write("twice", TMessageLevel::mlDebug);
  EXPECT_EQ(handler->Lines().size(), 2u);
  TMessageManager::Deregister(handler);
  TMessageManager::Write("once", TMessageLevel::mlDebug);
  EXPECT_EQ(handler->Lines().size(), 3u);
  TMessageManager::Deregister(handler);
  TMessageManager::Deregister(handler);  // not registered: nothing happens
  TMessageManager::Write("never", TMessageLevel::mlDebug);
  EXPECT_EQ(handler->Lines().size(), 3u);
}

TEST_F(MessageManagerTest, LevelChangesFromWorkersWaitForTheMainThread) {
  const auto handler = Register(TMessageLevel::mlError);
  // Joining first makes sure the request has already been queued, so the next check proves that it
  // waits and does not merely win a race.
  std::thread([] { TMessageManager::OverwriteMessageLevel(TMessageLevel::mlDebug); }).join();
  EXPECT_EQ(handler->GetMessageLevel(), TMessageLevel::mlError);
  // Runs the queued change on this thread, which the manager must regard as the main one.
  PumpMainThreadQueue();
  EXPECT_EQ(handler->GetMessageLevel(), TMessageLevel::mlDebug);

  // Called on the main thread, this takes effect at once and needs no pump.
  TMessageManager::OverwriteCategories({"NTFS"});
  EXPECT_EQ(handler->GetCategories(), TCategories{"NTFS"});
}

TEST_F(MessageManagerTest, MasksSecretsBeforeAnyHandlerSeesThem) {
  const auto handler = Register(TMessageLevel::mlDebug);
  // Only the word after /Password is masked; the switch that follows must come through unchanged.
  TMessageManager::Write("started with /Password hunter2 /DEBUGLOG", TMessageLevel::mlDebug);
  ASSERT_EQ(handler->Messages().size(), 1u);
  EXPECT_EQ(handler->Messages()[0], "started with /Password ******** /DEBUGLOG");
}

}  // namespace
}  // namespace qel
