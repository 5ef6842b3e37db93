#pragma once
// A list of files and folders given one by one by path, not the contents of
// one folder: the drive list and the file-search list build on it. Adding
// an item parses its path and nothing more; existence, icons, sizes and
// check states are filled in by work items whose results come back on the
// main thread. Items are found by path through an index, so adding many
// lines stays linear. Changes on disk reach the list through its change
// notifier: a rename moves the item to the new path, a delete removes it,
// an update refreshes only that item.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/EnumTexts.h"
#include "core/threading/ThreadingTypes.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/DropEffects.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/FileListItem.h"
#include "shell/controls/FileListCommands.h"

namespace qel {

class TQelShellChangeNotifier;
class TFileListViewers;

QEL_ENUM(TQelItemChange, ctText, ctImage, ctState);

// The form under which a list finds an item by its path: a local path with
// runs of "/" as one, without "." parts and without a trailing "/", so that
// "/r/a", "/r//a", "/r/./a" and "/r/a/" are one item; other texts (URLs,
// network names) lose only one trailing "/".
[[nodiscard]] std::string FileListPathKey(std::string_view path);
// Which scroll bars the list may show.
QEL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);
class TFileListInterfaces;

class TQelCustomFileList : public TQelBaseShellListView {
 public:
  using TOnAddItem = std::function<void(TQelFileListItem& item, bool& canAdd)>;
  using TOnAddPath = std::function<void(const std::string& path, bool& canAdd)>;
  using TOnChange = std::function<void(TQelCustomFileList* sender, TQelFileListItem& item, TQelItemChange change)>;
  using TOnCompare = std::function<void(TQelCustomFileList* sender, TQelFileListItem& item1, TQelFileListItem& item2,
                                        int sortColumn, int& result)>;

  explicit TQelCustomFileList(QWidget* parent = nullptr);
  // Removes the items first: they report their end to the list's index.
  ~TQelCustomFileList() override;

