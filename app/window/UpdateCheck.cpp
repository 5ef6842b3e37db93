/*
 * Fetches the update server's XML answer and turns it into a result the caller can show.
 * RunUpdateCheck gets the text, passes it to EvaluateUpdateAnswer with the running file version,
 * and notes a valid online version in the global options. The evaluation itself touches neither
 * network nor options, so it can be run on literal answers. A download that fails with EOSError
 * travels on as an empty answer and ends as NoAnswer.
 */
#include "app/window/UpdateCheck.h"

#include <unistd.h>

#include <cctype>
#include <charconv>

#include <pugixml.hpp>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/Debug.h"
#include "core/net/URLContent.h"
#include "core/text/TextCompare.h"
#include "options/global/GlobalOptions.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

pugi::xml_node ChildIgnoringCase(const pugi::xml_node& parent, std::string_view name) {
  for (const auto& child : parent.children())
    if (child.type() == pugi::node_element && SameTextAscii(child.name(), name)) return child;
  return {};
}

std::string Trimmed(std::string_view text) {
  // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from comparing as negative and being
  // cut off as blanks where char is signed.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

int IntegerOrNone(const pugi::xml_node& node) {
  const std::string text = Trimmed(node.text().get());
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be the number: "22000" gives 22000, while "x", "22000b", an empty
  // element and a missing one give -1.
  return !node || error != std::errc() || end != text.data() + text.size() ? -1 : value;
}

}  // namespace

std::string NormaliseVersionText(std::string_view text) {
  const auto dot = text.find('.');
  // In "10.31" the stop is at 2, so head is 4 and the parts are "10.3" and "1". A text ending at
  // its stop is shorter than head and takes the early return: "7." becomes "7..".
  const std::size_t head = dot == std::string_view::npos ? 1 : dot + 2;
  if (text.size() < head) return std::string(text) + ".";
  return std::string(text.substr(0, head)) + "." + std::string(text.substr(head));
}

TUpdateCheckResult EvaluateUpdateAnswer(const std::string& answer, const TVersion& running) {
  using TOutcome = TUpdateCheckResult::TOutcome;
  TUpdateCheckResult result;
  const std::string text = Trimmed(answer);
  // A blank answer keeps the default NoAnswer instead of reaching the parser, which would report
  // it as an error.
  if (text.empty()) return result;
  pugi::xml_document document;
  if (const auto parsed = document.load_string(text.c_str()); !parsed) {
    result.Outcome = TOutcome::ParseError;
    result.Detail = parsed.description();
    return result;
  }
  const pugi::xml_node root = document.document_element();
  const pugi::xml_node version = ChildIgnoringCase(root, "version");
  TVersion online = TVersion::Invalid();
  if (version) online.Parse(NormaliseVersionText(Trimmed(version.text().get())));
  if (!version || !online.IsValid()) {
    result.Outcome = TOutcome::InvalidVersion;
    result.Detail = text;
    return result;
  }
  result.MinOSBuild = IntegerOrNone(ChildIgnoringCase(root, "minOS"));
  TVersion numbers;
  // The text is rebuilt from the parsed numbers, so an answer of "10.30", read as 10.3.0, is given
  // as "10.3".
  numbers.Assign(online.Major(), online.Minor(), online.Revision(), online.Bugfix());
  result.OnlineVersion = numbers.ToString();
  result.Outcome = online.CompareTo(running, false) > 0 ? TOutcome::Newer : TOutcome::Current;
  return result;
}

std::string UpdateRequestAddress() {
  return TProductInfo::Data().UpdateURL + "/functions/getCurrentVersion.php?article=" +
         std::to_string(GetBuildNumber()) + "&full=1" + "&version=1";
}

TUpdateCheckResult RunUpdateCheck() {
  std::string answer;
  try {
    answer = GetURLContent(UpdateRequestAddress(), true, 0x7FFFFFFF);
  } catch (const EOSError& error) {
    TDebug::DebugLog(std::string("EOSError when download URL: ") + error.what());
  }
  TUpdateCheckResult result = EvaluateUpdateAnswer(answer, TVersion::GetFileVersion(std::string(), false));
  // Only Newer and Current carry an online version; after the other outcomes the version noted
  // earlier stays.
  if (!result.OnlineVersion.empty())
    if (TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
        options != nullptr && options->GetCheckForUpdateOptions())
      options->GetCheckForUpdateOptions()->LatestOnlineVersion = TVersion(result.OnlineVersion).ToFloat();
  return result;
}

bool AutomaticCheckDue(TDateTime lastCheck, int intervalDays, TDateTime now) noexcept {
  return now > lastCheck + intervalDays;
}

bool IsSelfUpdatingInstallation(const std::string& programFolder) {
  // Tested first because it needs no process; a folder that does not exist fails here too.
  if (::access(programFolder.c_str(), W_OK) != 0) return false;
  const std::string query = platform::FindProgramInPath("dpkg-query");
  if (query.empty()) return true;
  // Exit status 0: a package owns the path.
  for (const std::string& path : {programFolder, platform::ExecutableFilePath()}) {
    int exitCode = 1;
    // A query that could not be run counts like an owned path, so in doubt the copy does not
    // update itself.
    if (platform::RunProcessAndWait(query, {"-S", path}, &exitCode) != 0 || exitCode == 0) return false;
  }
  return true;
}

}  // namespace qel
