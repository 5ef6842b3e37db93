#include "core/ShellErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/DebugInfo.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using platform::winerror::ERROR_ACCESS_DENIED;

class TShellErrorsDescribedItem : public TInterfacedObject, public IHasDebugInfo {
 public:
  std::string GetInfo(TItemIdListInfoLevel level) const override { return "item at " + EnumToString(level); }
};

class TShellErrorsPlainItem : public TInterfacedObject {};

std::string DeniedText() { return platform::SystemErrorText(ERROR_ACCESS_DENIED); }

TEST(CheckShellResult, SuccessCodesPassAndFailuresRaiseWithTheWrappedOrTheWholeCode) {
  struct TCase {
    std::uint32_t Result;
    bool Raises;
    std::uint32_t Code;
    std::string Text;
  };
  const TCase cases[] = {
      {0x00000000, false, 0, ""},                                     // S_OK
      {0x00000001, false, 0, ""},                                     // S_FALSE
      {0x00040000, false, 0, ""},                                     // any other success
      {0x80070005, true, 5, DeniedText()},                            // E_ACCESSDENIED wraps 5
      {0x80004005, true, 0x80004005, "Error Code 0x80004005"},        // E_FAIL: low word above the range
      {0x80070001, true, 0x80070001, "Error Code 0x80070001"},        // wraps 1: below the range
      {0x80070002, true, 2, platform::SystemErrorText(2)},            // first code of the range
      {0x80072F8F, true, 12175, "Error Code 0x00002F8F"},             // last code of the range
      {0x80072F90, true, 0x80072F90, "Error Code 0x80072F90"},        // one past it
      {0x80030005, true, 5, DeniedText()},                            // the low word whatever the facility
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.Result));
    const auto result = static_cast<std::int32_t>(test.Result);
    if (!test.Raises) {
      EXPECT_NO_THROW(CheckShellResult(result, "ignored"));
      continue;
    }
    try {
      CheckShellResult(result);
      ADD_FAILURE() << "nothing raised";
    } catch (const EPaneviewError& error) {
      EXPECT_EQ(error.ErrorCode(), test.Code);
      EXPECT_EQ(error.Message(), test.Text);
    }
    try {
      CheckShellResult(result, "while opening /tmp/x");
      ADD_FAILURE() << "nothing raised";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.Message(), test.Text + " while opening /tmp/x");
    }
  }
}

TEST(PaneviewError, TextsOfTheFourConstructors) {
  ASSERT_FALSE(DeniedText().empty());
  const std::shared_ptr<IInterface> described = New<TShellErrorsDescribedItem>();
  const std::shared_ptr<IInterface> plain = New<TShellErrorsPlainItem>();
  struct TCase {
    const char* Name;
    EPaneviewError Error;
    std::uint32_t Code;
    std::string Text;
  };
  const TCase cases[] = {
      {"CodeAndMessage", EPaneviewError(ERROR_ACCESS_DENIED, "no entry"), 5, DeniedText() + " no entry"},
      {"CodeAlone", EPaneviewError(ERROR_ACCESS_DENIED, ""), 5, DeniedText()},
      {"MessageAndDescription", EPaneviewError("Cannot open", described), 0, "Cannot open Internal data: item at Normal"},
      {"MessageAndObjectWithoutDescription", EPaneviewError("Cannot open", plain), 0, "Cannot open"},
      {"EmptyMessageStaysEmpty", EPaneviewError(std::string(), plain), 0, ""},
      {"MessageWithoutObject", EPaneviewError("Cannot open", std::shared_ptr<IInterface>()), 0, "Cannot open"},
      {"CodeAndDescription", EPaneviewError(ERROR_ACCESS_DENIED, described), 5,
       DeniedText() + "  Internal data: item at Normal"},
      {"CodeAndObjectWithoutDescription", EPaneviewError(ERROR_ACCESS_DENIED, plain), 5, DeniedText()},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(test.Error.Message(), test.Text);
    EXPECT_EQ(test.Error.ErrorCode(), test.Code);
  }
}

TEST(PaneviewError, ErrorMessageTextFallsBackToTheHexadecimalCode) {
  EXPECT_EQ(GetErrorMessageText(ERROR_ACCESS_DENIED), DeniedText());
  EXPECT_EQ(GetErrorMessageText(12345), "Error Code 0x00003039");
  EXPECT_EQ(GetErrorMessageText(0xDEADBEEF), "Error Code 0xDEADBEEF");
}

}  // namespace
}  // namespace qel
