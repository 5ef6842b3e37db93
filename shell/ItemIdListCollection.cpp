/*
 * Gathers shell items from paths, item arrays and drag data into one ordered vector, and answers
 * group questions or runs commands over it. Text is resolved by ItemOfText, optionally below a
 * base folder, before anything is stored. Commands enter through InvokeCommand, which splits them
 * between a per-item run and one run for the whole group; the group run mostly goes through the
 * context menu that GetUIObject builds. That menu depends on the longest common ancestor, so the
 * ancestor walk decides which folder is asked. The base folder also changes how items of a single
 * id are read: they count as relative to it.
 */
#include "shell/ItemIdListCollection.h"

#include <exception>
#include <optional>
#include <variant>

#include "core/ShellErrors.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/ShellPaths.h"
#include "core/text/TextCompare.h"
#include "enumerators/ShellPathCommands.h"
#include "platform/OsError.h"
#include "shell/DataObjectItems.h"
#include "shell/FileOperation.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemVerbContextMenu.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellCommandInvocation.h"

namespace qel {
namespace {

constexpr std::uint32_t kCollectionUnexpected = 0x8000FFFF;
// HRESULT is a signed 32-bit type, so the constant with its top bit set needs the cast. As a
// negative value it counts as a failure in tests such as "< 0".
constexpr HRESULT kCollectionFail = static_cast<HRESULT>(0x80004005);

// The result code of a command's failure.
HRESULT CollectionResultOf(const std::exception& error) {
  // An error code of 0 is passed over on purpose of the contract: it would otherwise be answered
  // as success although an exception was caught. Such errors, and exceptions of other types, end
  // in kCollectionFail.
  if (const auto* osError = dynamic_cast<const EOSError*>(&error); osError && osError->ErrorCode() != 0) {
    const std::uint32_t code = osError->ErrorCode();
    // Bit 31 tells the two kinds of code apart. 0x8000FFFF has it set and is already a result
    // code, so it passes unchanged; a plain system code such as 2 has it clear and is converted
    // first.
    return (code & 0x80000000u) != 0 ? static_cast<HRESULT>(code) : HResultFromWin32(code);
  }
  return kCollectionFail;
}

// The item one level up; the desktop for the desktop itself and for an
// invalid item, which have no parent of their own.
std::shared_ptr<IItemIdList> CollectionParentOf(const std::shared_ptr<IItemIdList>& item) {
  // Callers use the result without a null check, so depth 0 must yield an item too. Taking the
  // first 0 ids gives the desktop, which lets a climb stay there instead of running out of
  // parents.
  return item->Depth() > 0 ? item->GetParent() : item->GetStartItemIdList(0);
}

}  // namespace

const TGUID TItemIdListCollection::kContextMenuInterface = StringToGUID("{000214E4-0000-0000-C000-000000000046}");
const TGUID TItemIdListCollection::kDataObjectInterface = StringToGUID("{0000010E-0000-0000-C000-000000000046}");
const TGUID TItemIdListCollection::kShellItemArrayInterface =
    StringToGUID("{B63EA76D-1F85-456F-A19C-48159EFA858B}");

TItemIdListCollection::TItemIdListCollection(std::shared_ptr<IShellFolder> baseFolder)
    : fBaseFolder(std::move(baseFolder)) {}

std::shared_ptr<TItemIdListCollection> TItemIdListCollection::CreateFromShellItemArray(
    const std::shared_ptr<IShellItemArray>& array) {
  auto collection = New<TItemIdListCollection>();
  std::uint32_t count = 0;
  // A null array or a failed count gives an empty collection, not nullptr, so a caller can use the
  // result directly.
  if (!array || array->GetCount(count) < 0) return collection;
  for (std::uint32_t index = 0; index < count; ++index) {
    // Declared inside the loop so that a failed GetItemAt cannot leave the previous index's item
    // behind.
    std::shared_ptr<IItemIdList> item;
    // The null test matters because Add raises for a null item, and one empty slot would then
    // abort the whole import.
    if (array->GetItemAt(index, item) >= 0 && item) collection->Add(item);
  }
  return collection;
}

std::shared_ptr<TItemIdListCollection> TItemIdListCollection::CreateFromDataObject(const QMimeData* const data) {
  auto collection = New<TItemIdListCollection>();
  collection->Assign(GetItemIdListsFromDataObject(data));
  return collection;
}

std::shared_ptr<TItemIdListCollection> TItemIdListCollection::CreateFromDataObject(
    const std::shared_ptr<IDataObject>& data) {
  auto collection = New<TItemIdListCollection>();
  collection->Assign(GetItemIdListsFromDataObject(data));
  return collection;
}

void TItemIdListCollection::Add(const std::shared_ptr<IItemIdList>& item) {
  // Checked before the list is touched, so a refused item leaves the collection as it was. The
  // other methods dereference the entries without testing them and rely on null being kept out
  // here.
  if (!item) throw EArgumentNilException("pItemIdList");
  fItems.push_back(item);
}

std::shared_ptr<IItemIdList> TItemIdListCollection::ItemOfText(std::string_view path) {
  if (path.ends_with("/*") || path.ends_with("\\*")) path.remove_suffix(2);
  // Tested ahead of the base folder, so an absolute path keeps its meaning whether or not a base
  // folder is set.
  if (IsDriveOrUNCPath(path)) return TQelItemIdList::CreateFromPath(path);
  if (fBaseFolder) {
    TItemIdList relative;
    CheckShellResult(fBaseFolder->ParseDisplayName(path, relative, nullptr));
    // The parsed ids are relative to the base folder. Putting the folder's own ids in front makes
    // the item absolute, so text "Docs" below a folder "base" is stored as base followed by Docs.
    return TQelItemIdList::Create(fBaseFolder->GetFolderIdList().Concat(relative));
  }
  if (path.empty()) return nullptr;
  return TQelItemIdList::Parse(path);
}

void TItemIdListCollection::Add(const std::string_view path) {
  if (auto item = ItemOfText(path)) fItems.push_back(std::move(item));
}

void TItemIdListCollection::Add(const std::shared_ptr<IItemIdListCollection>& other) {
  // A null collection is skipped, unlike a null item, which raises. Items() returns a copy, so the
  // moves below empty that copy and leave the other collection's list intact.
  if (!other) return;
  // A snapshot first, so that adding a collection to itself doubles it once.
  for (auto& item : other->Items()) fItems.push_back(std::move(item));
}

void TItemIdListCollection::AddStrings(const std::vector<std::string>& paths) {
  // A path that raises ends the loop; the paths before it stay in the collection.
  for (const std::string& path : paths) Add(std::string_view(path));
}

std::int32_t TItemIdListCollection::Count() { return static_cast<std::int32_t>(fItems.size()); }

std::vector<std::shared_ptr<IItemIdList>> TItemIdListCollection::Items() { return fItems; }

std::shared_ptr<IInterface> TItemIdListCollection::GetUIObject(const TGUID& interfaceId) {
  // This check also covers GetContextMenuObject, which reads the first item without looking
  // whether there is one.
  if (fItems.empty()) throw EInvalidOperation("There are no valid Shell ItemIdList in the " + ClassName());
  if (interfaceId == kContextMenuInterface) return GetContextMenuObject(interfaceId);
  if (interfaceId == kShellItemArrayInterface) return GetShellItemArray();
  if (interfaceId == kDataObjectInterface) {
    TDragData data;
    // Items without a path, such as virtual folders, are left out. If no item has one, the caller
    // still gets a data object, with an empty path list.
    for (const auto& item : fItems)
      if (std::string path = item->Path(); !path.empty()) data.Paths.push_back(std::move(path));
    return New<TDragDataObject>(std::move(data));
  }
  return nullptr;
}

void TItemIdListCollection::Clear() { fItems.clear(); }

std::shared_ptr<IItemIdList> TItemIdListCollection::GetItem(const std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= fItems.size())
    throw EArgumentOutOfRangeException("Index " + std::to_string(index) + " is out of range (count " +
                                       std::to_string(fItems.size()) + ")");
  return fItems[static_cast<std::size_t>(index)];
}

