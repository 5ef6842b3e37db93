#pragma once
// The shell layer's item: an item ID list that may be resolved lazily from a
// path text, with its cached path. Items are shared (std::shared_ptr) and
// travel between threads: resolution and the path are computed without any
// lock held and published once (the first result stays), so a thread never
// waits on another's file-system call.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/DebugInfo.h"
#include "shell/ItemIdList.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class TQelItemIdList final : public IItemIdList,
                             public IHasDebugInfo,
                             public IMetaDataFormatter,
                             public std::enable_shared_from_this<TQelItemIdList> {
  struct TPasskey {};
  friend class TSpecialFolderCacheAccess;

 public:
  // An item over the list (moved in, owned).
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> Create(TItemIdList list);
  // An item over a list shared with others (lists never change once made).
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> Create(std::shared_ptr<const TItemIdList> list);
  // The item of a path text, resolved on first use, so making it touches no
  // file system. "" is the computer folder and "\\*" the network folder (both
  // resolved at once); any other text keeps its text without one trailing
  // "/" and is resolved when first asked. An unresolvable text gives an
  // invalid item that keeps its text.
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> CreateFromPath(std::string_view path);
  // The item of a path that need not exist: its list holds the names alone
  // and its path is the text given (without one trailing "/").
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> CreateSimpleIdList(std::string_view path);
  // The same with the list already made (TSimpleChildItemIdLists): none
  // gives an invalid item that keeps its text.
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> CreateSimpleIdList(std::string_view path,
                                                                          std::optional<TItemIdList> list);
  // The one shared null item: invalid, with an empty path.
  [[nodiscard]] static const std::shared_ptr<TQelItemIdList>& NullItem();

  // The item that a user's or a setting's text names: a path (also quoted,
  // or a file:// URL), "\\*", a "shell:" name or class id ("::{GUID}"), or a
  // special folder's name followed by a path below it. Never nullptr: an
  // empty text gives the null item, a text that names nothing an invalid item
  // that keeps the text as its path. Absolute paths are resolved when first
  // used. Raises nothing of its own.
  [[nodiscard]] static std::shared_ptr<IItemIdList> Parse(std::string_view path, bool completeScan = false);

  // The item of a special folder. From the cache, a folder is made once and
  // shared (the computer folder and Quick Access are made at each call; the
  // file-system-folder value gives the null item); a folder that has no
  // counterpart here, or whose folder is missing, gives an invalid item,
  // which is not kept.
  [[nodiscard]] static std::shared_ptr<IItemIdList> CreateForSpecialFolder(TQelShellFolder folder, bool fromCache);
  // The special folder of a name ("Documents", "Downloads", letter case
  // ignored) from the cache; nullptr when no special folder has that name.
  [[nodiscard]] static std::shared_ptr<IItemIdList> CreateForSpecialFolder(std::string_view name);
  // Whether the special folder holds the child (or is it, with acceptsEquals),
  // by their lists; false for SF_UNKNOWN, SF_INVALID and folders that have no
  // item here.
  [[nodiscard]] static bool IsParentOf(TQelShellFolder parent, const std::shared_ptr<IItemIdList>& child,
                                       bool acceptsEquals);
  [[nodiscard]] static bool IsNetworkPidl(const std::shared_ptr<IItemIdList>& item);
  // Forgets the special-folder items made so far (the shell layer's end
  // step; tests that change the user's folders).
  static void ResetSpecialFolderCache();

  explicit TQelItemIdList(TPasskey);

  // Puts a new list in place of the item's list (reloading, renaming). The
  // list replaced stays with the item until it ends, so a pointer handed out
  // by WindowsPointer never dangles. With forgetPath the path is computed
  // again from the new list.
  void ReplaceItemIdList(TItemIdList list, bool forgetPath);

  // Commands on the item (QelItemIdListCommands.cpp).
  //
  // ICommandInvokable: carries out the command. The item handles explore
  // (a mount root opens itself, else the folder holding the item, else the
  // parent opens), copying its path, a new folder, the terminal in its
  // folder and deleting for good itself; rename raises ENotSupportedException
  // (use Rename). Everything else runs through the parent folder's context
  // menu of the item: the default command by the menu's default entry (open
  // when it has none). An invalid item raises EPaneviewError 2; a missing
  // menu EPaneviewError with the low word of its failure.
  void InvokeCommand(const TShellCommand& command) override;
  // Makes a folder in this folder: the name (empty: the default new-folder
  // name), or when that is taken the name followed by " (1)", " (2)", ...;
  // after 10,000 taken names EPaneviewError with the last error. A folder
  // without a file-system path raises the shell's "cannot be created here"
  // text; a failure in a file-system folder raises EPaneviewError with its
  // error. The new folder's item.
  [[nodiscard]] std::shared_ptr<IItemIdList> CreateNewFolder(const std::string& newFolderName);
  // Renames the item in its folder, never over an existing item (an item
  // without SFGAO_CANRENAME: EPaneviewError "Element cannot be renamed";
  // nothing happens for the same name). The window handle is the UI's
  // opaque id of the owner window (0: none). With updateItemIdList the item
  // takes the new path's list and forgets its path text and special folder.
  void Rename(const std::string& newName, std::uint64_t windowHandle, bool updateItemIdList);
  // What the item stands for: an item inside Quick Access the item of its
  // path; a link (symlink, .desktop link, .lnk) its target when that
  // exists; otherwise the item itself.
  [[nodiscard]] std::shared_ptr<IItemIdList> LinkTarget();

  // IItemIdList
  [[nodiscard]] std::shared_ptr<IItemIdList> Concat(const std::shared_ptr<IItemIdList>& other) override;
  [[nodiscard]] std::shared_ptr<IItemIdList> GetStartItemIdList(int count) override;
  [[nodiscard]] std::shared_ptr<IItemIdList> GetParent() override;
  [[nodiscard]] std::shared_ptr<IItemIdList> GetLastPart() override;
  [[nodiscard]] bool Equals(const std::shared_ptr<IItemIdList>& other, TItemIdListComparison comparison) override;
  [[nodiscard]] std::int32_t CompareTo(const std::shared_ptr<IItemIdList>& other,
                                       TItemIdListComparison comparison) override;
  [[nodiscard]] const TItemIdList* WindowsPointer() override;
  [[nodiscard]] std::string Path() override;
  [[nodiscard]] int Depth() override;
  [[nodiscard]] bool IsInvalid() override;
  [[nodiscard]] bool IsParentOf(const std::shared_ptr<IItemIdList>& child, bool acceptsEquals,
                                TItemIdListComparison comparison) override;
  [[nodiscard]] bool IsAbsolute() override;
  [[nodiscard]] bool IsResolved() override;
  [[nodiscard]] std::string DisplayName(TItemIdListDisplayNameFormat format) override;
  [[nodiscard]] std::string Name() override;
  [[nodiscard]] std::string DisplayPath() override;
  [[nodiscard]] bool IsFolder() override;
  [[nodiscard]] bool IsSlow() override;
  // BROWSABLE alone: a valid folder outside the trash. FILESYSTEM alone: at
  // once for a path that exists. Otherwise the item's attribute mask.
  [[nodiscard]] bool HasAttributes(std::uint32_t attributes) override;
  // The list of the item's path read again (true, and the list replaced);
  // true and nothing changed for an item without a path; false for an
  // invalid item or a path that no longer exists.
  bool Reload() override;
  [[nodiscard]] TShellPropertyValue GetPropertyValue(const TShellColumnId& column) override;
  [[nodiscard]] std::string GetShellInformation(std::span<const TShellColumnId> columns, bool firstOnly) override;
  // Only the last-write and last-access times of a file-system object can
  // be written; anything else raises EPaneviewError with the result code.
  void SetPropertyValue(const TShellColumnId& column, const TShellPropertyValue& value) override;

  // IMetaDataFormatter: the first display text of the column
  // (GetShellInformation), and the property as a number; a value that is no
  // number gives the smallest 64-bit integer, no value 0. Times are
  // file-time ticks.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;

  [[nodiscard]] TQelShellFolder SpecialFolder() override;
  [[nodiscard]] bool IsSpecialFolder(TQelShellFolder folder) override;

  // IHasDebugInfo: the path text, the special folder as far as known and the
  // resolution state; Verbose adds the depth of a resolved item and the
  // in-folder names of its levels, the desktop's first.
  [[nodiscard]] std::string GetInfo(TItemIdListInfoLevel level) const override;

 private:
  enum class TResolution { Unresolved, Invalid, Valid };

  [[nodiscard]] static std::shared_ptr<TQelItemIdList> MakeInvalid();
  // An invalid item that keeps the text as its path.
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> MakeInvalid(std::string_view path);
  // The item of a special folder, new, its special folder not set.
  [[nodiscard]] static std::shared_ptr<TQelItemIdList> MakeSpecialFolderItem(TQelShellFolder folder);
  // The special folder found by comparing the item with each folder's item.
  [[nodiscard]] TQelShellFolder TestForSpecialFolder();
  void SetSpecialFolder(TQelShellFolder folder);
  // The list when valid; resolves first.
  [[nodiscard]] std::shared_ptr<const TItemIdList> ResolvedList();
  [[nodiscard]] std::optional<std::string> PathText() const;
  // The name of the list in a SIGDN form (the shell item's name).
  [[nodiscard]] std::string ListName(std::uint32_t sigdn);
  [[nodiscard]] std::string ExplorerName();
  [[nodiscard]] std::string LevelNames() const;
  [[nodiscard]] std::string StateInfo(TItemIdListInfoLevel level) const;

  mutable std::mutex fLock;  // guards the fields below, never held over a file-system call
  TResolution fResolution = TResolution::Unresolved;
  std::shared_ptr<const TItemIdList> fItemIdList;
  // Lists replaced by ReplaceItemIdList, kept for pointers handed out.
  std::vector<std::shared_ptr<const TItemIdList>> fReplaced;
  // None: not known yet; empty: known to have none.
  std::optional<std::string> fPath;
  // The list holds names alone and the path text is what counts.
  bool fIsSimple = false;
  // SF_INVALID: not known yet.
  TQelShellFolder fSpecialFolder = TQelShellFolder::SF_INVALID;
};

// The order of two ids as the item model sees them: by kind, then by what
// names the object (an entry's name, a mount point, a class GUID); the find
// data is no part of it. Negative, 0 or positive.
[[nodiscard]] int CompareItemIds(std::span<const std::byte> left, std::span<const std::byte> right);

}  // namespace qel
