#include "shell/controls/ShellListItem.h"

#include "shell/ItemAttributes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/controls/ShellList.h"

namespace qel {

TQelShellListItem::TQelShellListItem(TQelShellList* list) : TQelCheckableListItem(list), fShellList(list) {}

std::string TQelShellListItem::FullPath() {
  const auto absolute = AbsoluteItemIdList();
  return absolute ? absolute->Path() : std::string();
}

void TQelShellListItem::ResolveItemIdLists() {
  if (fResolving) return;
  fResolving = true;
  auto relative = TQelCheckableListItem::RelativeItemIdList();
  if (!relative) {
    // An item from a notification: its last part is the folder's child.
    if (const auto absolute = TQelCheckableListItem::AbsoluteItemIdList()) SetRelativeItemIdList(absolute->GetLastPart());
  } else if (fShellList != nullptr) {
    if (const auto folder = fShellList->FolderIdList()) SetAbsoluteItemIdList(folder->Concat(relative));
  }
  fResolving = false;
}

int TQelShellListItem::Compare(TQelCheckableListItem& other) {
  auto* second = dynamic_cast<TQelShellListItem*>(&other);
  if (second == nullptr) return TQelCheckableListItem::Compare(other);
  if (IsParentFolderItem() != second->IsParentFolderItem()) return IsParentFolderItem() ? -1 : 1;
  // An archive is a folder and a stream at once; it sorts among the files.
  const auto container = [](TQelShellListItem& item) {
    if (!item.fContainerKnown) {
      const auto absolute = item.AbsoluteItemIdList();
      item.fContainer = item.fIsFolder && !(absolute && absolute->HasAttributes(SFGAO_STREAM));
      item.fContainerKnown = true;
    }
    return item.fContainer;
  };
  const bool first = container(*this);
  if (const bool secondContainer = container(*second); first != secondContainer) return first ? -1 : 1;
  return TQelCheckableListItem::Compare(other);
}

void TQelShellListItem::ResetItem() {
  const std::string custom = fCustomCaption ? GetCaption() : std::string();
  TQelCheckableListItem::ResetItem();
  fContainerKnown = false;
  if (fCustomCaption) SetCaption(custom);
}

TQelShellListParentFolderItem::TQelShellListParentFolderItem(TQelShellList* list,
                                                             std::shared_ptr<IItemIdList> parentFolder)
    : TQelShellListItem(list) {
  SetIsFolder(true);
  SetCheckState(TQelSelectionState::ssDisabled);
  AssignAbsolute(std::move(parentFolder));
}

}  // namespace qel