std::shared_ptr<IInterface> TItemIdListCollection::GetContextMenuObject(const TGUID& interfaceId) {
  std::shared_ptr<IShellFolder> folder;
  std::shared_ptr<IItemIdList> ancestor;
  // The first item decides for the whole group. In this mode ancestor stays null, and that null
  // later selects the branch that passes the lists on whole.
  if (fBaseFolder && fItems.front()->Depth() == 1) {
    // Items relative to the base folder: its menu of their lists.
    folder = fBaseFolder;
  } else {
    ancestor = GetLongestCommonAncestor();
    // The folder is not bound here; the default menu works from paths and locations instead. The
    // ancestor cannot be null, because GetUIObject has already refused an empty collection.
    if (ancestor->Depth() <= 1) return CreateDefaultContextMenu();
    try {
      folder = BindItemToShellFolder(ancestor);
    } catch (const EPaneviewError&) {
      // A bind that raises and one that returns nothing are brought to the same state, so both end
      // in the single error below.
      folder = nullptr;
    }
    if (!folder) throw EPaneviewError(kCollectionUnexpected, "IShellFolder interface could not be retrieved.");
  }
  const TItemIdList* const ancestorList = ancestor ? ancestor->WindowsPointer() : nullptr;
  std::vector<TItemIdList> children;
  children.reserve(fItems.size());
  for (const auto& item : fItems) {
    const TItemIdList* const list = item->WindowsPointer();
    // One item without an id list fails the whole request, so a menu is not built for just part of
    // the selection.
    if (list == nullptr) throw EPaneviewError(platform::winerror::ERROR_FILE_NOT_FOUND, item->DisplayPath());
    if (ancestorList == nullptr) {
      children.push_back(*list);
      continue;
    }
    // The ids below the ancestor (there may be several). Ids are compared by
    // name, not byte for byte: the find data an id carries is what was read
    // when the item was resolved, and the folder may have changed since.
    if (!ancestor->IsParentOf(item, false, TItemIdListComparison::ilcExact))
      throw EPaneviewError(kCollectionUnexpected, item->DisplayPath());
    // Cuts off as many leading ids as the ancestor has. With an ancestor of 3 ids and an item of
    // 5, the folder receives the last 2.
    children.push_back(list->From(ancestorList->Depth()));
  }
  std::shared_ptr<IInterface> object;
  CheckShellResult(folder->GetUIObjectOf(0, children, interfaceId, object));
  return object;
}

