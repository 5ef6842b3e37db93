// The commands of TQelItemIdList: commands, new folders, renaming and link
// targets.
#include "shell/QelItemIdList.h"

#include <span>
#include <utility>

#include "core/ShellErrors.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/Path.h"
#include "enumerators/ShellPathCommands.h"
#include "enumerators/ShellRootOperations.h"
#include "platform/OsError.h"
#include "shell/ContextMenu.h"
#include "shell/ItemAttributes.h"
#include "shell/MenuItems.h"
#include "shell/Paneview.h"
#include "shell/ShellCommandInvocation.h"
#include "shell/ShellLinkHelper.h"
#include "shell/ShellTexts.h"

namespace qel {

using namespace platform::winerror;

namespace {

constexpr const char* kItemCommandNoFileSystemFolder = "Only for file system objects a command promnpt can be opened.";

// The folder's context menu of the item's last id: raises EPaneviewError with
// the low word of the failure and the item's display path.
std::shared_ptr<IContextMenu> ItemCommandContextMenu(IItemIdList& item) {
  HRESULT result = E_FAIL;
  std::shared_ptr<IInterface> object;
  try {
    const std::shared_ptr<IShellFolder> parent = BindItemToShellFolder(item.GetParent());
    // The item of the last id owns the list the pointer shows.
    const std::shared_ptr<IItemIdList> last = item.GetLastPart();
    const TItemIdList* const child = last->WindowsPointer();
    if (child != nullptr) result = parent->GetUIObjectOf(0, std::span(child, 1), ContextMenuInterfaceId(), object);
  } catch (const EPaneviewError& error) {
    // A system error code is kept as its failure result, so its low word stays the code.
    const std::uint32_t code = error.ErrorCode();
    result = code == 0 ? E_FAIL : (code & 0x80000000u) != 0 ? static_cast<HRESULT>(code) : HResultFromWin32(code);
  }
  auto menu = std::dynamic_pointer_cast<IContextMenu>(object);
  if (Succeeded(result) && !menu) result = E_NOINTERFACE;
  if (!Succeeded(result)) throw EPaneviewError(static_cast<std::uint32_t>(result) & 0xFFFF, item.DisplayPath());
  return menu;
}

// The first entry (depth-first) marked as default; nullptr for none.
const TQelMenuItem* ItemCommandDefaultEntry(const TQelMenuItem& menu) {
  for (std::size_t index = 0; index < menu.Count(); ++index) {
    const TQelMenuItem& entry = menu[index];
    if (entry.Default && entry.Id != 0) return &entry;
    if (const TQelMenuItem* const inner = ItemCommandDefaultEntry(entry)) return inner;
  }
  return nullptr;
}

}  // namespace

void TQelItemIdList::InvokeCommand(const TShellCommand& command) {
  if (IsInvalid()) throw EPaneviewError(ERROR_FILE_NOT_FOUND, DisplayPath());
  const auto self = std::static_pointer_cast<IItemIdList>(shared_from_this());
  switch (command.Action()) {
    case TShellAction::saExplore: {
      const std::string path = Path();
      // A mount root below This PC shows itself.
      if (Depth() == 2 && !path.empty() &&
          (IsRootPath(path) || GetParent()->IsSpecialFolder(TQelShellFolder::SF_DRIVES))) {
        InvokeCommand(TShellCommand(TShellAction::saOpen));
        return;
      }
      // The folder that holds the item; an item without a path is shown by
      // its parent's menu, or, at the top, by its own.
      if (!path.empty() && path != "/") {
        try {
          OpenPathInDefaultProgram(TPath::GetParentFolder(path));
          return;
        } catch (const EOSError& error) {
          if (Depth() < 2) throw EPaneviewError(error.ErrorCode(), DisplayPath());
        }
      }
      if (Depth() >= 2)
        GetParent()->InvokeCommand(TShellCommand(TShellAction::saOpen));
      else
        InvokeCommand(TShellCommand(TShellAction::saOpen));
      return;
    }
    case TShellAction::saRename: throw ENotSupportedException("saRename not supported. Use Rename instead.");
    case TShellAction::saCopyPath: PutPathTextsOnClipboard({DisplayPath()}); return;
    case TShellAction::saCreateNewFolder: (void)CreateNewFolder(command.Destination); return;
    case TShellAction::saOpenCommandPrompt: {
      const std::string folder = IsFolder() ? Path() : GetParent()->Path();
      if (folder.empty()) throw EPaneviewError(kItemCommandNoFileSystemFolder, self);
      // The terminal starts in the folder; no command line is built from it.
      OpenTerminalInFolder(folder);
      return;
    }
    case TShellAction::saDeleteNoUndo: {
      // Only a folder of the file system is a storage that destroys entries.
      const std::string path = Path();
      if (path.empty() || GetParent()->Path().empty()) throw EPaneviewError(ERROR_NOT_SUPPORTED, self);
      if (const std::uint32_t error = TryDeletePathForGood(path); error != ERROR_SUCCESS)
        throw EPaneviewError(error, path);
      return;
    }
    case TShellAction::saBdeUnlock:
      if (Path().empty()) throw EPaneviewError(kItemCommandNoFileSystemFolder, self);
      break;
    default: break;
  }

  // Everything else through the folder's context menu of the item.
  const std::shared_ptr<IContextMenu> menu = ItemCommandContextMenu(*this);
  const bool fileWithPath = !IsFolder() && !Path().empty();
  if (command == TShellAction::saDefault) {
    TQelMenuItem entries;
    const HRESULT queried = menu->QueryContextMenu(entries, 0, 1, 0x7FFF, CMF_DEFAULTONLY);
    const TQelMenuItem* const entry = Succeeded(queried) ? ItemCommandDefaultEntry(entries) : nullptr;
    if (entry == nullptr) {
      InvokeCommand(TShellCommand(TShellAction::saOpen));
      return;
    }
    TCMInvokeCommandInfo info;
    FillDefaultInvokeCommandInfo(info);
    info.Verb = entry->Id - 1;
    if (fileWithPath) info.Directory = TPath::GetParentFolder(Path());
    InvokeContextMenuCommand(info, *menu);
    return;
  }
  TShellCommand routed = command;
  // What opens starts in the file's folder.
  if (!routed.Destination.empty() && fileWithPath) {
    routed.Destination = TPath::ExtractFilePath(Path());
    if (!routed.Destination.ends_with('/')) routed.Destination += '/';
  }
  TCMInvokeCommandInfo info;
  InvokeContextMenuVerb(info, *menu, routed);
}

std::shared_ptr<IItemIdList> TQelItemIdList::CreateNewFolder(const std::string& newFolderName) {
  if (IsInvalid()) throw EPaneviewError(ERROR_FILE_NOT_FOUND, DisplayPath());
  const std::string folder = Path();
  // Only file-system folders hold new folders.
  if (folder.empty() || !IsFolder())
    throw EPaneviewError(ShellString(6437), std::static_pointer_cast<IInterface>(shared_from_this()));
  const std::string name = newFolderName.empty() ? ShellStringNewFolder() : newFolderName;
  std::string created;
  try {
    created = CreateNewFolderIn(folder, name);
  } catch (const EOSError& error) {
    // A folder that could not be made is an error, never an invalid item.
    throw EPaneviewError(error.ErrorCode(), TPath::Combine(folder, name));
  }
  return CreateFromPath(created);
}

void TQelItemIdList::Rename(const std::string& newName, std::uint64_t /*windowHandle*/, const bool updateItemIdList) {
  if (IsInvalid()) throw EPaneviewError(ERROR_FILE_NOT_FOUND, DisplayPath());
  const std::shared_ptr<IItemIdList> parent = GetParent();
  if (!HasAttributes(SFGAO_CANRENAME))
    throw EPaneviewError("Element cannot be renamed", std::static_pointer_cast<IInterface>(shared_from_this()));
  const std::string path = Path();
  if (path.empty() || parent->Path().empty())
    throw EPaneviewError("Element cannot be renamed", std::static_pointer_cast<IInterface>(shared_from_this()));
  // One route for every name, also one that differs only in case: the
  // rename never replaces an existing item.
  std::string target;
  try {
    target = RenamePathInFolder(path, newName);
  } catch (const EOSError& error) {
    throw EPaneviewError(error.ErrorCode(), error.what());
  }
  if (target.empty() || !updateItemIdList) return;
  const auto renamed = CreateFromPath(target);
  const TItemIdList* list = renamed->WindowsPointer();
  if (!list) throw EPaneviewError(ERROR_FILE_NOT_FOUND, target);
  ReplaceItemIdList(*list, true);
  const std::scoped_lock lock(fLock);
  fIsSimple = false;
  fPath.reset();
  fSpecialFolder = TQelShellFolder::SF_INVALID;
}

std::shared_ptr<IItemIdList> TQelItemIdList::LinkTarget() {
  auto self = std::static_pointer_cast<IItemIdList>(shared_from_this());
  // The entries of Quick Access stand for the folders they name.
  if (IsParentOf(TQelShellFolder::SF_QUICKACCESS, self, false)) {
    const std::string path = DisplayPath();
    if (!path.empty()) return Parse(path);
  }
  if (HasAttributes(SFGAO_LINK) || !Path().empty()) {
    if (auto target = TShellLinkHelper::Resolve(self)) return target;
  }
  return self;
}

}  // namespace qel
