#include "shell/controls/ShellListItem.h"

#include <optional>

#include "core/text/TextCompare.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/controls/ShellList.h"

namespace qel {

namespace {

// The order of two raw column values: numbers by value, texts logically; a
// missing value first; 2 when the kinds cannot be compared.
int ShellListCompareValues(const TVariant& left, const TVariant& right) {
  if (!left.HasValue() || !right.HasValue()) return left.HasValue() == right.HasValue() ? 0 : left.HasValue() ? 1 : -1;
  const auto* leftText = left.AsString();
  const auto* rightText = right.AsString();
  if (leftText != nullptr && rightText != nullptr) return CompareTextLogical(*leftText, *rightText);
  if (leftText != nullptr || rightText != nullptr) return 2;
  const auto number = [](const TVariant& value) -> std::optional<double> {
    if (const auto d = value.AsDouble()) return *d;
    if (const auto i = value.ToInt64()) return static_cast<double>(*i);
    return std::nullopt;
  };
  const auto a = number(left);
  const auto b = number(right);
  if (!a || !b) return 2;
  return *a < *b ? -1 : *a > *b ? 1 : 0;
}

}  // namespace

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
  // Up to kRawValueSortLimit rows a column other than the name compares the
  // values the rows hold (each row read once), not the folder's order of
  // each pair, which would ask the disk for every comparison.
  if (fShellList != nullptr && fShellList->SortShellIndex() > 0 && fShellList->ItemCount() <= kRawValueSortLimit) {
    const auto [sortColumn, subItem] = fShellList->SortPlace();
    if (subItem >= 0) {
      const auto index = static_cast<std::size_t>(subItem);
      // Only the sort column is read; the rest loads when the row shows.
      for (TQelShellListItem* item : {this, second})
        if (!item->SubItemsFilled() && (item->Values().size() <= index || !item->Values()[index].HasValue()))
          fShellList->FillItem(*item, sortColumn, false);
      if (Values().size() > index && second->Values().size() > index) {
        const int result = ShellListCompareValues(Values()[index], second->Values()[index]);
        if (result != 2) return result != 0 ? result : CompareTextLogical(GetCaption(), second->GetCaption());
      }
    }
  }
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
