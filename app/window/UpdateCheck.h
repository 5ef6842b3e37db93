#pragma once
// Asking the maker's update server which version is current, and what the
// answer means for the running program. No user interface here: the update
// command (CheckForUpdateAction.h) shows the outcome.

#include <string>
#include <string_view>

#include "core/streams/Version.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

// Up to and with the character after the first full stop, a full stop,
// then the rest: "10.31" is "10.3.1", "7.1" is "7.1."; without a full stop
// the first character, a full stop and the rest.
[[nodiscard]] std::string NormaliseVersionText(std::string_view text);

struct TUpdateCheckResult {
  enum class TOutcome { NoAnswer, ParseError, InvalidVersion, ConversionError, Newer, Current };
  TOutcome Outcome = TOutcome::NoAnswer;
  // The online version formatted ("10.3.1"); empty without a valid one.
  std::string OnlineVersion;
  // The lowest system build the release names; -1 for none. Every release
  // is compatible here: the number counts builds of another system.
  int MinOSBuild = -1;
  // The parser's message, or the answer that held no version.
  std::string Detail;
};

// What the server's answer (an XML document whose child elements are
// looked up ignoring case) says against the running version.
[[nodiscard]] TUpdateCheckResult EvaluateUpdateAnswer(const std::string& answer, const TVersion& running);

// The server's address of the current version of this article.
[[nodiscard]] std::string UpdateRequestAddress();
// Fetches and evaluates the answer; blocks (a worker thread's call). The
// latest online version is noted in the options.
[[nodiscard]] TUpdateCheckResult RunUpdateCheck();

// Whether the automatic check is due: the interval has passed since the last one.
[[nodiscard]] bool AutomaticCheckDue(TDateTime lastCheck, int intervalDays, TDateTime now) noexcept;

// A copy unpacked from the release tarball (its folder writable by the user
// and nothing in it owned by a system package) updates itself; a packaged
// copy is updated by the system's package manager. Runs a process: not on
// the main thread.
[[nodiscard]] bool IsSelfUpdatingInstallation(const std::string& programFolder);

}  // namespace qel
