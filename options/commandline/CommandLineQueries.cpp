// The parser's class-level queries: the logic is the core's, shared with the
// switch look-ups that run before the options layer exists; here a
// command-line text is split into entries first.

#include <algorithm>

#include "core/CommandLine.h"
#include "options/commandline/CommandLineParser.h"

namespace qel {
namespace {

// The process's own parameters arrive already split, so keepEmpty matters only for a given text.
// Queries that treat an empty text as "no switches" must not go through here.
std::vector<std::string> EntriesOf(std::string_view commandLine, bool keepEmpty) {
  return commandLine.empty() ? ProcessParameters() : TQelCommandLineParser::SplitCommandLine(commandLine, keepEmpty);
}

// Writes value only when the text is recognised. A missing value or a word such as "maybe" returns
// false and leaves the caller's preset default as it was.
bool ReadBoolean(const std::string& text, bool& value) {
  if (SameString(text, "true", true) || text == "1") {
    value = true;
    return true;
  }
  if (SameString(text, "false", true) || text == "0") {
    value = false;
    return true;
  }
  return false;
}

// The switch names of a ";"-terminated list such as "/TRAY;/NOSPLASH;".
std::vector<std::string> NamesOfDropList(std::string_view namesToDrop) {
  std::vector<std::string> names;
  // Names are stored without their indicator, so "/TRAY;/NOSPLASH;" gives TRAY and NOSPLASH.
  for (const auto& name : SplitAndTrim(namesToDrop, ";", true)) names.push_back(qel::RemoveSwitchIndicator(name));
  return names;
}

}  // namespace

std::vector<std::string> TQelCommandLineParser::SplitCommandLine(std::string_view commandLine, bool keepEmpty) {
  // Quotes stay on the entries so that a quoted "/QUOTED" is not mistaken for a switch later. With
  // keepEmpty, two blanks in a row leave an empty entry between them; without it they count as one
  // separator.
  return SplitQuoted(commandLine, ' ', '"', sqfKeepQuotes | sqfTrimAndUnquote | (keepEmpty ? 0u : sqfSkipEmpty));
}

bool TQelCommandLineParser::StartsWithSwitchIndicator(std::string_view text) {
  return qel::StartsWithSwitchIndicator(text);
}

std::string TQelCommandLineParser::RemoveSwitchIndicator(std::string_view text) {
  return qel::RemoveSwitchIndicator(text);
}

bool TQelCommandLineParser::FindSwitch(std::string_view pSwitch) {
  return qel::FindSwitch(pSwitch, ProcessParameters());
}

bool TQelCommandLineParser::FindSwitch(std::string_view pSwitch, std::string_view commandLine) {
  // The empty check comes first because an explicitly empty text holds no switch here, whereas the
  // value look-ups below read the process's parameters in that case.
  return !commandLine.empty() && qel::FindSwitch(pSwitch, SplitCommandLine(commandLine, true));
}

bool TQelCommandLineParser::FindSwitch(std::string_view pSwitch, std::span<const std::string> entries) {
  return qel::FindSwitch(pSwitch, entries);
}

bool TQelCommandLineParser::FindSwitches(std::initializer_list<std::string_view> switches) {
  // Stops at the first name found; an empty list of names gives false.
  return std::ranges::any_of(switches, [](std::string_view name) { return FindSwitch(name); });
}

bool TQelCommandLineParser::FindSwitches(std::initializer_list<std::string_view> switches,
                                         std::string_view commandLine) {
  // Goes through the overload for texts, so an empty text gives false for every name. The text is
  // split again for each name tried.
  return std::ranges::any_of(switches, [&](std::string_view name) { return FindSwitch(name, commandLine); });
}

std::string TQelCommandLineParser::FindParameterAfterSwitch(std::string_view pSwitch,
                                                            std::span<const std::string> entries,
                                                            std::size_t startPosition, bool skipSwitches) {
  return qel::FindParameterAfterSwitch(pSwitch, entries, startPosition, skipSwitches);
}

std::string TQelCommandLineParser::FindPathAfterSwitch(std::string_view pSwitch, std::span<const std::string> entries,
                                                       std::size_t startPosition) {
  return qel::FindParameterAfterSwitch(pSwitch, entries, startPosition, true);
}

std::string TQelCommandLineParser::FindPathAfterSwitch(std::string_view pSwitch, std::string_view commandLine,
                                                       std::size_t startPosition) {
  // Empty entries are left out, so extra blanks do not hide the value: "/LOG   /home/me/log" still
  // gives the path. With an empty text and the process arguments /LANGUAGE fr, the result is "fr".
  return qel::FindParameterAfterSwitch(pSwitch, EntriesOf(commandLine, false), startPosition, true);
}

std::vector<std::string> TQelCommandLineParser::FindPathsAfterSwitch(std::string_view pSwitch,
                                                                     std::span<const std::string> entries,
                                                                     std::size_t startPosition) {
  return qel::FindPathsAfterSwitch(pSwitch, entries, startPosition);
}

std::vector<std::string> TQelCommandLineParser::FindPathsAfterSwitch(std::string_view pSwitch,
                                                                     std::string_view commandLine,
                                                                     std::size_t startPosition) {
  // The same rule for empty texts as in FindPathAfterSwitch: they stand for the process's
  // parameters.
  return qel::FindPathsAfterSwitch(pSwitch, EntriesOf(commandLine, false), startPosition);
}

bool TQelCommandLineParser::FindBooleanValueAfterSwitch(std::string_view pSwitch, bool& value,
                                                        std::string_view commandLine) {
  // No value after the switch gives an empty text, which ReadBoolean rejects, so "/X" alone is not
  // read as true.
  return ReadBoolean(FindPathAfterSwitch(pSwitch, commandLine), value);
}

bool TQelCommandLineParser::FindBooleanValueAfterSwitch(std::string_view pSwitch, bool& value,
                                                        std::span<const std::string> entries) {
  // Searches from entry 0 with skipSwitches off, while the overload for texts goes through
  // FindPathAfterSwitch, which turns it on.
  return ReadBoolean(qel::FindParameterAfterSwitch(pSwitch, entries, 0, false), value);
}

bool TQelCommandLineParser::FindIntegerValueAfterSwitch(std::string_view pSwitch, int& value,
                                                        std::string_view commandLine) {
  // Negative numbers pass although they begin with a dash: "/N -3" gives -3.
  return TryParseSwitchInteger(FindPathAfterSwitch(pSwitch, commandLine), value);
}

bool TQelCommandLineParser::IsValue(std::string_view text) { return IsSwitchValue(text); }

std::string TQelCommandLineParser::GetFilteredCommandLineWithoutPaths(std::string_view namesToDrop) {
  return GetFilteredCommandLineWithoutPaths(namesToDrop, ProcessArguments());
}

// Builds a text that can be handed to a shell. With "/N;" to drop and the entries /LANGUAGE, fr,
// /home/me, /N and 12, the first two are kept, the path is skipped because the value slot is used
// up, and /N closes the slot so that 12 goes too. The result is '/LANGUAGE' 'fr' followed by a
// blank.
std::string TQelCommandLineParser::GetFilteredCommandLineWithoutPaths(std::string_view namesToDrop,
                                                                      std::span<const std::string> parameters) {
  // Only "/" switches are kept, each with at most one value; "-" entries and
  // paths count as values or are dropped.
  const auto dropNames = NamesOfDropList(namesToDrop);
  std::string result;
  // True only between a kept switch and its first value. It starts false, so values in front of
  // the first switch are dropped.
  bool keepNextValue = false;
  for (const auto& parameter : parameters) {
    // The names to drop are passed along so that a listed name counts as a switch even where a
    // path of that name exists; otherwise it could be taken for the value of the switch before it.
    if (parameter.starts_with('/') && IsSwitchEntry(parameter, dropNames)) {
      // Searches the raw list, so each name in it needs its slash and its closing semicolon.
      // Together they stop /TRAY from matching inside "/TRAYS;" or "/MYTRAY;".
      keepNextValue = !ContainsString(namesToDrop, parameter + ";", true);
      if (keepNextValue) result += QuoteArgumentForShell(parameter) + ' ';
    } else if (keepNextValue) {
      // Every piece is followed by a blank, so a result that is not empty ends in one.
      result += QuoteArgumentForShell(parameter) + ' ';
      // One value per switch: a second one, such as w in "/x v w", is dropped.
      keepNextValue = false;
    }
  }
  return result;
}

}  // namespace qel
