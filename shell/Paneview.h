#pragma once
// TPaneview: the headless shell navigator. It stands on one folder and,
// inside it, on one current object, and answers questions about that object
// (names, attributes, validity). Callers walk a folder by calling Next until
// it returns false; each successful call makes the next child current. A
// navigator is cheap and short-lived: make one (often a copy of another's
// settings and folder), point it at an item, ask, drop it. It is used by one
// thread at a time and holds no lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/PropertyValue.h"
#include "columns/SystemImageList.h"
#include "core/Object.h"
#include "core/paths/ShellFolder.h"
#include "core/text/DateTimeConvert.h"
#include "core/threading/ThreadingTypes.h"
#include "shell/ColumnSchema.h"
#include "shell/FileNameFormat.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/MenuItems.h"
#include "shell/ShellControlTypes.h"
#include "shell/ShellFolder.h"
#include "shell/ShowOptions.h"
#include "shell/Thumbnail.h"

namespace qel {

class IContextMenu;
class TQelShellChangeNotifier;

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

// The text ShowContextMenu answers when no shell menu can be made.
inline constexpr std::string_view kContextMenuError = "__ERROR__";
// A selection larger than this shows the menu of its first
// kContextMenuSampleSize items; the chosen entry runs on all of them.
inline constexpr std::int32_t kContextMenuLargeSelection = 160;
inline constexpr std::int32_t kContextMenuSampleSize = 16;

class TPaneview : public TObject {
 public:
  // Makes the collection that MultiObjects starts as, over the bound folder.
  using TCollectionFactory =
      std::function<std::shared_ptr<IItemIdListCollection>(const std::shared_ptr<IShellFolder>& folder)>;
  using TOnRename = std::function<void(TPaneview& sender)>;
  // The help text of the menu entry the user rests on (empty: none).
  using TOnMenuHint = std::function<void(const std::string& hint)>;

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
  ~TPaneview() override;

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
  // The several objects of the folder that commands act on: made empty
  // over the bound folder on first use, dropped whenever the folder
  // changes and emptied after each context-menu command.
  [[nodiscard]] const std::shared_ptr<IItemIdListCollection>& MultiObjects();
  void SetMultiObjects(std::shared_ptr<IItemIdListCollection> value) noexcept { fMultiObjects = std::move(value); }
  // nullptr: a TItemIdListCollection.
  void SetCollectionFactory(TCollectionFactory factory) { fCollectionFactory = std::move(factory); }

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

  // ---- Context menus and commands (PaneviewContextMenus.cpp)
  // The object that owns the navigator, passed as sender to the events
  // (the navigator itself when none).
  void SetOwner(TObject* owner) noexcept { fOwner = owner; }
  [[nodiscard]] const TOnRename& OnRename() const noexcept { return fOnRename; }
  void SetOnRename(TOnRename handler) { fOnRename = std::move(handler); }
  [[nodiscard]] const TOnContextMenuSelectEvent& OnContextMenuSelect() const noexcept { return fOnContextMenuSelect; }
  void SetOnContextMenuSelect(TOnContextMenuSelectEvent handler) { fOnContextMenuSelect = std::move(handler); }
  [[nodiscard]] const TOnBeforeShellCommand& OnBeforeShellCommand() const noexcept { return fOnBeforeShellCommand; }
  void SetOnBeforeShellCommand(TOnBeforeShellCommand handler) { fOnBeforeShellCommand = std::move(handler); }
  [[nodiscard]] const TOnBeforeCommand& OnBeforeCommand() const noexcept { return fOnBeforeCommand; }
  void SetOnBeforeCommand(TOnBeforeCommand handler) { fOnBeforeCommand = std::move(handler); }
  void SetOnMenuHint(TOnMenuHint handler) { fOnMenuHint = std::move(handler); }

