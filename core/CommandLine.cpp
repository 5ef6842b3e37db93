/*
 * Holds the process's arguments, exit code and no-GUI flag, and tells switches, values and paths
 * apart in argument lists. HasSwitch and FindPathAfterSwitch choose the list to search and hand it
 * to the span-based queries, which work on whatever entries they are given. The value and path
 * lookups rest on IsSwitchEntry, which may consult the installed known-switch test and the file
 * system. One mutex guards the arguments and that test; the flag and the exit code are atomics.
 */
#include "core/CommandLine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <iterator>
#include <mutex>
#include <optional>

#include "core/Exceptions.h"
#include "core/shellwords/ShellWords.h"
#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

std::mutex gCommandLineLock;
// Unset until first use. The optional keeps "not loaded yet" apart from a list set to hold no
// arguments, which ProcessArguments must not replace with the process's own.
std::optional<std::vector<std::string>> gArguments;
TKnownSwitchTest gKnownSwitchTest;

bool EqualIgnoreAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // The casts matter for bytes above 127, as in UTF-8 text: toupper is undefined for negative
    // values other than EOF.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

bool NamesExistingEntry(std::string_view path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, false, status) == 0;
}

// The entry is "/NAME" or "-NAME" for the given name (without indicator).
bool IsEntryOfSwitch(std::string_view entry, std::string_view name) {
  // Cuts exactly one character, so the name must come without indicator: asked for "/X", this
  // would compare "X" with "/X" and miss.
  return StartsWithSwitchIndicator(entry) && EqualIgnoreAsciiCase(entry.substr(1), name);
}

// The entry is the switch asked for by FindSwitch's rules.
bool MatchesSwitch(std::string_view entry, std::string_view name) {
  if (!StartsWithSwitchIndicator(entry)) return false;
  // For a bare name X the entry "-/X" matches too, since both signs are removed; IsEntryOfSwitch
  // drops just one and does not match it.
  return StartsWithSwitchIndicator(name) ? EqualIgnoreAsciiCase(entry, name)
                                         : EqualIgnoreAsciiCase(RemoveSwitchIndicator(entry), name);
}

std::atomic<int> gExitCode{0};

bool NoGuiFromCommandLine() { return HasSwitch("NOGUI") || HasSwitch("EMBEDDING"); }
// Evaluated during static initialisation, which also fills gArguments if it is still unset. A
// later SetProcessArguments leaves this flag as it is; SetNoGui changes it.
std::atomic<bool> gNoGui{NoGuiFromCommandLine()};

}  // namespace

std::vector<std::string> ProcessArguments() {
  std::lock_guard lock(gCommandLineLock);
  if (!gArguments) gArguments = platform::OwnCommandLineArguments();
  return *gArguments;
}

void SetProcessArguments(std::vector<std::string> arguments) {
  std::lock_guard lock(gCommandLineLock);
  gArguments = std::move(arguments);
}

std::vector<std::string> ProcessParameters() {
  std::vector<std::string> parameters{platform::ExecutableFilePath()};
  // ProcessArguments returns a copy, so moving its strings out leaves the stored list intact.
  auto arguments = ProcessArguments();
  parameters.insert(parameters.end(), std::make_move_iterator(arguments.begin()),
                    std::make_move_iterator(arguments.end()));
  return parameters;
}

bool IsSwitch(std::string_view argument, std::string_view name) { return MatchesSwitch(argument, name); }

bool HasSwitch(std::string_view name, const std::vector<std::string>& arguments) {
  // An empty list selects the process's arguments, so a caller whose own list may be empty needs
  // FindSwitch instead.
  if (!arguments.empty()) return FindSwitch(name, arguments);
  return FindSwitch(name, ProcessArguments());
}

std::string FindPathAfterSwitch(std::string_view name, const std::vector<std::string>& arguments,
                                std::size_t startPosition) {
  if (!arguments.empty()) return FindParameterAfterSwitch(name, arguments, startPosition, true);
  return FindParameterAfterSwitch(name, ProcessArguments(), startPosition, true);
}

bool IsNoGui() noexcept { return gNoGui.load(); }
void SetNoGui(bool noGui) noexcept { gNoGui.store(noGui); }

int ProcessExitCode() noexcept { return gExitCode.load(); }
void SetProcessExitCode(int code) noexcept { gExitCode.store(code); }

bool StartsWithSwitchIndicator(std::string_view text) noexcept {
  return !text.empty() && (text.front() == '-' || text.front() == '/');
}

std::string RemoveSwitchIndicator(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  if (text.starts_with('/')) text.remove_prefix(1);
  return std::string(text);
}

