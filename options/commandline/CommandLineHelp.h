#pragma once
// What "--help" prints: the program's switches, one line each, with the value
// each takes. It is written before anything else starts (no window, no
// options file, no hand-over to a running instance), so it works on a
// console without a display too.

#include <span>
#include <string>
#include <string_view>

namespace qel {

struct TSwitchHelp {
  // As the user types it, indicator included ("/TRAY").
  std::string_view Name;
  // What follows the switch ("<folder>"); empty for a flag.
  std::string_view Value;
  // Untranslated; the help text translates it.
  std::string_view Description;
};

// The switches the program understands, in the order the help lists them.
[[nodiscard]] std::span<const TSwitchHelp> ProgramSwitches();

// "--help", "-h", "/?" or another form of "help", "h" and "?" with "/", "-" or "--".
[[nodiscard]] bool IsHelpRequest(std::span<const std::string> pArguments);

// The product line, how to call the program, then one line per switch with
// the descriptions in one column.
[[nodiscard]] std::string CommandLineHelpText(std::string_view pProductLine);

}  // namespace qel
