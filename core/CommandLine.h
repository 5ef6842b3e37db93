#pragma once
// The process's command line as the core needs it before the full parser of
// the options layer exists, and the switch queries that the parser's
// class-level functions share with it.
//
// A switch is written "/NAME" or "-NAME" (any letter case); its value is the
// next argument. On Linux an absolute path also begins with "/", so an
// argument that begins with "/" is told apart like this:
//   1. a switch name the program knows wins: the switch being asked for, a
//      name the caller lists, or a name the installed known-switch test
//      accepts (the parser's registered and ignorable switches);
//   2. otherwise it is a path when it holds a further "/" ("/home/a") or
//      names an existing file or folder ("/tmp");
//   3. otherwise it is a switch ("/NOSPLASH").
// The root "/" alone is a path. An argument that begins with "-" is always a
// switch; where a value may follow, "-5" and "-1.5" count as numbers.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The program's arguments without the program itself: those given to
// SetProcessArguments, else the process's own (/proc/self/cmdline).
std::vector<std::string> ProcessArguments();
void SetProcessArguments(std::vector<std::string> arguments);

// The program's file followed by ProcessArguments(): the parameter list in
// which entry 0 is the program and never a switch.
std::vector<std::string> ProcessParameters();

// True when the argument is the switch `name`.
bool IsSwitch(std::string_view argument, std::string_view name);

// True when the arguments (the process's when empty) hold the switch.
bool HasSwitch(std::string_view name, const std::vector<std::string>& arguments = {});

// The value or path that follows the switch, searching from argument index
// `startPosition`; empty when the switch is absent or has no value.
std::string FindPathAfterSwitch(std::string_view name, const std::vector<std::string>& arguments = {},
                                std::size_t startPosition = 0);

// True when the program runs without a user interface: the switch "NOGUI" or
// "EMBEDDING" was given, or SetNoGui(true) was called since.
bool IsNoGui() noexcept;
void SetNoGui(bool noGui) noexcept;

// The exit code the process ends with; handled errors set it in no-GUI mode.
int ProcessExitCode() noexcept;
void SetProcessExitCode(int code) noexcept;

// --- Switch queries over a list of entries -------------------------------------

// The first character is "-" or "/".
[[nodiscard]] bool StartsWithSwitchIndicator(std::string_view text) noexcept;
// One leading "-" removed, then one leading "/".
[[nodiscard]] std::string RemoveSwitchIndicator(std::string_view text);

// Answers whether a name (without indicator) is a switch that the program
// knows; the options layer installs its registry here. Empty: none known.
using TKnownSwitchTest = std::function<bool(std::string_view name)>;
void SetKnownSwitchTest(TKnownSwitchTest test);
[[nodiscard]] bool IsKnownSwitchName(std::string_view name);

// The entry is a switch rather than a value or a path, by the rules above;
// `knownNames` are further switch names that win over the path test.
[[nodiscard]] bool IsSwitchEntry(std::string_view entry, std::span<const std::string> knownNames = {});

// A decimal integer that fits 32 bits (optional sign, digits only).
[[nodiscard]] bool TryParseSwitchInteger(std::string_view text, int& value) noexcept;
// A floating-point number, with "." or "," as decimal separator, so that
// "-1.5" is read as a value whatever the locale.
[[nodiscard]] bool IsSwitchNumber(std::string_view text) noexcept;

// A parameter is a value rather than a switch: not empty, and no switch or a
// whole integer ("-5" is a value, "/X" and "-X" are not).
[[nodiscard]] bool IsSwitchValue(std::string_view text);

// The entry without one enclosing pair of double quotes (entries of at least
// three characters only).
[[nodiscard]] std::string UnquoteSwitchValue(std::string_view entry);

// Whether the switch is among the entries. A switch asked for with an
// indicator must match an entry whole; without one it matches "/NAME" and
// "-NAME". Letter case is ignored; a quoted entry is never a switch.
[[nodiscard]] bool FindSwitch(std::string_view name, std::span<const std::string> entries);

// The entry after the first "/NAME" or "-NAME" at or after `startPosition`,
// unquoted; empty when absent or last. With skipSwitches a following switch
// (that is no number) means the switch has no value.
[[nodiscard]] std::string FindParameterAfterSwitch(std::string_view name, std::span<const std::string> entries,
                                                   std::size_t startPosition, bool skipSwitches);

// All entries after the first occurrence of the switch up to the next switch,
// unquoted, empty ones passed over.
[[nodiscard]] std::vector<std::string> FindPathsAfterSwitch(std::string_view name, std::span<const std::string> entries,
                                                            std::size_t startPosition);

// The argument quoted for a POSIX shell: enclosed in single quotes, each
// single quote inside written as '\''. Whatever it holds (blanks, a leading
// "/", "$"), a shell or wordexp(3) reads it back as one plain argument.
[[nodiscard]] std::string QuoteArgumentForShell(std::string_view argument);

// The process's arguments (without the program), each quoted for a shell.
[[nodiscard]] std::string CurrentCommandLineParameters();

// Shell words back into arguments, the reverse of QuoteArgumentForShell,
// without a shell: blanks separate words; single quotes keep everything up
// to the next one; double quotes keep everything but the escapes \" \\ \$
// \`; a backslash outside quotes keeps the next character. Nothing is
// expanded ("$HOME", "*" and "~" stay as they are). An unterminated quote
// raises EInvalidArgumentValue.
[[nodiscard]] std::vector<std::string> SplitShellWords(std::string_view text);

}  // namespace qel
