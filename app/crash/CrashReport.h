#pragma once
// The text of a bug report: the header fields that describe the program
// and the machine, then the error's class, message and stack. A crash's
// raw record (written from a signal handler) becomes such a text at the
// next start of the program.

#include <string>
#include <utility>
#include <vector>

namespace qel {

using TReportFields = std::vector<std::pair<std::string, std::string>>;

// The header fields known before any error: the product with its edition,
// the interface language, the bitness, ".NET Version (4.x)" (none here),
// "Elevated", "Graphics Card" and the command line without secrets; the
// computer, user and owner names stay empty.
[[nodiscard]] TReportFields CollectReportFields();
// "CrashedThreadID": "$" and at least four upper-case hexadecimal digits.
[[nodiscard]] std::string CrashedThreadIDText(long long threadID);

// "name : value" lines, names padded to one width, each ending in CR LF.
[[nodiscard]] std::string FormatReportFields(const TReportFields& fields);

struct TReportBody {
  std::string ClassName;
  std::string Message;
  std::vector<std::string> StackLines;
};
// The header, an empty line, "Exception Class : ...", "Exception Message :
// ..." and the stack lines, all ending in CR LF.
[[nodiscard]] std::string FormatReport(const TReportFields& fields, const TReportBody& body);

// The report of a raw crash record; empty when the text is no record.
[[nodiscard]] std::string ReportFromCrashRecord(const std::string& record);

}  // namespace qel
