// Items from what users and settings hold: paths, URLs, "shell:" names,
// class ids and special folders' names.

#include <optional>
#include <string>

#include "core/paths/ShellPaths.h"
#include "core/paths/KnownFolderTable.h"
#include "core/text/TextCompare.h"
#include "core/xml/Guid.h"
#include "shell/ItemIdListPaths.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

constexpr std::string_view kParseShellPrefix = "shell:";
constexpr std::string_view kParseClassIdPrefix = "::{";
constexpr std::string_view kParseLongPathPrefix = "\\\\?\\";

bool ParseIsDelimiter(const char c) noexcept { return c == '/' || c == '\\'; }

// The text at its first "/" or "\" (the search starts after the prefix of
// a long path): the first component and the rest after the delimiter.
std::pair<std::string_view, std::string_view> ParseSplitFirst(const std::string_view text) {
  const std::size_t from = text.starts_with(kParseLongPathPrefix) ? kParseLongPathPrefix.size() : 0;
  const std::size_t delimiter = text.find_first_of("/\\", from);
  if (delimiter == std::string_view::npos) return {text, {}};
  return {text.substr(0, delimiter), text.substr(delimiter + 1)};
}

// A relative path below a folder as this system writes it: "/" between the
// names, none at the ends.
std::string ParseRelativePath(std::string_view rest) {
  while (!rest.empty() && ParseIsDelimiter(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && ParseIsDelimiter(rest.back())) rest.remove_suffix(1);
  std::string relative(rest);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return relative;
}

// The virtual folders whose class ids name a folder of this namespace.
bool ParseIsNamespaceClass(const TGUID& classId) {
  static const TGUID quickAccess = StringToGUID("{679f85cb-0220-4080-b29b-5540cc05aab6}");
  static const TGUID trash = StringToGUID("{645FF040-5081-101B-9F08-00AA002F954E}");
  return classId == ComputerFolderClassId() || classId == NetworkFolderClassId() || classId == quickAccess ||
         classId == trash;
}

// The GUID of a "::{GUID}" text (nothing after the brace).
std::optional<TGUID> ParseClassIdOf(const std::string_view text) {
  if (!text.starts_with(kParseClassIdPrefix)) return std::nullopt;
  return TryStringToGUID(text.substr(2));
}

// An item below a special folder's item: the folder itself for no rest, the
// file-system object of the rest below its path, else an invalid item.
std::shared_ptr<IItemIdList> ParseBelowFolder(const std::shared_ptr<IItemIdList>& folder, const std::string_view rest) {
  const std::string relative = ParseRelativePath(rest);
  if (relative.empty()) return folder;
  const std::string base = folder->Path();
  if (base.empty() || folder->IsInvalid()) return nullptr;
  const auto below = TQelItemIdList::CreateFromPath(base == "/" ? "/" + relative : base + "/" + relative);
  return below->IsInvalid() ? nullptr : below;
}

// What the shell's own parser makes of a text, before any fallback: a
// "shell:" address names a special folder by its name or its known-folder
// id, or a virtual folder by its class id; a bare class id must name a
// folder of this namespace; any other text is a path, resolved when used.
std::shared_ptr<IItemIdList> ParseConstruct(const std::string_view text) {
  if (StartsTextAscii(text, kParseShellPrefix)) {
    const std::string_view address = text.substr(kParseShellPrefix.size());
    const auto [name, rest] = ParseSplitFirst(address);
    std::optional<TQelShellFolder> folder;
    if (name.starts_with(kParseClassIdPrefix)) {
      folder = FindSpecialFolderByKnownFolderId(name.substr(2));
      if (!folder) {
        const std::optional<TGUID> classId = ParseClassIdOf(name);
        if (!classId || !ParseIsNamespaceClass(*classId) || !ParseRelativePath(rest).empty()) return nullptr;
        return TQelItemIdList::CreateFromPath(text);
      }
    } else {
      folder = FindSpecialFolderByName(name);
    }
    if (!folder) return nullptr;
    return ParseBelowFolder(TQelItemIdList::CreateForSpecialFolder(*folder, true), rest);
  }
  if (text.starts_with(kParseClassIdPrefix)) {
    const std::optional<TGUID> classId = ParseClassIdOf(ParseSplitFirst(text).first);
    if (!classId || !ParseIsNamespaceClass(*classId)) return nullptr;
  }
  return TQelItemIdList::CreateFromPath(text);
}

}  // namespace

std::shared_ptr<IItemIdList> TQelItemIdList::Parse(const std::string_view path, bool completeScan) {
  if (path.empty()) return NullItem();
  std::string_view text = path;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.empty()) return NullItem();
  if (text == kNetworkFolderPathText) return CreateForSpecialFolder(TQelShellFolder::SF_NETWORK, true);
  if (text.size() > 3 && ParseIsDelimiter(text.back())) text.remove_suffix(1);

  std::shared_ptr<IItemIdList> result = ParseConstruct(text);
  // A blank at the end of the text or of a folder's name may be a typing
  // slip, so such a path is looked for further; other paths are taken as
  // they stand, resolved or not.
  const bool blankSlip = text.ends_with(' ') || text.find(" \\") != std::string_view::npos ||
                         text.find(" /") != std::string_view::npos;
  if (!IsUNCPath(text) && blankSlip) {
    completeScan = true;
  } else if (result && IsDriveOrUNCPath(text)) {
    return result;
  }
  if (result && !result->IsInvalid()) return result;

  // A class id that names no folder as it stands may be a known folder's id.
  if (text.starts_with(kParseClassIdPrefix)) {
    result = ParseConstruct(std::string(kParseShellPrefix) + std::string(text));
    if (result && !result->IsInvalid()) return result;
  }

  // A special folder's name, and a path below it.
  result = nullptr;
  const auto [first, rest] = ParseSplitFirst(text);
  if (!first.empty()) {
    if (const std::shared_ptr<IItemIdList> folder = CreateForSpecialFolder(first); folder && !folder->IsInvalid())
      result = ParseBelowFolder(folder, rest);
  }
  // Walking the names of the whole text through the computer folder and
  // the desktop (completeScan) needs the folders' enumeration, which the
  // navigator brings.
  (void)completeScan;
  if (!result || result->IsInvalid()) return MakeInvalid(text);
  return result;
}

}  // namespace qel
