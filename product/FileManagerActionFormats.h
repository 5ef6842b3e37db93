#pragma once
// The texts of the file managers' action files for one context-menu entry:
// a freedesktop application entry for folders, a Dolphin service menu, a
// Nemo action and a Nautilus script. Each runs the context-menu launcher
// with the entry's name and the selected paths as field codes or "$@"; no
// path is ever written into a file.

#include <string>
#include <string_view>

#include "contextmenu/ExplorerCommand.h"

namespace tolvane {

// The argument quoted by the Desktop Entry rules for a command: in double
// quotes, with '"', '`', '$' and '\' escaped by a backslash, '%' doubled.
[[nodiscard]] std::string ExecQuotedArgument(std::string_view argument);
// The argument in single quotes, as a POSIX shell reads it back.
[[nodiscard]] std::string ShellQuotedArgument(std::string_view argument);
// The caption as a menu shows it: no "&" marks, no "%s" (a file's text
// cannot name the selected folder), blanks collapsed, one line.
[[nodiscard]] std::string ActionCaption(std::string_view caption);
// The entry's name as a file name part: letters, digits, "-" and "_" kept,
// everything else "_".
[[nodiscard]] std::string ActionFileId(std::string_view name);

// What the file managers run: the launcher, the entry's name, the paths;
// as a command and as a key file's value.
[[nodiscard]] std::string ActionCommandLine(std::string_view launcher, std::string_view name);
[[nodiscard]] std::string DesktopExecLine(std::string_view launcher, std::string_view name);

[[nodiscard]] std::string ApplicationEntryText(const qel::contextmenu::TEntryDescription& entry,
                                               std::string_view launcher);
[[nodiscard]] std::string DolphinServiceMenuText(const qel::contextmenu::TEntryDescription& entry,
                                                 std::string_view launcher);
[[nodiscard]] std::string NemoActionText(const qel::contextmenu::TEntryDescription& entry,
                                         std::string_view launcher);
// The script's second line marks it as one of ours.
inline constexpr std::string_view kNautilusScriptMarker = "# tolvane-contextmenu entry";
[[nodiscard]] std::string NautilusScriptText(const qel::contextmenu::TEntryDescription& entry,
                                             std::string_view launcher);

}  // namespace tolvane
