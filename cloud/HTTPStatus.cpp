/*
 * Maps a failed HTTP status to an exception whose code callers can react to, after adding the
 * body's OData error to the message. The body is read before the status is looked at, because the
 * threshold code in it overrides the status.
 */
#include "cloud/HTTPStatus.h"

#include <string>

#include "core/Exceptions.h"
#include "core/text/RegExUtils.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::string_view kThresholdCode = "-2147024860";

}  // namespace

void CheckHTTPStatus(const std::int32_t statusCode, const std::string_view message, const std::string_view responseBody) {
  using namespace platform::winerror;
  if (statusCode < 400) return;
  std::string detail(message);
  if (!responseBody.empty()) {
    // The code ends at the first comma or the closing tag: "-2130575338,
    // Microsoft.SharePoint.SPException" gives "-2130575338". A body without these tags adds
    // nothing.
    const std::string code = GetRegExGroup(R"(<m:code>(.*?)(,|<\/m:code>))", responseBody, 1);
    if (!code.empty()) detail += " - " + code;
    const std::string text = GetRegExGroup(R"(<m:message.*>(.*?)<\/m:message>)", responseBody, 1);
    if (!text.empty()) detail += ": " + text;
    if (code == kThresholdCode) throw EThresholdError(detail, 68);
  }
  switch (statusCode) {
    case 401:
      throw EOSError(detail, ERROR_NOT_AUTHENTICATED);
    case 403:
      throw EOSError(detail, ERROR_ACCESS_DENIED);
    case 404:
    case 500:
      throw EOSError(detail, ERROR_FILE_NOT_FOUND);
    case 429:
    case 503:
      throw EOSError(std::string(kThrottledText) + " (" + detail + ")", ERROR_BUSY);
    default:
      throw EOSError(detail, ERROR_INVALID_FUNCTION);
  }
}

}  // namespace qel
