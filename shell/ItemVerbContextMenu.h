#pragma once
// The context menus that the shell layer's folders hand out for their
// children and their background: items with file-system paths get the item
// verbs (ItemVerbs.h) over their paths; virtual folders without a path (This
// PC, Network, Trash, Quick Access, the desktop root) offer "open" and
// "explore", which show their location in the file manager. Also the data
// object of the children's paths, and the one function through which every
// folder answers GetUIObjectOf, so all folders follow the same rules.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Core.h"
#include "shell/ContextMenuVerbs.h"
#include "shell/ShellFolder.h"

namespace qel {

// The menu entries of item verbs: the action's caption for each verb (never
// a name from the file system), "open" as the default entry of items.
[[nodiscard]] std::vector<TContextMenuVerb> ItemVerbMenuEntries(const std::vector<std::string>& verbs,
                                                                bool withDefault);

// The item verbs over paths, or over a folder's background when there are
// no paths. The verbs are chosen when the menu is made (ItemVerbsFor).
class TItemVerbContextMenu final : public TInterfacedObject, public TVerbContextMenu {
 public:
  explicit TItemVerbContextMenu(std::vector<std::string> paths, std::string backgroundFolder = {});

  [[nodiscard]] const std::vector<std::string>& Paths() const noexcept { return fPaths; }
  [[nodiscard]] const std::string& BackgroundFolder() const noexcept { return fBackgroundFolder; }

 protected:
  // InvokeItemVerb with the verb's command: the Shift key deletes for good;
  // the invocation's parameters are the new name of "rename" and "NewFolder".
  HRESULT RunVerb(const TContextMenuVerb& verb, const TContextMenuInvocation& invocation) override;

 private:
  const std::vector<std::string> fPaths;
  const std::string fBackgroundFolder;
};

// "open" (the default) and "explore" of locations the file manager shows:
// each location goes to xdg-open as one argument.
class TLocationContextMenu final : public TInterfacedObject, public TVerbContextMenu {
 public:
  explicit TLocationContextMenu(std::vector<std::string> locations);

  [[nodiscard]] const std::vector<std::string>& Locations() const noexcept { return fLocations; }

 protected:
  HRESULT RunVerb(const TContextMenuVerb& verb, const TContextMenuInvocation& invocation) override;

 private:
  const std::vector<std::string> fLocations;
};

// What a folder or a child stands for: its file-system path, or for a
// virtual folder without one the location that the file manager opens
// ("computer:///"); both empty for an object that has neither.
struct TItemVerbTarget {
  std::string Path;
  std::string Location;
};

// The location of a virtual folder's absolute list: This PC "computer:///",
// Trash "trash:///", Network "network:///", Quick Access and the desktop root
// the home folder; empty for any other list.
[[nodiscard]] std::string VirtualFolderLocation(const TItemIdList& absoluteList);

// The interface id of a data object (the children's paths as drag data).
[[nodiscard]] const TGUID& DataObjectInterfaceId() noexcept;
// The interface id of a drop target (IDropTarget) asked of GetUIObjectOf.
[[nodiscard]] const TGUID& DropTargetInterfaceId() noexcept;

// GetUIObjectOf of the folders. A context menu: no children give the
// folder's background (the item verbs of its path, else "open"/"explore" of
// its location); children that all have paths the item verbs over them;
// otherwise, when each has a path or a location, "open"/"explore" of them. A
// data object: the children's paths (the folder's own for no children).
// E_NOINTERFACE for anything else and for children that give neither.
HRESULT GetItemVerbUIObject(const TItemVerbTarget& folder, std::span<const TItemVerbTarget> children,
                            const TGUID& interfaceId, std::shared_ptr<IInterface>& object);
// The same for a folder's children as lists, each made a target by
// childTarget; E_INVALIDARG for a child that is the desktop.
HRESULT GetItemVerbUIObject(const TItemVerbTarget& folder, std::span<const TItemIdList> children,
                            const std::function<TItemVerbTarget(const TItemIdList& child)>& childTarget,
                            const TGUID& interfaceId, std::shared_ptr<IInterface>& object);

}  // namespace qel
