#pragma once
// TPaneview: the headless shell navigator. It stands on one folder and,
// inside it, on one current object, and answers questions about that object
// (names, attributes, validity). Callers walk a folder by calling Next until
// it returns false; each successful call makes the next child current. A
// navigator is cheap and short-lived: make one (often a copy of another's
// settings and folder), point it at an item, ask, drop it. It is used by one
// thread at a time and holds no lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paths/ShellFolder.h"
#include "core/text/DateTimeConvert.h"
#include "shell/FileNameFormat.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellFolder.h"

namespace qel {

// A window of the UI as an opaque id; 0 is none (the shell shows nothing).
using TWindowId = std::uint64_t;

// The result of an enumeration step that may run in the background.
QEL_ENUM(TEnumResult, sbnNoMoreItems, sbnOK, sbnAsync);

// Flags the enumeration asks folders for: folders, other objects, hidden
// and super-hidden ones.
inline constexpr std::uint32_t kPaneviewEnumFlags =
    SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN | SHCONTF_INCLUDESUPERHIDDEN;

// The window the UI as a whole shows dialogs over (0 until the UI gives one).
void SetPaneviewApplicationWindow(TWindowId window) noexcept;
[[nodiscard]] TWindowId PaneviewApplicationWindow() noexcept;

class TPaneview {
 public:
  // No folder, no object, default settings.
  TPaneview();
  // The settings, the filter and the folder of another navigator (not its
  // current object, nor its owner's window); the defaults for nullptr.
  explicit TPaneview(const TPaneview* copyFrom);
  // The parent folder of the item a user's text names, that item current.
  explicit TPaneview(std::string_view objectPath);
  // The parent folder of the item, the item current.
  explicit TPaneview(const std::shared_ptr<IItemIdList>& absoluteItemIdList);
  TPaneview(const TPaneview&) = delete;
  TPaneview& operator=(const TPaneview&) = delete;
  ~TPaneview();

  // ---- Settings
  [[nodiscard]] bool FileSystemOnly() const noexcept { return fFileSystemOnly; }
  void SetFileSystemOnly(bool value) noexcept { fFileSystemOnly = value; }
  [[nodiscard]] bool ShowErrorMessages() const noexcept { return fShowErrorMessages; }
  void SetShowErrorMessages(bool value) noexcept { fShowErrorMessages = value; }
  [[nodiscard]] bool ReadOnly() const noexcept { return fReadOnly; }
  void SetReadOnly(bool value) noexcept { fReadOnly = value; }
  [[nodiscard]] bool ShowContextMenuOnTop() const noexcept { return fShowContextMenuOnTop; }
  void SetShowContextMenuOnTop(bool value) noexcept { fShowContextMenuOnTop = value; }
  [[nodiscard]] bool ForNavigation() const noexcept { return fForNavigation; }
  void SetForNavigation(bool value) noexcept { fForNavigation = value; }
  [[nodiscard]] bool AsyncContextMenuOperations() const noexcept { return fAsyncContextMenuOperations; }
  void SetAsyncContextMenuOperations(bool value) noexcept { fAsyncContextMenuOperations = value; }
  [[nodiscard]] bool AcceptSearchFolderPaths() const noexcept { return fAcceptSearchFolderPaths; }
  void SetAcceptSearchFolderPaths(bool value) noexcept { fAcceptSearchFolderPaths = value; }
  // The window of the control that owns the navigator (0: none).
  [[nodiscard]] TWindowId OwnerWindow() const noexcept { return fOwnerWindow; }
  void SetOwnerWindow(TWindowId window) noexcept { fOwnerWindow = window; }

  // The window given to shell calls that may show UI: the owner's (else the
  // application's) when error messages are shown or force is set, and for a
  // network folder near the top of the namespace on the main thread while no
  // enumeration runs; else 0, so nothing is shown.
  [[nodiscard]] TWindowId GetOwnerWindow(bool force) const;

  // ---- Folder
  [[nodiscard]] const std::shared_ptr<IItemIdList>& GetFolderIdList() const noexcept { return fFolderIdList; }
  // nullptr: no folder. Raises EPaneviewError (code 3) for an invalid item
  // and for a search-results location unless those are accepted. The same
  // item again restarts the enumeration. The object is cleared.
  void SetFolderIdList(const std::shared_ptr<IItemIdList>& value);
  // The bound folder, bound on first need; may raise EPaneviewError.
  [[nodiscard]] std::shared_ptr<IShellFolder> GetShellFolder();
  // Binds a folder directly; without a folder item, the folder's own list
  // becomes it.
  void SetShellFolder(const std::shared_ptr<IShellFolder>& value);
  // The folder's path with one trailing "/"; empty without a folder or path.
  [[nodiscard]] std::string GetFolder() const;
  void SetFolder(std::string_view value);
  [[nodiscard]] TQelShellFolder GetSpecialFolder() const;
  void SetSpecialFolder(TQelShellFolder value);

