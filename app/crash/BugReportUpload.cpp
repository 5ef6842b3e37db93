/*
 * Builds the upload address afresh on each call, so a changed product setting takes effect at
 * once, checks it, and posts the report there. Only status 200 counts as success.
 */
#include "app/crash/BugReportUpload.h"

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/net/WebRequests.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

bool IsAllowedAddress(std::string_view address) {
  const auto starts = [address](std::string_view prefix) {
    return address.size() >= prefix.size() && SameTextAscii(address.substr(0, prefix.size()), prefix);
  };
  // The ":" or "/" after the host belongs to the prefix, so a longer host name that merely begins
  // with "localhost" does not match.
  return starts("https://") || starts("http://127.0.0.1:") || starts("http://127.0.0.1/") ||
         starts("http://localhost:") || starts("http://localhost/");
}

}  // namespace

std::string BugReportUploadAddress() { return TProductInfo::Data().BugReportURL + "/bugrepmailer.php"; }

bool UploadBugReport(const std::string& report) {
  const std::string address = BugReportUploadAddress();
  if (!IsAllowedAddress(address)) throw EInvalidOperation("Bug reports are sent over HTTPS only.");
  return PostBody(address, report, "text/plain; charset=utf-8") == 200;
}

}  // namespace qel
