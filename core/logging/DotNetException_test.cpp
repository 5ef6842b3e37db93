#include "core/logging/DotNetException.h"

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>

#include "core/Exceptions.h"

namespace qel {
namespace {

// What RaiseDotNetException raised: its class name and, for EOSError, its code.
struct TRaised {
  std::string Class;
  std::uint32_t Code = 0;
  std::string Message;
};

TRaised RaiseOf(const TDotNetException& record) {
  try {
    record.RaiseDotNetException();
  } catch (const EOSError& error) {
    return {"EOSError", error.ErrorCode(), error.what()};
  } catch (const std::exception& error) {
    const std::string name = typeid(error).name();
    return {name, 0, error.what()};
  }
  return {};
}

template <class T>
std::string ClassOf() {
  return typeid(T).name();
}

TEST(TDotNetExceptionTest, TheTextSplitsIntoTypeAndMessage) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Type;
    std::string Message;
  };
  const TCase cases[] = {
      {"type, message and stack", "System.IO.FileNotFoundException: Could not find file 'a.txt'.\r\n   at X.Y()",
       "FileNotFoundException", "Could not find file 'a.txt'."},
      {"the text in brackets is no message", "System.Net.WebException (0x80131509): The remote name failed.\r\nat",
       "WebException", "The remote name failed."},
      {"no type prefix keeps the whole text", "Something went wrong\r\nat X", "", "Something went wrong\r\nat X"},
      {"lone LF joins lines", "System.ArgumentException: first\nsecond\r\n   at X", "ArgumentException",
       "first second"},
      {"lone CR ends the message", "System.ArgumentException: first\rsecond", "ArgumentException", "first"},
      {"a one-line SMTP reply", "MailKit.Net.Smtp.SmtpProtocolException: 5.7.8 Username not accepted - gsmtp",
       "SmtpProtocolException", "5.7.8 Username not accepted"},
      {"without a line end nothing parses", "System.ArgumentException: no end", "", "System.ArgumentException: no end"},
  };
  for (const auto& test : cases) {
    const auto record = TDotNetException::Create(test.Text, "Qel.Interop", "help");
    EXPECT_EQ(record.FType, test.Type) << test.Name;
    EXPECT_EQ(record.FMessage, test.Message) << test.Name;
    EXPECT_EQ(record.FCallStack, test.Text) << test.Name;
    EXPECT_EQ(record.FSourceDLL, "Qel.Interop") << test.Name;
    EXPECT_EQ(record.FHelpLink, "help") << test.Name;
  }
  const auto smtp =
      TDotNetException::Create("MailKit.Net.Smtp.SmtpCommandException: 535 5.7.8 Bad credentials - gsmtp", "", "");
  EXPECT_EQ(smtp.FType, "SmtpCommandException");
  EXPECT_EQ(smtp.FMessage, "An SMTP command failed. Please check the connection and authentication settings.");
}

TEST(TDotNetExceptionTest, EachMappedTypeRaisesItsOwnClass) {
  struct TCase {
    const char* Type;
    std::string Class;
    std::uint32_t Code;
  };
  const TCase cases[] = {
      {"UnauthorizedAccessException", "EOSError", 5},
      {"argumentexception", ClassOf<EArgumentException>(), 0},
      {"ArgumentOutOfRangeException", ClassOf<EArgumentOutOfRangeException>(), 0},
      {"FileNotFoundException", ClassOf<EFileNotFoundException>(), 0},
      {"DirectoryNotFoundException", ClassOf<EDirectoryNotFoundException>(), 0},
      {"NullReferenceException", ClassOf<EAccessViolation>(), 0},
      {"InvalidCastException", ClassOf<EInvalidCast>(), 0},
      {"InvalidOperationException", ClassOf<EInvalidOperation>(), 0},
      {"OutOfMemoryException", ClassOf<EOutOfMemory>(), 0},
      {"ServiceNotAuthenticatedException", "EOSError", 1244},
      {"AuthenticationException", "EOSError", 1244},
      {"TimeoutException", ClassOf<EDotNetException>(), 0},
  };
  for (const auto& test : cases) {
    const auto record =
        TDotNetException::Create(std::string("System.") + test.Type + ": the message\r\n   at X", "src", "");
    const TRaised raised = RaiseOf(record);
    EXPECT_EQ(raised.Class, test.Class) << test.Type;
    EXPECT_EQ(raised.Code, test.Code) << test.Type;
    EXPECT_EQ(record.HasNativeMapping(), test.Class != ClassOf<EDotNetException>()) << test.Type;
  }
  // Not authenticated carries the message alone; without one, the whole record.
  EXPECT_EQ(RaiseOf(TDotNetException::Create("A.AuthenticationException: denied\r\n", "", "")).Message, "denied");
  const auto empty = TDotNetException::Create("A.ServiceNotAuthenticatedException:\r\n", "", "");
  EXPECT_EQ(RaiseOf(empty).Message, empty.ToString());
  EXPECT_TRUE(empty.ToString().starts_with("ServiceNotAuthenticatedException : \r\nA.Service"));
}

TEST(TDotNetExceptionTest, DoSafeCallMapsAComErrorByTheThreadsPendingRecord) {
  const auto failing = [] { throw EOleException("COM failure", -2146233088); };
  // Nothing pending: the COM error stays.
  EXPECT_THROW(TDotNetException::DoSafeCall(failing), EOleException);

  // A record of another thread is not this thread's failure.
  std::thread other([] {
    TDotNetException::AddException(TDotNetException::Create("System.UnauthorizedAccessException: no\r\n", "", ""));
  });
  other.join();
  EXPECT_THROW(TDotNetException::DoSafeCall(failing), EOleException);
  EXPECT_FALSE(TDotNetException::GetLastException(false));

  TDotNetException::AddException(TDotNetException::Create("System.IO.FileNotFoundException: gone\r\n", "", ""));
  EXPECT_THROW(TDotNetException::DoSafeCall(failing), EFileNotFoundException);
  // DoSafeCall leaves the record; the crash report takes it away.
  ASSERT_TRUE(TDotNetException::GetLastException(true));
  EXPECT_FALSE(TDotNetException::GetLastException(false));
  // Other errors pass unchanged.
  EXPECT_THROW(TDotNetException::DoSafeCall([] { throw EConvertError("x"); }), EConvertError);
}

TEST(TDotNetExceptionTest, TheFirstAggregatedTypeIsTheFirstDottedNameBeforeAColon) {
  const EDotNetException aggregate("One or more errors occurred. (System.Net.Http.HttpRequestException: refused)\nx",
                                   "AggregateException", "", "", "", "");
  EXPECT_EQ(TDotNetException::FirstAggregatedExceptionType(aggregate), "HttpRequestException");
  const EDotNetException plain("no type here", "", "", "", "", "");
  EXPECT_EQ(TDotNetException::FirstAggregatedExceptionType(plain), "");
}

}  // namespace
}  // namespace qel
