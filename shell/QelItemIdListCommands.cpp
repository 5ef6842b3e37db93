// The commands of TQelItemIdList: new folders, renaming and link targets.
#include "shell/QelItemIdList.h"

#include <utility>

#include "core/ShellErrors.h"
#include "core/paths/Path.h"
#include "enumerators/ShellPathCommands.h"
#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ShellLinkHelper.h"
#include "shell/ShellTexts.h"

namespace qel {

using namespace platform::winerror;

void TQelItemIdList::InvokeCommand(const TShellCommand& command) {
  throw EPaneviewError(static_cast<std::uint32_t>(E_NOTIMPL), "The command \"" + command.ToCommand() + "\" cannot be carried out on items yet.");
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