  // Shows the shell's menu of the object (or of MultiObjects) merged into
  // a copy of menu: below the anchor (an entry of menu), else after its last
  // entry, or on top with ShowContextMenuOnTop. Runs the chosen shell entry
  // and answers its verb; a chosen entry of the program's is clicked and
  // answers "". Refused commands answer "". When no shell menu can be made
  // the answer is kContextMenuError and menu is shown alone.
  std::string ShowContextMenu(TPoint point, TPopupMenu* menu, TQelMenuItem* shellMenuAnchor,
                              const TBeforeCommandFunc& beforeCommand = {});
  // The same over the menu the anchor stands in.
  std::string ShowContextMenu(TPoint point, TQelMenuItem* shellMenuAnchor, const TBeforeCommandFunc& beforeCommand = {});
  // The folder's background menu merged into a copy of menu, without the
  // shell's first three entries; answers the verb (or the identifier as
  // text) of the shell command that ran, "" otherwise.
  std::string ShowBackgroundMenu(TPoint point, TPopupMenu* menu);
  // Builds the background menu without showing it, so its handlers prepare.
  void QueryBackgroundMenu(TPoint point);
  // Runs the command on MultiObjects or the object through the shell's
  // menu and the program's own verbs; false when it was refused or failed
  // (LastCommandResult tells the failure).
  bool InvokeContextMenuCommand(const TShellCommand& command);
  // Runs the command on MultiObjects or the object, unless refused.
  void InvokeCommand(const TShellCommand& command);
  // The default command of each name or path relative to the folder, in
  // order; raises EPaneviewError for a name that is not found.
  bool InvokeDefaultContextMenuCommand(const std::vector<std::string>& paths);
  // Asks OnBeforeShellCommand and OnBeforeCommand; true when the command may run.
  bool BeforeInvokeCommand(TBeforeCommandEventArgs& eventArgs);
  // The UI object of MultiObjects or the object. Raises EInvalidOperation
  // without a valid one, EPaneviewError when the folder fails.
  [[nodiscard]] std::shared_ptr<IInterface> GetUIObject(const TGUID& interfaceId);
  // A new link to the object in the folder.
  std::shared_ptr<IItemIdList> AddLinkTo(const std::string& destinationFolder, const std::string& linkName);
  // The result of the last shell command run through a menu (S_OK at first).
  [[nodiscard]] HRESULT LastCommandResult() const noexcept { return fLastCommandResult; }

  // ---- Icons (PaneviewIcons.cpp)
  // The small system image list's index of the object's icon, closed and
  // open; -1 when there is none.
  [[nodiscard]] int GetIconNumber();
  [[nodiscard]] int GetSelectedIconNumber();
  // The overlay of the object from its attributes: 1 for a link, 0 for a
  // share, -1 for none and without a valid object.
  [[nodiscard]] int GetOverlayIndex();
  // The small icon of the desktop.
  [[nodiscard]] int GetDesktopIconIndex() const;

  // ---- Thumbnails, renaming, show options (PaneviewThumbnails.cpp, PaneviewRename.cpp)
  // The thumbnail of the object from the thumbnail extractor, at most
  // width by height; its icon instead when it has none and iconInstead is
  // set, drawn over the background colour. Null when there is none.
  [[nodiscard]] QImage GetThumbnailBitmap(int width, int height, bool iconInstead, TColor backgroundColor);
  // The object's thumbnail at the image's size (a default size for a null
  // image) into image; false when there is none.
  bool GetThumbnailImage(QImage& image);
  static void SaveThumbnailToJPEG(const std::string& sourceFilename, const std::string& thumbnailFilename, int width,
                                  int height, int quality);
  static void SetThumbnailProvider(TOnThumbnailUnavailable provider);
  // Renames the object in its folder, never over another object. newName
  // may carry the extension while the shell hides extensions; the object
  // keeps its extension then. On success the renamed object becomes
  // current; newName ends as the name the folder shows for the object.
  // The result code: S_OK, or the failure (logged; the object unchanged).
  // Raises EInvalidOperation without any object.
  HRESULT RenameObject(std::string& newName);
  // Whether the object (without one: the first of MultiObjects) can be
  // renamed. Raises EInvalidOperation when there is neither.
  [[nodiscard]] bool CanRename();
  // Whether a shell control with these options shows the object.
  [[nodiscard]] bool ShowObjectAccordingShowOptions(TQelShellShowOptions options);
  // Connecting a network drive has no dialog here: always false.
  [[nodiscard]] bool ShowNetConnectionDialog() const noexcept { return false; }
  // The class name, " V" and the version of the shell layer.
  [[nodiscard]] std::string GetVersion() const;

  // ---- Change notifier (PaneviewNotifier.cpp)
  // Makes and queues the background enumeration of the navigator's folder,
  // which reports to the notifier; installed by the work items' side.
  using TFolderEnumerationStarter =
      std::function<std::shared_ptr<IWorkItem>(TQelShellChangeNotifier& notifier, TPaneview& navigator)>;
  static void SetFolderEnumerationStarter(TFolderEnumerationStarter starter);
  // The queued background enumeration is cancelled first. With a notifier,
  // a folder and a starter, a folder that should be listed in the background
  // is (sbnAsync); otherwise the plain Next decides (sbnOK, sbnNoMoreItems).
  TEnumResult Next(TQelShellChangeNotifier* changeNotifier);
  // Watches what the navigator stands on: MultiObjects when it holds items,
  // else the object, else the folder.
  void CopyTo(TQelShellChangeNotifier& changeNotifier);

