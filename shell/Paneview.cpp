// The navigator's construction, its folder and its current object.

#include "shell/Paneview.h"

#include <atomic>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/logging/DebugLog.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"
#include "shell/DesktopFolder.h"
#include "shell/FileSystemFolder.h"
#include "shell/ItemIds.h"
#include "shell/QelItemIdList.h"
#include "shell/VirtualFolders.h"

namespace qel {

namespace {

std::atomic<TWindowId> gPaneviewApplicationWindow{0};

bool PaneviewIsNullItem(const std::shared_ptr<IItemIdList>& item) {
  return item == nullptr || item == std::static_pointer_cast<IItemIdList>(TQelItemIdList::NullItem());
}

// A child of a folder that gathers items living elsewhere is the item's own
// absolute list (several ids, the first no file-system id); any other child
// is relative to its folder.
bool PaneviewIsOwnAbsoluteList(const TItemIdList& list) {
  return list.Depth() > 1 && !ReadFileSystemItemId(list.Id(0));
}

// A list in the desktop's home folder (its first id the home folder's).
bool PaneviewIsBelowHome(IItemIdList& item) {
  const TItemIdList* const list = item.WindowsPointer();
  if (list == nullptr || list->IsDesktop()) return false;
  const std::optional<TGUID> classId = ReadVirtualFolderItemId(list->Id(0));
  return classId && *classId == HomeFolderClassId();
}

}  // namespace

void SetPaneviewApplicationWindow(const TWindowId window) noexcept { gPaneviewApplicationWindow.store(window); }
TWindowId PaneviewApplicationWindow() noexcept { return gPaneviewApplicationWindow.load(); }

std::shared_ptr<IShellFolder> BindItemToShellFolder(const std::shared_ptr<IItemIdList>& item) {
  if (!item) throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND);
  const TItemIdList* const list = item->WindowsPointer();
  if (list == nullptr) throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND, item);
  // The namespace's own root serves where no desktop folder is installed
  // (tools and tests that never set one up).
  std::shared_ptr<IShellFolder> desktop;
  try {
    desktop = std::dynamic_pointer_cast<IShellFolder>(GetDesktopFolder());
  } catch (const EPaneviewError&) {
  }
  if (!desktop) desktop = std::make_shared<TDesktopRootFolder>();
  if (list->IsDesktop()) return desktop;
  std::shared_ptr<IShellFolder> folder;
  const HRESULT result = desktop->BindToObject(*list, folder);
  if (!Succeeded(result) || !folder) throw EPaneviewError(static_cast<std::uint32_t>(result), item);
  return folder;
}

TPaneview::TPaneview() = default;

TPaneview::TPaneview(const TPaneview* const copyFrom) {
  if (copyFrom == nullptr) return;
  fShowErrorMessages = copyFrom->fShowErrorMessages;
  fFileSystemOnly = copyFrom->fFileSystemOnly;
  fReadOnly = copyFrom->fReadOnly;
  fAsyncContextMenuOperations = copyFrom->fAsyncContextMenuOperations;
  fShowContextMenuOnTop = copyFrom->fShowContextMenuOnTop;
  fForNavigation = copyFrom->fForNavigation;
  fAcceptSearchFolderPaths = copyFrom->fAcceptSearchFolderPaths;
  fOnRename = copyFrom->fOnRename;
  fOnContextMenuSelect = copyFrom->fOnContextMenuSelect;
  fOnBeforeShellCommand = copyFrom->fOnBeforeShellCommand;
  fOnBeforeCommand = copyFrom->fOnBeforeCommand;
  SetFilter(copyFrom->GetFilter());
  SetFolderIdList(copyFrom->fFolderIdList);
}

TPaneview::TPaneview(const std::string_view objectPath) { SetAbsoluteItemIdList(TQelItemIdList::Parse(objectPath)); }

TPaneview::TPaneview(const std::shared_ptr<IItemIdList>& absoluteItemIdList) {
  SetAbsoluteItemIdList(absoluteItemIdList);
}

TPaneview::~TPaneview() = default;

