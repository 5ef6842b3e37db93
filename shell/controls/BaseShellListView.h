#pragma once
// The common base of every list of shell items (the shell list, the file
// list, the drive list). One model of ours holds the items and the columns;
// a QTreeView shows it in report mode (with a header and sort arrows) and a
// QListView in the icon and list modes, both over the same model and the
// same selection, so a million rows cost one object each and the views ask
// only for the cells they draw. The base never fills itself: derived lists
// make their items through CreateItem and load them in FillItem and
// InitItem.
//
// The base adds check boxes in four modes with tri-state marks, a delayed
// selection notification, sorting by a column id kept in the view settings,
// the text shown while the list is empty and the coupling to a shell link.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <unordered_map>
#include <unordered_set>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/threading/CancellationToken.h"
#include "options/common/Colors.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/ItemIdListTypes.h"
#include "shell/NavigationHistory.h"
#include "model/ShellCommand.h"
#include "shell/DropEffects.h"
#include "shell/ShellControlTypes.h"
#include "shell/controls/BaseShellListColumns.h"
#include "shell/controls/CheckableListItem.h"
#include "shell/controls/ColumnWidthStore.h"

class QAbstractItemView;
class QContextMenuEvent;
class QEvent;
class QMimeData;
class QItemSelection;
class QListView;
class QMenu;
class QResizeEvent;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QTimer;
class QTreeView;

namespace qel {

class IQelViewSettings;
class ICheckBoxViewer;
class TCheckBoxWorkItem;
class TPaneview;
class TQelHeaderMenuItem;
class IQelShellColumnProvider;
class TQelSelectionStateImageList;
class TQelShellLink;
class TQelShellListModel;
class TShellListViewLink;
class TShellListIconLink;

QEL_ENUM(TQelIconSize, Small, Large, ExtraLarge, Jumbo);
QEL_ENUM(TQelCheckMode, None, Simple, SelectionList, AutoCheckSelect);
QEL_ENUM(TSortStage, ssBeforeSort, ssAfterSort);
QEL_ENUM(TQelListItemAction, shiPathCheckSucceeded, shiPathCheckFailed, shiDataLoaded);
// Report: the tree view with its header; the others: the list view.
QEL_ENUM(TQelViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);
QEL_ENUM(TShellColumnChange, scAdded, scRemoved);

// A thumbnail brought to the box of the thumbnails: rows are added or cut at
// the top (the picture keeps its bottom edge), columns equally at both sides
// (the picture is centred; an odd surplus goes to the right). The new area
// takes the background; a border colour other than clNone frames the box.
[[nodiscard]] QImage FitThumbnail(const QImage& bitmap, QSize box, const QColor& background, TColor borderColor);

// The direction a column starts with when the user sorts by it: descending
// (-1) for numbers and dates, whose largest and newest values matter most,
// else ascending (1).
[[nodiscard]] int InitialSortDirection(const TColumnInfo& columnInfo) noexcept;

class TQelBaseShellListView : public QWidget {
 public:
  using TOnCheckStateChanged = std::function<void(TQelBaseShellListView* sender, int itemIndex,
                                                  const std::string& path, TQelSelectionState checkState)>;
  using TOnSelectionChanged =
      std::function<void(TQelBaseShellListView* sender, const std::shared_ptr<IItemIdList>& itemIdList)>;
  using TOnSort = std::function<void(TQelBaseShellListView* sender, TSortStage sortStage)>;
  using TOnListItemEvent =
      std::function<void(TQelBaseShellListView* sender, TQelCheckableListItem& item, TQelListItemAction action)>;
  using TOnCreateColumns = std::function<void(TQelBaseShellListView* sender)>;

  static constexpr int kDefaultChangeDelay = 200;

  explicit TQelBaseShellListView(QWidget* parent = nullptr);
  // Cancels the view's background work before anything is freed.
  ~TQelBaseShellListView() override;
  TQelBaseShellListView(const TQelBaseShellListView&) = delete;
  TQelBaseShellListView& operator=(const TQelBaseShellListView&) = delete;

