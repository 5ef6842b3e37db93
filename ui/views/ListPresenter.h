#pragma once
// The presenter that shows result items as a flat list in a tree, one node
// per item. It owns the tree's event handlers, maps items to nodes, formats
// cells through a view model and keeps its column set per presenter id in
// the options.
//
// Live updates: changes are reported from any thread (DoUpdateElement, or a
// whole batch through the observer's UpdateRange). They are queued per kind
// and applied on the main thread by ProcessPendingUpdates, at most once per
// 500 ms for a burst, inside one update bracket of the tree and in the order
// add, remove, finished, changed. A failing handler costs only its own item:
// the rest of the batch is still applied. A batch that removes every row
// empties the tree and the map in one step, and the first batch after that
// (or after RestartUpdatePacing, as at the start of a search) is applied at
// once instead of waiting out the interval of the last one. Additions are
// applied in slices of main-thread time (kListUpdateSlice): what a slice
// leaves is carried over and applied by the next run, queued to the main
// thread at once, so that the window paints and takes input between slices
// however many results arrive at once.
//
// Sorting: every sort the tree starts is replaced by one delayed re-sort
// (TListSortWork); a column whose values are slow to compute is prepared in
// the background first. While the tree sorts, each item's key is read once
// (the view model's sort keys) and the comparisons use the keys.
//
// Selection: the tree's delayed selection change empties the selection
// cache, ages the selection, tells the selection observers and updates the
// preview; selection and check-mark changes reach the mark-state observers.
// Commands on the selection run through the root operations of the items'
// roots; the keys and mouse actions that every result list shares come from
// TVTCommonEvents, attached when the presenter offers a command target
// (CommandTarget).
//
// Painting: text colour and bold group rows, alternating row colours (with
// EnableRowColors) and the icons of the items.
//
// A main-thread object: every access to the tree happens on the main thread.
// Made with qel::New: construction ends in AfterConstruction, which binds
// the tree and the column set (so that derived classes' column defaults
// apply).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <QtCore/QPointer>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/containers/Observable.h"
#include "core/containers/UpdateQueueInterface.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/DelayedProcedure.h"
#include "model/ColumnSetInterfaces.h"
#include "model/CommandMenu.h"
#include "model/ModelViewMapper.h"
#include "model/RecursionLevel.h"
#include "model/ResultObservables.h"
#include "model/ShellCommand.h"
#include "model/ViewStateProvider.h"
#include "model/results/ExportInformationProvider.h"
#include "model/results/ViewModelProvider.h"
#include "options/common/SizeFormat.h"
#include "product/FileOperationSettings.h"
#include "ui/views/HasAdditionalColumns.h"
#include "ui/views/ListPainting.h"
#include "ui/views/ListSelection.h"
#include "ui/views/ListSorting.h"
#include "ui/views/ListThumbnailMode.h"
#include "ui/views/PresenterActions.h"
#include "ui/views/Presenter.h"
#include "ui/views/TreeCommonEvents.h"
#include "ui/views/VirtualTree.h"

