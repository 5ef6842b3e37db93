#pragma once
// Sends a bug report to the maker's bug-report server: a POST of the
// report's text to "/bugrepmailer.php" there, over HTTPS (plain HTTP only
// to this machine itself, for tests).

#include <string>

namespace qel {

// The server's upload address (TProductInfoData::BugReportURL).
[[nodiscard]] std::string BugReportUploadAddress();
// True when the server took the report (status 200). Raises ENetException
// without an answer and EInvalidOperation for an address that is neither
// HTTPS nor this machine's.
[[nodiscard]] bool UploadBugReport(const std::string& report);

}  // namespace qel