  // The class name, " V" and the version of the program.
  [[nodiscard]] std::string Version() const;

  // ---- Items. Changes between BeginUpdate and EndUpdate reach the views as
  // one model reset at the outermost EndUpdate.
  [[nodiscard]] int ItemCount() const noexcept;
  [[nodiscard]] TQelCheckableListItem& Item(int index) const;
  // -1 for an item of another view.
  [[nodiscard]] int IndexOf(const TQelCheckableListItem& item) const;
  // A new item from CreateItem, at the end or at index.
  TQelCheckableListItem& AddItem();
  TQelCheckableListItem& InsertItem(int index);
  void DeleteItem(int index);
  void ClearItems();
  virtual void BeginUpdate();
  virtual void EndUpdate();
  [[nodiscard]] bool IsUpdating() const noexcept { return fIsUpdating > 0; }
  [[nodiscard]] bool IsEmpty() const noexcept { return ItemCount() == 0; }
  // False for an index outside the items.
  [[nodiscard]] bool IsItemSelected(int index) const;
  void SetItemSelected(int index, bool selected);
  [[nodiscard]] std::vector<int> SelectedIndexes() const;
  // The focused item when it is selected, else the first selected; nullptr when none is.
  [[nodiscard]] TQelCheckableListItem* SelectedItem() const;
  // -1 without a focused item.
  [[nodiscard]] int FocusedIndex() const;
  void SetFocusedIndex(int index);
  virtual void SelectAll();

  // ---- Views.
  [[nodiscard]] TQelViewStyle ViewStyle() const noexcept { return fViewStyle; }
  void SetViewStyle(TQelViewStyle value);
  [[nodiscard]] QTreeView& ReportView() const noexcept { return *fReportView; }
  [[nodiscard]] QListView& IconView() const noexcept { return *fIconView; }
  // The view that the view style shows.
  [[nodiscard]] QAbstractItemView& CurrentView() const noexcept;
  [[nodiscard]] TQelShellListModel& Model() const noexcept { return *fModel; }

  // ---- Columns. The column operations of derived lists build on these.
  [[nodiscard]] const TQelShellListColumns& Columns() const noexcept;
  // The new column's position.
  int AddColumn(const TShellColumnId& id, const std::string& caption, int width,
                TAlignment alignment = TAlignment::taLeftJustify);
  void DeleteColumn(int index);
  virtual void ClearColumns(bool resetWidths);
  // Makes the columns a derived list shows; the base has none to make.
  virtual void RestoreColumns() {}
  // The sub-item index of the column at a position; -1 for the caption or no column.
  [[nodiscard]] int GetSubItemIndex(int columnIndex) const;

  // ---- Check boxes.
  [[nodiscard]] bool Checkboxes() const noexcept { return fCheckBoxes; }
  // On with mode None gives SelectionList; off gives None.
  virtual void SetCheckboxes(bool value);
  [[nodiscard]] TQelCheckMode CheckMode() const noexcept { return fCheckMode; }
  // Every mode but None turns the check boxes on.
  void SetCheckMode(TQelCheckMode value);
  // The check mark of a row was clicked: within a multiple selection every
  // selected item takes the inverse of this item's mark (not in
  // AutoCheckSelect mode), else the item toggles.
  void CheckMarkClicked(int index);
  // The space bar on the focused item: a selected focused item sets every
  // selected item to the inverse of its mark, else the focused item toggles.
  void CheckFocusedByKey();
  // Inverts the mark of one item; nothing for ssUnused and ssDisabled.
  void ToggleItem(int index);
  // Gives every item, or every selected item, the mark.
  void SetCheckedItems(bool checked, bool selectedOnly);
  // The result of a check-box work item reaches its item.
  void ApplyCheckBoxState(const TCheckBoxWorkItem& workItem);
  [[nodiscard]] const TQelSelectionStateImageList* StateImages() const noexcept { return fStateImages.get(); }

  // ---- Selection notification: sweeping selections raise one OnSelectionChanged.
  [[nodiscard]] int ChangeDelay() const noexcept;
  void SetChangeDelay(int milliseconds);

