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

#include <QtCore/QPoint>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include "columns/ColumnInfo.h"
#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/threading/CancellationToken.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"
#include "shell/controls/BaseShellListColumns.h"
#include "shell/controls/CheckableListItem.h"

class QAbstractItemView;
class QItemSelection;
class QListView;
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
class TQelSelectionStateImageList;
class TQelShellLink;
class TQelShellListModel;
class TShellListViewLink;

QEL_ENUM(TQelIconSize, Small, Large, ExtraLarge, Jumbo);
QEL_ENUM(TQelCheckMode, None, Simple, SelectionList, AutoCheckSelect);
QEL_ENUM(TSortStage, ssBeforeSort, ssAfterSort);
QEL_ENUM(TQelListItemAction, shiPathCheckSucceeded, shiPathCheckFailed, shiDataLoaded);
// Report: the tree view with its header; the others: the list view.
QEL_ENUM(TQelViewStyle, vsIcon, vsSmallIcon, vsList, vsReport);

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
  friend class TShellListReportView;
  friend class TShellListIconView;
  friend class TShellListItemDelegate;
  friend class TQelShellListModel;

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
};

}  // namespace qel
