// Items from what users and settings hold: paths, URLs, "shell:" names,
// class ids and special folders' names.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// The names a user may have typed for a child of the walk.
std::vector<std::string> ParseWalkNames(TPaneview& navigator) {
  std::vector<std::string> names{navigator.GetShellObjectName(true), navigator.GetObjectName(),
                                 navigator.GetShellObjectName(false)};
  if (const std::shared_ptr<IItemIdList> child = navigator.GetAbsoluteItemIdList()) {
    for (const TItemIdListDisplayNameFormat format :
         {TItemIdListDisplayNameFormat::dnfRelativeForAddressBar, TItemIdListDisplayNameFormat::dnfRelativeParsing,
          TItemIdListDisplayNameFormat::dnfAbsoluteParsing}) {
      names.push_back(child->DisplayName(format));
    }
  }
  return names;
}

// How much of the text a name takes when the text starts with it as a
// whole component (a mount point's name holds delimiters of its own, so it
// may take several): the name and the delimiter after it; 0 when it does not.
std::size_t ParseWalkTakes(const std::string_view text, const std::string_view name, const bool exactCase) {
  if (name.empty() || text.size() < name.size()) return 0;
  const std::string_view head = text.substr(0, name.size());
  if (exactCase ? head != name : !SameTextFolded(head, name)) return 0;
  if (head.size() == text.size()) return head.size();
  if (ParseIsDelimiter(name.back())) return head.size();
  return ParseIsDelimiter(text[head.size()]) ? head.size() + 1 : 0;
}

// The item a relative text names below a folder, found name by name among
// the children each level lists; nullptr when a name is not found or a
// folder cannot be read. At each level the child whose name takes the most
// of the text wins, and a name of exactly those letters wins over one that
// differs only in their case (Linux keeps both apart); else the first listed.
std::shared_ptr<IItemIdList> ParseWalk(const std::shared_ptr<IItemIdList>& folder, std::string_view text) {
  while (!text.empty() && ParseIsDelimiter(text.back())) text.remove_suffix(1);
  if (text.empty()) return nullptr;
  try {
    TPaneview navigator;
    navigator.SetShowErrorMessages(false);
    navigator.SetFolderIdList(folder);
    std::shared_ptr<IItemIdList> best;
    std::size_t bestTaken = 0;
    bool bestExact = false;
    while (navigator.Next()) {
      const std::vector<std::string> names = ParseWalkNames(navigator);
      for (const bool exactCase : {true, false}) {
        std::size_t taken = 0;
        for (const std::string& name : names) taken = std::max(taken, ParseWalkTakes(text, name, exactCase));
        if (taken > bestTaken || (taken == bestTaken && taken > 0 && exactCase && !bestExact)) {
          best = navigator.GetAbsoluteItemIdList();
          bestTaken = taken;
          bestExact = exactCase;
        }
        if (taken > 0) break;
      }
    }
    if (!best || bestTaken >= text.size()) return best;
    return ParseWalk(best, text.substr(bestTaken));
  } catch (const EPaneviewError&) {
    return nullptr;
  }
}

// The special folder a user's text names: by its canonical name, else by
// the name it shows in its parent folder ("This PC", "Documents").
std::shared_ptr<IItemIdList> ParseSpecialFolderNamed(const std::string_view name) {
  if (std::shared_ptr<IItemIdList> folder = TQelItemIdList::CreateForSpecialFolder(name)) return folder;
  for (int value = 0; value < kQelShellFolderCount; ++value) {
    const auto folder = static_cast<TQelShellFolder>(value);
    if (folder == TQelShellFolder::SF_FILESYSTEMFOLDER || folder == TQelShellFolder::SF_UNKNOWN ||
        folder == TQelShellFolder::SF_INVALID)
      continue;
    std::shared_ptr<IItemIdList> item = TQelItemIdList::CreateForSpecialFolder(folder, true);
    if (item && !item->IsInvalid() &&
        SameTextFolded(item->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder), name))
      return item;
  }
  return nullptr;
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
  // A folder removed since is no answer.
  if (ParseSameText(last.Text, text)) return last.Folder->Reload() ? last.Folder : nullptr;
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
    const std::shared_ptr<IItemIdList> folder = ParseSpecialFolderNamed(first);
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