  // ---- Sorting, by a column id and direction kept in the view settings.
  [[nodiscard]] IQelViewSettings& ViewSettings() const noexcept { return *fViewSettings; }
  void SetViewSettings(std::shared_ptr<IQelViewSettings> value);
  [[nodiscard]] TShellColumnId SortedBy() const;
  // 1 ascending, -1 descending.
  [[nodiscard]] int GetSortDirection() const;
  [[nodiscard]] bool ReverseSortOrder() const { return GetSortDirection() == -1; }
  void SetReverseSortOrder(bool value);
  // The position of the column sorted by; -1 when none.
  [[nodiscard]] int SortColumn() const;
  // -1 turns sorting off and keeps the order; the sorted column again
  // inverts the direction; another column starts with its initial direction.
  // A position naming no column raises EArgumentException.
  void SetSortColumn(int value);
  [[nodiscard]] bool IsSorted() const noexcept { return fIsSorted; }
  void SetIsSorted(bool value);
  // Sorts by the column; raises EPaneviewError for a column the current
  // folder does not offer; nothing for the invalid id.
  void Sort(const TShellColumnId& columnId, int direction);
  // Marks the list sorted and sorts again by the current column.
  void Sort();
  // The folder's index of the sort column (0 the name, -1 none).
  [[nodiscard]] int SortShellIndex() const noexcept { return fSortColInfo.fShellIndex; }
  void UpdateSortArrows();

  // ---- Appearance and settings.
  [[nodiscard]] const std::string& EmptyText() const noexcept { return fEmptyText; }
  void SetEmptyText(std::string value);
  [[nodiscard]] virtual bool ShowErrorMessages() const;
  virtual void SetShowErrorMessages(bool value);
  [[nodiscard]] TPaneview& Paneview() const noexcept { return *fPaneview; }

  // ---- Shell link.
  [[nodiscard]] TQelShellLink* ShellLink() const noexcept { return fShellLink; }
  void SetShellLink(TQelShellLink* value);

  // ---- Refresh and background work.
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetCancellationToken() { return fCancellationToken.Token(); }
  virtual void Refresh(TRefreshLevel level, const std::shared_ptr<IItemIdList>& itemIdList);
  // Cancels the running background work and starts a new token.
  virtual void FullRefresh();
  virtual void SmartRefresh() {}
  // The shell link's notifications; derived lists follow them.
  virtual void PathChanged(const std::shared_ptr<IItemIdList>& /*folder*/) {}
  virtual void FileChanged(const std::shared_ptr<IItemIdList>& /*folder*/,
                           const std::shared_ptr<IItemIdList>& /*file*/) {}
  virtual bool GoUp() { return false; }

  // ---- Hooks of the lists built on this one.
  // Makes the item of the list; derived lists make derived items.
  [[nodiscard]] virtual std::unique_ptr<TQelCheckableListItem> CreateItem();
  // Loads the texts of one column (-1: all) of an item.
  virtual void FillItem(TQelCheckableListItem& /*item*/, int /*column*/, bool /*asynchronous*/) {}
  // Loads an item's icon, texts and check state; the base marks it initialised.
  virtual void InitItem(TQelCheckableListItem& item);
  // Gives the item one sub-item and one raw value per column after the first.
  virtual void EnsureSubItems(TQelCheckableListItem& item);
  // The picture of a cell; none in the base.
  [[nodiscard]] virtual QVariant ItemDecoration(TQelCheckableListItem& item, int column);
  // The hint of a cell; invalid leaves the cell's text as its hint.
  [[nodiscard]] virtual QVariant ItemHint(TQelCheckableListItem& /*item*/, int /*column*/) { return {}; }
  // Draws a cell in place of the standard drawing; false leaves it to the standard.
  virtual bool CustomDrawItem(QPainter& painter, const QStyleOptionViewItem& option, TQelCheckableListItem& item,
                              int column);
  // The item context menu at a global point; the chosen verb, empty for none.
  virtual std::string ShowContextMenu(const QPoint& /*globalPos*/) { return {}; }
  // The background menu; whether one was shown.
  virtual bool ShowBackgroundMenu(const QPoint& /*globalPos*/) { return false; }
  // The folder whose column descriptions apply; none in the base.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> CurrentFolder() const;
  // The description of a column as the current folder gives it, or the
  // property table's when there is no folder.
  [[nodiscard]] virtual TColumnInfo ReadSortColumnInfo(const TShellColumnId& columnId) const;