std::shared_ptr<IContextMenu> TItemIdListCollection::CreateDefaultContextMenu() {
  // The items as the folders' menus see them: paths, else the locations of
  // virtual folders.
  std::vector<TItemVerbTarget> targets;
  targets.reserve(fItems.size());
  for (const auto& item : fItems) {
    const TItemIdList* const list = item->WindowsPointer();
    targets.push_back({item->Path(), list != nullptr ? VirtualFolderLocation(*list) : std::string()});
  }
  // Reached when the method is called directly on an empty collection; the way through GetUIObject
  // raises earlier.
  if (targets.empty()) return nullptr;
  std::shared_ptr<IInterface> menu;
  // A failure becomes nullptr instead of an exception. InvokeCommandOnAll turns that into its "No
  // context menu" error.
  if (!Succeeded(GetItemVerbUIObject({}, targets, ContextMenuInterfaceId(), menu))) return nullptr;
  return std::dynamic_pointer_cast<IContextMenu>(menu);
}

void TItemIdListCollection::InvokeCommand(const TShellCommand& command) {
  if (fItems.empty()) return;
  // A single item handles its command itself, so deleting one item does not build a group menu,
  // while deleting two does. Properties falls through to InvokeCommandOnAll even for one item.
  if (fItems.size() == 1 && command != TShellAction::saProperties) {
    InvokeCommandOnEach(command);
    return;
  }
  if (command.In({TShellAction::saDefault, TShellAction::saExplore, TShellAction::saPinToHome,
                  TShellAction::saOpenCommandPrompt}))
    InvokeCommandOnEach(command);
  else
    InvokeCommandOnAll(command);
}

// The size test stands before the reads of the first item, so an empty collection reaches the loop
// and does nothing. In the loop, an item whose command raises keeps the later items from running.
void TItemIdListCollection::InvokeCommandOnEach(const TShellCommand& command) {
  // Items of one folder share the file manager's window and the terminal.
  if (command.In({TShellAction::saExplore, TShellAction::saOpenCommandPrompt}) && fItems.size() > 1 &&
      fItems.front()->Depth() > 2 && HaveSameParent()) {
    if (!fItems.front()->IsAbsolute())
      throw sys::ENotImplemented(ClassName() + ".InvokeCommandOnEach(" + command.ToString(true) + ")");
    fItems.front()->InvokeCommand(command);
    return;
  }
  // A snapshot: a command may change the collection's owner's selection.
  const std::vector<std::shared_ptr<IItemIdList>> items = fItems;
  for (const auto& item : items) {
    // An item of one id is relative to the base folder and would not be found from the desktop. A
    // temporary absolute item runs the command; the stored one is unchanged.
    if (fBaseFolder && item->Depth() == 1) {
      const TItemIdList* const list = item->WindowsPointer();
      if (list == nullptr) throw EPaneviewError(platform::winerror::ERROR_FILE_NOT_FOUND, item->DisplayPath());
      TQelItemIdList::Create(fBaseFolder->GetFolderIdList().Concat(*list))->InvokeCommand(command);
    } else {
      item->InvokeCommand(command);
    }
  }
}

