/*
 * Turns a folder and its children into the menu or the drag data that a caller asks for by
 * interface id. The overload for id lists maps each child to a target and passes on to the
 * overload for targets, which makes the choice. The menus fix their entries when they are built; a
 * chosen entry comes back to RunVerb, which runs the verb over the stored paths or opens each
 * stored location.
 */
#include "shell/ItemVerbContextMenu.h"

#include <algorithm>
#include <utility>

#include "core/text/TextCompare.h"
#include "enumerators/ShellRootOperations.h"
#include "model/DragData.h"
#include "platform/PathsEnvironment.h"
#include "shell/ContextMenu.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemVerbs.h"
#include "shell/VirtualFolders.h"

namespace qel {

namespace {

// The entry keeps the verb unescaped, because RunVerb parses that text again with FromVerb; only
// the caption is escaped, so that a character in the verb is not taken for an accelerator mark.
TContextMenuVerb ItemVerbMenuEntry(const std::string& verb) {
  TContextMenuVerb entry;
  entry.Verb = verb;
  const TShellCommand command = TShellCommand::FromVerb(verb);
  // Captions are the actions' own texts; a verb that names no action is
  // shown as text.
  entry.Caption = command.Action() == TShellAction::saUnknown ? EscapeMenuAccelerators(verb)
                                                               : GetShellActionCaption(command.Action(), true);
  return entry;
}

}  // namespace

std::vector<TContextMenuVerb> ItemVerbMenuEntries(const std::vector<std::string>& verbs, const bool withDefault) {
  std::vector<TContextMenuVerb> entries;
  entries.reserve(verbs.size());
  for (const std::string& verb : verbs) {
    entries.push_back(ItemVerbMenuEntry(verb));
    // Compares exactly, so "Open" would not become the default. A folder's background passes false
    // and gets no default entry.
    if (withDefault && verb == "open") entries.back().Default = true;
  }
  return entries;
}

// ---- the item verbs

TItemVerbContextMenu::TItemVerbContextMenu(std::vector<std::string> paths, std::string backgroundFolder)
    : TVerbContextMenu(ItemVerbMenuEntries(ItemVerbsFor(paths, backgroundFolder), !paths.empty())),
      fPaths(std::move(paths)),
      fBackgroundFolder(std::move(backgroundFolder)) {}

HRESULT TItemVerbContextMenu::RunVerb(const TContextMenuVerb& verb, const TContextMenuInvocation& invocation) {
  TShellCommand command = TShellCommand::FromVerb(verb.Verb);
  // Without the undo option a deletion cannot be taken back, which is what holding Shift asks for.
  if (invocation.ShiftDown) command.OperationOptions.Exclude(TOperationOption::soAllowUndo);
  if (invocation.NoUi) command.OperationOptions.Include(TOperationOption::soSilent);
  if (command.In({TShellAction::saRename, TShellAction::saCreateNewFolder}))
    command.Destination = invocation.Parameters;
  InvokeItemVerb(command, fPaths, fBackgroundFolder);
  // Says that the command was handed on; it carries no outcome of the operation.
  return S_OK;
}

// ---- locations of virtual folders

TLocationContextMenu::TLocationContextMenu(std::vector<std::string> locations)
    : TVerbContextMenu(ItemVerbMenuEntries({"open", "explore"}, true)), fLocations(std::move(locations)) {}

HRESULT TLocationContextMenu::RunVerb(const TContextMenuVerb&, const TContextMenuInvocation&) {
  // A location is a folder of its own: opening and exploring both show it.
  for (const std::string& location : fLocations) OpenPathInDefaultProgram(location);
  return S_OK;
}

std::string VirtualFolderLocation(const TItemIdList& absoluteList) {
  // Has to come before the depth test, which would turn the desktop's empty list away.
  if (absoluteList.IsDesktop()) return platform::GetHomeFolder();
  // Only direct children of the desktop have a location here; a drive below This PC is two ids
  // deep and gives an empty text.
  if (absoluteList.Depth() != 1) return {};
  const std::optional<TGUID> classId = ReadVirtualFolderItemId(absoluteList.Id(0));
  if (!classId) return {};
  if (*classId == ComputerFolderClassId()) return "computer:///";
  if (*classId == TrashFolderClassId()) return "trash:///";
  if (*classId == NetworkFolderClassId()) return "network:///";
  if (*classId == QuickAccessFolderClassId() || *classId == HomeFolderClassId()) return platform::GetHomeFolder();
  return {};
}

// The constant has static storage, so the returned reference stays valid while the program runs; a
// plain local would leave it dangling.
const TGUID& DataObjectInterfaceId() noexcept {
  static constexpr TGUID kDataObject{0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  return kDataObject;
}

// GetItemVerbUIObject has no branch for this id and answers it with E_NOINTERFACE.
const TGUID& DropTargetInterfaceId() noexcept {
  static constexpr TGUID kDropTarget{0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  return kDropTarget;
}

HRESULT GetItemVerbUIObject(const TItemVerbTarget& folder, const std::span<const TItemIdList> children,
                            const std::function<TItemVerbTarget(const TItemIdList& child)>& childTarget,
                            const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  std::vector<TItemVerbTarget> targets;
  targets.reserve(children.size());
  for (const TItemIdList& child : children) {
    if (child.IsDesktop()) {
      // Cleared here because this early return never reaches the other overload, which otherwise
      // does it.
      object = nullptr;
      return E_INVALIDARG;
    }
    targets.push_back(childTarget(child));
  }
  return GetItemVerbUIObject(folder, targets, interfaceId, object);
}

HRESULT GetItemVerbUIObject(const TItemVerbTarget& folder, const std::span<const TItemVerbTarget> children,
                            const TGUID& interfaceId, std::shared_ptr<IInterface>& object) {
  object = nullptr;
  std::vector<std::string> paths;
  std::vector<std::string> locations;
  for (const TItemVerbTarget& child : children) {
    if (!child.Path.empty()) paths.push_back(child.Path);
    locations.push_back(child.Path.empty() ? child.Location : child.Path);
  }
  if (interfaceId == ContextMenuInterfaceId()) {
    if (children.empty()) {
      if (!folder.Path.empty())
        object = New<TItemVerbContextMenu>(std::vector<std::string>{}, folder.Path);
      else if (!folder.Location.empty())
        object = New<TLocationContextMenu>(std::vector<std::string>{folder.Location});
    } else if (paths.size() == children.size()) {
      object = New<TItemVerbContextMenu>(std::move(paths));
    } else if (std::ranges::none_of(locations, [](const std::string& location) { return location.empty(); })) {
      object = New<TLocationContextMenu>(std::move(locations));
    }
  } else if (interfaceId == DataObjectInterfaceId()) {
    // In a mixed selection the data object carries just the children that have paths; the folder's
    // own path stands in only when no children were given.
    if (children.empty() && !folder.Path.empty()) paths.push_back(folder.Path);
    if (!paths.empty()) object = New<TDragDataObject>(TDragData{std::move(paths)});
  }
  return object ? S_OK : E_NOINTERFACE;
}

}  // namespace qel