  // ---- Icons, thumbnails, drawing, renaming, incremental search and drops
  // (BaseShellListViewIcons.cpp, ...Drawing.cpp, ...Rename.cpp, ...Search.cpp,
  // ...DragDrop.cpp). Icons and thumbnails are made by work items on worker
  // threads and reach the items on the GUI thread; until then a blank
  // picture of the size holds the place.
  using TOnThumbnailUpdated =
      std::function<void(TQelBaseShellListView* sender, TQelCheckableListItem& item, QImage& bitmap)>;
  [[nodiscard]] TQelIconSize IconSize() const noexcept { return fIconSize; }
  void SetIconSize(TQelIconSize value);
  // The side of the icons of the icon mode (of the thumbnails while they show).
  [[nodiscard]] QSize LargeImageSize() const;
  [[nodiscard]] int IconSpacing() const noexcept { return fIconSpacing; }
  // Below 0: the view's own spacing.
  void SetIconSpacing(int value);
  [[nodiscard]] bool ShowExtraLargeIcons() const;
  [[nodiscard]] bool ShowJumboIcons() const;
  // Only true does anything: icon mode without thumbnails at that size.
  void SetShowExtraLargeIcons(bool value);
  void SetShowJumboIcons(bool value);
  [[nodiscard]] bool Thumbnails() const noexcept { return fThumbnails; }
  void SetThumbnails(bool value);
  [[nodiscard]] QSize ThumbnailSize() const noexcept { return fThumbnailSize; }
  void SetThumbnailWidth(int value);
  void SetThumbnailHeight(int value);
  [[nodiscard]] TColor ThumbnailBorderColor() const noexcept { return fThumbnailBorderColor; }
  void SetThumbnailBorderColor(TColor value);
  // A system image list index for the item (kind 0; other kinds, overlays,
  // have no pictures here).
  virtual void SetItemIcon(int imageIndex, int kind, TQelCheckableListItem& item);
  // Fits the thumbnail into the box and shows it for the item; nothing for a null bitmap.
  virtual void SetThumbnailBitmap(QImage bitmap, TQelCheckableListItem* item);
  // The item's thumbnail as shown; nullptr before it arrived.
  [[nodiscard]] const QPixmap* ItemThumbnail(const TQelCheckableListItem& item) const;
  // Every item asks for its icon and thumbnail again.
  void ResetItemIcons();

  // In-place renaming through the shell (F2 or a click on the selected
  // item); whether the item's caption may be edited (cheap: asked often).
  [[nodiscard]] virtual bool CanEdit(TQelCheckableListItem& item);
  // The editor of the caption closed with a new text: the file is renamed
  // on a worker; a refused rename restores the caption and reopens the editor.
  virtual void Edit(TQelCheckableListItem& item, const std::string& newText);
  // Selects the name in front of the last dot in the open editor.
  virtual void SelectNameWithoutExtension();
  // Opens the editor of the selected item with its whole caption selected.
  virtual void EditSelected();
  [[nodiscard]] virtual std::string GetItemCaption(TQelCheckableListItem& item);
  [[nodiscard]] QLineEdit* Editor() const { return fEditor.data(); }
  void SetEditText(const std::string& text);

  // The first item from startIndex + 1 on (from startIndex with inclusive;
  // then from 0 with wrap) whose caption starts with (prefix) or equals the
  // value, case ignored.
  [[nodiscard]] TQelCheckableListItem* FindCaption(int startIndex, const std::string& value, bool prefix,
                                                  bool inclusive, bool wrap) const;
  // Typed characters: the next item whose caption starts with what was typed selects.
  void IncrementalSearch(const QString& typed);

