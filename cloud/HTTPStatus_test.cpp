/*
 * Checks the mapping from status and body to exception type, code and message with a table, then
 * the two special rules: the limit of 400 and the precedence of the threshold code.
 */
#include "cloud/HTTPStatus.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"

namespace qel {
namespace {

// Has a type name after the comma and an attribute on the message tag, so both patterns are tried
// on more than the plainest form.
constexpr std::string_view kODataError =
    "<?xml version=\"1.0\"?><m:error xmlns:m=\"x\"><m:code>-2130575338, Microsoft.SharePoint.SPException</m:code>"
    "<m:message xml:lang=\"en-US\">The file does not exist.</m:message></m:error>";

TEST(CheckHTTPStatus, CodesByStatus) {
  struct TCase {
    std::int32_t Status;
    std::string_view Message;
    std::string_view Body;
    std::uint32_t Code;
    std::string Text;
  };
  const std::vector<TCase> cases{
      {401, "x", "", 1244, "x"},
      {403, "denied", "", 5, "denied"},
      {404, "gone", kODataError, 2, "gone - -2130575338: The file does not exist."},
      {500, "broken", "", 2, "broken"},
      {418, "x", "", 1, "x"},
      {429, "slow", "", 170, std::string(kThrottledText) + " (slow)"},
      {503, "busy", kODataError, 170,
       std::string(kThrottledText) + " (busy - -2130575338: The file does not exist.)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Status);
    try {
      CheckHTTPStatus(c.Status, c.Message, c.Body);
      ADD_FAILURE() << "returned";
    } catch (const EThresholdError&) {
      // Handled ahead of EOSError, so a threshold error cannot pass for an ordinary one.
      ADD_FAILURE() << "threshold";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), c.Code);
      EXPECT_EQ(error.Message(), c.Text);
    }
  }
}

TEST(CheckHTTPStatus, BelowFourHundredReturnsAndThresholdWinsOverTheStatus) {
  // 399 is the highest status that returns, and even a threshold code in the body must not change
  // that.
  EXPECT_NO_THROW(CheckHTTPStatus(399, "x", "<m:code>-2147024860</m:code>"));
  try {
    // As a plain 500 this would give code 2; the body turns it into 68.
    CheckHTTPStatus(500, "list", "<m:code>-2147024860, Microsoft.SharePoint.SPQueryThrottledException</m:code>");
    FAIL() << "returned";
  } catch (const EThresholdError& error) {
    EXPECT_EQ(error.ErrorCode(), 68u);
    EXPECT_EQ(error.Message(), "list - -2147024860");
  }
}

}  // namespace
}  // namespace qel