TWindowId TPaneview::GetOwnerWindow(const bool force) const {
  bool show = fShowErrorMessages || force;
  // A network folder near the top may ask for a logon: only the main thread
  // shows that, and not in the middle of a listing.
  if (!show && !fObjects && fFolderIdList && IsMainThread() && fFolderIdList->Depth() <= 3)
    show = TQelItemIdList::IsNetworkPidl(fFolderIdList);
  if (!show) return 0;
  return fOwnerWindow != 0 ? fOwnerWindow : PaneviewApplicationWindow();
}

// ---- Folder

void TPaneview::SetFolderIdList(const std::shared_ptr<IItemIdList>& item) {
  // A copy: the item may be one of the fields replaced below.
  const std::shared_ptr<IItemIdList> value = item;
  if (!value) {
    SetShellFolder(nullptr);
    fFolderIdList.reset();
    return;
  }
  if (value->IsInvalid()) throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND, value);
  if (!fAcceptSearchFolderPaths && IsSearchMsPath(value->DisplayPath()) && value->Depth() > 1)
    throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND, value);
  if (value == fFolderIdList) {
    fObjects.reset();
    SetItemIdList(TQelItemIdList::NullItem());
    return;
  }
  fFolderIdList = value;
  fShellFolder.reset();
  fObjects.reset();
  fMultiObjects.reset();
  try {
    (void)GetShellFolder();
  } catch (const EPaneviewError& error) {
    TDebugLog::LogException("Couldn't retrieve IShellFolder", error, value);
  }
  SetItemIdList(TQelItemIdList::NullItem());
}

std::shared_ptr<IShellFolder> TPaneview::GetShellFolder() {
  if (!fShellFolder && fFolderIdList) {
    std::shared_ptr<IShellFolder> folder = BindItemToShellFolder(fFolderIdList);
    // The desktop's home folder and the folders below it are stood on as
    // the file-system folders they show, so their objects are file-system
    // items with paths and names.
    if (const auto* const fileSystem = dynamic_cast<const TFileSystemFolder*>(folder.get());
        fileSystem != nullptr && PaneviewIsBelowHome(*fFolderIdList) && fFolderIdList->Path().empty()) {
      const std::shared_ptr<IItemIdList> item = TQelItemIdList::CreateFromPath(fileSystem->Path());
      if (!item->IsInvalid()) fFolderIdList = item;
    }
    SetShellFolder(folder);
  }
  return fShellFolder;
}

void TPaneview::SetShellFolder(const std::shared_ptr<IShellFolder>& value) {
  fShellFolder = value;
  fObjects.reset();
  fMultiObjects.reset();
  if (value && !fFolderIdList) {
    fFolderIdList = TQelItemIdList::Create(value->GetFolderIdList());
    SetItemIdList(TQelItemIdList::NullItem());
  }
}

std::string TPaneview::GetFolder() const {
  if (!fFolderIdList) return {};
  std::string path = fFolderIdList->Path();
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path;
}

void TPaneview::SetFolder(const std::string_view value) {
  // Linux paths differ by the case of their letters, so only the same
  // spelling is the same folder.
  if (!value.empty() && IsSamePath(value, GetFolder())) return;
  SetFolderIdList(TQelItemIdList::CreateFromPath(value));
}

TQelShellFolder TPaneview::GetSpecialFolder() const {
  return fFolderIdList ? fFolderIdList->SpecialFolder() : TQelShellFolder::SF_INVALID;
}

void TPaneview::SetSpecialFolder(const TQelShellFolder value) {
  if (value == GetSpecialFolder()) {
    SetItemIdList(TQelItemIdList::NullItem());
    return;
  }
  SetFolderIdList(TQelItemIdList::CreateForSpecialFolder(value, true));
}

// ---- Object

bool TPaneview::HasObject() const { return !PaneviewIsNullItem(fItemIdList); }

bool TPaneview::HasValidObject() { return HasObject() && !fItemIdList->IsInvalid(); }

void TPaneview::ClearObject() { SetItemIdList(nullptr); }