namespace qel {

class TMultiFilterPanel;

// The interval of the batched tree updates, in ms.
inline constexpr int kListUpdateInterval = 500;
// The longest piece of time one run of the batched updates adds rows for,
// before the main thread returns to its other events.
inline constexpr std::chrono::milliseconds kListUpdateSlice{6};
// The delay of the preview update after the last selection change, in ms.
inline constexpr int kListPreviewDelay = 500;

// The texts the list shows when it has nothing to show.
inline constexpr const char* kEmptyListNoFolder = "No folder is selected";
inline constexpr const char* kEmptyListScanning = "This folder is currently being scanned. Please wait.";
inline constexpr const char* kEmptyListEmptyFolder = "This folder is empty";
inline constexpr const char* kEmptyListLink =
    "This folder is a symbolic link. For links to external targets, you can enable the option to follow these links "
    "in the Options dialog.";
inline constexpr const char* kEmptyListLinkTarget = "Link target: {0}";
inline constexpr const char* kEmptyListUnresolvedLink =
    "This folder is a symbolic link, whose target can not be resolved.";
inline constexpr const char* kEmptyListUpdating =
    "This folder is currently being updated. Results may be incomplete. Please wait.";

// More selected items than this get the list's own menu, not the items' commands.
inline constexpr std::uint32_t kListMaxContextMenuItems = 10'000;
inline constexpr const char* kListOperationErrors = "Errors detected within the last file operation:";
inline constexpr const char* kListSetStateInViewRefused =
    "SetStateInView is not implemented here. Did you mean to address the IDirectoryTreeBasePresenter?";

// Hears the selection changes of a list: the list itself, tvoChanged.
using TListSelectionObservable = TObservable<std::shared_ptr<IInterface>>;

// Called for each item a walk visits; setting pStop ends the walk.
using TIterateItemsProc = std::function<void(const std::shared_ptr<IMetaDataFormatter>& pItem, bool& pStop)>;

// Shows an element in a presenter after a delay; disposing it before it runs
// keeps it from running. Made by CreateNoAdd, queued by the caller.
template <class T>
class TUpdatePresenterDelayed : public TDelayedProcedure, public virtual IDisposable {
 public:
  // pExecuteAsynchronous false: the update runs on the main thread. The
  // presenter's own cancellation (when it has one) cancels the item too.
  [[nodiscard]] static std::shared_ptr<TUpdatePresenterDelayed> CreateNoAdd(std::shared_ptr<IPresenter<T>> pPresenter,
                                                                           std::shared_ptr<T> pElementToUpdate,
                                                                           int pDelay, bool pExecuteAsynchronous);
  // Drops presenter and element and cancels the item.
  void Dispose() override;

  struct TTarget;
  TUpdatePresenterDelayed(std::shared_ptr<TTarget> pTarget, int pDelay, bool pExecuteAsynchronous,
                          std::shared_ptr<ICancellationIndicator> pCancellationToken);

