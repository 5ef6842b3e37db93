#pragma once
// A row of the shell list: one object of the shown folder, held by its item
// ID list relative to the folder (the absolute one is made from the folder
// when first needed). The " .. " row stands for the parent folder.

#include <cstdint>
#include <memory>
#include <string>

#include "shell/controls/CheckableListItem.h"

namespace qel {

class TQelShellList;

class TQelShellListItem : public TQelCheckableListItem {
 public:
  explicit TQelShellListItem(TQelShellList* list);

  [[nodiscard]] TQelShellList* ShellList() const noexcept { return fShellList; }
  [[nodiscard]] bool IsFolder() const noexcept { return fIsFolder; }
  void SetIsFolder(bool value) noexcept { fIsFolder = value; }
  // The caption an OnAddItem handler gave; refreshes keep it.
  [[nodiscard]] bool HasCustomCaption() const noexcept { return fCustomCaption; }
  void SetCustomCaption(bool value) noexcept { fCustomCaption = value; }
  [[nodiscard]] virtual bool IsParentFolderItem() const noexcept { return false; }
  // The parsing name of the absolute item; empty without one.
  [[nodiscard]] std::string FullPath();
  // A smart refresh's mark: 1 once the object was seen again.
  std::int64_t PresenceMark = 1;

  [[nodiscard]] std::string GetPath() override { return FullPath(); }
  // Containers (folders that are no archives) before the rest; then the
  // checkable item's order of the sort column.
  [[nodiscard]] int Compare(TQelCheckableListItem& other) override;
  using TQelCheckableListItem::Compare;
  // Drops the caption unless an OnAddItem handler set it.
  void ResetItem() override;
  // Takes the absolute item as it is (a notification's item), the relative one from it.
  void AssignAbsolute(std::shared_ptr<IItemIdList> absolute) { AssignAbsoluteItemIdList(std::move(absolute)); }

 protected:
  void ResolveItemIdLists() override;

 private:
  TQelShellList* const fShellList;
  bool fIsFolder = false;
  bool fCustomCaption = false;
  bool fContainerKnown = false;
  bool fContainer = false;
  bool fResolving = false;
};

// The " .. " row: the parent folder, first in every order, never selected
// into what the list reports.
class TQelShellListParentFolderItem final : public TQelShellListItem {
 public:
  TQelShellListParentFolderItem(TQelShellList* list, std::shared_ptr<IItemIdList> parentFolder);
  [[nodiscard]] bool IsParentFolderItem() const noexcept override { return true; }
  [[nodiscard]] std::string GetCaption() const override { return " .. "; }
};

}  // namespace qel
