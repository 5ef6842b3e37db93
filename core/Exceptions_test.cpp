#include "core/Exceptions.h"

#include <gtest/gtest.h>

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace platform::winerror;

QEL_ENUM(THashType, ht_md5, ht_sha256, ht_fnv1a);
struct TTimespan {
  double from = 0;
  double to = 0;
};
QEL_TYPE_NAME(TTimespan)
enum class TDayOfWeek { Monday = 1, Sunday = 7 };

TEST(InvalidArgumentValue, BuildsItsThreeFormsOfText) {
  struct Case {
    const char* value;
    const char* error;
    const char* expected;
  };
  const Case cases[] = {
      {"", "", "The parameter pPath must not be empty."},
      {"x", "", "The parameter pPath was invalid: \"x\""},
      {"", "too short", "The parameter pPath was invalid: \"\"     (too short)"},
      {"x", "too short", "The parameter pPath was invalid: \"x\"     (too short)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EInvalidArgumentValue("pPath", c.value, c.error).Message(), c.expected) << c.expected;
  EXPECT_EQ(EArgumentNilException("pList").Message(), "The parameter \"pList\" was not assigned.");
  EXPECT_EQ(ENotImplemented().Message(), "Not implemented.");
}

TEST(OSError, ComposesMessagesFromCodePathAndText) {
  const std::string denied = SysErrorMessage(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(denied.empty());
  EXPECT_NE(denied.back(), '.');

  EXPECT_EQ(EOSError(ERROR_ACCESS_DENIED).Message(), denied);
  EXPECT_EQ(EOSError(ERROR_ACCESS_DENIED, "/tmp/x").Message(), denied + ": /tmp/x");
  EXPECT_EQ(EOSError(std::string("Own text."), ERROR_ACCESS_DENIED).Message(), "Own text.");
  EXPECT_EQ(EOSError(std::string(), ERROR_ACCESS_DENIED).Message(), denied);
  EXPECT_EQ(EOSError("Copying failed", ERROR_ACCESS_DENIED, "/tmp/x").Message(),
            "Copying failed " + denied + ": /tmp/x");
  EXPECT_EQ(EOSError("", ERROR_ACCESS_DENIED, "").Message(), denied);
  EXPECT_EQ(EOSError(ERROR_CANCELLED).ErrorCode(), ERROR_CANCELLED);
}

TEST(OSError, MessageWithoutPathIsCutBeforePath) {
  EOSError withPath(std::string("Access denied. Path: /tmp/x"), 5);
  EXPECT_EQ(GetOSErrorMessage(withPath), "Access denied. ");
  EOSError plain(std::string("Access denied"), 5);
  EXPECT_EQ(GetOSErrorMessage(plain), "Access denied");
}

TEST(RaiseAsOSError, KeepsTheHandledErrorAsInnerAndPicksTheCode) {
  struct Case {
    std::function<void()> raise;
    std::uint32_t expectedCode;
    std::string expectedMessage;
  };
  const Case cases[] = {
      {[] { throw EInOutError("disk gone"); }, ERROR_ACCESS_DENIED, "disk gone"},
      {[] { throw EFileNotFoundException("no file"); }, ERROR_FILE_NOT_FOUND, "no file"},
      {[] { throw ENetException("no net"); }, ERROR_SHARING_VIOLATION, "no net"},
      {[] { throw EPrinter("jam"); }, ERROR_SHARING_VIOLATION, "Printer Error: jam"},
  };
  for (const auto& c : cases) {
    try {
      try {
        c.raise();
      } catch (const Exception& error) {
        RaiseAsOSError(error, ERROR_SHARING_VIOLATION);
      }
      FAIL() << "nothing raised";
    } catch (const EOSError& outer) {
      EXPECT_EQ(outer.ErrorCode(), c.expectedCode);
      EXPECT_EQ(outer.Message(), c.expectedMessage);
      EXPECT_TRUE(outer.InnerException());
    }
  }
}

TEST(RaiseAsOSError, RaisesOtherClassesAgainUnchanged) {
  try {
    try {
      throw EInvalidOperation("bad");
    } catch (const Exception& error) {
      RaiseAsOSError(error, 32);
    }
  } catch (const EInvalidOperation& same) {
    EXPECT_EQ(same.Message(), "bad");
    return;
  }
  FAIL();
}

TEST(UnknownEnumException, NamesTheTypeAndTheValue) {
  EXPECT_EQ(EUnknownEnumException::CreateFor(THashType::ht_sha256).Message(),
            "Unexpected flag found for enum type THashType: ht_sha256");
  EXPECT_EQ(EUnknownEnumException::CreateFor(TTimespan{}).Message(),
            "Unexpected flag found for enum type TTimespan: Supplied value was not an enum!");
  // Without a text table, and outside the declared values, the number stands in.
  EXPECT_EQ(EUnknownEnumException::CreateFor(TDayOfWeek::Sunday).Message(),
            "Unexpected flag found for enum type TDayOfWeek: 7");
  EXPECT_EQ(EUnknownEnumException::CreateFor(static_cast<THashType>(9)).Message(),
            "Unexpected flag found for enum type THashType: 9");
}

TEST(TranslatableExceptions, UseTheTranslator) {
  SetTranslator([](std::string_view text) {
    return text == "File not found: %s" ? std::string("Datei nicht gefunden: %s") : std::string(text);
  });
  EXPECT_EQ(EQELRequiredFileNotFoundException("a.txt").Message(), "Datei nicht gefunden: a.txt");
  SetTranslator({});
  EXPECT_EQ(EQELRequiredFileCorruptedException("a.txt").Message(),
            "The file could not be validated: a.txt");
}

TEST(TranslatableExceptions, TheTestExceptionNamesTheProgramsTitle) {
  TProductInfoData info;
  info.Name = "Tolvane/Pro";
  info.Title = "Tolvane Desktop";
  TProductInfo::Set(info);
  SetTranslator([](std::string_view text) {
    return text == "This is a test Exception of" ? std::string("Dies ist eine Test-Ausnahme von") : std::string(text);
  });
  const std::string translated = EQELTestException().Message();
  SetTranslator({});
  const std::string untranslated = EQELTestException().Message();
  TProductInfo::Set({});
  EXPECT_EQ(translated, "Dies ist eine Test-Ausnahme von Tolvane Desktop");
  EXPECT_EQ(untranslated, "This is a test Exception of Tolvane Desktop");
}

TEST(DotNetException, CombinesItsPartsIntoTheFullMessage) {
  const EDotNetException error("boom", "System.IO", "at A", "at B", "Lib.dll", "");
  EXPECT_EQ(error.Message(), "boom");
  EXPECT_EQ(error.ExceptionMessage(),
            "boom\r\nException Type: \r\nSystem.IO\r\nCallstack: \r\nat A\r\n\r\nat B");
  EXPECT_EQ(error.SourceDLL(), "Lib.dll");
}

}  // namespace
}  // namespace qel