 private:
  const std::shared_ptr<TTarget> fTarget;
};

template <class T>
class TQelBaseListPresenter : public TDiskSpaceManagementPresenter<T>,
                              public virtual IViewStateProvider<IMetaDataFormatter>,
                              public virtual IHasAdditionalColumns,
                              public virtual IExportInformationSource<T>,
                              public virtual IThumbnailView {
 public:
  using TItem = std::shared_ptr<IMetaDataFormatter>;
  using TMapper = IModelViewMapper<IMetaDataFormatter, PVirtualNode>;

  // pView is not owned and must outlive the presenter or its Dispose.
  // Without pColumns the stored or default column set is used.
  TQelBaseListPresenter(IVirtualTree* pView, std::shared_ptr<IPresenterManager<T>> pPresenterManager,
                        std::shared_ptr<IViewModelProvider<T>> pViewModelProvider, const TGUID& pPresenterID,
                        IViewTypeColumnsPtr pColumns = nullptr);

  // Binds the tree and the column set.
  void AfterConstruction() override;
  // Drops the shown object, cancels pending work, stops the update runs and
  // lets go of the tree and its events. Idempotent.
  void Dispose() override;

  using TDiskSpaceManagementPresenter<T>::Update;
  // The object becomes the shown one; above ualRepaint the view options (and
  // at ualConfigChanged the columns) are applied again on the main thread.
  void Update(const std::shared_ptr<T>& pToDisplay, TUpdateLevel pUpdateLevel) override;
  // A batch of one kind, queued under one request for a tree update.
  void UpdateRange(std::span<const std::shared_ptr<T>> pValues, TElementOperation pOperation) override;

  // Reads the node state of the item (IViewStateProvider).
  [[nodiscard]] bool GetStateInView(const TItem& pItem, TViewState pViewState) const override;

  [[nodiscard]] IVirtualTree* GetView() const noexcept { return fView; }
  [[nodiscard]] const std::shared_ptr<TMapper>& GetModelViewMapper() const noexcept { return fModelViewMapper; }
  [[nodiscard]] std::int64_t GetSelectionAge() const noexcept { return fSelectionAge.load(); }

  // --- the operations of the list ---
  // Fills the tree afresh.
  virtual void RebuildView() = 0;
  // Grid lines and line height from the options.
  virtual void ApplyViewOptions();
  // Sets the tree's empty-list message for the shown object; whether the
  // object can show content at all.
  virtual bool UpdateEmptyListMessage();
  // The presenter's column set (made and stored when there is none); empty
  // when none could be made.
  virtual IViewTypeColumnsPtr GetColumns();
  // Stores the set under the presenter id (merged with the stored one) and
  // shows it in the header.
  virtual void SetColumns(IViewTypeColumnsPtr pColumns);
  virtual void CreateDefaultColumns();
  // The column dialog over the offered columns (the default ones, then the
  // additional ones) for the screen; after OK a changed set refreshes the
  // presenters and the header. Modal: main thread.
  void ShowColumnSelection() override;
  // Binds the tree: its events go to this presenter's operations.
  virtual void SetView(IVirtualTree* pView);
  // One node for the item, below the parent's node when it has one; nothing
  // when the item has a node already.
  virtual void AddToView(const TItem& pItem, const TItem& pParent);
  // No object shown.
  [[nodiscard]] virtual bool IsEmpty() const;
  virtual void KeyDown(TVTKey& pKey);
  virtual void MouseMove(TShiftState pShift, TPoint pPoint);
  virtual void MouseWheel(TShiftState pShift, int pWheelDelta, TPoint pPoint, bool& pHandled);
  virtual void StartOperation(TVTOperationKind pKind);
  virtual void EndOperation(TVTOperationKind pKind);
  virtual void TreeUpdating(TVTUpdateState pState);
  // The cell text through the view model (the Name column shows the title).
  // EArgumentNilException for a missing node or node data.
  virtual void GetNodeText(PVirtualNode pNode, int pColumn, const TSizeFormat& pSizeFormat, std::string& pText);
  // 0 here: no order.
  [[nodiscard]] virtual int CompareNodes(PVirtualNode pNode1, PVirtualNode pNode2, int pColumn);
  // The tree's sort asks first: with the sort keys of the running sort, the
  // rows are put into the order CompareNodes gives them, over the keys'
  // compact words; otherwise pHandled stays false and the tree compares.
  // A presenter with a CompareNodes of its own overrides this as well.
  virtual void SortNodes(std::vector<PVirtualNode>& pRows, int pColumn, bool pDescending, bool& pHandled);
  virtual void GetImageIndex(PVirtualNode pNode, TImageKind pKind, int pColumn, bool& pGhosted, int& pIndex);
  // The column id of a header column, from the column set; invalid when
  // there is none.
  [[nodiscard]] virtual TShellColumnId GetColumnId(int pColumn);
  // The tree asks for a context menu at the point (list coordinates): the
  // selection's menu; whether the request was handled (only a list with a
  // command target handles it).
  virtual bool ShowContextMenu(TPoint pPoint);
  virtual void PaintText(TVTPaintCell& pCell);
  virtual void BeforeCellPaint(TVTPaintCell& pCell);
  virtual void HeaderClick(const THeaderHitInfo& pHitInfo);
  // The user resized a column, dragged it to another place, or a column was
  // shown or hidden: the column set takes the header's widths, order and
  // visibility back, so that they are stored with the options, and the
  // filter row follows. ColumnResize raises EInvalidOperation without a
  // column set, without a header and for a header without columns; the
  // tree's notice reports that to the unhandled-error handler.
  virtual void ColumnResize(const IColumnSetHeader* pHeader, int pColumn);
  virtual void HeaderDragged(int pColumn, int pOldPosition);
  virtual void ColumnVisibilityChanged(int pColumn, bool pVisible);
  virtual void AddToSelection(PVirtualNode pNode);
  virtual void RemoveFromSelection(PVirtualNode pNode);
  // The selection changed: the selection gets older, the preview follows.
  virtual void SelectionChanged(PVirtualNode pNode);
  // Per-change handlers of ProcessPendingUpdates. ItemAdded is empty here.
  virtual void ItemAdded(const TItem& pItem);
  // Deletes the item's node; a selected node hands the selection to its next
  // sibling, or to its previous one when it has none.
  virtual void ItemRemoved(const TItem& pItem);
  // Several removals at once: one deletion of all their nodes; selected
  // nodes hand the selection to the nearest sibling that stays. When they
  // are all the rows, AllRowsRemoved instead.
  virtual void ItemsRemoved(const std::vector<TItem>& pItems);
  // Every row goes: the tree and the map are emptied in one step, and the
  // next batch is applied at once (RestartUpdatePacing).
  virtual void AllRowsRemoved();
  // The mapped nodes of removed items (some, not all rows), distinct, in the
  // items' order; pRemoving holds the same nodes.
  virtual void NodesRemoved(const std::vector<PVirtualNode>& pNodes, const std::unordered_set<PVirtualNode>& pRemoving);
  // The shown object finished: it is shown afresh.
  virtual void ItemFinished(const TItem& pItem);
  // Repaints the item's row (queued to the main thread from elsewhere).
  virtual void ItemChanged(const TItem& pItem);
  [[nodiscard]] virtual TSortDirection GetSortDirection() const;
  virtual void SortBy(const TShellColumnId& pColumn);
  // Cancels a pending re-sort and its preparation; nothing to cancel here.
  virtual void CancelSortWork();
  // Applies the queued changes; main thread (queues itself there).
  virtual void ProcessPendingUpdates();
  // The view model, its sort column being the header's.
  [[nodiscard]] virtual std::shared_ptr<IViewModelProvider<T>> GetSortingViewModel();
  // Visits the items of the mark state from the last node to the first (so
  // that the procedure may delete the visited node).
  virtual void IterateItems(const TIterateItemsProc& pProc, TMarkState pMarkState);
  // The columns a list offers, and those a new list shows.
  [[nodiscard]] virtual TMetaDataArray GetDefaultAvailableMetaData() const;
  [[nodiscard]] virtual TMetaDataArray GetDefaultVisibleMetaData() const;
  // The columns the column dialog offers besides the default ones.
  [[nodiscard]] virtual TMetaDataArray GetAdditionallyAvailableMetaData() const;
  // The column types the dialog may offer; empty for all.
  [[nodiscard]] virtual std::vector<TGUID> GetSupportedColumnTypes() const { return {}; }
  // The columns whose cells hold a list of values, one per line.
  [[nodiscard]] virtual TMetaDataArray GetMultiValueColumns() const;

  // --- the filter row ---
  // Attaches the row of column filters above the list (not owned; null
  // detaches it): its drop-downs ask this list for their values. The row is
  // filled by BuildFilterPanel, and again whenever the list shows a new or
  // changed column set.
  void SetFilterPanel(TMultiFilterPanel* pPanel);
  // One filter per visible column, in the columns' screen order, each as
  // wide as its column's own width less 5 pixels at 96 DPI (the column that
  // fills the list's free width too: ShowColumnsInFilterRow).
  void BuildFilterPanel();
  // "No filter", then the values of the column's cells; the cells of a
  // multi-value column give one value per line.
  [[nodiscard]] virtual std::vector<std::string> GetAvailableFilterValues(const TShellColumnId& pColumn);
  // The distinct values of the column's cells over the children of the shown
  // object as the view model lists them, split at the separator characters
  // (TFilterValueCollector); the full path column gives its folders.
  [[nodiscard]] std::vector<std::string> CollectFilterValues(const TShellColumnId& pColumn,
                                                             std::string_view pSeparators);

  // After a selection change: the preview presenter shows the first selected
  // item 500 ms after the last change.
  void UpdatePreview();
  // The next batch of changes is applied at once, whatever is left of the
  // interval since the last one; the batches after it keep the interval.
  // Changes queued already are applied at once. Any thread.
  void RestartUpdatePacing();
  // The clock that measures the slices of the batched updates (for tests:
  // a clock that advances per reading makes a slice a count of rows).
  using TUpdateSliceClock = std::function<std::chrono::steady_clock::time_point()>;
  void SetUpdateSliceClock(TUpdateSliceClock pClock) { fUpdateSliceClock = std::move(pClock); }
  // Queued additions not yet applied, carried over from the last slice.
  [[nodiscard]] std::size_t CarriedAdditions() const {
    return fCarriedAdds.size() - fCarriedAddsNext + CarriedRows();
  }
  // Runs pThen once the rows queued so far are in the tree: at once when no
  // slice left any, else at the end of the run that applies the last of them.
  // For what counts or copies the rows (the end of a search). Main thread.
  void WhenUpdatesApplied(std::function<void()> pThen);

  // --- sorting ---
  // Queues the delayed re-sort.
  void ReSort();
  // Sorts at once when the tree asks, without the delayed re-sort.
  void SetNoSortDelay(bool pValue);
  // Sorts by the header's sort column now, off the main thread, when the
  // column has sort keys (TListBackgroundSort); false otherwise, and the
  // caller sorts through the tree. A header click and the delayed re-sort
  // sort this way.
  bool SortInBackground();
  // Where the background sort's work runs (tests run it when they choose);
  // empty: the global pool.
  void SetBackgroundSortRunner(TListBackgroundSort::TRunner pRunner);
  [[nodiscard]] bool BackgroundSortRunning() const {
    return (fBackgroundSort && fBackgroundSort->IsRunning()) || fKeyOrderGeneration != fKeyOrderDone;
  }
  // Orders the rows for a sort by a column from their keys (list indexes)
  // alone, without their objects: the keys in row order in, the present row
  // numbers in their new order out (a permutation); empty when it cannot,
  // and the rows are sorted through their objects. Runs where the background
  // sort runs; while it is set, a sort of keyed rows asks it first.
  using TRowKeyOrder = std::function<std::vector<std::uint32_t>(
      const TShellColumnId& pColumn, TSortDirection pDirection, bool pFilterActive,
      const std::vector<std::uint32_t>& pRowKeys)>;
  void SetRowKeyOrder(TRowKeyOrder pOrder) { fRowKeyOrder = std::move(pOrder); }
  // The sort state of the list; nullptr without a tree.
  [[nodiscard]] const TListSortWork* GetSortWork() const noexcept { return fSortWork.get(); }
  // The default direction of a column.
  [[nodiscard]] static TSortDirection GetSortDirection(const TShellColumnId& pColumn);

  // --- selection and commands ---
  // The walk with a node kind and a progress display.
  void IterateItems(const TIterateItemsProc& pProc, TMarkState pMarkState, int pNodeKind,
                    const std::shared_ptr<IQelProgressControl>& pProgress);
  // The selected items as result objects, in selection order.
  [[nodiscard]] virtual THierarchicalObjects GetSelectedItems();
  // The selected items as size data; empty unless the first one is size data.
  [[nodiscard]] virtual std::vector<std::shared_ptr<IBasicSizeData>> GetSelected();
  [[nodiscard]] virtual int GetSelectedCount() const;
  // Always ENotImplemented: a list's view states follow its tree.
  virtual void SetStateInView(const TItem& pItem, TViewState pViewState, bool pValue);
  // The level of an export of the list; with view states those of every node.
  [[nodiscard]] virtual TRecursionLevel GetRecursionLevel(bool pWithViewStates,
                                                          const std::shared_ptr<IQelProgressControl>& pExportProgress);
  // A copy of the column set shown for the medium; empty without columns.
  [[nodiscard]] virtual IViewTypeColumnsPtr GetColumnsForMedia(TMediaType pMediaType);
  // What an export of the list asks, answered on the main thread (exports
  // run on workers); valid while the presenter lives, which the export's
  // settings see to.
  [[nodiscard]] std::shared_ptr<IExportInformationProvider<T>> GetExportInformation() override;
  // Runs the command on the selection through the items' roots; whether it
  // was handed on.
  virtual bool InvokeCommandOnSelected(const TShellCommand& pCommand);
  // The end of a file operation started here: a copy refreshes the shown
  // object, failed items are reported.
  virtual void CommandOnSelectedFinished(const TFileOperationOptions& pOptions, const THierarchicalObjects& pAffected,
                                         const THierarchicalObjects& pErrors, bool pCancelled);
  // The context menu of the selection at the screen point; the command chosen
  // (saUnknown when none or when the list's own menu was shown).
  virtual TShellCommand ShowSelectionContextMenu(TPoint pScreenPoint);
  // In-place rename of the first selected item.
  virtual void StartRename();
  // The receiver of the common keys and mouse actions; nullptr: none are
  // attached (the base list runs no commands).
  [[nodiscard]] virtual IUICommandInvokable* CommandTarget() { return nullptr; }
  [[nodiscard]] TVTCommonEvents<IMetaDataFormatter>* GetListEvents() const noexcept { return fListEvents.get(); }

  // The list's own menu: shown where the items' commands are not offered,
  // and below them otherwise.
  void SetPopupMenu(TCommandMenu pMenu) { fPopupMenu = std::move(pMenu); }
  [[nodiscard]] const TCommandMenu& GetPopupMenu() const noexcept { return fPopupMenu; }

  // Observers of selection and check-mark changes, and of selection changes.
  [[nodiscard]] IMarkStateObservable& MarkStateObservers() const noexcept { return *fMarkStateObservable; }
  [[nodiscard]] TListSelectionObservable& SelectionObservers() const noexcept { return *fSelectionObservers; }

  // --- thumbnails ---
  // Whether the list may show its items as thumbnails (off at first). On:
  // the list/icons toggle appears in the list's corner and the mode stored
  // for the presenter id comes back; off: the toggle goes.
  void SetSupportsThumbnailView(bool pValue);
  [[nodiscard]] bool SupportsThumbnailView() const;
  // disabled while the rows show (and without support).
  [[nodiscard]] TThumbnailMode GetThumbnailMode() const override;
  // Nothing without support; the mode is stored in the options.
  void SetThumbnailMode(TThumbnailMode pMode) override;
  // One size up or down (from the smallest down: the rows).
  void StepThumbnailMode(bool pLarger);
  // The grid reads the tree again; only while thumbnails show.
  void SyncThumbnailView();
  // The grid and the toggle; null before support is on or the first switch.
  [[nodiscard]] TVirtualThumbnailView* GetThumbnailView() const;
  [[nodiscard]] TQelThumbnailToggleButton* GetThumbnailToggleButton() const;

  // --- painting ---
  void SetEnableRowColors(bool pValue);
  [[nodiscard]] bool GetEnableRowColors() const noexcept { return fEnableRowColors; }
  void SetHighlightFirstLevelNodes(bool pValue) { fHighlightFirstLevelNodes = pValue; }
  // The painting options of the list as the program's options give them.
  [[nodiscard]] virtual TListPaintOptions GetPaintOptions() const;
  // The cell text for the screen (etNone) or an export of the type.
  void GetCellText(PVirtualNode pNode, int pColumn, TVTExportType pExportType, std::string& pText);

 protected:
  // Any thread: queues the change (finished items are handled at once).
  void DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) override;
  // The batch form of DoUpdateElement.
  virtual void DoUpdateElements(std::span<const std::shared_ptr<T>> pObjects, TElementOperation pOperation);
  // Asks for a run of ProcessPendingUpdates, paced like a queued change.
  void RequestPendingUpdates();
  // A batch was taken from the queue, inside the tree's update bracket,
  // before its changes are applied. Nothing here.
  virtual void PendingUpdatesTaken(TUpdateLists<TItem>& pPending);
  // Forgets the additions carried over from the last slice (the rows are
  // made afresh). Main thread.
  void DropCarriedUpdates();
  // The row key order used while none is set (SetRowKeyOrder); none here.
  [[nodiscard]] virtual TRowKeyOrder DefaultRowKeyOrder() { return {}; }
  // Rows a derived presenter left for the next run (added by index, not as
  // queued items); a run that leaves any queues the next one.
  [[nodiscard]] virtual std::size_t CarriedRows() const { return 0; }
  // The time by the clock that measures the slices of the batched updates.
  [[nodiscard]] std::chrono::steady_clock::time_point UpdateSliceNow() const {
    return fUpdateSliceClock ? fUpdateSliceClock() : std::chrono::steady_clock::now();
  }
  // A keyed row without its item is handed out by the tree: its item is
  // set (OnInitData). Nothing here.
  virtual void InitRowData(PVirtualNode /*pNode*/) {}
  // Drops the items of keyed rows that nothing needs now (not selected,
  // focused or edited), so that a long list holds objects only for the rows
  // in use; without pForce only once enough were made since the last time.
  void ReleaseUnusedRowData(bool pForce);
  // ReleaseUnusedRowData(false) queued behind what the main thread does now.
  void QueueReleaseUnusedRowData();

