#include "shell/ShellTexts.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/text/TextCompare.h"
#include "shell/ShellVersion.h"

namespace qel {

namespace {

struct TShellTextEntry {
  std::string_view Module;  // lower case
  int Id;
  std::string_view Text;
};

// Two texts of the desktop's own are left out (4161 and 32012, captions of
// desktop items that have no counterpart here), so they read empty.
constexpr std::array kShellTextTable = {
    TShellTextEntry{"shell32.dll", 5268, "Refresh"},
    TShellTextEntry{"shell32.dll", 6437, "A new folder cannot be created here."},
    // The search box's hint; %s the folder searched.
    TShellTextEntry{"shell32.dll", 13122, "Search %s"},
    TShellTextEntry{"shell32.dll", 13333, "No items match your search."},
    TShellTextEntry{"shell32.dll", 30315, "New"},
    TShellTextEntry{"shell32.dll", 30317, "Folder"},
    TShellTextEntry{"shell32.dll", 30318, "Shortcut"},
    TShellTextEntry{"shell32.dll", 30320, "New folder"},
    TShellTextEntry{"shell32.dll", 31138, "Extra large icons"},
    TShellTextEntry{"shell32.dll", 33555, "Properties"},
    TShellTextEntry{"shell32.dll", 33562, "Paste"},
    TShellTextEntry{"shell32.dll", 33577, "Thumbnails"},
    TShellTextEntry{"shell32.dll", 33579, "List"},
    TShellTextEntry{"shell32.dll", 33580, "Details"},
    TShellTextEntry{"shell32.dll", 33585, "View"},
    TShellTextEntry{"shell32.dll", 38245, "Select a file to preview."},
    TShellTextEntry{"shell32.dll", 38246, "No preview available."},
    TShellTextEntry{"shell32.dll", 38249, "This file cannot be previewed."},
    // The history buttons' hints; %s the folder they lead to.
    TShellTextEntry{"shell32.dll", 49856, "Back to %s"},
    TShellTextEntry{"shell32.dll", 49857, "Forward to %s"},
    TShellTextEntry{"shell32.dll", 50690, "Sort by"},
    TShellTextEntry{"shell32.dll", 51248, "The location cannot be opened"},
    // The navigation captions, one text cut at "|".
    TShellTextEntry{"explorerframe.dll", 12624, "Back|Forward|Up|Refresh|Stop"},
    // The refresh button's hint; %s the current folder.
    TShellTextEntry{"explorerframe.dll", 12662, "Refresh \"%s\""},
    TShellTextEntry{"explorerframe.dll", 14337, "Recent locations"},
    // The parent button's hint; %s the parent folder.
    TShellTextEntry{"explorerframe.dll", 14342, "Up to \"%s\""},
    TShellTextEntry{"explorerframe.dll", 41480, "Searching..."},
};

const TShellTextEntry* FindShellText(const int id, const std::string_view moduleName) {
  const std::string module = AsciiLowerCase(moduleName);
  const auto found = std::find_if(kShellTextTable.begin(), kShellTextTable.end(), [&](const TShellTextEntry& entry) {
    return entry.Id == id && entry.Module == module;
  });
  return found == kShellTextTable.end() ? nullptr : &*found;
}

}  // namespace

std::string LoadStringFromModule(const int id, const std::string_view defaultText, const std::string_view moduleName) {
  if (const TShellTextEntry* entry = FindShellText(id, moduleName)) return Translate(entry->Text);
  TDebug::DebugLog("[Warning] Resource string with ID " + std::to_string(id) + " does not exist in " +
                   std::string(moduleName));
  return std::string(defaultText);
}

std::string ShellTextPart(const std::string_view text, const int index, const std::string_view defaultText) {
  int partIndex = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) {
      if (partIndex == index) return std::string(text.substr(start, end - start));
      ++partIndex;
    }
    start = end + 1;
  }
  return std::string(defaultText);
}

std::string LoadStringPartFromModule(const int id, const int index, const std::string_view defaultText,
                                     const std::string_view moduleName) {
  return ShellTextPart(LoadStringFromModule(id, {}, moduleName), index, defaultText);
}

std::string ShellString(const int id) { return LoadStringFromModule(id, {}, kShellTextsShell32); }

std::string ShellStringNewFolder() {
  std::string text = ShellString(30320);
  if (text.empty()) text = ShellString(30396);
  if (text.empty()) text = Translate("New Folder");
  return text;
}

std::string ShellStringRefresh() {
  if (IsWindows10OrLater()) return LoadStringPartFromModule(12624, 3, Translate("Refresh"), kShellTextsExplorerFrame);
  return ShellString(5268);
}

std::string ShellString31138() {
  std::string text = ShellString(31138);
  std::erase(text, '|');
  return text;
}

std::string ExplorerFrameString41480() { return LoadStringFromModule(41480, {}, kShellTextsExplorerFrame); }

}  // namespace qel
