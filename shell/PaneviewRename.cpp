// Renaming the navigator's object and deciding whether the shell controls
// show it under their show options.

#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/logging/DebugLog.h"
#include "core/paths/ShellPaths.h"
#include "platform/OsError.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemAttributes.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShowOptions.h"

namespace qel {

namespace {

// The extension of a path's last name with its ".", or "" (a leading dot
// starts a name, not an extension).
std::string PaneviewRenameExtension(std::string_view path) {
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot));
}

// A failure as a result code: an error number as its HRESULT, a code that
// is one already as it stands, no code as E_FAIL.
HRESULT PaneviewRenameResult(const EOSError& error) {
  const std::uint32_t code = error.ErrorCode();
  if (code == 0) return E_FAIL;
  if (code <= 0xFFFF) return HResultFromWin32(code);
  return static_cast<HRESULT>(code);
}

}  // namespace

HRESULT TPaneview::RenameObject(std::string& newName) {
  // Without an object the absolute item is the folder itself, which is
  // never renamed from here.
  if (!HasObject())
    throw EInvalidOperation("TPaneview cannot rename the current object if there is no current object.");
  const std::string oldShellName = GetShellObjectName(true);
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  // While the shell hides extensions the folder shows, and is given, names
  // without them: a typed extension that the shown name lacks is dropped,
  // and the folder keeps the object's own extension.
  std::string fileName = newName;
  if (!TShellControlHelper::ShellShowExtensions() && absolute) {
    const std::string extension = PaneviewRenameExtension(absolute->Path());
    if (!extension.empty() && !HasFileExtension(oldShellName, extension)) {
      std::string shellName = newName;
      if (HasFileExtension(newName, extension)) shellName.resize(newName.size() - extension.size());
      fileName = shellName + extension;
    }
  }

  HRESULT result = S_OK;
  try {
    if (!absolute || absolute->IsInvalid()) throw EPaneviewError(platform::winerror::ERROR_FILE_NOT_FOUND, oldShellName);
    auto item = std::dynamic_pointer_cast<TQelItemIdList>(absolute);
    if (!item) throw EPaneviewError("Element cannot be renamed", std::static_pointer_cast<IInterface>(absolute));
    item->Rename(fileName, GetOwnerWindow(true), false);
    // The renamed object, relative to the folder, becomes current.
    TItemIdList relative;
    const HRESULT parsed = GetShellFolder()->ParseDisplayName(fileName, relative, nullptr);
    if (parsed == S_OK) SetItemIdList(TQelItemIdList::Create(std::move(relative)));
  } catch (const EOSError& error) {
    result = PaneviewRenameResult(error);
    TDebugLog::LogHResult("Renaming failed. Error code: " + std::to_string(result), result);
  }
  // The rename is done when the call returns: the name the folder shows now.
  newName = GetShellObjectName(true);
  return result;
}

bool TPaneview::CanRename() {
  if (HasValidObject()) return GetAttributes(SFGAO_CANRENAME) != 0;
  const std::shared_ptr<IItemIdListCollection>& objects = MultiObjects();
  if (!objects || objects->Count() == 0)
    throw EInvalidOperation("No valid shell objects is currently assigned in this instance of TPaneview");
  const std::shared_ptr<IItemIdList> first = objects->GetItem(0);
  return first && !first->IsInvalid() && first->HasAttributes(SFGAO_CANRENAME);
}

std::string TPaneview::GetVersion() const { return "TPaneview V4.2"; }

// ---- Show options

bool IsMountTrashFolderName(const std::string_view name) noexcept {
  if (name == ".Trash") return true;
  constexpr std::string_view prefix = ".Trash-";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  for (const char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool TPaneview::ShowObjectAccordingShowOptions(const TQelShellShowOptions options) {
  using enum TQelShellShowOption;
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  if (!absolute || absolute->IsInvalid()) return false;
  const bool fileSystemOnly = options.Contains(soFileSystemOnly);
  const std::uint32_t attributes =
      GetAttributes(SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_STREAM);
  const bool stream = (attributes & SFGAO_STREAM) != 0;
  // Where only the file system counts, a file shown as a folder (an
  // archive) does not browse.
  const bool browsable = IsBrowsable() && !(fileSystemOnly && stream);
  // Special objects are looked for among the desktop's children only.
  const TQelShellFolder special = absolute->Depth() < 2 ? IsSpecialObject() : TQelShellFolder::SF_INVALID;
  const bool hidden = IsHidden();

  if (!options.Contains(soShowFiles) && !browsable && GetSpecialFolder() != TQelShellFolder::SF_LINKS) return false;
  if (!options.Contains(soShowHidden) && hidden) return false;
  if (!options.Contains(soShowNethood) &&
      (special == TQelShellFolder::SF_NETHOOD || special == TQelShellFolder::SF_NETWORK))
    return false;
  if (!options.Contains(soShowRecycleBin) &&
      (special == TQelShellFolder::SF_BITBUCKET || (hidden && IsMountTrashFolderName(GetObjectName()))))
    return false;
  if (options.Contains(soHideZips) && !fileSystemOnly && IsFolder() && stream) return false;
  if (fileSystemOnly) {
    if ((attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) == 0) return false;
    // Archives stay out; files count as the file system's (they carry the
    // stream bit too).
    if (stream && (attributes & SFGAO_FOLDER) != 0) return false;
    if (!options.Contains(soShowFiles) && (attributes & SFGAO_FOLDER) == 0) return false;
  }
  return true;
}

bool IsItemShownByOptions(const TQelShellShowOptions options, const std::shared_ptr<IItemIdList>& item) {
  if (!item || item->IsInvalid()) return false;
  TPaneview navigator;
  navigator.SetAbsoluteItemIdList(item);
  return navigator.ShowObjectAccordingShowOptions(options);
}

}  // namespace qel