  // ---- Object
  // The current object relative to the folder; nullptr or the null item: none.
  [[nodiscard]] const std::shared_ptr<IItemIdList>& GetItemIdList() const noexcept { return fItemIdList; }
  void SetItemIdList(const std::shared_ptr<IItemIdList>& value);
  // The folder's item with the object's; the folder itself without object.
  [[nodiscard]] std::shared_ptr<IItemIdList> GetAbsoluteItemIdList();
  // Folder and object from one item. Raises EArgumentException for
  // nullptr, EPaneviewError (code 3) for an invalid item.
  void SetAbsoluteItemIdList(const std::shared_ptr<IItemIdList>& value);
  // The object by its name in the folder, or by a path (a "/" or "\" in
  // it). Raises EPaneviewError when there is none of that name.
  void SetObjectName(std::string_view value);
  void SetFullPath(std::string_view value) { SetObjectName(value); }
  [[nodiscard]] TQelShellFolder IsSpecialObject();
  void SetSpecialObject(TQelShellFolder value);
  // The folder becomes the object, its parent the folder.
  bool SelectParent();
  // A folder object becomes the folder; false when it is no folder or
  // cannot be bound.
  bool BrowseObject();
  // The several objects of the folder that commands act on; none until a
  // collection is given. Cleared whenever the folder changes.
  [[nodiscard]] const std::shared_ptr<IItemIdListCollection>& MultiObjects() const noexcept { return fMultiObjects; }
  void SetMultiObjects(std::shared_ptr<IItemIdListCollection> value) noexcept { fMultiObjects = std::move(value); }

  // ---- Enumeration
  // The next child of the folder that passes FileSystemOnly and the filter
  // becomes current; false at the end. A folder that cannot be read raises
  // EPaneviewError with its code (3 to 12175) and path; other failures end
  // the enumeration quietly.
  bool Next();
  // Whether the current object passes the filter.
  [[nodiscard]] bool FilterMatch();
  // "*" for no filter, else the patterns joined with ";".
  [[nodiscard]] std::string GetFilter() const;
  // "" and "*": no filter; else the patterns between ";" (empty ones kept).
  void SetFilter(std::string_view value);

  // ---- Attributes and predicates
  // The SFGAO bits of the object among those asked for; 0 without a valid one.
  [[nodiscard]] std::uint32_t GetAttributes(std::uint32_t attributes);
  [[nodiscard]] bool IsFolder();
  [[nodiscard]] bool IsFileSystemFolder();
  // Raises EInvalidOperation without a valid object (the desktop as folder
  // counts as yes).
  [[nodiscard]] bool HasSubFolders();
  [[nodiscard]] bool IsHidden();
  [[nodiscard]] bool IsLink();
  [[nodiscard]] bool IsDrive();
  [[nodiscard]] bool CheckIfValid(bool folderOnly);
  // 0 when the object has no write time.
  [[nodiscard]] TDateTime GetLastChangeDate();
  // -1 when there is no such file.
  [[nodiscard]] std::int64_t GetFileSize();

  // ---- Names
  // Raises EInvalidOperation when no object is set at all.
  [[nodiscard]] std::string GetShellObjectName(bool inFolderName);
  [[nodiscard]] std::string GetObjectName();
  [[nodiscard]] std::string GetFullPath();
  [[nodiscard]] std::string GetDesktopName() const;

 private:
  enum class THasSubFolders { Unknown, Yes, No };
  // The running enumeration: the children listed and the next one to read.
  struct TCursor {
    std::vector<TItemIdList> Children;
    std::size_t Next = 0;
  };

  [[nodiscard]] bool HasObject() const;
  [[nodiscard]] bool HasValidObject();
  [[nodiscard]] bool IsBrowsable();
  [[nodiscard]] bool OpenEnumeration();
  [[nodiscard]] bool PassesFileSystemOnly();
  void ClearObject();

  std::shared_ptr<IItemIdList> fFolderIdList;
  std::shared_ptr<IShellFolder> fShellFolder;
  std::shared_ptr<IItemIdList> fItemIdList;
  std::shared_ptr<IItemIdList> fAbsoluteIdList;
  std::optional<TCursor> fObjects;
  std::shared_ptr<IItemIdListCollection> fMultiObjects;
  std::vector<std::string> fFilter;
  THasSubFolders fHasSubFolders = THasSubFolders::Unknown;
  TWindowId fOwnerWindow = 0;
  bool fFileSystemOnly = false;
  bool fShowErrorMessages = true;
  bool fReadOnly = false;
  bool fShowContextMenuOnTop = false;
  bool fForNavigation = false;
  bool fAsyncContextMenuOperations = true;
  bool fAcceptSearchFolderPaths = false;
};

// The folder of an item: the desktop folder for the desktop, else bound
// from it. Raises EPaneviewError when the item is invalid or cannot be bound.
[[nodiscard]] std::shared_ptr<IShellFolder> BindItemToShellFolder(const std::shared_ptr<IItemIdList>& item);

}  // namespace qel
