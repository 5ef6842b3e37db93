// The before-command check of the shell controls and the forward of the
// background-listing rule.
#include <memory>
#include <utility>

#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemIdListCollection.h"
#include "shell/ItemQueries.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

// The items as absolute items: a collection whose items are relative to its
// base folder is copied with each item joined to the folder's list.
std::shared_ptr<IItemIdListCollection> ShellControlAbsoluteItems(const std::shared_ptr<IItemIdListCollection>& items) {
  // Null and empty collections go back as they are, so a callback can meet null Items; this also
  // keeps GetItem(0) below within range.
  if (!items || items->Count() == 0) return items;
  const auto* const collection = dynamic_cast<const TItemIdListCollection*>(items.get());
  // The first item decides for the whole collection. Without a base folder, or with another
  // implementation of the interface, there is nothing to join to and the same object is returned.
  if (collection == nullptr || !collection->BaseFolder() || items->GetItem(0)->IsAbsolute()) return items;
  const TItemIdList folderList = collection->BaseFolder()->GetFolderIdList();
  // A new collection is filled, so the caller's keeps its relative items.
  auto absolute = std::make_shared<TItemIdListCollection>();
  for (const std::shared_ptr<IItemIdList>& item : items->Items()) {
    const TItemIdList* const own = item->WindowsPointer();
    // The folder's list comes first, then the item's own: an item "a.txt" relative to "/srv"
    // becomes "/srv/a.txt". An item without a list is added unchanged.
    absolute->Add(own != nullptr ? std::static_pointer_cast<IItemIdList>(TQelItemIdList::Create(folderList.Concat(*own)))
                                 : item);
  }
  return absolute;
}

}  // namespace

// Returns true when the command may go on. The arguments are local: only Cancel is read back, so a
// callback that replaces Command or Items in them does not change what the caller runs.
bool TShellControlHelper::DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, const TShellCommand& command,
                                               const std::shared_ptr<IItemIdListCollection>& items,
                                               const TCommandSource source) {
  // Without a callback nothing can refuse, and the items are not converted.
  if (!beforeCommand) return true;
  TBeforeCommandEventArgs args(command, ShellControlAbsoluteItems(items), source);
  beforeCommand(args);
  return !args.Cancel;
}

// Wraps the single item and goes through the collection overload. A null item gives an empty
// collection, not a null one.
bool TShellControlHelper::DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, const TShellCommand& command,
                                               const std::shared_ptr<IItemIdList>& item, const TCommandSource source) {
  auto items = std::make_shared<TItemIdListCollection>();
  if (item) items->Add(item);
  return DoBeforeShellCommand(beforeCommand, command, std::shared_ptr<IItemIdListCollection>(std::move(items)), source);
}

// The text becomes a TShellCommand first, so a callback can compare it with an action: "delete"
// equals saDelete.
bool TShellControlHelper::DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, const std::string_view command,
                                               const std::shared_ptr<IItemIdListCollection>& items,
                                               const TCommandSource source) {
  return DoBeforeShellCommand(beforeCommand, TShellCommand(command), items, source);
}

// Passes through the single-item overload and from there to the collection one, so all four forms
// end in the same check.
bool TShellControlHelper::DoBeforeShellCommand(const TBeforeCommandFunc& beforeCommand, const std::string_view command,
                                               const std::shared_ptr<IItemIdList>& item, const TCommandSource source) {
  return DoBeforeShellCommand(beforeCommand, TShellCommand(command), item, source);
}

// The indicator is moved on, which leaves the caller's own pointer untouched because it was taken
// by value.
bool TShellControlHelper::ShouldEnumerateAsync(const std::shared_ptr<IItemIdList>& folder,
                                               std::shared_ptr<ICancellationIndicator> cancellationIndicator) {
  return TItemIdListHelper::ShouldEnumerateAsync(folder, std::move(cancellationIndicator));
}

}  // namespace qel
