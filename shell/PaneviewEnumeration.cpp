// The navigator's enumeration of its folder and the file-name filter.

#include <string>

#include "core/ShellErrors.h"
#include "core/text/MaskMatch.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/VirtualFolders.h"

namespace qel {

namespace {

// Win32 codes in this range mean the folder cannot be read and are told to
// the caller; anything else (E_FAIL among them) just ends the listing.
constexpr std::uint32_t kPaneviewFirstRaisedCode = 3;
constexpr std::uint32_t kPaneviewLastRaisedCode = 12175;

// The virtual folder class of a list's last id, if it is one.
std::optional<TGUID> PaneviewLastClassId(const std::shared_ptr<IItemIdList>& item) {
  const TItemIdList* const list = item ? item->WindowsPointer() : nullptr;
  if (list == nullptr || list->IsDesktop()) return std::nullopt;
  return ReadVirtualFolderItemId(list->LastId());
}

// The last component of a path.
std::string PaneviewFileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool TPaneview::OpenEnumeration() {
  const std::shared_ptr<IShellFolder> folder = GetShellFolder();
  if (!folder) return false;
  const std::uint32_t flags = kPaneviewEnumFlags | (fForNavigation ? SHCONTF_NAVIGATION_ENUM : 0);
  TCursor cursor;
  const HRESULT result = folder->EnumObjects(flags, cursor.Children);
  if (!Succeeded(result)) {
    const std::uint32_t code = static_cast<std::uint32_t>(result) & 0xFFFF;
    if (code >= kPaneviewFirstRaisedCode && code <= kPaneviewLastRaisedCode)
      throw EPaneviewError(code, fFolderIdList ? fFolderIdList->DisplayPath() : std::string());
    return false;
  }
  fObjects = std::move(cursor);
  return true;
}

bool TPaneview::Next() {
  if (!fObjects && !OpenEnumeration()) return false;
  while (fObjects && fObjects->Next < fObjects->Children.size()) {
    TItemIdList child = std::move(fObjects->Children[fObjects->Next++]);
    SetItemIdList(TQelItemIdList::Create(std::move(child)));
    if (PassesFileSystemOnly() && FilterMatch()) return true;
  }
  // The last object read stays current.
  fObjects.reset();
  return false;
}

bool TPaneview::PassesFileSystemOnly() {
  if (!fFileSystemOnly) return true;
  if (GetAttributes(SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR) != 0) return true;
  // The trash, the computer and the network stay, as the ways to files.
  if (const std::optional<TGUID> classId = PaneviewLastClassId(GetAbsoluteItemIdList())) {
    if (*classId == TrashFolderClassId() || *classId == ComputerFolderClassId() || *classId == NetworkFolderClassId())
      return true;
  }
  // Inside the network every named object stays.
  if (const std::optional<TGUID> folderClass = PaneviewLastClassId(fFolderIdList);
      folderClass && *folderClass == NetworkFolderClassId())
    return !GetObjectName().empty();
  return false;
}

bool TPaneview::FilterMatch() {
  if (fFilter.empty() || IsFolder()) return true;
  if (GetSpecialFolder() == TQelShellFolder::SF_LINKS) return true;
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  if (!absolute) return false;
  const std::string name =
      PaneviewFileNamePart(absolute->DisplayName(TItemIdListDisplayNameFormat::dnfPreferPhysical));
  for (const std::string& pattern : fFilter) {
    if (MatchesMask(name, pattern)) return true;
  }
  return false;
}

std::string TPaneview::GetFilter() const {
  if (fFilter.empty()) return "*";
  std::string text;
  for (const std::string& pattern : fFilter) {
    if (&pattern != &fFilter.front()) text += ';';
    text += pattern;
  }
  return text;
}

void TPaneview::SetFilter(const std::string_view value) {
  fFilter.clear();
  if (value.empty() || value == "*") return;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t end = std::min(value.find(';', at), value.size());
    fFilter.emplace_back(value.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace qel