  // Drops: the base remembers the data and answers; derived lists drop.
  virtual bool DragEnter(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect);
  virtual bool DragOver(std::uint32_t keyState, QPoint point, std::uint32_t& effect);
  virtual void DragLeave();
  virtual bool Drop(const QMimeData& data, std::uint32_t keyState, QPoint point, std::uint32_t& effect);
  void SetDropItem(TQelCheckableListItem* item);
  [[nodiscard]] TQelCheckableListItem* DropItem() const;
  // The local paths of the data being dropped.
  [[nodiscard]] const std::vector<std::string>& GetDroppedFiles();
  // Selects the items whose file names were dropped.
  void SelectDroppedFiles();
  // The effects a drag out of the list and a drop into it may have; deNone
  // and deDefault stand alone (SetDropEffects).
  [[nodiscard]] TQelDropEffects AllowedDragEffects() const noexcept { return fAllowedDragEffects; }
  void SetAllowedDragEffects(TQelDropEffects value) { SetDropEffects(fAllowedDragEffects, value); }
  [[nodiscard]] TQelDropEffects AllowedDropEffects() const noexcept { return fAllowedDropEffects; }
  void SetAllowedDropEffects(TQelDropEffects value) { SetDropEffects(fAllowedDropEffects, value); }

  TOnThumbnailUpdated OnThumbnailUpdated;
  TOnCheckStateChanged OnCheckStateChanged;
  TOnSelectionChanged OnSelectionChanged;
  TOnSort OnSort;
  TOnListItemEvent OnListItemAction;
  TOnCreateColumns OnCreateColumns;

 protected:
  virtual void DoCheckStateChanged(TQelCheckableListItem& item);
  virtual void DoSelectionChanged(const std::shared_ptr<IItemIdList>& itemIdList);
  virtual void DoListItemAction(TQelCheckableListItem& item, TQelListItemAction action);
  // Raises OnSort around sorting the items; nothing while unsorted.
  virtual void DoSort();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TQelCheckableListItem;
  friend class TShellListViewLink;
  friend class TShellListIconLink;
  friend class TShellListReportView;
  friend class TShellListIconView;
  friend class TShellListItemDelegate;
  friend class TQelShellListModel;

  // Wiring of the views for the icons, the editor, searching, menus and drops.
  void InitInteraction();
  void ApplyLargeImages();
  void RequestIcon(TQelCheckableListItem& item);
  void RequestThumbnail(TQelCheckableListItem& item);
  [[nodiscard]] QPixmap ThumbnailIcon(int imageIndex);
  // The item of a tag; nullptr for an item that is gone.
  [[nodiscard]] TQelCheckableListItem* ItemOfTag(std::int64_t tag) const;
  void EditorOpened(QWidget* editor);
  void RenameFinished(std::int64_t tag, bool succeeded, const std::string& oldPath,
                      const std::shared_ptr<IItemIdList>& renamed);
  // Context menus and drops of a view's viewport; true when handled.
  bool HandleViewportEvent(QAbstractItemView& view, QEvent* event);
  void ContextMenuAt(QAbstractItemView& view, QPoint viewportPos, bool fromKeyboard);
  void SelectionChangedInViews(const QItemSelection& selected, const QItemSelection& deselected);
  void ChangeTimerElapsed();
  void HeaderClicked(int logicalIndex);
  // Draws the empty text over a view without rows.
  void PaintEmptyText(QAbstractItemView& view) const;
  // The view as the receiver of check-box work items; empty once the view is gone.
  [[nodiscard]] std::weak_ptr<ICheckBoxViewer> CheckBoxViewer() const;