  // ---- Adding, finding, deleting. Add answers the item (an existing one of
  // the same path when duplicates are not allowed, reset), or nullptr when
  // OnAddItem or OnAddPath refused it. Raises EArgumentException for an empty
  // path and, with FileSystemOnly, for an item without a file-system path.
  TQelFileListItem* Add(const std::string& path, bool checked, int pos = -1);
  virtual TQelFileListItem* Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos = -1);
  // Path lines: "-" in front marks an unchecked line, "\\" is the network
  // root ("\\*"); empty lines are skipped. An exception of Add ends the loop.
  void AddStrings(const std::vector<std::string>& lines, bool initiallyChecked);
  // Pasted or dropped forms (clipboard and drop handlers build on these):
  // the local file paths of a uri-list (other hosts and schemes left out),
  // or of a text with one path or file URI per line (other lines left out).
  // Items that Add refuses are skipped; the number of items added or found.
  int AddFromUriList(std::string_view text);
  int AddFromText(std::string_view text);
  // The first item from startIndex on whose path is the path; nullptr when none.
  [[nodiscard]] virtual TQelFileListItem* ReturnItemInList(const std::string& path, int startIndex = 0) const;
  [[nodiscard]] bool IsItemInList(const std::string& path) const { return ReturnItemInList(path) != nullptr; }
  // Removes every item of the path, unchecking a checked one first.
  void DeleteItem(const std::string& fullPath);
  [[nodiscard]] TQelFileListItem& FileItem(int index) const;
  [[nodiscard]] std::string GetFullPath(int index) const;
  [[nodiscard]] bool IsItemPending(const TQelFileListItem& item) const { return item.ItemIdListPending(); }
  void Clear();

  // ---- Path lists: sorted without regard to case; with PrefixCheckStates
  // and check boxes an unchecked item reads "-" and its path. Writing Paths
  // replaces the items ("-" is not read there); writing SelectedPaths
  // selects the items named (in addition), or nothing for an empty list.
  [[nodiscard]] std::vector<std::string> Paths() const;
  void SetPaths(const std::vector<std::string>& lines);
  [[nodiscard]] std::vector<std::string> SelectedPaths() const;
  void SetSelectedPaths(const std::vector<std::string>& lines);
  [[nodiscard]] std::string SelectedPath() const;
  void CheckAll() { SetCheckedItems(true, false); }
  void UnCheckAll() { SetCheckedItems(false, false); }

  // ---- Settings.
  [[nodiscard]] bool CheckIfExists() const noexcept { return fCheckIfExists; }
  void SetCheckIfExists(bool value) noexcept { fCheckIfExists = value; }
  [[nodiscard]] bool FileSystemOnly() const noexcept { return fFileSystemOnly; }
  void SetFileSystemOnly(bool value) noexcept { fFileSystemOnly = value; }
  [[nodiscard]] bool AllowDuplicates() const noexcept { return fAllowDuplicates; }
  void SetAllowDuplicates(bool value) noexcept { fAllowDuplicates = value; }
  [[nodiscard]] bool ExecuteDelete() const noexcept { return fExecuteDelete; }
  void SetExecuteDelete(bool value) noexcept { fExecuteDelete = value; }
  [[nodiscard]] bool PrefixCheckStates() const noexcept { return fPrefixCheckStates; }
  void SetPrefixCheckStates(bool value) noexcept { fPrefixCheckStates = value; }
  // Resolve added items in the background even without CheckIfExists.
  [[nodiscard]] bool Async() const noexcept { return fAsync; }
  void SetAsync(bool value) noexcept { fAsync = value; }
  // The effect a drag started here prefers.
  [[nodiscard]] TQelDropEffect CopyMode() const noexcept { return fCopyMode; }
  void SetCopyMode(TQelDropEffect value) noexcept { fCopyMode = value; }
  [[nodiscard]] bool AutomaticRefresh() const noexcept override { return fAutomaticRefresh; }
  void SetAutomaticRefresh(bool value);
  // The notifier whose watched folders the derived lists choose.
  [[nodiscard]] TQelShellChangeNotifier& ChangeNotifier() const noexcept { return *fShellChangeNotifier; }

  // ---- Refresh.
  void FullRefresh() override;
  // Loads again the items whose files changed in the last 17 seconds (the
  // ages are read in the background); the others take their marks from the
  // shell link's selection.
  void SmartRefresh() override;
  void SelectAll() override;

  // ---- Hooks.
  [[nodiscard]] std::unique_ptr<TQelCheckableListItem> CreateItem() override;
  void InitItem(TQelCheckableListItem& item) override;
  // The item's hint on its first cell: the cached info tip, or what the item
  // knows without asking the disk (path, type, size once computed); then
  // OnInfoTip may change it.
  [[nodiscard]] QVariant ItemHint(TQelCheckableListItem& item, int column) override;
  virtual void ShellChangeNotification(TNotificationEvent event, const std::string& path1, const std::string& path2);
  // The caption of an item: its name in its folder, else the path.
  [[nodiscard]] static std::string ItemCaption(IItemIdList& itemIdList, const std::string& path);

  // ---- Called by the items.
  void ItemGone(TQelFileListItem& item) noexcept;
  void ItemPathChanged(TQelFileListItem& item, const std::string& oldPath);
  void ItemChanged(TQelFileListItem& item, TQelItemChange change);
  // The result of the background existence check (on the main thread).
  void ItemIdListResolved(std::int64_t tag, const std::shared_ptr<IItemIdList>& itemIdList);
  void IconResolved(std::int64_t tag, int index);

  // ---- Commands, the clipboard, the keyboard and drag and drop
  // (FileListCommands.cpp). Pasting and dropping never copy or move files:
  // the pasted or dropped paths become items. Every command passes
  // BeforeCommand, whose refusal cancels it.
  using TOnBeforeShellDrag = std::function<void(TQelCustomFileList* sender, std::shared_ptr<IDataObject>& draggedFiles)>;
  using TOnBeforeShellDrop =
      std::function<void(TQelCustomFileList* sender, TQelCheckableListItem* dropTarget,
                         const std::vector<std::string>& droppedFiles, bool& executeDrop, std::uint32_t keyState)>;
  // The navigator's menu of the selection at a global point; the verb that ran, or empty.
  std::string ShowContextMenu(const QPoint& globalPos) override;
  // The verb as a command (a known verb its action, else a free verb) on the selection.
  bool InvokeContextMenuCommand(const std::string& command);
  // Runs the command on the selected items; true when it ran or was handled.
  bool InvokeCommandOnSelected(const TShellCommand& command);
  // The navigator's checks (OnBeforeShellCommand, OnBeforeCommand); a delete
  // while ExecuteDelete is off is refused and removes the selected items.
  virtual bool BeforeCommand(TBeforeCommandEventArgs& args);
  // Adds the paths the clipboard names (its file list, else the paths and
  // file URIs of its text) once the checks allow a paste; whether they did.
  bool PasteFilesFromClipboard();
  // Adds the paths, unchecked at the end, when the condition holds; items
  // that Add refuses are skipped. The condition's value.
  bool AddFromPaths(const std::vector<std::string>& paths, const std::function<bool()>& condition);
  // Removes the selected items from the list (no file is touched) and reports sopRemove.
  void DeleteSelected();
  // The keys of the list; true when the key was used up.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // A double click on an item: OnDblClick, else the default command.
  void ItemDoubleClicked();
  // Drags the selected items out as a uri-list; a drop elsewhere is reported through OnOperation.
  virtual void StartDrag(Qt::MouseButton button);
  // Adds the dropped paths and answers no effect, so a moving source keeps its files.
  bool Drop(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) override;
  // The program's own entries merged into the navigator's menu; nullptr: none.
  void SetPopupMenu(TPopupMenu* value) noexcept { fPopupMenu = value; }
  [[nodiscard]] TPopupMenu* PopupMenu() const noexcept { return fPopupMenu; }
  // The local paths of a pasted text: absolute paths and file URIs, one a line.
  [[nodiscard]] static std::vector<std::string> PathsOfText(std::string_view text);

  TOnBeforeShellDrag OnBeforeShellDrag;
  TOnBeforeShellDrop OnBeforeShellDrop;
  std::function<void(TQelCustomFileList* sender)> OnDblClick;

 protected:
  // Runs the drag loop with the data; the action the target carried out.
  virtual Qt::DropAction RunDragLoop(std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                                     Qt::DropAction preferred);

 private:
  void InitCommands();
  TPopupMenu* fPopupMenu = nullptr;

 public:

  TOnAddItem OnAddItem;
  TOnAddPath OnAddPath;
  TOnChange OnChange;
  TOnCompare OnCompare;
  std::function<void(TQelCustomFileList* sender, TQelFileListItem& item, std::string& tip)> OnInfoTip;

 protected:
  virtual bool DoAddItem(TQelFileListItem& item);
  void DoSort() override;

 private:
  [[nodiscard]] TQelFileListItem* ItemByTag(std::int64_t tag) const;
  // Adds each path in one update, skipping those Add refuses; the number of
  // items added or found.
  int AddEach(const std::vector<std::string>& paths);
  void DeleteFileItem(TQelFileListItem& item);
 protected:
  // Makes room for count items in the list and its lookups.
  void ReserveItems(std::size_t count);

 private:

  std::unique_ptr<TQelShellChangeNotifier> fShellChangeNotifier;
  std::shared_ptr<TFileListViewers> fViewers;
  // Items by path (FileListPathKey).
  std::unordered_map<std::string, std::vector<TQelFileListItem*>> fItemsByPath;
  bool fCheckIfExists = false;
  bool fFileSystemOnly = true;
  bool fAllowDuplicates = false;
  bool fExecuteDelete = false;
  bool fPrefixCheckStates = false;
  bool fAsync = false;
  bool fAutomaticRefresh = true;
  TQelDropEffect fCopyMode = TQelDropEffect::deDefault;

  // ---- Scroll bars, hidden items shown ghosted, the selection as item ID
  // lists and the list's interfaces (FileListView.cpp).
 public:
  [[nodiscard]] TScrollStyle ScrollBars() const noexcept { return fScrollBars; }
  void SetScrollBars(TScrollStyle value);
  // On: hidden items show ghosted. The shell's overlay pictures (links,
  // shares) are not shown: the system image list here has none.
  [[nodiscard]] bool ShowOverlayIcons() const noexcept { return fShowOverlayIcons; }
  void SetShowOverlayIcons(bool value);
  // The absolute item ID lists of the selected items in list order.
  [[nodiscard]] virtual std::shared_ptr<IItemIdListCollection> GetSelectedElements();
  // The list as the shell link's multi-select control and as the target of
  // the program's commands; they answer nothing once the list is gone.
  [[nodiscard]] std::shared_ptr<IQelMultiSelectShellControl> MultiSelectControl();
  [[nodiscard]] std::shared_ptr<IUICommandInvokable> CommandInvokable();
  // The item's attributes arrived from the background (GUI thread).
  void AttributesRead(std::int64_t tag, std::uint32_t attributes);

 protected:
  // A rename done in the list moves the item to its new path.
  void DoOperation(TQelShellOperations operations, const std::vector<std::string>& files,
                   const std::string& destination) override;
  // After a failed delete: a worker looks which files are gone, and their items go.
  void RemoveItemsOfVanishedFiles(std::vector<std::string> paths);

 private:
  // Reads the item's attributes on a worker; they come back through AttributesRead.
  void RequestAttributes(TQelFileListItem& item);

  std::shared_ptr<TFileListInterfaces> fInterfaces;
  TScrollStyle fScrollBars = TScrollStyle::ssBoth;
  bool fShowOverlayIcons = false;
};