void TItemIdListCollection::InvokeCommandOnAll(const TShellCommand& command) {
  if (command == TShellAction::saCopyPath) {
    std::vector<std::string> paths;
    CopyTo(paths);
    PutPathTextsOnClipboard(paths);
    return;
  }
  if (command == TShellAction::saDeleteNoUndo) {
    // Deleted for good by the file operations, as one run over all items.
    auto sources = New<TItemIdListCollection>();
    // The operation gets a list of its own, so clearing or refilling this collection afterwards
    // does not change what is deleted.
    for (const auto& item : fItems) sources->Add(item);
    TQelFileOperation operation;
    operation.SetSourceFiles(sources);
    operation.Operation = TQelOperationType::otDelete;
    operation.Options = command.OperationOptions;
    // Must follow the copy of the command's options, which could bring the undo option back in.
    operation.Options.Exclude(TOperationOption::soAllowUndo);
    operation.RaiseExceptions = true;
    // A run in the background tells a failure when it ends, not silently.
    operation.OnCompleted = [](const TFileOperationOutcome& outcome) {
      // A run the user aborted is not reported as a failure.
      if (outcome.LastErrorCode != 0 && !outcome.OperationAborted)
        ShowErrorDialog(EPaneviewError(static_cast<std::uint32_t>(outcome.LastErrorCode),
                                       "The items could not be deleted."));
    };
    (void)operation.Execute();
    return;
  }
  // On an empty collection GetUIObject raises here, so the first item read for the message below
  // exists.
  const auto menu = std::dynamic_pointer_cast<IContextMenu>(GetUIObject(kContextMenuInterface));
  if (!menu)
    throw EPaneviewError(platform::winerror::ERROR_NOT_SUPPORTED,
                         "No context menu serves these items: " + fItems.front()->DisplayPath());
  TCMInvokeCommandInfo info;
  InvokeContextMenuVerb(info, *menu, command);
}

HRESULT TItemIdListCollection::QueryContextMenu(TQelMenuItem& menu, const std::uint32_t indexMenu,
                                                const std::uint32_t idCmdFirst, const std::uint32_t idCmdLast,
                                                std::uint32_t /*flags*/) {
  // An empty identifier range leaves no room for the entry; the answer reports 0 identifiers used
  // and the menu is unchanged.
  if (idCmdFirst > idCmdLast) return QueryContextMenuResult(0);
  auto entry = std::make_unique<TQelMenuItem>();
  entry->Id = idCmdFirst;
  entry->Caption = GetShellActionCaption(TShellAction::saDelete, true);
  entry->Verb = GetShellActionVerb(TShellAction::saDelete);
  menu.Insert(indexMenu, std::move(entry));
  // The 1 tells the caller how many identifiers were taken. With idCmdFirst 100 the entry is 100,
  // which comes back as offset 0, and the next free identifier is 101.
  return QueryContextMenuResult(1);
}

HRESULT TItemIdListCollection::InvokeCommand(const TCMInvokeCommandInfo& info) {
  std::optional<TShellAction> action;
  if (const auto* const offset = std::get_if<std::uint32_t>(&info.Verb)) {
    if (*offset == 0) action = TShellAction::saDelete;
  } else {
    const std::string& verb = std::get<std::string>(info.Verb);
    // Actions are tried in enum order and the first match wins. An action placed outside the range
    // saDefault to saUnknown would not be found by its verb.
    for (auto candidate = static_cast<int>(TShellAction::saDefault);
         !action && candidate <= static_cast<int>(TShellAction::saUnknown); ++candidate)
      if (ShellActionMatchesVerb(static_cast<TShellAction>(candidate), verb))
        action = static_cast<TShellAction>(candidate);
  }
  if (!action) return kCollectionFail;
  TShellCommand command(*action);
  // The Shift key deletes for good.
  if ((info.Mask & CMIC_MASK_SHIFT_DOWN) != 0 && command == TShellAction::saDelete)
    command.OperationOptions.Exclude(TOperationOption::soAllowUndo);
  // The caller of a context menu expects a result code, so a standard exception is turned into one
  // here instead of passing through the interface.
  try {
    InvokeCommand(command);
  } catch (const std::exception& error) {
    return CollectionResultOf(error);
  }
  return S_OK;
}