  [[nodiscard]] std::shared_ptr<IUpdateQueue<TItem>> GetUpdateQueue() const { return fUpdateQueue.Load(); }
  void SetUpdateQueue(std::shared_ptr<IUpdateQueue<TItem>> pQueue) { fUpdateQueue.Store(std::move(pQueue)); }
  [[nodiscard]] const std::shared_ptr<IViewModelProvider<T>>& GetViewModelProvider() const noexcept {
    return fViewModelProvider;
  }

 private:
  // The main-thread part of Update.
  void ApplyUpdate(TUpdateLevel pUpdateLevel);
  // Queues one run of ProcessPendingUpdates behind the main thread's waiting
  // events, unless one is queued.
  void QueueUpdateContinuation();
  [[nodiscard]] std::shared_ptr<IExecutable> MakeUpdateAggregator();
  // Runs the handler for one item; an error is logged and the batch goes on.
  void RunItemHandler(const char* pStep, const std::function<void()>& pHandler);
  void InstallTreeEvents();
  void RemoveTreeEvents();
  // Reads the header's columns back into the column set (only a header that
  // shows the whole set) and lets the filter row follow.
  void StoreHeaderColumns(IViewTypeColumns& pColumns, const IColumnSetHeader& pHeader);
  // Shows the set in the header (with widths) and in the filter row.
  void ShowColumns(IViewTypeColumns& pColumns);
  void UpdateFilterPanel(IViewTypeColumns& pColumns);
  // The cell text of the item in the column, as the list shows it.
  [[nodiscard]] std::string ItemCellText(const TItem& pItem, TShellColumnId pColumn, const TSizeFormat& pSizeFormat);
  void AttachListEvents();
  void MakeSortWork();
  // Sorts keyed rows through the row key order on a worker; false when the
  // rows are not all keyed or there is no key order.
  bool SortByRowKeys(const TShellColumnId& pColumn, TSortDirection pDirection, bool pFilterActive);
  // The background sort through the rows' objects, or the tree's sort.
  void SortThroughObjects(const TShellColumnId& pColumn, TSortDirection pDirection, bool pFilterActive);
  // The comparer of the header's sort column and direction.
  void PrepareNodeComparer();
  // The comparer and the keys of the running sort, made at its first
  // comparison.
  void PrepareSortKeys();
  void ClearSortKeys();
  // The items of the list in row order.
  [[nodiscard]] std::vector<TItem> ItemsInRowOrder() const;
  void AfterPaint(QPainter& pCanvas);
  [[nodiscard]] int IconSize() const;
  [[nodiscard]] std::weak_ptr<TQelBaseListPresenter> WeakSelf();

