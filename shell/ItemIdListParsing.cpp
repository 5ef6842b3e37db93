// Items from what users and settings hold: paths, URLs, "shell:" names,
// class ids and special folders' names.

#include <optional>
#include <string>

#include "core/Core.h"
#include "core/ShellErrors.h"
#include "core/paths/KnownFolderTable.h"
#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "core/xml/Guid.h"
#include "shell/ItemIdListPaths.h"
#include "shell/Paneview.h"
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

// Whether a child of the walk bears the name, in any of the forms a user
// may have typed (each asked only when the ones before did not match).
// exact: the same letters; else the case of the letters is ignored.
bool ParseWalkMatches(TPaneview& navigator, const std::string_view name, const bool exact) {
  const auto same = [&](const std::string& candidate) {
    return exact ? candidate == name : SameTextFolded(candidate, name);
  };
  if (same(navigator.GetShellObjectName(true)) || same(navigator.GetObjectName()) ||
      same(navigator.GetShellObjectName(false)))
    return true;
  const std::shared_ptr<IItemIdList> child = navigator.GetAbsoluteItemIdList();
  if (!child) return false;
  for (const TItemIdListDisplayNameFormat format :
       {TItemIdListDisplayNameFormat::dnfRelativeForAddressBar, TItemIdListDisplayNameFormat::dnfRelativeParsing,
        TItemIdListDisplayNameFormat::dnfAbsoluteParsing}) {
    if (same(child->DisplayName(format))) return true;
  }
  return false;
}

// The item a relative text names below a folder, found name by name among
// the children each level lists; nullptr when a name is not found or a
// folder cannot be read. A child of exactly that name wins over one whose
// name differs only in the case of its letters (Linux keeps both apart).
std::shared_ptr<IItemIdList> ParseWalk(const std::shared_ptr<IItemIdList>& folder, const std::string_view text) {
  const auto [first, rest] = ParseSplitFirst(text);
  std::string component(first);
  if (component.size() == 2 && component[1] == ':') component += '\\';
  try {
    TPaneview navigator;
    navigator.SetShowErrorMessages(false);
    navigator.SetFolderIdList(folder);
    std::shared_ptr<IItemIdList> found;
    std::shared_ptr<IItemIdList> foundIgnoringCase;
    while (!found && navigator.Next()) {
      if (ParseWalkMatches(navigator, component, true)) {
        found = navigator.GetAbsoluteItemIdList();
      } else if (!foundIgnoringCase && ParseWalkMatches(navigator, component, false)) {
        foundIgnoringCase = navigator.GetAbsoluteItemIdList();
      }
    }
    if (!found) found = foundIgnoringCase;
    if (!found || rest.empty()) return found;
    return ParseWalk(found, rest);
  } catch (const EPaneviewError&) {
    return nullptr;
  }
}

// The parent folder of the item the last walk found, with the text the
// user wrote for it, so that siblings are found with one parse. Touched
// only on the main thread.
struct TParseLastFolder {
  std::string Text;
  std::shared_ptr<IItemIdList> Folder;
};
TParseLastFolder& ParseLastFolder() {
  static TParseLastFolder last;
  return last;
}

// The text up to its last delimiter, without it; empty when there is none.
std::string_view ParseParentText(const std::string_view text) {
  const std::size_t delimiter = text.find_last_of("/\\");
  return delimiter == std::string_view::npos ? std::string_view() : text.substr(0, delimiter);
}

bool ParseSameText(std::string_view left, std::string_view right) {
  while (!left.empty() && ParseIsDelimiter(left.back())) left.remove_suffix(1);
  while (!right.empty() && ParseIsDelimiter(right.back())) right.remove_suffix(1);
  return left == right;
}

// The last folder itself or a child of it that the text names; nullptr
// when it names neither.
std::shared_ptr<IItemIdList> ParseFromLastFolder(const std::string_view text) {
  const TParseLastFolder& last = ParseLastFolder();
  if (!last.Folder || last.Text.empty()) return nullptr;
  if (ParseSameText(last.Text, text)) return last.Folder;
  const std::string_view parent = ParseParentText(text);
  if (parent.empty() || !ParseSameText(last.Text, parent)) return nullptr;
  const std::string_view name = text.substr(parent.size() + 1);
  if (name.empty()) return nullptr;
  try {
    TItemIdList relative;
    if (!Succeeded(BindItemToShellFolder(last.Folder)->ParseDisplayName(name, relative, nullptr))) return nullptr;
    std::shared_ptr<IItemIdList> item = last.Folder->Concat(TQelItemIdList::Create(std::move(relative)));
    if (item->IsInvalid() || item->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder).empty()) return nullptr;
    return item;
  } catch (const EPaneviewError&) {
    return nullptr;
  }
}

// Keeps the parent of a walk's result with the text the user wrote for it.
void ParseRememberLastFolder(const std::string_view text, const std::shared_ptr<IItemIdList>& result) {
  if (!result || result->IsInvalid() || result->Depth() <= 1) return;
  const std::string_view parent = ParseParentText(text);
  if (parent.empty()) return;
  try {
    ParseLastFolder() = {std::string(parent), result->GetParent()};
  } catch (const EPaneviewError&) {
  }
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

  // A sibling of the last item walked to, or its folder.
  if (IsMainThread()) {
    if (std::shared_ptr<IItemIdList> sibling = ParseFromLastFolder(text)) return sibling;
  }

  // A special folder's name, and the names below it; else, when asked to
  // look everywhere, the names from the computer folder and the desktop on.
  result = nullptr;
  const auto [first, rest] = ParseSplitFirst(text);
  if (!first.empty()) {
    const std::shared_ptr<IItemIdList> folder = CreateForSpecialFolder(first);
    if (folder && !folder->IsInvalid()) {
      result = ParseRelativePath(rest).empty() ? folder : ParseWalk(folder, rest);
    } else if (completeScan) {
      result = ParseWalk(CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true), text);
      if (!result) result = ParseWalk(CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true), text);
    }
    if (IsMainThread()) ParseRememberLastFolder(text, result);
  }
  if (!result || result->IsInvalid()) return MakeInvalid(text);
  return result;
}

}  // namespace qel
