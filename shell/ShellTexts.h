#pragma once
// Texts of the shell layer that name things as the desktop does: menu
// captions, empty-list and preview messages, the default name of a new
// folder. They are kept in a table of our own under the string numbers of
// the modules they stand for, so that callers name a text by module and
// number; each is translated when it is read.

#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kShellTextsShell32 = "shell32.dll";
inline constexpr std::string_view kShellTextsExplorerFrame = "ExplorerFrame.dll";

// String id of the module (module name case ignored), translated; when the
// table has no such string, a debug-log warning "[Warning] Resource string
// with ID <id> does not exist in <module>" and defaultText.
[[nodiscard]] std::string LoadStringFromModule(int id, std::string_view defaultText, std::string_view moduleName);

// String id cut at "|" without its empty parts: the part with the zero-based
// index; defaultText when there are not that many parts.
[[nodiscard]] std::string LoadStringPartFromModule(int id, int index, std::string_view defaultText,
                                                   std::string_view moduleName);

// The part with the zero-based index of a text cut at "|", empty parts left
// out; defaultText when there are not that many parts.
[[nodiscard]] std::string ShellTextPart(std::string_view text, int index, std::string_view defaultText);

// The named texts; empty where the table has none.
[[nodiscard]] std::string ShellStringNewFolder();  // "New Folder" at least
[[nodiscard]] std::string ShellStringRefresh();    // "Refresh" at least; by IsWindows10OrLater
[[nodiscard]] std::string ShellString(int id);     // shell32's string id
[[nodiscard]] std::string ShellString31138();      // without its "|"
[[nodiscard]] std::string ExplorerFrameString41480();

}  // namespace qel