class TFileSearchSink;
class TQelSearchOptions;

// What an item's caption shows: Auto the path in a list of fewer than two
// columns, else the name (as FileName); Path the whole path.
QEL_ENUM(TFileListCaption, Auto, FileName, Path);

// A path a search found, with the item made from it on the worker.
struct TFoundPath {
  std::string Path;
  std::shared_ptr<IItemIdList> Item;
};

// What the flushes of a search cost the main thread.
struct TFileSearchStatistics {
  int Flushes = 0;
  std::int64_t LongestFlushMicroseconds = 0;
};

// The file list with the columns name, folder, size and type, which
// follows the folders of its items, and fills itself from a search in the
// background: Search walks a folder (every mount point of the computer
// with an empty path and RecursiveSearch, else the desktop folder) on a
// private pool and adds what the criteria accept in batches, at most one
// per 400 ms, each queued to the main thread (the worker never waits for
// it). After a search, new files in the searched folder are added as they
// appear.
class TQelFileList : public TQelCustomFileList {
 public:
  using TOnSearchProgress = std::function<void(const std::string& path)>;
  using TOnEndSearch = std::function<void()>;

  explicit TQelFileList(QWidget* parent = nullptr);
  ~TQelFileList() override;

  void RestoreColumns() override;
  void FillItem(TQelCheckableListItem& item, int column, bool asynchronous) override;
  using TQelCustomFileList::Add;
  TQelFileListItem* Add(const std::shared_ptr<IItemIdList>& itemIdList, bool checked, int pos = -1) override;

