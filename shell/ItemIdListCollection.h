#pragma once
// The program's collection of shell items: an ordered list of shared items
// (duplicates allowed) with the questions only a group of items has: do they
// share a parent, what is their longest common ancestor, which UI object
// serves all of them, and how a command runs on them. It is also a context
// menu of its own with one entry, Delete. Used from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "model/DragData.h"
#include "shell/ContextMenu.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ShellFolder.h"
#include "shell/ShellItemArray.h"

class QMimeData;

namespace qel {
class TQelShellChangeNotifier;
}  // namespace qel

namespace qel {

class TItemIdListCollection final : public TInterfacedObject,
                                    public virtual IItemIdListCollection,
                                    public virtual IContextMenu {
 public:
  // The interfaces GetUIObject knows.
  static const TGUID kContextMenuInterface;
  static const TGUID kDataObjectInterface;
  static const TGUID kShellItemArrayInterface;

  // Empty; relative texts given to Add are parsed below baseFolder when set.
  explicit TItemIdListCollection(std::shared_ptr<IShellFolder> baseFolder = nullptr);

  // The items the array delivers; those it fails to deliver are left out.
  [[nodiscard]] static std::shared_ptr<TItemIdListCollection> CreateFromShellItemArray(
      const std::shared_ptr<IShellItemArray>& array);
  // The items of a drag's or the clipboard's data (GetItemIdListsFromDataObject).
  [[nodiscard]] static std::shared_ptr<TItemIdListCollection> CreateFromDataObject(const QMimeData* data);
  [[nodiscard]] static std::shared_ptr<TItemIdListCollection> CreateFromDataObject(
      const std::shared_ptr<IDataObject>& data);

  [[nodiscard]] const std::shared_ptr<IShellFolder>& BaseFolder() const noexcept { return fBaseFolder; }
  void SetBaseFolder(std::shared_ptr<IShellFolder> folder) { fBaseFolder = std::move(folder); }

  // IItemIdListCollection. Add of a nullptr item raises EArgumentNilException.
  void Add(const std::shared_ptr<IItemIdList>& item) override;
  // A text ending in "/*" (or "\*") stands for its folder. An absolute path
  // (IsDriveOrUNCPath) is an item of its own; other text is parsed below the
  // base folder (a failure raises EPaneviewError), or, without one, as a
  // user's text (TQelItemIdList::Parse; an empty text adds nothing).
  void Add(std::string_view path) override;
  void Add(const std::shared_ptr<IItemIdListCollection>& other) override;
  void AddStrings(const std::vector<std::string>& paths) override;
  [[nodiscard]] std::int32_t Count() override;
  [[nodiscard]] std::vector<std::shared_ptr<IItemIdList>> Items() override;
  // Raises EInvalidOperation for an empty collection. The shell item array
  // (GetShellItemArray) and a data object of the items' paths are served.
  // A context menu comes from the folder of the items' longest common
  // ancestor (the base folder for items relative to it) with the items'
  // lists below it; items with no common folder below This PC (depth 1 or
  // less) get CreateDefaultContextMenu. An ancestor that is no folder raises
  // EPaneviewError E_UNEXPECTED, a failure of the folder EPaneviewError.
  // Any other interface gives nullptr.
  [[nodiscard]] std::shared_ptr<IInterface> GetUIObject(const TGUID& interfaceId) override;
  void Clear() override;
  [[nodiscard]] std::shared_ptr<IItemIdList> GetItem(std::int32_t index) override;
  // Nothing for an empty collection. One item runs the command itself
  // (properties excepted); open, explore, pin and the terminal run on each
  // item (InvokeCommandOnEach); everything else on all at once
  // (InvokeCommandOnAll). The verb form takes a verb or caption as
  // TShellCommand::FromVerb does.
  void InvokeCommand(const TShellCommand& command) override;
  void InvokeCommand(std::string_view verb) override;
  void InvokeAction(TShellAction action) { InvokeCommand(TShellCommand(action)); }
  // Explore and the terminal on several items of one folder below a drive
  // run once, on the first item (ENotImplemented for a relative one); other
  // commands run on every item, relative ones made absolute first.
  void InvokeCommandOnEach(const TShellCommand& command);
  // Copying paths puts the display paths on the clipboard as text; every
  // other command runs through GetUIObject's context menu (a permanent
  // delete as the menu's delete with Shift). EPaneviewError when no menu
  // serves the items.
  void InvokeCommandOnAll(const TShellCommand& command);
  // The item verbs over all items' paths (ItemVerbsFor): the menu for items
  // of several folders or directly below This PC or the desktop. With
  // virtual folders among them, "open" and "explore" of their locations
  // and paths alone;
  // nullptr when some item has neither a path nor a location.
  [[nodiscard]] std::shared_ptr<IContextMenu> CreateDefaultContextMenu();

  // IContextMenu, the collection's own: one entry, Delete (the action's
  // caption), at indexMenu with the identifier idCmdFirst. The offset 0
  // runs Delete on the items; a text verb runs the action it names (its verb
  // or caption, any case); anything else answers E_FAIL. Failures of the
  // command answer their code.
  HRESULT QueryContextMenu(TQelMenuItem& menu, std::uint32_t indexMenu, std::uint32_t idCmdFirst,
                           std::uint32_t idCmdLast, std::uint32_t flags) override;
  HRESULT InvokeCommand(const TCMInvokeCommandInfo& info) override;
  // The verb "DELETE" of the offset 0 (GCS_VERBW, GCS_VERBA); GCS_VALIDATE*
  // S_OK for the offset 0, else S_FALSE; E_FAIL otherwise.
  HRESULT GetCommandString(std::uint32_t offset, std::uint32_t type, std::string& text) override;
  [[nodiscard]] std::string ToString() override;

  // Clear, then AddStrings / the items.
  void Assign(const std::vector<std::string>& paths);
  void Assign(const std::vector<std::shared_ptr<IItemIdList>>& items);
  // Appends the display path of every item.
  void CopyTo(std::vector<std::string>& paths);
  // Watches every item, in order, with the notifier's filter
  // (ItemIdListCollectionNotifier.cpp).
  void CopyTo(TQelShellChangeNotifier& changeNotifier);

  // True for fewer than two items; with a base folder and a first item of
  // one id, true unless some item has more; otherwise whether every item's
  // parent is the first item's (as the user sees them).
  [[nodiscard]] bool HaveSameParent();
  // The deepest item that holds every item (the desktop when nothing deeper
  // is shared); nullptr for an empty collection. allFileSystem tells whether
  // every item outside the first item's parent is a file-system object.
  [[nodiscard]] std::shared_ptr<IItemIdList> GetLongestCommonAncestor();
  [[nodiscard]] std::shared_ptr<IItemIdList> GetLongestCommonAncestor(bool& allFileSystem);
  // A new array over the items as they are now; raises EArgumentException
  // "Missing source files: No file was added!" for an empty collection.
  [[nodiscard]] std::shared_ptr<IShellItemArray> GetShellItemArray();

 private:
  [[nodiscard]] std::shared_ptr<IItemIdList> ItemOfText(std::string_view path);
  [[nodiscard]] std::shared_ptr<IInterface> GetContextMenuObject(const TGUID& interfaceId);

  std::shared_ptr<IShellFolder> fBaseFolder;
  std::vector<std::shared_ptr<IItemIdList>> fItems;
};

}  // namespace qel