  TQelShellListModel* fModel;  // a child object
  QTreeView* fReportView;      // a child widget
  QListView* fIconView;        // a child widget
  QTimer* fChangeTimer;        // a child object
  std::unique_ptr<TPaneview> fPaneview;
  std::shared_ptr<IQelViewSettings> fViewSettings;
  std::unique_ptr<TQelSelectionStateImageList> fStateImages;
  std::shared_ptr<TShellListViewLink> fLink;
  TQelShellLink* fShellLink = nullptr;
  CancellationToken fCancellationToken;
  TQelViewStyle fViewStyle = TQelViewStyle::vsReport;
  TQelCheckMode fCheckMode = TQelCheckMode::None;
  bool fCheckBoxes = false;
  bool fIgnoreChanges = false;
  bool fIsSorted = false;
  bool fFollowingSelection = false;
  int fIsUpdating = 0;
  TColumnInfo fSortColInfo;
  int fCachedSortOrder = 1;
  std::string fEmptyText;
  // Icons, thumbnails, renaming, search, drops.
  std::shared_ptr<TShellListIconLink> fIconLink;
  TQelIconSize fIconSize = TQelIconSize::Large;
  int fIconSpacing = -1;
  bool fThumbnails = false;
  bool fIsUpdatingThumbnails = false;
  QSize fThumbnailSize{96, 96};
  TColor fThumbnailBorderColor = clNone;
  std::unordered_map<std::int64_t, QPixmap> fThumbnailImages;
  // Icons in the thumbnail box by image index, for items without a thumbnail.
  std::unordered_map<int, QPixmap> fThumbnailIcons;
  // The blank picture of the cells whose icon has not arrived yet.
  QPixmap fPlaceholderPicture;
  TQelDropEffects fAllowedDragEffects{TQelDropEffect::deDefault};
  TQelDropEffects fAllowedDropEffects{TQelDropEffect::deDefault};
  // Tags of the items whose icon or thumbnail was asked for.
  std::unordered_set<std::int64_t> fIconsRequested;
  std::unordered_set<std::int64_t> fThumbnailsRequested;
  QPointer<QLineEdit> fEditor;
  QString fSearchText;
  QElapsedTimer fSearchClock;
  bool fDragging = false;
  QByteArray fDropUriList;
  std::vector<std::string> fDroppedFiles;
  std::int64_t fDropItemTag = 0;
  std::uint32_t fDropButton = 0;

  // ---- Shell columns: showing, hiding and ordering the folder's columns,
  // widths per kind of folder, fitting widths, the header menu
  // (BaseShellListViewColumns.cpp). A position is a column's place in the
  // header as the user sees it.
 public:
  using TOnBeforeShellColumnChanged = std::function<void(TQelBaseShellListView* sender, const TShellColumnId& id,
                                                         TShellColumnChange change, bool& allow)>;
  using TOnAfterShellColumnChanged =
      std::function<void(TQelBaseShellListView* sender, const TShellColumnId& id, TShellColumnChange change)>;
  using TOnGetColumnInfo =
      std::function<void(TQelBaseShellListView* sender, const TShellColumnId& id, TColumnInfo& info)>;

