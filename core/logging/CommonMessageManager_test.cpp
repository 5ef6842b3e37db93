/*
 * Checks the logging facade from the outside: a recording handler is registered with the message
 * manager, the static calls are made, and the recorded levels, messages and exception texts are
 * compared. Covered are the level of each call, the layout of exception texts, the rule for empty
 * messages and the filtering by level.
 */
#include "core/logging/CommonMessageManager.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "tests/TestMessageHandler.h"

namespace qel {
// Outside the anonymous namespace so that its name is exported for stack texts.
[[gnu::noinline]] void RaiseDiskError() { throw EOSError(std::string("disk gone"), 21); }

namespace {

class CommonMessageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager is shared by all tests, so handlers left from elsewhere are removed first, and
    // TearDown removes this one again.
    TMessageManager::Clear();
    handler = New<testing::TTestMessageHandler>();
    handler->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(handler);
  }
  void TearDown() override { TMessageManager::Clear(); }
  std::shared_ptr<testing::TTestMessageHandler> handler;
};

TEST_F(CommonMessageManagerTest, EachLevelWritesAtItsLevel) {
  using enum TMessageLevel;
  TCommonMessageManager::WriteDebug("d");
  // Goes through the formatted overload, so the recorded "t" also shows that the parameter was
  // filled in.
  TCommonMessageManager::WriteDetail("%s", {"t"});
  TCommonMessageManager::WriteInformation("i");
  TCommonMessageManager::WriteWarning("w");
  TCommonMessageManager::WriteError("e");
  EXPECT_EQ(handler->Levels(), (std::vector{mlDebug, mlDetail, mlInformation, mlWarning, mlError}));
  EXPECT_EQ(handler->Messages(), (std::vector<std::string>{"d", "t", "i", "w", "e"}));
}

TEST_F(CommonMessageManagerTest, ErrorsCarryClassMessageRaiserAndCallStack) {
  try {
    RaiseDiskError();
  } catch (const EOSError& error) {
    TCommonMessageManager::WriteError("Copy failed", error);
  }
  // An assertion that ends the test, because the lines below index the first element.
  ASSERT_EQ(handler->Messages().size(), 1u);
  EXPECT_EQ(handler->Levels()[0], TMessageLevel::mlError);
  EXPECT_EQ(handler->Messages()[0], "Copy failed");
  const auto text = handler->ExceptionTexts()[0];
  EXPECT_TRUE(text.starts_with("EOSError: disk gone \r\n")) << text;
  // The raise location is the function that threw, not the exception's constructor.
  const auto raiseLine = text.substr(text.find("\r\n") + 2);
  EXPECT_NE(raiseLine.find("RaiseDiskError"), std::string::npos) << text;
  // Then the call stack of the writer.
  EXPECT_NE(text.find("WriteError", text.find("RaiseDiskError")), std::string::npos) << text;
}

TEST_F(CommonMessageManagerTest, EmptyMessagesFallBackToTheExceptionOnlyWhereThatIsTheRule) {
  // This exception is never thrown; the fallback needs only its what() text.
  const EInOutError error("write failed");
  TCommonMessageManager::Write("", error);
  TCommonMessageManager::WriteError("", error);
  TCommonMessageManager::WriteDebug(error);
  ASSERT_EQ(handler->Messages().size(), 3u);
  EXPECT_EQ(handler->Messages()[0], "");
  EXPECT_EQ(handler->Messages()[1], "write failed");
  EXPECT_EQ(handler->Messages()[2], "write failed");
}

TEST_F(CommonMessageManagerTest, NothingIsWrittenWithoutAHandlerAtTheLevel) {
  // The handler stays registered, so the calls still get past the facade's check for handlers; it
  // is the level that holds them back.
  handler->SetMessageLevel(TMessageLevel::mlWarning);
  TCommonMessageManager::WriteDebug("hidden");
  TCommonMessageManager::WriteDetail("hidden");
  EXPECT_TRUE(handler->Lines().empty());
}

}  // namespace
}  // namespace qel
