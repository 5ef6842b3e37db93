#pragma once
// The list of one shell folder: its objects as rows with icons and the
// folder's columns, browsing into folders and back through a history of its
// own (or the shell link's), kept in step with the disk by the change
// notifier, with the shell's commands on the selection and the folder, a
// background menu with "New" from the user's templates, and drag and drop
// through the folder's own drop target. Every shell access goes through the
// list's navigator (the base's TPaneview).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/EnumTexts.h"
#include "model/DragData.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/FileNameFormat.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ShowOptions.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListItem.h"

class QMenu;
class QTimer;

namespace qel {

class TQelShellChangeNotifier;
class TQelShellList;

// Whether two items name the same object: by path where they have one.
[[nodiscard]] bool ShellListSameItem(const std::shared_ptr<IItemIdList>& left, const std::shared_ptr<IItemIdList>& right);

QEL_ENUM(TQelPersistViewSettings, None, Temporary, Persistent, PersistentSpecialFolder);

// Objects beyond this many make a smart refresh a full one (shared with the shell tree).
inline constexpr int kSmartRefreshLimit = 500;
// Remembered names are matched against the items only while names times
// items stays within this bound.
inline constexpr std::int64_t kReselectComparisonLimit = 3'000'000;
// Raw values are compared in a sort only for lists up to this size.
inline constexpr int kRawValueSortLimit = 50 * kSmartRefreshLimit;

// The name for a new file from a template in folder: "<name><ext>", then
// "<name> (1)<ext>" to "<name> (4)<ext>"; empty when all five exist.
[[nodiscard]] std::string FindFreeFileName(const std::string& folder, const std::string& name,
                                           const std::string& extension);
// Creates path exclusively (it never replaces a file): a copy of the
// template's bytes, or an empty file without template. Raises EOSError.
void CreateFileExclusively(const std::string& path, const std::string& templatePath);

// One entry of the background menu's "New" list: a file of the templates folder.
struct TQelNewFileEntry {
  std::string Name;       // the template's base name, the entry's caption
  std::string Extension;  // with its dot; empty for none
  std::string Template;   // the template's full path
  friend bool operator==(const TQelNewFileEntry&, const TQelNewFileEntry&) = default;
};
// The regular files of the templates folder, sorted by name; none without one.
[[nodiscard]] std::vector<TQelNewFileEntry> ReadNewFileEntries(const std::string& templatesFolder);
// The user's templates folder (TEMPLATES of user-dirs.dirs); empty when not set.
[[nodiscard]] std::string UserTemplatesFolder();

class TQelShellList : public TQelBaseShellListView {
 public:
  using TOnAddItem = std::function<void(TQelShellListItem& item, bool& canAdd)>;
  using TNotifyEvent = std::function<void(TQelShellList* sender)>;
  using TOnBeforeShellDrag = std::function<void(TQelShellList* sender, std::shared_ptr<IDataObject>& draggedFiles)>;
  // dropTarget: the item under the cursor, nullptr for the list's background.
  using TOnShellDragOver =
      std::function<void(TQelShellList* sender, TQelShellListItem* dropTarget,
                         const std::vector<std::string>& droppedFiles, std::uint32_t keyState, TQelDropEffect& mode)>;
  using TOnBeforeShellDrop =
      std::function<void(TQelShellList* sender, TQelShellListItem* dropTarget,
                         const std::vector<std::string>& droppedFiles, bool& executeDrop, std::uint32_t keyState)>;
  // Asks for the target of a new shortcut; empty: none chosen.
  using TShortcutTargetDialog = std::function<std::string(QWidget* parent, const std::string& folder)>;

  explicit TQelShellList(QWidget* parent = nullptr);
  ~TQelShellList() override;