  // Shows the column: a hidden one of the program's own again with its
  // former width, a folder column anew with its remembered width. Its
  // position; -1 for an id the folder does not know.
  virtual int ShowColumn(const TShellColumnId& id);
  // -3 for an unknown or hidden column, -2 for the folder's first column
  // (which cannot be hidden), else -1: a folder column goes and its width is
  // remembered, a column of the program's own is hidden in place.
  virtual int HideColumn(const TShellColumnId& id);
  // ShowColumn or HideColumn; the header menu is rebuilt on its next use.
  virtual int SetColumnVisibility(const TShellColumnId& id, bool visible);
  // Removes the column and its texts from the items; nothing for an unknown id.
  void RemoveColumn(const TShellColumnId& id);
  // A column for the folder's column number, described by the folder; a
  // width above 0 replaces the folder's. Its position.
  int AddShellColumn(int shellIndex, int width);
  // A column described by the info (after OnGetColumnInfo). Its position.
  int AddColumnFromInfo(TColumnInfo info);
  // A column of the program's own with the custom id of the property id;
  // raises EArgumentException "pPid must be unique." when the id is taken.
  int AddCustomColumn(int pid, const std::string& caption, int width);
  // Where a new column goes: after the last column ordered before it by
  // fixed position, else folder column number (the program's own last).
  [[nodiscard]] virtual int GetNewColumnPosition(int columnIndex) const;
  // Loads the column's texts into the items that have theirs.
  virtual void FillColumn(int shellIndex);
  // Remembers the widths of the folder columns for the folder kind.
  virtual void SaveColumns();
  // Forgets every remembered width of the folder kind.
  void ResetColumnWidths();
  // -1 for a column that does not exist or is hidden.
  [[nodiscard]] int GetColumnPosition(const TShellColumnId& id) const;
  [[nodiscard]] bool IsColumnVisible(const TShellColumnId& id) const;
  // The ids of the visible columns in header order.
  [[nodiscard]] TShellColumnIdArray GetVisibleColumns() const;
  // The column of the cell at a point of the report view's viewport;
  // nullptr off the items.
  [[nodiscard]] const TQelShellListColumn* ColumnAtPos(const QPoint& point) const;
  // The folder's title of the column after OnGetColumnInfo; false when the folder cannot say.
  bool GetColumnTitle(const TShellColumnId& id, std::string& title);
  [[nodiscard]] TQelColumnWidthStore& ColumnWidths() noexcept { return fColumnWidths; }
  [[nodiscard]] TQelShellFolder FolderKind() const;
  // The folder's column descriptions; the shell's provider unless a test gives another.
  [[nodiscard]] IQelShellColumnProvider& ColumnProvider() const;
  void SetColumnProvider(std::shared_ptr<IQelShellColumnProvider> value);

  // The menu of the header: the folder's columns, checked when shown, the
  // program's own columns and "Additional...". Built on first use.
  QMenu& GetHeaderMenu();
  // Asks for columns in the column dialog and shows and hides them.
  void ShowAdditionalColumnsDialog();

  // The column that takes the width the others leave (at least 80); -1: none.
  [[nodiscard]] int AutoSizeColumn() const noexcept { return fAutoSizeColumn; }
  void SetAutoSizeColumn(int value);
  void AdjustAutoSizeColumn();
  // Fits the columns to their texts (report) or the list's column width to
  // the captions within the bounds (list); report mode waits until the
  // visible items have their texts.
  void AutoAdjustColumnWidths(int minWidth, int maxWidth);
  // The width of the list mode's columns.
  [[nodiscard]] int DefaultColumnWidth() const noexcept { return fDefaultColumnWidth; }
  void SetDefaultColumnWidth(int value);

  TOnBeforeShellColumnChanged OnBeforeShellColumnChanged;
  TOnAfterShellColumnChanged OnAfterShellColumnChanged;
  TOnGetColumnInfo OnGetColumnInfo;

  // ---- Columns of the program's own among the folder's, and resets
  // (BaseShellListViewColumns.cpp, BaseShellListViewItems.cpp).
  // Runs OnCreateColumns (nothing without it), then in report mode fixes
  // every column of the program's own that stands before a folder column
  // at its position, so that folder columns shown later go around it.
  virtual void DoCreateColumns();
  // The texts an item holds beyond its columns go, one by one, to the
  // columns of the program's own (after the Name column while it is fixed).
  virtual void MoveCustomColumnTexts(TQelCheckableListItem& item);
  // The Name column stays first; true.
  [[nodiscard]] bool NameColumnFixed() const noexcept { return fNameColumnFixed; }
  void SetNameColumnFixed(bool value) noexcept { fNameColumnFixed = value; }
  // The columns as records, in header order.
  [[nodiscard]] std::vector<TQelShellListColumnDTO> GetColumnRecords() const;
  // Forgets the columns and their widths, makes them again and resets every item.
  void ResetColumns();
  // Every item drops what it loaded, so that the view loads it again.
  void ResetItems();
  // The height of the report mode's header; 0 while it is hidden.
  [[nodiscard]] int GetHeaderHeight() const;
  // Whether a right click on the header opens the header menu; true.
  [[nodiscard]] bool ShowHeaderContextMenu() const noexcept { return fShowHeaderContextMenu; }
  void SetShowHeaderContextMenu(bool value) noexcept { fShowHeaderContextMenu = value; }
  // Columns beyond the name are filled; a change refreshes the list. True.
  [[nodiscard]] bool Details() const noexcept { return fDetails; }
  void SetDetails(bool value);
  // The navigation history: the shell link's while the list has one, else
  // the list's own, a fresh one each time the link goes.
  [[nodiscard]] IQelShellHistory& History() const;
  // A shell change that reached a derived list; a handler that sets handled
  // takes it over from the list.
  using TOnHandleShellNotification =
      std::function<void(TQelBaseShellListView* sender, TNotificationEvent event,
                         const std::shared_ptr<IItemIdList>& pidl1, const std::shared_ptr<IItemIdList>& pidl2,
                         bool& handled)>;
  TOnHandleShellNotification OnShellNotification;

