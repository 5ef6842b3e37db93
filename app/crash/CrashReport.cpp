/*
 * Makes the text of a bug report on two paths that end in the same FormatReport. For an error in a
 * live process, the caller collects the fields and supplies the body. For a crash,
 * ReportFromCrashRecord parses the line-based record left by the dead process and symbolizes its
 * raw frames with the module map stored beside them.
 */
#include "app/crash/CrashReport.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>

#include <fmt/format.h>

#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "core/localization/Localization.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/logging/SecretMask.h"
#include "core/paths/URL.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "platform/StackTrace.h"

namespace qel {
namespace {

// Must equal the first line that WriteRecord puts out, without its line feed, because std::getline
// drops that.
constexpr std::string_view kRecordStart = "tolvane crash record";

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32] = {};
  (void)std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The arguments as a report may quote them: no secret values, no
// credentials in addresses.
std::string ReportedCommandLine() {
  std::vector<std::string> arguments;
  for (const auto& argument : MaskSecretArguments(ProcessArguments()))
    arguments.push_back(MaskSecrets(TURL::StripCredentials(argument)));
  return JoinStrings(arguments, " ");
}

}  // namespace

TReportFields CollectReportFields() {
  return {{"date/time", NowText()},
          {"ProductName", TProductInfo::ProductName(TProductInfo::piEdition)},
          {"UILanguage", TLocalization::GetCurrentLanguage()},
          {"Bitness", TProductInfo::Bitness()},
          {".NET Version (4.x)", "not installed"},
          {"Elevated", TSystem::IsAdministrator() ? "True" : "False"},
          {"Graphics Card", TExceptionLogUtils::GetGraphicsCardText()},
          {"command line", ReportedCommandLine()},
          {"computer name", ""},
          {"user name", ""},
          {"registered owner", ""}};
}

// 255 gives "$00FF"; a larger 74565 gives "$12345", since 4 is only the least width.
std::string CrashedThreadIDText(long long threadID) { return fmt::format("${:04X}", threadID); }

std::string FormatReportFields(const TReportFields& fields) {
  // The longest name sets the column, so it has to be known before the first line is formatted:
  // beside "ProductName" (11), "date/time" (9) gets two blanks more.
  std::size_t width = 0;
  for (const auto& [name, value] : fields) width = std::max(width, name.size());
  std::string text;
  for (const auto& [name, value] : fields) text += fmt::format("{:<{}} : {}\r\n", name, width, value);
  return text;
}

std::string FormatReport(const TReportFields& fields, const TReportBody& body) {
  std::string text = FormatReportFields(fields) + "\r\nException Class : " + body.ClassName +
                     "\r\nException Message : " + body.Message + "\r\n";
  for (const auto& line : body.StackLines) text += line + "\r\n";
  return text;
}

std::string ReportFromCrashRecord(const std::string& record) {
  std::istringstream lines(record);
  std::string line;
  // Install empties the record file, so a run that did not crash leaves no first line and ends
  // here.
  if (!std::getline(lines, line) || line != kRecordStart) return {};
  TReportFields fields;
  TReportBody body;
  std::vector<std::uintptr_t> frames;
  std::string maps;
  bool inModules = false;
  while (std::getline(lines, line)) {
    // Module lines are taken over unread until "end modules", so none of them is mistaken for
    // another entry. Outside that block, lines of unknown kind, such as "time " and "end record",
    // are skipped.
    if (inModules) {
      if (line == "end modules")
        inModules = false;
      else
        maps += line + "\n";
    } else if (line == "modules") {
      inModules = true;
    } else if (line.starts_with("field ")) {
      // In "field Elevated\tTrue" the tab is at 14: the name is the 8 characters from 6, the value
      // starts at 15.
      const auto separator = line.find('\t');
      if (separator != std::string::npos) fields.emplace_back(line.substr(6, separator - 6), line.substr(separator + 1));
    } else if (line.starts_with("thread ")) {
      fields.emplace_back("CrashedThreadID", CrashedThreadIDText(std::stoll(line.substr(7))));
    } else if (line.starts_with("class ")) {
      body.ClassName = line.substr(6);
    } else if (line.starts_with("message ")) {
      body.Message = line.substr(8);
    } else if (line.starts_with("frame 0x")) {
      frames.push_back(std::stoull(line.substr(8), nullptr, 16));
    }
  }
  // Done after the loop because the module map follows the frames in the record. The addresses
  // belong to the dead process, so this process's own map would not fit them.
  body.StackLines = platform::SymbolizeCrashFrames(frames, maps);
  return FormatReport(fields, body);
}

}  // namespace qel