  // ---- Columns (PaneviewColumns.cpp)
  // The folder's columns are those of its column schema (ColumnSchemaOfFolder):
  // an entry's index is its column number, and the free-percentage column has
  // the number 256 in every folder with a schema. Column numbers are looked
  // up from 0 to kPaneviewColumnSearchLimit - 1.
  static constexpr std::int32_t kPaneviewFreePercentageColumn = 256;
  static constexpr std::int32_t kPaneviewColumnSearchLimit = 320;
  // The text of a column number, or its header. Column 0 without header is
  // the object's name in the folder, with or without a schema; otherwise
  // empty without a schema, for a negative number, and without a valid
  // object (unless the header is asked for).
  [[nodiscard]] std::string GetColumnText(std::int32_t columnIndex, bool header);
  [[nodiscard]] std::string GetColumnText(const TShellColumnId& columnId, bool header);
  // The same by key; columnValue receives the raw value the text shows (in
  // Quick Access, the text itself).
  [[nodiscard]] std::string GetColumnText(const TShellColumnId& columnId, bool header,
                                          TShellPropertyValue& columnValue);
  // The object's property: empty without a schema or value; the write,
  // create and access times in local time.
  [[nodiscard]] TShellPropertyValue GetColumnValue(const TShellColumnId& columnId);
  // The alignment of a column; width in pixels on the screen: 120 without a
  // schema, 0 for an unknown, hidden or off-by-default column, 100 more for
  // column 0.
  TAlignment GetColumnInfo(std::int32_t column, std::int32_t& width);
  // The schema's description of a column number (width at 96 dpi). Raises
  // EInvalidOperation without a valid folder.
  void GetColumnInfo(std::int32_t columnIndex, TColumnInfo& columnInfo);
  // The property table's description of the key.
  void GetColumnInfo(const TShellColumnId& shellColumn, TColumnInfo& columnInfo);
  // The SHCOLSTATE flags of a column number; 0 when the folder cannot tell.
  [[nodiscard]] std::uint32_t GetDefaultColumnState(std::int32_t columnId);
  [[nodiscard]] std::uint32_t GetSortColumn() const noexcept { return 0; }
  // The key of a column number; Invalid when the folder has none.
  [[nodiscard]] TShellColumnId GetShColumnIdFromColumnNumber(std::int32_t columnNumber);
  // The column number of a key; -1 for Invalid and for a key the folder lacks.
  [[nodiscard]] std::int32_t GetIndexOfShColumnId(const TShellColumnId& columnId);

 private:
  // The folder's column schema; nullopt (logged) when the folder cannot be
  // bound or has none.
  [[nodiscard]] std::optional<TColumnSchema> InitShellFolder2();

 public:

 private:
  // The queued background enumeration, terminated when replaced or when the
  // navigator ends.
  class TBackgroundEnumeration {
   public:
    TBackgroundEnumeration() = default;
    TBackgroundEnumeration(const TBackgroundEnumeration&) = delete;
    TBackgroundEnumeration& operator=(const TBackgroundEnumeration&) = delete;
    ~TBackgroundEnumeration() { Cancel(); }
    void Cancel() noexcept;
    void Set(std::shared_ptr<IWorkItem> item) noexcept {
      Cancel();
      fItem = std::move(item);
    }
    [[nodiscard]] const std::shared_ptr<IWorkItem>& Get() const noexcept { return fItem; }

   private:
    std::shared_ptr<IWorkItem> fItem;
  };
  TBackgroundEnumeration fShellFolderEnumeratorWorkItem;

 public:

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

  std::string ShowContextMenuRun(TPoint point, TPopupMenu& menu, TQelMenuItem* anchor,
                                 const TBeforeCommandFunc& beforeCommand);
  bool DoBeforeShellCommand(const std::string& verb, const TBeforeCommandFunc& beforeCommand, TCommandSource source);
  HRESULT InvokeShellContextMenuCommand(IContextMenu& contextMenu, const std::string& verb, std::uint32_t id);
  [[nodiscard]] std::shared_ptr<IContextMenu> BackgroundContextMenu();
  [[nodiscard]] bool HasMultiObjects();
  void ReportMenuHint(const TQelMenuItem& entry);
  void EndMenuRun();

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
  TCollectionFactory fCollectionFactory;
  TObject* fOwner = nullptr;
  TOnRename fOnRename;
  TOnContextMenuSelectEvent fOnContextMenuSelect;
  TOnBeforeShellCommand fOnBeforeShellCommand;
  TOnBeforeCommand fOnBeforeCommand;
  TOnMenuHint fOnMenuHint;
  // While a menu is shown: the shell's handler and the copy of the
  // program's menu it was merged into.
  std::shared_ptr<IContextMenu> fActiveContextMenu;
  TPopupMenu* fActiveMenu = nullptr;
  HRESULT fLastCommandResult = S_OK;
};

// The folder of an item: the desktop folder for the desktop, else bound
// from it. Raises EPaneviewError when the item is invalid or cannot be bound.
[[nodiscard]] std::shared_ptr<IShellFolder> BindItemToShellFolder(const std::shared_ptr<IItemIdList>& item);

// The system image list's index of an item's icon (opened: the open form of
// a folder); -1 for none, for an invalid item and for an item that has
// neither a path nor a folder's icon.
[[nodiscard]] int SystemIconIndexOfItem(const std::shared_ptr<IItemIdList>& item, TQelImageListSize size,
                                        bool opened);

}  // namespace qel