 protected:
  // Builds the header menu into the empty menu.
  virtual void CreateHeaderMenu(QMenu& menu);
  virtual void DoGetColumnInfo(TColumnInfo& info);
  virtual void DoAfterShellColumnChanged(const TShellColumnId& id, TShellColumnChange change);
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetUpColumns();
  void HeaderMenuItemClicked(TQelHeaderMenuItem& item);
  void DropHeaderMenu();
  [[nodiscard]] int ColumnWidth(int columnIndex) const;
  [[nodiscard]] bool IsSectionHidden(int columnIndex) const;

  TQelColumnWidthStore fColumnWidths;
  std::shared_ptr<IQelShellColumnProvider> fColumnProvider;
  QMenu* fHeaderMenu = nullptr;       // a child object
  QTimer* fAutoSizeTimer = nullptr;   // a child object
  int fAutoSizeColumn = -1;
  int fDefaultColumnWidth = 0;
  bool fNameColumnFixed = true;
  bool fShowHeaderContextMenu = true;
  bool fDetails = true;
  std::unique_ptr<IQelShellHistory> fOwnHistory = std::make_unique<TPidlHistory>();

  // ---- File operations the list carried out or took part in: the
  // operations, the full paths and the destination (empty: none).
 public:
  using TOnOperation = std::function<void(TQelBaseShellListView* sender, TQelShellOperations operations,
                                          const std::vector<std::string>& files, const std::string& destination)>;
  TOnOperation OnOperation;

 protected:
  // A delete without automatic refresh takes the selected items out; a
  // rename reaches the shell link's selection list, a move, delete or
  // removal refreshes the linked controls; then OnOperation.
  virtual void DoOperation(TQelShellOperations operations, const std::vector<std::string>& files,
                           const std::string& destination);
  // Lists that follow the file system by themselves answer true.
  [[nodiscard]] virtual bool AutomaticRefresh() const noexcept { return true; }

  // ---- Custom pictures, ghosted items and the first column's place
  // (BaseShellListViewDrawing.cpp).
 public:
  // On: the program's custom-icon handler may give a path its own picture
  // and caption in place of the shell's. Turning it off asks for the shell's
  // pictures again.
  [[nodiscard]] bool CustomIcons() const noexcept { return fCustomIcons; }
  void SetCustomIcons(bool value);
  // A ghosted item (hidden, or cut to the clipboard) shows its picture faded.
  [[nodiscard]] bool IsItemGhosted(const TQelCheckableListItem& item) const;
  void SetItemGhosted(const TQelCheckableListItem& item, bool ghosted);

 private:
  // The handler's picture for the item at the size, centred; null when it gives none.
  [[nodiscard]] QPixmap CustomIconOf(TQelCheckableListItem& item, QSize size);
  // The item's picture before ghosting: custom, thumbnail, icon or a blank.
  [[nodiscard]] QPixmap ItemPicture(TQelCheckableListItem& item, bool large);
  // The caption column stays the first: a drag of its header, or of another
  // header in front of it, is undone.
  void KeepCaptionColumnFirst(int logicalIndex, int oldVisualIndex, int newVisualIndex);
  bool fCustomIcons = false;
  bool fMovingSectionBack = false;
  std::unordered_set<std::int64_t> fGhostedItems;
};

}  // namespace qel
