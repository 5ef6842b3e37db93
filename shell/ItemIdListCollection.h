#pragma once
// The program's collection of shell items: an ordered list of shared items
// (duplicates allowed) with the questions only a group of items has: do they
// share a parent, what is their longest common ancestor, which UI object
// serves all of them. Used from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "model/DragData.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ShellFolder.h"
#include "shell/ShellItemArray.h"

class QMimeData;

namespace qel {

class TItemIdListCollection final : public TInterfacedObject, public virtual IItemIdListCollection {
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
  // (GetShellItemArray) and a data object of the items' paths are served;
  // a context menu is not available yet (EPaneviewError E_NOTIMPL); any other
  // interface gives nullptr.
  [[nodiscard]] std::shared_ptr<IInterface> GetUIObject(const TGUID& interfaceId) override;
  void Clear() override;
  [[nodiscard]] std::shared_ptr<IItemIdList> GetItem(std::int32_t index) override;
  // Commands on collections run through context menus, which are not
  // available yet: both forms raise EPaneviewError E_NOTIMPL (an empty
  // collection does nothing).
  void InvokeCommand(const TShellCommand& command) override;
  void InvokeCommand(std::string_view verb) override;
  [[nodiscard]] std::string ToString() override;

  // Clear, then AddStrings / the items.
  void Assign(const std::vector<std::string>& paths);
  void Assign(const std::vector<std::shared_ptr<IItemIdList>>& items);
  // Appends the display path of every item.
  void CopyTo(std::vector<std::string>& paths);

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
  [[noreturn]] void RaiseNotYet(std::string_view operation) const;

  std::shared_ptr<IShellFolder> fBaseFolder;
  std::vector<std::shared_ptr<IItemIdList>> fItems;
};

}  // namespace qel