  IVirtualTree* fView = nullptr;
  // The window's filter row, while attached.
  QPointer<TMultiFilterPanel> fFilterPanel;
  const std::shared_ptr<TMapper> fModelViewMapper;
  const std::shared_ptr<IViewModelProvider<T>> fViewModelProvider;
  IViewTypeColumnsPtr fInitialColumns;
  TShellColumnId fLastDefaultViewType;
  std::atomic<std::int64_t> fSelectionAge{0};
  TAtomicInterface<IWorkItem> fUpdatePreviewWorkItem;
  TAtomicInterface<IUpdateQueue<TItem>> fUpdateQueue;
  // Replaced by RestartUpdatePacing, hence a slot that any thread may read.
  TAtomicInterface<IExecutable> fUpdateAggregator;
  // Changes were queued since the last batch was taken.
  std::atomic<bool> fUpdatesQueued{false};
  // Main thread: the additions a slice left (from fCarriedAddsNext on), a
  // run of the updates is under way, and a follow-up run is queued.
  std::vector<TItem> fCarriedAdds;
  std::size_t fCarriedAddsNext = 0;
  bool fProcessingUpdates = false;
  bool fContinuationQueued = false;
  bool fRerunUpdates = false;
  // Main thread: what waits for the carried additions (WhenUpdatesApplied).
  std::vector<std::function<void()>> fWhenUpdatesApplied;
  std::uint64_t fUpdateGeneration = 0;
  TUpdateSliceClock fUpdateSliceClock;
  std::shared_ptr<IExecutable> fFullRefreshAggregator;
  bool fTreeEventsInstalled = false;