void SetKnownSwitchTest(TKnownSwitchTest test) {
  std::lock_guard lock(gCommandLineLock);
  gKnownSwitchTest = std::move(test);
}

bool IsKnownSwitchName(std::string_view name) {
  TKnownSwitchTest test;
  {
    std::lock_guard lock(gCommandLineLock);
    // Copied so that the test runs without the lock; it may then call functions such as
    // ProcessArguments, which take the same non-recursive mutex.
    test = gKnownSwitchTest;
  }
  return test && test(name);
}

bool IsSwitchEntry(std::string_view entry, std::span<const std::string> knownNames) {
  if (!StartsWithSwitchIndicator(entry)) return false;
  if (entry.front() == '-') return true;
  const auto name = entry.substr(1);
  if (name.empty()) return false;
  if (std::ranges::any_of(knownNames, [&](const std::string& known) { return EqualIgnoreAsciiCase(known, name); }))
    return true;
  if (IsKnownSwitchName(name)) return true;
  if (name.find('/') != std::string_view::npos) return false;
  // For a single unknown segment the answer depends on the disk: "/data" is a path where that
  // entry exists and a switch elsewhere. The slash test above settles deeper paths without a
  // query, even for files not yet created.
  return !NamesExistingEntry(entry);
}

bool TryParseSwitchInteger(std::string_view text, int& value) noexcept {
  // from_chars accepts a leading minus but no plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The end test refuses trailing text such as "12a". The output is written only after this line,
  // so it keeps its old content on failure.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

bool IsSwitchNumber(std::string_view text) noexcept {
  std::string number(text);
  // "-1,5" becomes "-1.5" and, without its sign, "1.5". With two separators, as in "1,234.5",
  // parsing stops at the second and the end test fails.
  std::ranges::replace(number, ',', '.');
  std::string_view digits(number);
  if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
  // from_chars also reads "inf" and "nan", which are switch names here.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
    return false;
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

bool IsSwitchValue(std::string_view text) {
  if (text.empty()) return false;
  if (!IsSwitchEntry(text)) return true;
  // Integers only: "-1.5" is no value here, although FindParameterAfterSwitch accepts it through
  // IsSwitchNumber.
  int ignored = 0;
  return TryParseSwitchInteger(text, ignored);
}

std::string UnquoteSwitchValue(std::string_view entry) {
  if (entry.size() >= 3 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
  return std::string(entry);
}

bool FindSwitch(std::string_view name, std::span<const std::string> entries) {
  return std::ranges::any_of(entries, [&](const std::string& entry) { return MatchesSwitch(entry, name); });
}

std::string FindParameterAfterSwitch(std::string_view name, std::span<const std::string> entries,
                                     std::size_t startPosition, bool skipSwitches) {
  for (std::size_t i = startPosition; i < entries.size(); ++i) {
    if (!IsEntryOfSwitch(entries[i], name)) continue;
    // The first occurrence decides, even without a value; a later "/X 1" is not looked at.
    if (i + 1 >= entries.size()) return {};
    const std::string& next = entries[i + 1];
    if (skipSwitches && IsSwitchEntry(next) && !IsSwitchNumber(next)) return {};
    return UnquoteSwitchValue(next);
  }
  return {};
}

std::vector<std::string> FindPathsAfterSwitch(std::string_view name, std::span<const std::string> entries,
                                              std::size_t startPosition) {
  std::vector<std::string> paths;
  for (std::size_t i = startPosition; i < entries.size(); ++i) {
    if (!IsEntryOfSwitch(entries[i], name)) continue;
    // Numbers get no exception here: "-5" ends the list, as does any other entry that begins with
    // "-".
    for (std::size_t j = i + 1; j < entries.size() && !IsSwitchEntry(entries[j]); ++j)
      if (!entries[j].empty()) paths.push_back(UnquoteSwitchValue(entries[j]));
    break;
  }
  return paths;
}

std::string QuoteArgumentForShell(std::string_view argument) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (char c : argument) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string CurrentCommandLineParameters() {
  std::string parameters;
  for (const auto& argument : ProcessArguments()) {
    // Works for an empty first argument too, because its quoted form is already two characters
    // long.
    if (!parameters.empty()) parameters += ' ';
    parameters += QuoteArgumentForShell(argument);
  }
  return parameters;
}

std::vector<std::string> SplitShellWords(std::string_view text) {
  TShellWords split = ParseShellWords(text);
  // The error is tested first, so words read before an unterminated quote are never returned.
  if (!split.Error.empty()) throw EInvalidArgumentValue(split.Error);
  return std::move(split.Words);
}

}  // namespace qel