HRESULT TItemIdListCollection::GetCommandString(const std::uint32_t offset, const std::uint32_t type,
                                                std::string& text) {
  // Validation is answered first and leaves text untouched; the fail code below is for requests
  // that want a string this menu does not give.
  if (type == GCS_VALIDATEW || type == GCS_VALIDATEA) return offset == 0 ? S_OK : S_FALSE;
  if (offset != 0 || (type != GCS_VERBW && type != GCS_VERBA)) return kCollectionFail;
  text = GetShellActionVerb(TShellAction::saDelete);
  return S_OK;
}

void TItemIdListCollection::InvokeCommand(const std::string_view verb) {
  InvokeCommand(TShellCommand::FromVerb(verb));
}

std::string TItemIdListCollection::ToString() {
  std::string text;
  for (std::size_t index = 0; index < fItems.size(); ++index) {
    if (index > 0) text += "\r\n";
    text += fItems[index]->DisplayPath();
  }
  return text;
}

void TItemIdListCollection::Assign(const std::vector<std::string>& paths) {
  // The old items are gone before the first path is parsed, so a path that raises leaves a partly
  // filled collection, not the earlier one.
  Clear();
  AddStrings(paths);
}

void TItemIdListCollection::Assign(const std::vector<std::shared_ptr<IItemIdList>>& items) {
  // Assigning a collection's own Items() works, because that is a copy which Clear does not reach.
  // A null entry raises after the items before it were added.
  Clear();
  for (const auto& item : items) Add(item);
}

void TItemIdListCollection::CopyTo(std::vector<std::string>& paths) {
  for (const auto& item : fItems) paths.push_back(item->DisplayPath());
}

bool TItemIdListCollection::HaveSameParent() {
  if (fItems.size() < 2) return true;
  // Relative items of one id have no parent ids to compare, so their depth alone is tested.
  if (fBaseFolder && fItems.front()->Depth() == 1) {
    for (const auto& item : fItems)
      if (item->Depth() > 1) return false;
    return true;
  }
  const std::shared_ptr<IItemIdList> parent = CollectionParentOf(fItems.front());
  for (const auto& item : fItems)
    if (!parent->Equals(CollectionParentOf(item), TItemIdListComparison::ilcDisplay)) return false;
  return true;
}

std::shared_ptr<IItemIdList> TItemIdListCollection::GetLongestCommonAncestor() {
  bool allFileSystem = false;
  return GetLongestCommonAncestor(allFileSystem);
}

std::shared_ptr<IItemIdList> TItemIdListCollection::GetLongestCommonAncestor(bool& allFileSystem) {
  // Set before the early return, so the caller's variable has a defined value for an empty
  // collection too.
  allFileSystem = false;
  if (fItems.empty()) return nullptr;
  // The walk starts at the first item's parent, so a single item gives its folder and not itself.
  // For a/x, b/y and a/z it starts at a, climbs to the folder holding a and b at the second item,
  // and leaves the third alone.
  std::shared_ptr<IItemIdList> ancestor = CollectionParentOf(fItems.front());
  allFileSystem = fItems.front()->HasAttributes(SFGAO_FILESYSTEM);
  for (const auto& item : fItems) {
    if (ancestor->IsParentOf(item, false, TItemIdListComparison::ilcExact)) continue;
    allFileSystem = allFileSystem && item->HasAttributes(SFGAO_FILESYSTEM);
    std::shared_ptr<IItemIdList> parent = CollectionParentOf(item);
    // Both climb until they meet; each step shortens one of them, so the
    // walk ends at the desktop at the latest.
    while (!ancestor->Equals(parent, TItemIdListComparison::ilcDisplay) && ancestor->Depth() >= 1) {
      // The deeper side climbs first. At equal depth the parent's step makes it the shorter one,
      // so the next line moves the ancestor as well and both rise in one pass.
      if (parent->Depth() >= ancestor->Depth()) parent = CollectionParentOf(parent);
      if (ancestor->Depth() > parent->Depth()) ancestor = CollectionParentOf(ancestor);
    }
  }
  return ancestor;
}

std::shared_ptr<IShellItemArray> TItemIdListCollection::GetShellItemArray() {
  if (fItems.empty()) throw EArgumentException("Missing source files: No file was added!");
  return New<TShellItemArray>(fItems);
}

}  // namespace qel