void TPaneview::SetItemIdList(const std::shared_ptr<IItemIdList>& value) {
  fAbsoluteIdList.reset();
  fItemIdList = value;
  fHasSubFolders = THasSubFolders::Unknown;
}

std::shared_ptr<IItemIdList> TPaneview::GetAbsoluteItemIdList() {
  if (!fAbsoluteIdList) {
    if (!HasObject()) {
      fAbsoluteIdList = fFolderIdList;
    } else if (const TItemIdList* const own = fItemIdList->WindowsPointer();
               own != nullptr && PaneviewIsOwnAbsoluteList(*own)) {
      fAbsoluteIdList = fItemIdList;
    } else if (fFolderIdList) {
      fAbsoluteIdList = fFolderIdList->Concat(fItemIdList);
    }
  }
  return fAbsoluteIdList;
}

void TPaneview::SetAbsoluteItemIdList(const std::shared_ptr<IItemIdList>& item) {
  // A copy: the item may be one of the fields replaced below.
  const std::shared_ptr<IItemIdList> value = item;
  if (!value)
    throw EArgumentException("\"nil\" is not a valid value that can be assigned to TPaneview.AbsoluteItemIdList");
  if (value->IsInvalid()) throw EPaneviewError(platform::winerror::ERROR_PATH_NOT_FOUND, "\r\n" + value->Path());
  if (value->IsSpecialFolder(TQelShellFolder::SF_DESKTOP)) {
    SetFolderIdList(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DESKTOP, true));
    return;
  }
  // The parent is bound first; when that fails nothing changes.
  std::shared_ptr<IItemIdList> parent;
  std::shared_ptr<IShellFolder> parentFolder;
  try {
    parent = value->GetStartItemIdList(value->Depth() - 1);
    parentFolder = BindItemToShellFolder(parent);
  } catch (const EPaneviewError&) {
    return;
  }
  fFolderIdList = parent;
  SetShellFolder(parentFolder);
  SetItemIdList(value->GetLastPart());
  fAbsoluteIdList = value;
}

void TPaneview::SetObjectName(const std::string_view value) {
  if (value.empty()) {
    ClearObject();
    throw EPaneviewError("Cannot find Object with empty name", nullptr);
  }
  if (value.find_first_of("/\\") != std::string_view::npos) {
    SetAbsoluteItemIdList(TQelItemIdList::Parse(value));
    return;
  }
  const std::shared_ptr<IShellFolder> folder = GetShellFolder();
  if (!folder) throw EPaneviewError("No active folder was set.", nullptr);
  TItemIdList relative;
  if (Succeeded(folder->ParseDisplayName(value, relative, nullptr))) {
    SetItemIdList(TQelItemIdList::Create(std::move(relative)));
    if (HasValidObject()) return;
  }
  // A display name that the folder does not parse: look for the child
  // that shows it.
  fObjects.reset();
  bool found = false;
  while (!found && Next()) {
    const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
    found = absolute && SameTextFolded(absolute->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder), value);
  }
  fObjects.reset();
  if (!found) {
    throw EPaneviewError("Error: Cannot find Object \"" + std::string(value) + "\" in Folder \"" + GetFolder() + "\"",
                         nullptr);
  }
}

TQelShellFolder TPaneview::IsSpecialObject() {
  const std::shared_ptr<IItemIdList> absolute = GetAbsoluteItemIdList();
  return absolute ? absolute->SpecialFolder() : TQelShellFolder::SF_INVALID;
}

void TPaneview::SetSpecialObject(const TQelShellFolder value) {
  SetAbsoluteItemIdList(TQelItemIdList::CreateForSpecialFolder(value, true));
}

bool TPaneview::SelectParent() {
  SetAbsoluteItemIdList(fFolderIdList);
  return true;
}

bool TPaneview::BrowseObject() {
  if (!IsFolder()) return false;
  try {
    SetFolderIdList(GetAbsoluteItemIdList());
    return GetShellFolder() != nullptr;
  } catch (const EPaneviewError& error) {
    if (fShowErrorMessages) ShowErrorDialog(error);
    return false;
  }
}

}  // namespace qel