  // ---- The search (FileListSearch.cpp). The criteria are copied when a
  // search starts; hidden entries, sizes and dates as the options say.
  [[nodiscard]] TQelSearchOptions& SearchOptions() noexcept { return *fSearchOptions; }
  // Adds to what the list holds; a search running already goes on beside it.
  void Search(const std::string& path);
  // Cancels the search, then waits for its workers (they never wait for
  // the main thread, so this is short), and sorts the list again.
  void Stop();
  [[nodiscard]] bool IsSearching() const;
  [[nodiscard]] const TFileSearchStatistics& SearchStatistics() const noexcept { return fStatistics; }
  void ShellChangeNotification(TNotificationEvent event, const std::string& path1, const std::string& path2) override;

  TOnSearchProgress OnSearchProgress;
  TOnEndSearch OnEndSearch;

  // ---- Captions and totals (FileListCaptions.cpp).
  [[nodiscard]] TFileListCaption CaptionFormat() const noexcept { return fCaptionFormat; }
  // Captions change only when the choice between path and name does.
  void SetCaptionFormat(TFileListCaption value);
  // Sums of the items' sizes and file counts (a folder counts its files),
  // of all items or of the selected ones; figures still being computed in
  // the background count as 0 until they arrive.
  [[nodiscard]] std::int64_t TotalFileSize();
  [[nodiscard]] std::int64_t TotalFileCount();
  [[nodiscard]] std::int64_t SelectedFileSize();
  [[nodiscard]] std::int64_t SelectedFileCount();

  // ---- Called by the search on the main thread.
  // One flush: adds the found paths in one update; onlyNew skips those the
  // list holds. The number added.
  int AddFound(std::vector<TFoundPath> paths, bool onlyNew);
  // The sort after added items, at most once a second while searching and
  // never above 9999 items then.
  void FoundItemsAdded(bool searchComplete);

 private:
  TQelFileListItem* AddFoundPath(const TFoundPath& found);
  [[nodiscard]] bool CaptionsShowPaths() const;
  void ApplyCaptionFormat(TQelFileListItem& item) const;
  int AddFoundSlice();
  void SearchEnded();
  void LookUpCreated(const std::string& path);
  void ScanFolderAgain(const std::string& folder);
  void CheckItemsBelow(const std::string& path);

  std::unordered_set<std::string> fWatchedFolders;
  std::unique_ptr<TQelSearchOptions> fSearchOptions;
  std::shared_ptr<TFileSearchSink> fSink;
  std::shared_ptr<IWorkerThreadPool> fSearchThreadPool;
  TFileSearchStatistics fStatistics;
  bool fIgnoreNewFiles = true;
  std::string fLastSearchPath;
  std::int64_t fLastSearchTickCount = 0;
  std::int64_t fLastAddIfNotExistsSearch = 0;
  std::int64_t fLastDeleteIfNotExistsSearch = 0;
  std::int64_t fLastResortTickCount = 0;
  bool fItemsAddedSinceSort = false;
  // Found paths still to add (with their only-new flag), and whether the
  // next slice is queued.
  std::deque<std::pair<TFoundPath, bool>> fFoundToAdd;
  bool fSliceQueued = false;
  bool fEndSearchPending = false;
  TFileListCaption fCaptionFormat = TFileListCaption::Auto;
};

}  // namespace qel