  // ---- The folder. Setting Path to the shown folder refills only while the
  // list holds at most one row. An unparsable path raises EPaneviewError.
  [[nodiscard]] std::string Path() const;
  void SetPath(const std::string& path);
  [[nodiscard]] std::shared_ptr<IItemIdList> FolderIdList() const;
  void SetFolderIdList(const std::shared_ptr<IItemIdList>& value) { PathChanged(value); }
  [[nodiscard]] TQelShellFolder SpecialFolder() const;
  // SF_FILESYSTEMFOLDER, SF_UNKNOWN and SF_INVALID are ignored.
  void SetSpecialFolder(TQelShellFolder value);
  void PathChanged(const std::shared_ptr<IItemIdList>& folder) override;
  void FileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) override;
  // To the parent; false at the top or when refused. The folder that was
  // left is then selected, focused and shown.
  bool GoUp() override;
  void MoveInHistory(int delta);
  [[nodiscard]] bool IsMovePossible(int delta);
  [[nodiscard]] std::shared_ptr<IItemIdList> CurrentFolder() const override;

  // ---- Filling.
  void FullRefresh() override;
  // Merges the folder's objects into the rows; above kSmartRefreshLimit a full refresh.
  void SmartRefresh() override;
  void Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& itemIdList) override;
  // True while the objects of the last fill still arrive from the background.
  [[nodiscard]] bool EnumeratedAsync() const noexcept { return fEnumeratedAsync; }
  [[nodiscard]] TQelShellListItem& ShellItem(int index) const;
  // The row of an absolute item, by its path.
  [[nodiscard]] TQelShellListItem* FindItemByIdList(const std::shared_ptr<IItemIdList>& absolute) const;
  [[nodiscard]] TQelShellListItem* FindItemByName(std::string_view name) const;

  // ---- Selection. SelectedFiles are the selected rows' file names (a root
  // keeps its full path), the " .. " row left out; assigning selects the
  // named rows.
  [[nodiscard]] std::vector<std::string> SelectedFiles() const;
  void SetSelectedFiles(const std::vector<std::string>& names);
  // The absolute items of the selected rows in row order, " .. " left out.
  [[nodiscard]] std::shared_ptr<IItemIdListCollection> GetSelectedElements() const;
  [[nodiscard]] std::int64_t SelectedFilesSize() const;
  // Selects the rows of the remembered names; nothing above kReselectComparisonLimit.
  void SetSelectedItems(const std::vector<std::string>& names);

  // ---- Options; each change refills.
  [[nodiscard]] TQelShellShowOptions ShowOptions() const noexcept { return fShowOptions; }
  void SetShowOptions(TQelShellShowOptions value);
  [[nodiscard]] bool ShowHidden() const noexcept { return fShowOptions.Contains(TQelShellShowOption::soShowHidden); }
  void SetShowHidden(bool value);
  [[nodiscard]] bool ShowFiles() const noexcept { return fShowOptions.Contains(TQelShellShowOption::soShowFiles); }
  void SetShowFiles(bool value);
  [[nodiscard]] bool NoFillOnStartup() const noexcept {
    return fShowOptions.Contains(TQelShellShowOption::soNoFillOnStartup);
  }
  void SetNoFillOnStartup(bool value);
  [[nodiscard]] bool ShowErrorMessages() const override;
  void SetShowErrorMessages(bool value) override;
  [[nodiscard]] bool ShowFolders() const noexcept { return fShowFolders; }
  void SetShowFolders(bool value);
  [[nodiscard]] bool ShowParentFolder() const noexcept { return fShowParentFolder; }
  void SetShowParentFolder(bool value);
  [[nodiscard]] bool FileSystemOnly() const;
  void SetFileSystemOnly(bool value);
  [[nodiscard]] std::string Filter() const;
  void SetFilter(const std::string& value);
  [[nodiscard]] bool ReadOnly() const;
  void SetReadOnly(bool value);
  [[nodiscard]] TQelFileNameFormat FileNameFormat() const noexcept { return fFileNameFormat; }
  void SetFileNameFormat(TQelFileNameFormat value) noexcept { fFileNameFormat = value; }
  [[nodiscard]] bool AutomaticRefresh() const noexcept override { return fAutomaticRefresh; }
  void SetAutomaticRefresh(bool value);
  // With it only links get icons of their own; other files show their extension's.
  [[nodiscard]] bool IconsBasedOnFileExtension() const noexcept { return fIconsBasedOnFileExtension; }
  void SetIconsBasedOnFileExtension(bool value) noexcept { fIconsBasedOnFileExtension = value; }
  [[nodiscard]] TQelPersistViewSettings PersistViewSettings() const noexcept { return fPersistViewSettings; }
  void SetPersistViewSettings(TQelPersistViewSettings value);
  [[nodiscard]] const std::string& PropertyBagName() const noexcept { return fPropertyBagName; }
  void SetPropertyBagName(const std::string& value);
  [[nodiscard]] TQelDropEffect CopyMode() const noexcept { return fCopyMode; }
  void SetCopyMode(TQelDropEffect value) noexcept { fCopyMode = value; }
  // The background picture, drawn by the views behind the rows.
  [[nodiscard]] const QPixmap& BackgroundImage() const noexcept { return fBackgroundImage; }
  void SetBackgroundImage(const QPixmap& value);
  [[nodiscard]] QMenu* BackgroundPopupMenu() const noexcept { return fBackgroundPopupMenu; }
  void SetBackgroundPopupMenu(QMenu* value) noexcept { fBackgroundPopupMenu = value; }
  [[nodiscard]] TQelShellChangeNotifier& ChangeNotifier() const noexcept { return *fShellChangeNotifier; }
  [[nodiscard]] QTimer& UpdateTimer() const noexcept { return *fUpdateTimer; }

  // ---- Items.
  [[nodiscard]] std::unique_ptr<TQelCheckableListItem> CreateItem() override;
  [[nodiscard]] std::string GetItemCaption(TQelCheckableListItem& item) override;
  void InitItem(TQelCheckableListItem& item) override;
  void FillItem(TQelCheckableListItem& item, int column, bool asynchronous) override;
  void RestoreColumns() override;
  void SaveColumns() override;
  [[nodiscard]] QVariant ItemHint(TQelCheckableListItem& item, int column) override;
  [[nodiscard]] std::string GetFullPath(int index) const;
  // The sort column's position and sub-item, fixed while a sort runs.
  [[nodiscard]] std::pair<int, int> SortPlace() const;

  // ---- Change notification (ShellListNotification.cpp).
  void ShellChangeNotification(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                               const std::shared_ptr<IItemIdList>& pidl2);
  void RestartUpdateTimer();
  void UpdateTimerFired();

  // ---- Commands, keys and menus (ShellListCommands.cpp).
  virtual bool BeforeCommand(TBeforeCommandEventArgs& args);
  bool InvokeCommandOnSelected(const TShellCommand& command);
  bool InvokeCommandOnFolder(const TShellCommand& command);
  bool CreateDir(const std::string& name, bool editMode);
  std::string ShowContextMenu(const QPoint& globalPos) override;
  bool ShowBackgroundMenu(const QPoint& globalPos) override;
  // The keys of the list; true when the key was used up.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  void ItemDoubleClicked();
  void ClearCutState();
  // The built-in background menu of this folder, made on first use.
  [[nodiscard]] QMenu& BackgroundMenu();
  // "New" > a file type: a free name from the entry's name, created
  // exclusively; then the new row is selected and renamed. False when no
  // name was free or the file could not be made.
  bool CreateNewFile(const TQelNewFileEntry& entry);
  // A link in the folder to each file on the clipboard.
  void PasteShortcuts();
  // A link in the folder to the target the user chooses.
  void CreateShortcut();
  TShortcutTargetDialog ShortcutTargetDialog;

  // ---- Drag and drop (ShellListDragDrop.cpp).
  virtual void StartDrag(Qt::MouseButton button);
  bool DragEnter(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) override;
  bool DragOver(std::uint32_t keyState, QPoint point, std::uint32_t& effect) override;
  void DragLeave() override;
  bool Drop(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect) override;
  // The drop target of a row (its folder, or the parent folder for " .. "),
  // or of the shown folder for nullptr; nullptr when there is none.
  [[nodiscard]] std::shared_ptr<IDropTarget> GetDropTargetFor(TQelShellListItem* item);

  TOnAddItem OnAddItem;
  TNotifyEvent OnPopulated;
  TNotifyEvent OnPathChanged;
  TNotifyEvent OnBeforeFullRefresh;
  TOnBeforeShellDrag OnBeforeShellDrag;
  TOnShellDragOver OnShellDragOver;
  TOnBeforeShellDrop OnBeforeShellDrop;
  std::function<void(TQelShellList* sender)> OnDblClick;

 protected:
  // The " .. " row first and folders before files in either direction.
  void DoSort() override;
  bool DoAddItem(TQelShellListItem& item);
  void DoPopulated();
  virtual Qt::DropAction RunDragLoop(std::unique_ptr<QMimeData> data, Qt::DropActions offered,
                                     Qt::DropAction preferred);
  // The first showing fills the list unless NoFillOnStartup or a fill came first.
  void showEvent(QShowEvent* event) override;

 private:
  void InitInput();
  [[nodiscard]] bool CanNavigate(const std::shared_ptr<IItemIdList>& target);
  void FolderChanged();
  // Sets the navigator's folder and refills, the order every folder change keeps.
  void ChangeFolder(const std::shared_ptr<IItemIdList>& target);
  TQelShellListItem* AddItem(TPaneview& navigator);
  TQelShellListItem* AddItemForIdList(const std::shared_ptr<IItemIdList>& absolute);
  void AddParentFolderItem();
  void ReselectRemembered(TQelShellListItem& item);
  [[nodiscard]] bool IsItemStillShown(TQelShellListItem& item);
  [[nodiscard]] bool LiesDirectlyInFolder(const std::shared_ptr<IItemIdList>& pidl) const;
  void SelectAndShow(TQelShellListItem& item);
  void HandleOpen(TQelShellListItem& item, bool& handled);
  void ApplyBackgroundImage();
  void DropMenus();

  std::unique_ptr<TQelShellChangeNotifier> fShellChangeNotifier;
  QTimer* fUpdateTimer;  // a child object
  TQelShellShowOptions fShowOptions{TQelShellShowOption::soShowNethood, TQelShellShowOption::soShowRecycleBin,
                                    TQelShellShowOption::soShowFiles, TQelShellShowOption::soShowShellNames};
  TQelFileNameFormat fFileNameFormat = TQelFileNameFormat::Auto;
  TQelPersistViewSettings fPersistViewSettings = TQelPersistViewSettings::Temporary;
  std::string fPropertyBagName;
  TQelDropEffect fCopyMode = TQelDropEffect::deDefault;
  TQelDropEffect fCopyModeForDropTarget = TQelDropEffect::deDefault;
  std::shared_ptr<IDropTarget> fItemDropTarget;
  std::int64_t fDropTargetTag = -1;  // the tag of the row fItemDropTarget is for; 0 the background
  std::uint32_t fDropKeyState = 0;
  std::uint32_t fDropEffect = 0;  // what the last DragOver offered
  std::shared_ptr<IDataObject> fDroppedDataObject;
  bool fDraggingOut = false;
  bool fShowFolders = true;
  bool fShowParentFolder = false;
  bool fEnumeratedAsync = false;
  bool fAutomaticRefresh = true;
  bool fIconsBasedOnFileExtension = false;
  bool fIsMoving = false;
  bool fColumnWidthsNeedToBeSaved = false;
  bool fFilled = false;
  std::pair<int, int> fSortPlace{-1, -1};
  bool fSorting = false;
  std::vector<std::string> fRememberedSelection;
  // The rows cut to the clipboard by this list (by tag).
  std::unordered_set<std::int64_t> fCutTags;
  QPixmap fBackgroundImage;
  QMenu* fBackgroundPopupMenu = nullptr;
  QMenu* fBackgroundMenu = nullptr;  // a child object, dropped at every folder change
};

}  // namespace qel