  std::unique_ptr<TListSortWork> fSortWork;
  std::unique_ptr<TListBackgroundSort> fBackgroundSort;
  TListBackgroundSort::TRunner fBackgroundSortRunner;
  TRowKeyOrder fRowKeyOrder;
  // The sort by keys started last, and the last one that ended.
  std::atomic<std::uint64_t> fKeyOrderGeneration{0};
  std::atomic<std::uint64_t> fKeyOrderDone{0};
  bool fNoSortDelay = false;
  // The running sort: its comparer and the keys of the rows by row index.
  bool fSorting = false;
  std::shared_ptr<IViewModelProvider<T>> fSortViewModel;
  std::unique_ptr<TListNodeComparer> fNodeComparer;
  std::unique_ptr<TViewModelSortKeys> fSortKeys;

  std::unique_ptr<TVTCommonEvents<IMetaDataFormatter>> fListEvents;
  // Made when thumbnail support goes on.
  std::unique_ptr<TListThumbnailMode> fThumbnailMode;
  TListItemWalk fItemWalk;
  TSelectionCache fSelectionCache;
  const std::shared_ptr<TMarkStateObservable> fMarkStateObservable;
  const std::shared_ptr<TListSelectionObservable> fSelectionObservers;
  TCommandMenu fPopupMenu;
  bool fEnableRowColors = false;
  bool fHighlightFirstLevelNodes = false;
  // Keyed rows whose items stayed at the last release, and a release queued.
  std::size_t fRowDataKept = 0;
  bool fRowDataReleaseQueued = false;
};

extern template class TUpdatePresenterDelayed<IHierarchicalObject>;
extern template class TQelBaseListPresenter<IHierarchicalObject>;

}  // namespace qel
