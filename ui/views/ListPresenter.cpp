/*
 * Shows the items of a model object as flat rows of a virtual tree and keeps them in step with
 * reported changes. Changes go into a queue; an aggregator paces ProcessPendingUpdates, which
 * applies them on the main thread in time-limited slices and carries additions over to a follow-up
 * run. The column set lives in the program options under the presenter's ID and fills the tree
 * header, the filter row and exports. Sorting uses row keys, a background sort or the tree's own
 * sort. AfterConstruction attaches the tree and Dispose detaches it; the tree's handlers hold a
 * raw presenter pointer.
 */
#include "ui/views/ListPresenter.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "export/BaseExport.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/text/Placeholders.h"
#include "core/threading/UpdateAggregator.h"
#include "core/threading/WorkerPool.h"
#include "core/xml/GenericsHelpers.h"
#include "fileops/MetaRootOperations.h"
#include "model/DragManager.h"
#include "model/FolderContentPresenter.h"
#include "model/ImageProvider.h"
#include "model/ResultObjects.h"
#include "model/UserDialogs.h"
#include "model/ViewTypeColumns.h"
#include "model/ViewTypeListColumns.h"
#include "model/results/ItemCellText.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/MultiFilterPanel.h"
#include "ui/kit/PaletteColors.h"
#include "ui/views/BackgroundRelease.h"
#include "ui/views/ColumnManager.h"
#include "ui/views/ColumnSelection.h"
#include "ui/views/ColumnSetBinding.h"
#include "ui/views/ListFilterRow.h"
#include "ui/views/ListFilterValues.h"
#include "ui/views/NodeMapper.h"
#include "core/containers/UpdateQueue.h"

namespace qel {
namespace {

// The Windows file attribute bit of reparse points, such as symbolic links and junctions.
// UpdateEmptyListMessage tests it to tell a link from a folder that is simply empty.
constexpr std::uint32_t kListReparsePointAttribute = 0x400;

// The options of the program, when there are any.
TQELDiskSpaceGlobalOptions* ListOptions() noexcept {
  // The cast gives null when there are no options and also when they are of another class. Callers
  // test for null and go on with defaults.
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

TShellColumnId ListViewColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// Runs the handler of a notice that Qt's event loop delivers: an error goes
// to the unhandled-error handler instead of through the loop.
void ListReportingErrors(const std::function<void()>& pHandler) noexcept {
  try {
    pHandler();
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

// The line breaks that separate the values of a multi-value cell.
constexpr std::string_view kListValueLineBreaks = "\r\n";

// Without options the result is a default column ID. ApplyUpdate compares the result with that of
// its last run to notice a changed option.
TShellColumnId ListDefaultViewTypeForPercent() {
  const auto* options = ListOptions();
  return options != nullptr ? options->GetDefaultViewTypeForPercent() : TShellColumnId{};
}

// Closes the tree's update bracket also when a step raises.
// Drops a batch of pending changes on a pool thread when it is large.
class TListPendingRelease {
 public:
  // Keeps a reference and no copy, so the batch must outlive this object. ProcessPendingUpdates
  // declares the batch first; locals are destroyed in reverse order, so the destructor still finds
  // the lists.
  explicit TListPendingRelease(TUpdateLists<std::shared_ptr<IMetaDataFormatter>>& pLists) : fLists(pLists) {}
  ~TListPendingRelease() {
    // Runs for the lists of all operations. Additions that wait for the next slice have been moved
    // out of the batch by then and are not released here.
    for (auto& [operation, items] : fLists) ReleaseInBackground(items);
  }
  TListPendingRelease(const TListPendingRelease&) = delete;
  TListPendingRelease& operator=(const TListPendingRelease&) = delete;

 private:
  TUpdateLists<std::shared_ptr<IMetaDataFormatter>>& fLists;
};

// Pairs BeginUpdate with EndUpdate, so an early return or an exception cannot leave the tree
// inside an update. Copying is disabled because a copy would call EndUpdate a second time for one
// BeginUpdate.
class TListTreeUpdate {
 public:
  explicit TListTreeUpdate(IVirtualTree& pTree) : fTree(pTree) { fTree.BeginUpdate(); }
  ~TListTreeUpdate() { fTree.EndUpdate(); }
  TListTreeUpdate(const TListTreeUpdate&) = delete;
  TListTreeUpdate& operator=(const TListTreeUpdate&) = delete;

 private:
  IVirtualTree& fTree;
};

}  // namespace

// --- TUpdatePresenterDelayed ---

template <class T>
struct TUpdatePresenterDelayed<T>::TTarget {
  // Guards both pointers below: Dispose may clear them while the delayed procedure is copying
  // them.
  std::mutex Lock;
  std::shared_ptr<IPresenter<T>> Presenter;
  std::shared_ptr<T> Element;
};

// The procedure captures the shared target and not the work item, so Dispose can take away its
// effect by emptying the target. The base class is initialised before fTarget, so the lambda
// copies pTarget before it is moved from. Both pointers are copied under the lock and used after
// its release: an Update that led back to Dispose would otherwise wait for a lock its own thread
// holds.
template <class T>
TUpdatePresenterDelayed<T>::TUpdatePresenterDelayed(std::shared_ptr<TTarget> pTarget, int pDelay,
                                                    bool pExecuteAsynchronous,
                                                    std::shared_ptr<ICancellationIndicator> pCancellationToken)
    : TDelayedProcedure(
          [target = pTarget] {
            std::shared_ptr<IPresenter<T>> presenter;
            std::shared_ptr<T> element;
            {
              const std::lock_guard lock(target->Lock);
              presenter = target->Presenter;
              element = target->Element;
            }
            // Dispose emptied the target before the procedure ran, so there is nothing to do.
            if (!presenter) return;
            // An element that is being destroyed is not handed on; the presenter shows nothing
            // instead.
            if (element && IsObjectOnItsWayOut(element))
              presenter->Update(nullptr, TUpdateLevel::ualFull);
            else
              presenter->Update(element, TUpdateLevel::ualFull);
          },
          pDelay, pExecuteAsynchronous, std::move(pCancellationToken)),
      fTarget(std::move(pTarget)) {}

// Builds the work item without queueing it. The caller can store it first and then give it to the
// worker pool, as UpdatePreview does.
template <class T>
std::shared_ptr<TUpdatePresenterDelayed<T>> TUpdatePresenterDelayed<T>::CreateNoAdd(
    std::shared_ptr<IPresenter<T>> pPresenter, std::shared_ptr<T> pElementToUpdate, int pDelay,
    bool pExecuteAsynchronous) {
  auto target = std::make_shared<TTarget>();
  // Read before pPresenter is moved into the target; after the move the pointer would be empty and
  // the item would have no cancellation token.
  auto token = Supports<ICancellationIndicator>(pPresenter);
  target->Presenter = std::move(pPresenter);
  target->Element = std::move(pElementToUpdate);
  return New<TUpdatePresenterDelayed<T>>(std::move(target), pDelay, pExecuteAsynchronous, std::move(token));
}

// The pointers go before Terminate, so a procedure that starts in between finds no presenter and
// returns. One that copied them earlier still finishes its Update.
template <class T>
void TUpdatePresenterDelayed<T>::Dispose() {
  {
    const std::lock_guard lock(fTarget->Lock);
    fTarget->Presenter.reset();
    fTarget->Element.reset();
  }
  Terminate();
}

// --- TQelBaseListPresenter: construction and disposal ---

template <class T>
TQelBaseListPresenter<T>::TQelBaseListPresenter(IVirtualTree* pView,
                                                std::shared_ptr<IPresenterManager<T>> pPresenterManager,
                                                std::shared_ptr<IViewModelProvider<T>> pViewModelProvider,
                                                const TGUID& pPresenterID, IViewTypeColumnsPtr pColumns)
    : TDiskSpaceManagementPresenter<T>(std::move(pPresenterManager), pPresenterID),
      fView(pView),
      fModelViewMapper(New<TFolderDataTreeNodeMapper<IMetaDataFormatter>>(pView)),
      fViewModelProvider(std::move(pViewModelProvider)),
      fInitialColumns(std::move(pColumns)),
      fLastDefaultViewType(ListDefaultViewTypeForPercent()),
      fUpdateQueue(New<TUpdateQueue<TItem>>()),
      fMarkStateObservable(New<TMarkStateObservable>()),
      fSelectionObservers(New<TListSelectionObservable>()) {
  // The aggregators live no longer than the presenter: Dispose (also run
  // before destruction) disposes them, after which their queued runs do nothing.
  fUpdateAggregator.Store(MakeUpdateAggregator());
  // The shown object is read when the refresh runs and not when it is requested, so a change of
  // the shown object in between refreshes the new one.
  fFullRefreshAggregator = New<TUpdateAggregator>(
      [this] { Update(this->GetCurrentHierarchicalObject(), TUpdateLevel::ualFull); }, false, kListUpdateInterval,
      true);
}

// The tree is attached here because the setup needs WeakSelf, which is empty while a constructor
// runs: no shared owner exists at that point. Virtual calls from a constructor would not reach a
// derived class either.
template <class T>
void TQelBaseListPresenter<T>::AfterConstruction() {
  TDiskSpaceManagementPresenter<T>::AfterConstruction();
  IVirtualTree* view = fView;
  fView = nullptr;
  SetView(view);
  if (fView == nullptr) return;
  // Columns given to the constructor take precedence over the default set. The exchange hands them
  // over once and leaves the member empty.
  if (fInitialColumns)
    SetColumns(std::exchange(fInitialColumns, nullptr));
  else
    CreateDefaultColumns();
}

// A second call finds the cancellation requested and returns. The sources of further work are
// stopped first: the pending preview, the sort work, the observers, the mapper and the
// aggregators. Then the filter row, the thumbnails and the tree let go of the presenter. The tree
// is not owned, so its pointer is just cleared.
template <class T>
void TQelBaseListPresenter<T>::Dispose() {
  if (this->IsCancellationRequested()) return;
  TDiskSpaceManagementPresenter<T>::Dispose();
  if (const auto preview = fUpdatePreviewWorkItem.Exchange(nullptr))
    if (const auto disposable = Supports<IDisposable>(preview)) disposable->Dispose();
  CancelSortWork();
  for (const auto& part :
       {Supports<IDisposable>(fSelectionObservers), Supports<IDisposable>(fMarkStateObservable),
        Supports<IDisposable>(fModelViewMapper), Supports<IDisposable>(fUpdateAggregator.Load()),
        Supports<IDisposable>(fFullRefreshAggregator)})
    if (part) part->Dispose();
  SetFilterPanel(nullptr);
  fThumbnailMode.reset();
  if (fView != nullptr) {
    RemoveTreeEvents();
    fView = nullptr;
  }
  // Both were made over the tree by reference, so they must not stay behind once the tree is given
  // up.
  fSortWork.reset();
  fBackgroundSort.reset();
}

// Queued work holds the presenter through this weak pointer: it neither keeps the presenter alive
// nor touches it after its end. The result is empty while no shared owner exists.
template <class T>
std::weak_ptr<TQelBaseListPresenter<T>> TQelBaseListPresenter<T>::WeakSelf() {
  return std::dynamic_pointer_cast<TQelBaseListPresenter<T>>(this->weak_from_this().lock());
}

// --- the tree ---

template <class T>
void TQelBaseListPresenter<T>::SetView(IVirtualTree* pView) {
  if (fView != nullptr && fView != pView) {
    RemoveTreeEvents();
    // The grid belongs to the old tree; support comes back over the new one.
    if (fThumbnailMode) {
      fThumbnailMode.reset();
      // Set ahead of the common assignment below, because SetSupportsThumbnailView builds the new
      // thumbnail mode over fView.
      fView = pView;
      SetSupportsThumbnailView(true);
    }
  }
  fView = pView;
  // Called for a null tree as well: it drops the sort objects, which refer to the tree shown
  // before.
  MakeSortWork();
  if (fView == nullptr) return;
  InstallTreeEvents();
  AttachListEvents();
  fView->SetChangeDelay(200);
  ApplyViewOptions();
}

// The handlers capture the raw presenter, so they must be gone from the tree before the presenter
// is; one added here needs its counterpart in RemoveTreeEvents. The resize, drag and visibility
// notices are wrapped in ListReportingErrors, since storing columns can raise, as ColumnResize
// does without a column set, and an exception must not pass through Qt's event loop.
template <class T>
void TQelBaseListPresenter<T>::InstallTreeEvents() {
  auto& events = fView->Events();
  events.OnKeyDown = [this](TVTKey& pKey) { KeyDown(pKey); };
  events.OnContextPopup = [this](TPoint pPoint, bool& pHandled) { pHandled = ShowContextMenu(pPoint); };
  events.OnGetText = [this](PVirtualNode pNode, int pColumn, TVTExportType pType, std::string& pText) {
    GetCellText(pNode, pColumn, pType, pText);
  };
  events.OnAfterPaint = [this](QPainter& pCanvas) {
    AfterPaint(pCanvas);
    // Rows scrolled through keep their items until then.
    QueueReleaseUnusedRowData();
  };
  events.OnInitData = [this](PVirtualNode pNode) { InitRowData(pNode); };
  // The walk over the items hears of every node that goes, after the mapper.
  events.OnFreeNode = [this, mapperHandler = events.OnFreeNode](PVirtualNode pNode) {
    // The previous handler was captured before the assignment replaced it. Without this call the
    // mapper would not hear of freed nodes and would keep entries for them.
    if (mapperHandler) mapperHandler(pNode);
    if (fView != nullptr) fItemWalk.NodeFreeing(*fView, pNode);
  };
  events.OnCompareNodes = [this](PVirtualNode pNode1, PVirtualNode pNode2, int pColumn, int& pResult) {
    pResult = CompareNodes(pNode1, pNode2, pColumn);
  };
  events.OnSortNodes = [this](std::vector<PVirtualNode>& pRows, int pColumn, bool pDescending, bool& pHandled) {
    SortNodes(pRows, pColumn, pDescending, pHandled);
  };
  events.OnMouseMove = [this](TShiftState pShift, TPoint pPoint) { MouseMove(pShift, pPoint); };
  events.OnMouseWheel = [this](TShiftState pShift, int pDelta, TPoint pPoint, bool& pHandled) {
    MouseWheel(pShift, pDelta, pPoint, pHandled);
  };
  events.OnChange = [this](PVirtualNode pNode) { SelectionChanged(pNode); };
  events.OnGetImageIndex = [this](PVirtualNode pNode, TImageKind pKind, int pColumn, bool& pGhosted, int& pIndex) {
    GetImageIndex(pNode, pKind, pColumn, pGhosted, pIndex);
  };
  events.OnPaintText = [this](TVTPaintCell& pCell) { PaintText(pCell); };
  events.OnBeforeCellPaint = [this](TVTPaintCell& pCell) { BeforeCellPaint(pCell); };
  events.OnHeaderClick = [this](const THeaderHitInfo& pHitInfo) { HeaderClick(pHitInfo); };
  events.OnColumnResize = [this](int pColumn) {
    ListReportingErrors([&] { ColumnResize(&fView->Header(), pColumn); });
  };
  events.OnHeaderDragged = [this](int pColumn, int pOldPosition) {
    ListReportingErrors([&] { HeaderDragged(pColumn, pOldPosition); });
  };
  events.OnColumnVisibilityChanged = [this](int pColumn, bool pVisible) {
    ListReportingErrors([&] { ColumnVisibilityChanged(pColumn, pVisible); });
  };
  events.OnAddToSelection = [this](PVirtualNode pNode) { AddToSelection(pNode); };
  events.OnRemoveFromSelection = [this](PVirtualNode pNode) { RemoveFromSelection(pNode); };
  events.OnStartOperation = [this](TVTOperationKind pKind) { StartOperation(pKind); };
  events.OnEndOperation = [this](TVTOperationKind pKind) { EndOperation(pKind); };
  events.OnUpdating = [this](TVTUpdateState pState) { TreeUpdating(pState); };
  // RemoveTreeEvents acts while this is set, so a second removal does nothing.
  fTreeEventsInstalled = true;
}

// Works on fView, which must still be the tree that got the handlers. SetView and Dispose
// therefore call it before they change the pointer.
template <class T>
void TQelBaseListPresenter<T>::RemoveTreeEvents() {
  if (!fTreeEventsInstalled || fView == nullptr) return;
  // The common handlers first: they give the tree the key handler back.
  if (const auto listEvents = std::exchange(fListEvents, nullptr)) listEvents->Dispose();
  auto& events = fView->Events();
  // Every handler that calls into the presenter; the node-free handler is
  // the mapper's, removed by its Dispose.
  for (auto* handler : {&events.OnChange, &events.OnAddToSelection, &events.OnRemoveFromSelection})
    *handler = nullptr;
  events.OnKeyDown = nullptr;
  events.OnContextPopup = nullptr;
  events.OnGetText = nullptr;
  events.OnCompareNodes = nullptr;
  events.OnSortNodes = nullptr;
  events.OnMouseMove = nullptr;
  events.OnMouseWheel = nullptr;
  events.OnGetImageIndex = nullptr;
  events.OnPaintText = nullptr;
  events.OnBeforeCellPaint = nullptr;
  events.OnAfterPaint = nullptr;
  events.OnInitData = nullptr;
  events.OnHeaderClick = nullptr;
  events.OnColumnResize = nullptr;
  events.OnHeaderDragged = nullptr;
  events.OnColumnVisibilityChanged = nullptr;
  events.OnStartOperation = nullptr;
  events.OnEndOperation = nullptr;
  events.OnUpdating = nullptr;
  fTreeEventsInstalled = false;
}

template <class T>
void TQelBaseListPresenter<T>::AttachListEvents() {
  // The old set is disposed before a new one is made: it has taken over the tree's key handler and
  // must give it back before the next set takes it.
  if (const auto listEvents = std::exchange(fListEvents, nullptr)) listEvents->Dispose();
  IUICommandInvokable* const target = CommandTarget();
  if (fView == nullptr || target == nullptr) return;
  // The presenter manager drags the list's items when it is a drag manager.
  fListEvents = std::make_unique<TVTCommonEvents<IMetaDataFormatter>>(
      *fView, target, Supports<IDragManager>(this->GetPresenterManager()));
}

template <class T>
void TQelBaseListPresenter<T>::ApplyViewOptions() {
  if (fView == nullptr) return;
  const auto* options = ListOptions();
  if (options == nullptr) return;
  fView->SetShowGridLines(options->GetShowGridLines());
  const int ppi = fView->Header().PixelsPerInch();
  // Scales the line height from 96 pixels per inch to the header's resolution. Adding 48, half the
  // divisor, rounds to the nearest pixel: a height of 17 at 144 gives (2448 + 48) / 96 = 26, where
  // plain division would cut 25.5 to 25. Without a resolution the height is used as it is.
  const int height = ppi > 0 ? (options->GetLineHeight() * ppi + 48) / 96 : options->GetLineHeight();
  // Zero or negative heights leave the tree's own row height, and an equal height is not set
  // again.
  if (height > 0 && height != fView->DefaultNodeHeight()) fView->SetDefaultNodeHeight(height);
}

// --- columns ---

template <class T>
IViewTypeColumnsPtr TQelBaseListPresenter<T>::GetColumns() {
  // More than a lookup: the first request creates and stores the default columns, and a header
  // that does not fit the set is filled again. The result is the stored set itself, so changes
  // made to it are kept. It is null without options, and callers have to check for that.
  auto* options = ListOptions();
  if (options == nullptr || !options->GetListPresenterColumns()) return nullptr;
  const auto& stored = options->GetListPresenterColumns()->Items();
  auto found = stored.find(this->GetPresenterID());
  if (found == stored.end()) {
    CreateDefaultColumns();
    // The reference stored refers to the live dictionary, so this second search sees the entry
    // that CreateDefaultColumns has just added through SetColumns.
    found = stored.find(this->GetPresenterID());
    if (found == stored.end()) return nullptr;
  }
  IViewTypeColumnsPtr columns = found->second;
  // A different count means that the header does not show this set yet. It must, because
  // GetColumnId translates header indexes through the set's mapper.
  if (columns && fView != nullptr && fView->Header().ColumnCount() != columns->GetCount())
    ApplyToHeader(*columns, fView->Header(), true);
  return columns;
}

template <class T>
void TQelBaseListPresenter<T>::SetColumns(IViewTypeColumnsPtr pColumns) {
  if (!pColumns) return;
  auto* options = ListOptions();
  // Without options the columns are not stored, but they are still shown below.
  if (options != nullptr && options->GetListPresenterColumns()) {
    auto& dictionary = *options->GetListPresenterColumns();
    const auto stored = dictionary.Items().find(this->GetPresenterID());
    // A set stored earlier under the same ID is handed to the new one before that takes its place.
    // The pointer comparison keeps a set from being added to itself.
    if (stored != dictionary.Items().end() && stored->second && stored->second != pColumns)
      pColumns->AddColumns(stored->second);
    dictionary.AddOrSetValue(this->GetPresenterID(), pColumns);
  }
  ShowColumns(*pColumns);
}

template <class T>
void TQelBaseListPresenter<T>::ShowColumns(IViewTypeColumns& pColumns) {
  if (fView != nullptr) ApplyToHeader(pColumns, fView->Header(), true);
  UpdateFilterPanel(pColumns);
}

template <class T>
void TQelBaseListPresenter<T>::CreateDefaultColumns() {
  SetColumns(New<TViewTypeListColumns>(GetDefaultAvailableMetaData(), GetDefaultVisibleMetaData()));
}

template <class T>
TMetaDataArray TQelBaseListPresenter<T>::GetDefaultAvailableMetaData() const {
  using enum TViewType;
  TMetaDataArray columns;
  for (const auto viewType :
       {vt_Name, vt_DisplayPathWithoutName, vt_DisplayPath, vt_Files, vt_Folders, vt_Size, vt_Allocated, vt_LastChange,
        vt_LastAccess, vt_CreationDate, vt_Owner, vt_FileType, vt_Extension, vt_PathLength, vt_DirLevel,
        vt_DirLevelAbsolute, vt_Attributes, vt_Permissions, vt_InheritPermissions, vt_OwnPermissions, vt_Hardlinks,
        vt_OfficeAuthor, vt_Version, vt_CDSize, vt_CompressionRate, vt_OfficeLastSaveDate, vt_UserFullName,
        vt_LinkTarget, vt_ADS, vt_Description})
    columns.push_back(ListViewColumn(viewType));
  return columns;
}

template <class T>
TMetaDataArray TQelBaseListPresenter<T>::GetAdditionallyAvailableMetaData() const {
  using enum TViewType;
  TMetaDataArray columns{TShellColumns::LastSavedBy(), TShellColumns::Image_Compression(),
                         ListViewColumn(vt_VersionCount), TShellColumnId{AuxiliaryColumnFmtid, 53}};
  for (const auto viewType : {vt_NameLength, vt_MD5, vt_SHA256, vt_DirLevel, vt_DirLevelAbsolute, vt_AverageFileSize,
                              vt_CDSize, vt_OfficeLastSaveDate})
    columns.push_back(ListViewColumn(viewType));
  columns.push_back(TShellColumnId{InternalColumnFmtid, 206});
  for (const auto viewType : {vt_Hardlinks, vt_Error, vt_CurrentDate, vt_UserFullName, vt_LinkTarget})
    columns.push_back(ListViewColumn(viewType));
  columns.push_back(TShellColumnId{InternalColumnFmtid, 200});
  return columns;
}

// Offers the available columns in a modal dialog, grouped by column type. The manager works on the
// stored set that GetColumns returned, so after ApplyChanges that same object can be shown. A
// cancelled dialog, or a false result of ApplyChanges, ends the method before anything is
// refreshed.
template <class T>
void TQelBaseListPresenter<T>::ShowColumnSelection() {
  const auto columns = GetColumns();
  if (!columns) return;
  // Duplicates between the two lists are left for the catalogue to merge.
  TMetaDataArray offered = GetDefaultAvailableMetaData();
  const TMetaDataArray additional = GetAdditionallyAvailableMetaData();
  offered.insert(offered.end(), additional.begin(), additional.end());
  const auto manager =
      New<TColumnManager>(nullptr, offered, columns, TMediaType::cmScreen, GetSupportedColumnTypes());
  TColumnSelectionDialog dialog(nullptr);
  for (const TColumnType& type : manager->GetColumnTypes()) dialog.RegisterColumns(manager->GetColumns(type), type);
  if (dialog.ShowModal() != kColumnDialogOk) return;
  if (!manager->ApplyChanges(dialog.GetColumns())) return;
  if (const auto presenters = this->GetPresenterManager()) presenters->RefreshCurrent(TUpdateLevel::ualQuick);
  ShowColumns(*columns);
}

template <class T>
TMetaDataArray TQelBaseListPresenter<T>::GetDefaultVisibleMetaData() const {
  using enum TViewType;
  return {ListViewColumn(vt_Name), ListViewColumn(vt_DisplayPathWithoutName), ListViewColumn(vt_Size),
          ListViewColumn(vt_LastChange)};
}

// Cells of these columns can hold several values on separate lines. GetAvailableFilterValues uses
// the list to choose the separators, and the filter row receives it together with the columns.
template <class T>
TMetaDataArray TQelBaseListPresenter<T>::GetMultiValueColumns() const {
  return {ListViewColumn(TViewType::vt_Permissions), TShellColumnId{InternalColumnFmtid, 208},
          TShellColumnId{InternalColumnFmtid, 209}, TShellColumnId{InternalColumnFmtid, 211}};
}

// --- the filter row ---

template <class T>
void TQelBaseListPresenter<T>::SetFilterPanel(TMultiFilterPanel* pPanel) {
  // A panel that is replaced or given up loses its callback. Passing the same panel again keeps it
  // and sets the callback anew; null just detaches.
  if (fFilterPanel && fFilterPanel != pPanel) fFilterPanel->SetOnGetAvailableFilterValues(nullptr);
  fFilterPanel = pPanel;
  if (pPanel == nullptr) return;
  // The row asks while its drop-down opens, inside Qt's event loop.
  pPanel->SetOnGetAvailableFilterValues([weak = WeakSelf()](const TShellColumnId& pColumn) {
    // Stays empty when the presenter is gone or the collection raises, so the drop-down still gets
    // a valid list.
    std::vector<std::string> values;
    if (const auto self = weak.lock())
      ListReportingErrors([&] { values = self->GetAvailableFilterValues(pColumn); });
    return values;
  });
}

template <class T>
void TQelBaseListPresenter<T>::BuildFilterPanel() {
  if (!fFilterPanel) return;
  if (const auto columns = GetColumns()) UpdateFilterPanel(*columns);
}

template <class T>
void TQelBaseListPresenter<T>::UpdateFilterPanel(IViewTypeColumns& pColumns) {
  if (fFilterPanel) ShowColumnsInFilterRow(*fFilterPanel, pColumns, GetMultiValueColumns());
}

template <class T>
std::vector<std::string> TQelBaseListPresenter<T>::GetAvailableFilterValues(const TShellColumnId& pColumn) {
  const TMetaDataArray multiValue = GetMultiValueColumns();
  const bool lines = std::find(multiValue.begin(), multiValue.end(), pColumn) != multiValue.end();
  // The entry for no filter comes first and is there even when no values are found.
  std::vector<std::string> values{Translate("No filter")};
  // An empty separator set means that a cell's text is not split. For multi-value columns the line
  // breaks are passed, so that the lines of a cell count as values of their own.
  const std::vector<std::string> found = CollectFilterValues(pColumn, lines ? kListValueLineBreaks : std::string_view());
  values.insert(values.end(), found.begin(), found.end());
  return values;
}

template <class T>
std::vector<std::string> TQelBaseListPresenter<T>::CollectFilterValues(const TShellColumnId& pColumn,
                                                                       std::string_view pSeparators) {
  // A full path is filtered by its folder: whole paths would differ per row.
  const TShellColumnId column = pColumn == ListViewColumn(TViewType::vt_DisplayPath)
                                    ? ListViewColumn(TViewType::vt_DisplayPathWithoutName)
                                    : pColumn;
  TFilterValueCollector collector(pSeparators);
  if (!fViewModelProvider) return collector.Values();
  // The values come from the shown object's children and not from the tree's rows, so rows that
  // still wait to be added are covered too. The texts are made by ItemCellText, as the cells' are,
  // so a value offered here reads like the cell it stands for.
  const TSizeFormat sizeFormat = ItemSizeFormat();
  if (const auto children = fViewModelProvider->GetChildren(this->GetCurrentHierarchicalObject()))
    for (const TItem& item : *children)
      if (item) collector.AddCellText(ItemCellText(item, column, sizeFormat));
  return collector.Values();
}

// Translates a header index into a column ID. It relies on header and set holding the same
// columns, which GetColumns checks by their count; without a set the result is the invalid ID.
template <class T>
TShellColumnId TQelBaseListPresenter<T>::GetColumnId(int pColumn) {
  const auto columns = GetColumns();
  const auto mapper = columns ? columns->AsColumnsMapper() : nullptr;
  return mapper ? mapper->GetColumnIdByIndex(pColumn) : TShellColumns::Invalid();
}

// --- the empty-list message ---

template <class T>
bool TQelBaseListPresenter<T>::UpdateEmptyListMessage() {
  // False means that there are no rows to expect: no tree, no object, a file, a folder being
  // removed, a disposed or missing root, a pending scan or an empty folder. Messages are set in
  // steps and a later one replaces an earlier one, so the checks must keep their order.
  if (fView == nullptr) return false;
  // Clears the message of the object shown before, as the ordinary path at the end sets none.
  fView->SetEmptyListMessage({});
  const auto current = this->GetCurrentHierarchicalObject();
  if (!current) {
    fView->SetEmptyListMessage(Translate(kEmptyListNoFolder));
    return false;
  }
  const auto object = Supports<IHierarchicalObject>(current);
  if (!object) return true;
  const auto element = Supports<IHierarchicalElement>(object);
  const TFolderStates folderStates = element ? element->GetFolderState() : TFolderStates{};
  const auto root = object->GetRoot();
  // The root is tested for null before its state is read; the later checks rely on a live root.
  if (object->GetObjectType() == THierarchicalObjectType::htFile || folderStates.Contains(TFolderState::fsRemoving) ||
      !root || HasState(root->GetState(), rsDisposed)) {
    fView->SetEmptyListMessage(Translate(kEmptyListNoFolder));
    return false;
  }
  if (HasState(root->GetState(), rsScanPending)) {
    fView->SetEmptyListMessage(Translate(kEmptyListScanning));
    return false;
  }
  // Both counts have to be zero: a folder that holds nothing but subfolders still has rows to
  // show.
  if (object->GetPlainValue(ListViewColumn(TViewType::vt_Files)) == 0 &&
      object->GetPlainValue(ListViewColumn(TViewType::vt_Folders)) == 0) {
    const std::string error = object->GetFormattedString(ListViewColumn(TViewType::vt_Error));
    // An error, such as one from reading the folder, explains the empty list better than the
    // general text and is preferred to it.
    fView->SetEmptyListMessage(!error.empty() ? error : Translate(kEmptyListEmptyFolder));
    if ((object->GetAttributes().Bits() & kListReparsePointAttribute) != 0) {
      const std::string target = object->GetFormattedString(ListViewColumn(TViewType::vt_LinkTarget));
      // A link replaces the text set just above. With a target it gets two lines, the second
      // naming the target; without one the link is reported as unresolved. Unlike a plain empty
      // folder, it returns true.
      fView->SetEmptyListMessage(target.empty() ? Translate(kEmptyListUnresolvedLink)
                                                : Translate(kEmptyListLink) + "\r\n" +
                                                      FormatPlaceholders(Translate(kEmptyListLinkTarget), target));
      return true;
    }
    if (folderStates.Contains(TFolderState::fsScanning)) fView->SetEmptyListMessage(Translate(kEmptyListScanning));
    return false;
  }
  if (folderStates.Contains(TFolderState::fsUpdatePending)) fView->SetEmptyListMessage(Translate(kEmptyListUpdating));
  return true;
}

// --- showing an object ---

template <class T>
void TQelBaseListPresenter<T>::Update(const std::shared_ptr<T>& pToDisplay, TUpdateLevel pUpdateLevel) {
  TDiskSpaceManagementPresenter<T>::Update(pToDisplay, pUpdateLevel);
  // A disposed presenter (Dispose drops the shown object through here, on
  // any thread) has nothing more to show and must not wait for the main thread.
  if (pUpdateLevel == TUpdateLevel::ualRepaint || this->IsCancellationRequested()) return;
  // Just the level is captured and not the object: ApplyUpdate reads the shown object when it
  // runs, which may be a newer one by then.
  this->ExecuteInMainThread([weak = WeakSelf(), pUpdateLevel] {
    if (const auto self = weak.lock()) self->ApplyUpdate(pUpdateLevel);
  });
}

template <class T>
void TQelBaseListPresenter<T>::ApplyUpdate(TUpdateLevel pUpdateLevel) {
  if (fView == nullptr || this->IsCancellationRequested()) return;
  const auto defaultViewType = ListDefaultViewTypeForPercent();
  // The default percent column can change without a ualConfigChanged, so it is compared with the
  // one of the last run. Either reason fills the header again from the stored set.
  if (pUpdateLevel == TUpdateLevel::ualConfigChanged || defaultViewType != fLastDefaultViewType) {
    if (const auto columns = GetColumns()) ShowColumns(*columns);
    fLastDefaultViewType = defaultViewType;
  }
  ApplyViewOptions();
  if (IsEmpty()) return;
  fView->Invalidate();
}

template <class T>
bool TQelBaseListPresenter<T>::IsEmpty() const {
  return !this->GetCurrentHierarchicalObject();
}

// --- live updates ---

template <class T>
void TQelBaseListPresenter<T>::UpdateRange(std::span<const std::shared_ptr<T>> pValues, TElementOperation pOperation) {
  if (pValues.empty()) return;
  // Without a copy when every value is wanted (a list that empties itself
  // reports all of its items at once).
  std::size_t first = 0;
  while (first < pValues.size() && this->ShouldUpdate(pValues[first], pOperation)) ++first;
  if (first == pValues.size()) {
    DoUpdateElements(pValues, pOperation);
    return;
  }
  // Values before the first refused one are known to be wanted and are copied without a second
  // question; the loop goes on behind the refused one. For A, B, C with B refused, first is 1, the
  // copy starts with A and the loop resumes at C.
  std::vector<std::shared_ptr<T>> wanted(pValues.begin(), pValues.begin() + static_cast<std::ptrdiff_t>(first));
  for (std::size_t i = first + 1; i < pValues.size(); ++i)
    if (this->ShouldUpdate(pValues[i], pOperation)) wanted.push_back(pValues[i]);
  if (!wanted.empty()) DoUpdateElements(wanted, pOperation);
}

template <class T>
void TQelBaseListPresenter<T>::DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) {
  // The span points at the caller's own pointer and holds for this call; DoUpdateElements copies
  // the items it queues.
  DoUpdateElements(std::span<const std::shared_ptr<T>>(&pObject, 1), pOperation);
}

template <class T>
void TQelBaseListPresenter<T>::DoUpdateElements(std::span<const std::shared_ptr<T>> pObjects,
                                                TElementOperation pOperation) {
  // Finished notices skip the queue and are handled at once on the calling thread.
  if (pOperation == TElementOperation::tvoFinished) {
    for (const auto& object : pObjects) ItemFinished(Supports<IMetaDataFormatter>(object));
    return;
  }
  std::vector<TItem> items;
  items.reserve(pObjects.size());
  bool refresh = false;
  for (const auto& object : pObjects) {
    // A removed object already on its way to destruction is not queued: its
    // node goes with a full refresh of the shown object.
    if (pOperation == TElementOperation::tvoRemove && object && IsInterfaceDestroying(object.get())) {
      refresh = true;
      continue;
    }
    auto item = Supports<IMetaDataFormatter>(object);
    // Objects are converted before any is queued, so an exception here leaves the queue as it was.
    // Null objects pass this check and are queued as null items.
    if (object && !item) throw EInvalidOperation("All view elements have to implement IMetaDataFormatter");
    items.push_back(std::move(item));
  }
  // One request after the loop covers any number of removed objects that were already being
  // destroyed.
  if (refresh) fFullRefreshAggregator->Execute();
  if (items.empty()) return;
  const auto queue = GetUpdateQueue();
  for (auto& item : items) queue->Enqueue(pOperation, std::move(item));
  RequestPendingUpdates();
}

template <class T>
void TQelBaseListPresenter<T>::RequestPendingUpdates() {
  // Set before the aggregator is read: a restart of the pacing that swaps
  // the aggregator meanwhile sees the flag and runs the fresh one.
  fUpdatesQueued.store(true);
  fUpdateAggregator.Load()->Execute();
}

template <class T>
std::shared_ptr<IExecutable> TQelBaseListPresenter<T>::MakeUpdateAggregator() {
  return New<TUpdateAggregator>([this] { ProcessPendingUpdates(); }, false, kListUpdateInterval, true);
}

// Starts the pacing afresh once the list has been emptied, so that new rows do not wait out an
// interval begun for the old ones. A change queued at the same time is not lost: its thread sets
// fUpdatesQueued before it reads the aggregator. If it still reads the old one, the flag is
// already set when it is tested here; if it reads later, it gets the fresh one.
template <class T>
void TQelBaseListPresenter<T>::RestartUpdatePacing() {
  if (this->IsCancellationRequested()) return;
  const auto fresh = MakeUpdateAggregator();
  // The old aggregator's pending run does nothing once it is disposed; what
  // it would have applied goes with the fresh one's first run, at once.
  if (const auto old = Supports<IDisposable>(fUpdateAggregator.Exchange(fresh))) old->Dispose();
  if (fUpdatesQueued.load()) fresh->Execute();
}

// Logs whatever the step raises under the class and step name and swallows it, so the caller goes
// on with the next item and gets no sign of the failure. The second catch takes thrown objects
// that are no std::exception.
template <class T>
void TQelBaseListPresenter<T>::RunItemHandler(const char* pStep, const std::function<void()>& pHandler) {
  try {
    pHandler();
  } catch (const std::exception& error) {
    TDebug::DebugLogException(this->ClassName() + "." + pStep, &error);
  } catch (...) {
    TDebug::DebugLog(this->ClassName() + "." + pStep + ": unknown error");
  }
}

// Applies one slice of the queued changes. Additions come first and stop at the deadline;
// removals, finished and changed items are applied in full whatever the clock says. Additions left
// over are kept in fCarriedAdds for a follow-up run. Calls from other threads are passed to the
// main thread, and the flags below make sure that runs neither nest nor pile up.
template <class T>
void TQelBaseListPresenter<T>::ProcessPendingUpdates() {
  if (fView == nullptr || this->IsCancellationRequested()) return;
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakSelf()] {
      if (const auto self = weak.lock()) self->ProcessPendingUpdates();
    });
    return;
  }
  // A handler that asks for the updates again (a finished result does) finds
  // this run under way: a follow-up run takes what was queued meanwhile.
  if (fProcessingUpdates) {
    fRerunUpdates = true;
    return;
  }
  // A follow-up run is queued already: it takes what is queued now, after
  // the window's waiting events, instead of a second slice right away.
  if (fContinuationQueued) return;
  // Clears the flag on every way out, an exception included. A flag left set would turn all later
  // calls into mere requests for another run, and the list would stop updating.
  struct TRunning {
    bool& Flag;
    explicit TRunning(bool& pFlag) : Flag(pFlag) { Flag = true; }
    ~TRunning() { Flag = false; }
    TRunning(const TRunning&) = delete;
    TRunning& operator=(const TRunning&) = delete;
  } const running(fProcessingUpdates);
  // A clock can be supplied in place of the steady clock, which makes the end of a slice
  // controllable.
  const auto now = fUpdateSliceClock ? fUpdateSliceClock : [] { return std::chrono::steady_clock::now(); };
  const auto deadline = now() + kListUpdateSlice;
  const std::uint64_t generation = fUpdateGeneration;
  // Cleared before the queue is emptied: a change queued later sets it again and asks for its own
  // run. Cleared afterwards, it could wipe out the sign of a change that this batch does not
  // contain.
  fUpdatesQueued.store(false);
  fRerunUpdates = false;
  auto pending = GetUpdateQueue()->ExtractAll();
  // The additions a slice left come before the new ones.
  auto& added = pending[TElementOperation::tvoAdd];
  // The carried vector still contains the additions already applied, in front of fCarriedAddsNext.
  // With 10 entries and 4 applied, 6 are carried; 3 new ones make a merged list of 9 that keeps
  // the order of arrival.
  if (const std::size_t carried = fCarriedAdds.size() - fCarriedAddsNext; carried > 0) {
    std::vector<TItem> merged;
    merged.reserve(carried + added.size());
    std::move(fCarriedAdds.begin() + static_cast<std::ptrdiff_t>(fCarriedAddsNext), fCarriedAdds.end(),
              std::back_inserter(merged));
    std::move(added.begin(), added.end(), std::back_inserter(merged));
    added = std::move(merged);
  }
  fCarriedAdds.clear();
  fCarriedAddsNext = 0;
  // The batch may hold the last references to many removed items.
  const TListPendingRelease release(pending);
  std::size_t next = 0;
  {
    // One bracket around the whole batch. It closes at the end of this block, before the
    // thumbnails are brought in line and a follow-up run is queued.
    const TListTreeUpdate update(*fView);
    RunItemHandler("PendingUpdatesTaken", [&] { PendingUpdatesTaken(pending); });
    // The map makes room for every row that waits now, while it is small
    // (early in a stream of results), not by rehashing it when it is large.
    // Rows added by index are mapped only while they hold their items: no room for them.
    if (const auto mapper = std::dynamic_pointer_cast<TFolderDataTreeNodeMapper<IMetaDataFormatter>>(fModelViewMapper);
        mapper && !added.empty())
      mapper->Reserve(fView->RootNodeCount() + added.size());
    // A failing item costs only itself: the rest of the batch is applied.
    // At least one row per run, so that a slow clock cannot stop the list.
    while (next < added.size()) {
      RunItemHandler("ItemAdded", [&] { ItemAdded(added[next]); });
      ++next;
      if (now() >= deadline) break;
    }
    if (const auto& removed = pending[TElementOperation::tvoRemove]; !removed.empty()) {
      // A removed item that still waits to be added is not added: the same
      // end as adding it and removing it again.
      if (next < added.size()) {
        // Just the part from next on is searched. If A, B, C, D were queued, the slice ended after
        // B and both B and D are removed, D is erased from the waiting part, while B already has
        // its row and goes through ItemsRemoved. next stays valid, as nothing in front of it
        // moves.
        std::unordered_set<const void*> gone;
        gone.reserve(removed.size());
        for (const auto& item : removed) gone.insert(ItemIdentity(item));
        added.erase(std::remove_if(added.begin() + static_cast<std::ptrdiff_t>(next), added.end(),
                                   [&](const TItem& pItem) { return gone.contains(ItemIdentity(pItem)); }),
                    added.end());
      }
      // Gets the full list, including items that were erased above without a row; the mapper knows
      // no node for those and they are skipped.
      RunItemHandler("ItemsRemoved", [&] { ItemsRemoved(removed); });
    }
    for (const auto& item : pending[TElementOperation::tvoFinished])
      RunItemHandler("ItemFinished", [&] { ItemFinished(item); });
    for (const auto& item : pending[TElementOperation::tvoChanged])
      RunItemHandler("ItemChanged", [&] { ItemChanged(item); });
  }
  SyncThumbnailView();
  // A rebuild of the list meanwhile made what is left stale.
  if (next < added.size() && generation == fUpdateGeneration) {
    // The applied additions stay in front and the index marks the first open one, which saves
    // moving the rest forward after each slice.
    fCarriedAdds = std::move(added);
    fCarriedAddsNext = next;
  }
  // While work is left, the callbacks of WhenUpdatesApplied stay queued; the run that leaves
  // nothing behind calls them.
  if (CarriedAdditions() > 0 || fRerunUpdates) {
    QueueUpdateContinuation();
    return;
  }
  // Every row queued before these waited is in the tree now.
  for (auto& then : std::exchange(fWhenUpdatesApplied, {})) RunItemHandler("WhenUpdatesApplied", then);
}

// Runs pThen at once when no additions are carried and no run is queued or under way; otherwise a
// later ProcessPendingUpdates runs it after its last slice. An exception reaches the caller in the
// first case and is logged in the second.
template <class T>
void TQelBaseListPresenter<T>::WhenUpdatesApplied(std::function<void()> pThen) {
  if (CarriedAdditions() == 0 && !fContinuationQueued && !fProcessingUpdates) {
    pThen();
    return;
  }
  fWhenUpdatesApplied.push_back(std::move(pThen));
}

template <class T>
void TQelBaseListPresenter<T>::QueueUpdateContinuation() {
  // The exchange turns a second request into nothing while a run is already waiting.
  if (std::exchange(fContinuationQueued, true)) return;
  // Posted behind the events that wait now (paints, input), not run at once.
  QueueToMainThread([weak = WeakSelf()] {
    const auto self = weak.lock();
    if (!self) return;
    // Cleared before the call, because ProcessPendingUpdates returns at once while a follow-up run
    // counts as queued.
    self->fContinuationQueued = false;
    self->ProcessPendingUpdates();
  });
}

// A slice under way has moved the carried additions into its local batch, out of reach of the
// clearing here. The raised generation tells it at its end to drop what is left, so that items of
// the old list do not get into a rebuilt one.
template <class T>
void TQelBaseListPresenter<T>::DropCarriedUpdates() {
  ++fUpdateGeneration;
  fCarriedAdds.clear();
  fCarriedAddsNext = 0;
}

// Called inside the update bracket with the merged batch, before any of it is applied. It does
// nothing in this class.
template <class T>
void TQelBaseListPresenter<T>::PendingUpdatesTaken(TUpdateLists<TItem>& /*pPending*/) {}

// Rows whose items were made beyond those kept at the last release before
// the next release walks the rows.
inline constexpr std::size_t kListRowDataSlack = 4096;

template <class T>
void TQelBaseListPresenter<T>::ReleaseUnusedRowData(const bool pForce) {
  if (fView == nullptr) return;
  // With 1,000 rows kept at the last release the walk waits until more than 5,096 rows hold items,
  // so its cost is spread over many rows. pForce skips the limit.
  if (!pForce && fView->NodesWithData() <= fRowDataKept + kListRowDataSlack) return;
  fView->ReleaseUnusedData(0);
  // Counted after the release: rows that still need their items keep them, and their number is the
  // base for the next limit.
  fRowDataKept = fView->NodesWithData();
}

template <class T>
void TQelBaseListPresenter<T>::QueueReleaseUnusedRowData() {
  // The limit is tested before queueing because this runs after each paint of the tree, and the
  // flag lets one release wait at a time.
  if (fView == nullptr || fRowDataReleaseQueued || fView->NodesWithData() <= fRowDataKept + kListRowDataSlack) return;
  fRowDataReleaseQueued = true;
  QueueToMainThread([weak = WeakSelf()] {
    const auto self = weak.lock();
    if (!self || self->IsCancellationRequested()) return;
    // Reset before the release, so that a later paint can queue the next one.
    self->fRowDataReleaseQueued = false;
    self->ReleaseUnusedRowData(false);
  });
}

template <class T>
void TQelBaseListPresenter<T>::AddToView(const TItem& pItem, const TItem& /*pParent*/) {
  // An item that already has a row is skipped, so a repeated addition makes no second row.
  if (fView == nullptr || !pItem || fModelViewMapper->Contains(pItem)) return;
  // The tree is flat: every node is a top-level node, whatever the parent.
  fModelViewMapper->Add(pItem, fView->AddChild(pItem));
}

// Adds no row: in this class a reported addition leaves the tree as it is.
template <class T>
void TQelBaseListPresenter<T>::ItemAdded(const TItem& /*pItem*/) {}

template <class T>
void TQelBaseListPresenter<T>::ItemRemoved(const TItem& pItem) {
  ItemsRemoved({pItem});
}

template <class T>
void TQelBaseListPresenter<T>::ItemsRemoved(const std::vector<TItem>& pItems) {
  if (fView == nullptr) return;
  std::vector<PVirtualNode> nodes;
  std::unordered_set<PVirtualNode> removing;
  nodes.reserve(pItems.size());
  removing.reserve(pItems.size());
  for (const auto& item : pItems) {
    PVirtualNode node = nullptr;
    // An item without a row is skipped, and a node reached twice is taken once. The comparison
    // with the row count below depends on this: duplicates could make a partial removal look like
    // a removal of all rows.
    if (fModelViewMapper->TryGetNode(item, node) && removing.insert(node).second) nodes.push_back(node);
  }
  if (nodes.empty()) return;
  // Distinct mapped nodes, as many as the tree has rows: every row goes.
  if (nodes.size() == fView->RootNodeCount()) {
    AllRowsRemoved();
    return;
  }
  NodesRemoved(nodes, removing);
}

// The mapper's reset stands in for deleting the nodes one by one, and the pacing starts again for
// whatever fills the list next.
template <class T>
void TQelBaseListPresenter<T>::AllRowsRemoved() {
  fModelViewMapper->Reset();
  RestartUpdatePacing();
}

template <class T>
void TQelBaseListPresenter<T>::NodesRemoved(const std::vector<PVirtualNode>& pNodes,
                                            const std::unordered_set<PVirtualNode>& pRemoving) {
  // A selected node hands the selection to the nearest sibling that stays:
  // the next one, else the previous one.
  std::vector<PVirtualNode> takeOvers;
  for (const auto node : pNodes) {
    if (!fView->IsSelected(node)) continue;
    // With rows A, B, C, D and both B and C going, a selected B hands over to D, as C is skipped.
    // With C and D going, a selected D finds nothing behind it and hands over to B. The search has
    // to come before the deletion, since it walks from nodes that are then gone.
    PVirtualNode takeOver = fView->GetNext(node);
    while (takeOver != nullptr && pRemoving.contains(takeOver)) takeOver = fView->GetNext(takeOver);
    if (takeOver == nullptr) {
      takeOver = fView->GetPrevious(node);
      while (takeOver != nullptr && pRemoving.contains(takeOver)) takeOver = fView->GetPrevious(takeOver);
    }
    if (takeOver != nullptr && std::find(takeOvers.begin(), takeOvers.end(), takeOver) == takeOvers.end())
      takeOvers.push_back(takeOver);
  }
  if (pNodes.size() == 1)
    fView->DeleteNode(pNodes.front());
  else
    fView->DeleteNodes(pNodes);
  for (const auto node : takeOvers) {
    // The selection is set after the deletion. The focus moves just when the tree has no focused
    // node any more, so a focused row that stays keeps it.
    fView->SetSelected(node, true);
    if (fView->FocusedNode() == nullptr) fView->SetFocusedNode(node);
  }
}

template <class T>
void TQelBaseListPresenter<T>::ItemFinished(const TItem& pItem) {
  const auto current = this->GetCurrentHierarchicalObject();
  // Other finished items need nothing here; the shown object gets a full update, as its values are
  // now final.
  if (current && TGenerics::IsSameObject(pItem, current)) Update(current, TUpdateLevel::ualFull);
}

template <class T>
void TQelBaseListPresenter<T>::ItemChanged(const TItem& pItem) {
  if (!IsMainThread()) {
    // The item is captured strongly, so it still exists when the main thread looks up its row,
    // while the presenter is held weakly.
    QueueToMainThread([weak = WeakSelf(), pItem] {
      if (const auto self = weak.lock()) self->ItemChanged(pItem);
    });
    return;
  }
  PVirtualNode node = nullptr;
  // Repainting the row is enough, since the tree asks GetCellText for its texts. An item without a
  // row is ignored.
  if (fView != nullptr && fModelViewMapper->TryGetNode(pItem, node)) fView->InvalidateNode(node);
}

// --- cells ---

template <class T>
void TQelBaseListPresenter<T>::GetNodeText(PVirtualNode pNode, int pColumn, const TSizeFormat& pSizeFormat,
                                           std::string& pText) {
  // Cleared before the checks, so the caller does not keep an old text when one of them raises.
  pText.clear();
  if (pNode == nullptr) throw EArgumentNilException("Node");
  if (!pNode->Data) throw EArgumentNilException("Node.GetData");
  pText = ItemCellText(pNode->Data, GetColumnId(pColumn), pSizeFormat);
}

template <class T>
std::string TQelBaseListPresenter<T>::ItemCellText(const TItem& pItem, TShellColumnId pColumn,
                                                   const TSizeFormat& pSizeFormat) {
  // The Name column shows the item's title.
  if (pColumn == ListViewColumn(TViewType::vt_Name)) pColumn = ListViewColumn(TViewType::vt_Title);
  // Without a provider, GetSortingViewModel of this class gives null as well, but an override may
  // supply a view model of its own.
  if (const auto viewModel = fViewModelProvider ? fViewModelProvider : GetSortingViewModel())
    return viewModel->GetFormattedString(pItem, pColumn,
                                         Supports<IHierarchicalObject>(this->GetCurrentHierarchicalObject()),
                                         pSizeFormat);
  // With no view model at all, the base presenter formats the value and takes the filter column
  // from the options into account.
  const auto* options = ListOptions();
  return TDiskSpaceManagementPresenter<T>::GetFilteredFormattedString(
      pItem, pColumn, options != nullptr ? options->GetFilteredViewType() : TShellColumns::Invalid());
}

// --- sorting ---

template <class T>
TSortDirection TQelBaseListPresenter<T>::GetSortDirection(const TShellColumnId& pColumn) {
  // The qualified name reaches the free function. Without it the call would find this member and
  // recurse without end.
  return qel::GetSortDirection(pColumn);
}

// Makes both sort objects for the current tree, which they hold by reference. ColumnIdOf and Sort
// may capture the presenter directly because the sort work belongs to it. Items and the scheduler
// hold it weakly, since they are used on a worker thread or by a queued item.
template <class T>
void TQelBaseListPresenter<T>::MakeSortWork() {
  fSortWork.reset();
  fBackgroundSort.reset();
  if (fView == nullptr) return;
  TListSortWork::TParts parts;
  parts.ColumnIdOf = [this](int pColumn) { return GetColumnId(pColumn); };
  // Asked on the preparation's worker thread; the rows are read where the
  // tree lives.
  parts.Items = [weak = WeakSelf()] {
    std::vector<TItem> items;
    // Waits for the main thread, so filling the local vector by reference is sound. It stays empty
    // when the presenter is gone.
    SynchronizeWithMainThread([&] {
      if (const auto self = weak.lock()) items = self->ItemsInRowOrder();
    });
    return items;
  };
  // The queued re-sort holds the presenter only while it waits: the sort
  // work belongs to the presenter, so it must not own the presenter itself.
  parts.Scheduler.Make = [weak = WeakSelf()](std::function<void()> pProcedure, const int pDelayMs) {
    std::shared_ptr<ICancellationIndicator> owner = weak.lock();
    std::shared_ptr<IWorkItem> item = New<TDelayedProcedure>(std::move(pProcedure), pDelayMs, false, std::move(owner));
    return item;
  };
  parts.Scheduler.Queue = [](const std::shared_ptr<IWorkItem>& pItem) {
    TWorkerPool::GlobalInstance()->AddWorkItem(pItem, TPriority::Normal);
  };
  parts.Sort = [this] {
    // The tree's own sort on this thread is the last resort, when neither row keys nor the
    // background sort can take the column.
    if (!SortInBackground()) fView->SortTree();
  };
  fBackgroundSort = std::make_unique<TListBackgroundSort>(*fView, fBackgroundSortRunner);
  fSortWork = std::make_unique<TListSortWork>(*fView, nullptr, std::move(parts));
  // A new sort work does not know the setting, which may have been made before there was a tree or
  // for the previous one.
  fSortWork->SetNoSortDelay(fNoSortDelay);
}

template <class T>
void TQelBaseListPresenter<T>::SetNoSortDelay(const bool pValue) {
  fNoSortDelay = pValue;
  if (fSortWork) fSortWork->SetNoSortDelay(pValue);
}

// Tries row keys first, which need no item objects, and then the background sort. True means that
// the sort has been taken over and may still be running, so the caller must not sort the tree
// itself; false leaves the sort to the caller.
template <class T>
bool TQelBaseListPresenter<T>::SortInBackground() {
  if (fView == nullptr || !fBackgroundSort || this->IsCancellationRequested()) return false;
  const int sortColumn = fView->Header().SortColumn();
  if (sortColumn < 0) return false;
  // The keys follow the view model's rules, which read the filter option.
  const auto* options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  if (options == nullptr) return false;
  const bool filterActive = options->GetFilteredViewType().IsValid();
  const TShellColumnId column = GetColumnId(sortColumn);
  if (SortByRowKeys(column, fView->Header().SortDirection(), filterActive)) return true;
  if (!TListBackgroundSort::CanSort(column, filterActive)) return false;
  SortThroughObjects(column, fView->Header().SortDirection(), filterActive);
  return true;
}

// Copies the row keys, lets a worker turn them into an order and applies that on the main thread
// if the tree still fits. The worker touches neither nodes nor presenter members: all it needs is
// captured by value. True means that the work was handed over, not that the rows are sorted.
template <class T>
bool TQelBaseListPresenter<T>::SortByRowKeys(const TShellColumnId& pColumn, const TSortDirection pDirection,
                                             const bool pFilterActive) {
  if (fView == nullptr || !fView->HasKeyedRows()) return false;
  TRowKeyOrder keyOrder = fRowKeyOrder ? fRowKeyOrder : DefaultRowKeyOrder();
  if (!keyOrder) return false;
  std::vector<std::uint32_t> keys = fView->RowKeys();
  // A single row without a key rules this way out, since its place could not be determined.
  if (std::find(keys.begin(), keys.end(), kNoNodeKey) != keys.end()) return false;
  // A background sort still under way would otherwise apply its older order after this one.
  if (fBackgroundSort) fBackgroundSort->Cancel();
  // The generation outdates earlier keyed sorts, whose results are dropped on arrival. The stamp
  // tells later whether the rows have changed their order since the keys were read.
  const std::uint64_t generation = ++fKeyOrderGeneration;
  const std::uint64_t stamp = fView->RowOrderStamp();
  auto work = [weak = WeakSelf(), order = std::move(keyOrder), generation, stamp, column = pColumn, direction = pDirection,
               filterActive = pFilterActive, keys = std::move(keys)] {
    std::vector<std::uint32_t> rows = order(column, direction, filterActive, keys);
    QueueToMainThread([weak, generation, stamp, column, direction, filterActive, rows = std::move(rows)] {
      const auto self = weak.lock();
      if (!self || self->IsCancellationRequested() || self->fView == nullptr || generation != self->fKeyOrderGeneration)
        return;
      // Equal numbers in fKeyOrderDone and fKeyOrderGeneration mean that no keyed sort is
      // outstanding. CancelSortWork makes them equal as well.
      self->fKeyOrderDone.store(generation);
      // Rows went or moved meanwhile, the tree is in an update, or the keys
      // could not order them: sorted as they are now, through their objects.
      if (rows.empty() || self->fView->RowOrderStamp() != stamp || self->fView->UpdateCount() > 0) {
        self->SortThroughObjects(column, direction, filterActive);
        return;
      }
      // Asked before the order is applied. If 100 keys were ordered and the tree now has 103 rows,
      // the order covers 100 of them and the re-sort places the other three.
      const bool added = self->fView->RootNodeCount() > rows.size();
      self->fView->ApplyRowPermutation(rows);
      self->SyncThumbnailView();
      // Rows that came while the order was made join it with the next re-sort.
      if (added) self->ReSort();
    });
  };
  if (fBackgroundSortRunner) {
    fBackgroundSortRunner(std::move(work));
  } else {
    // The item gets no cancellation token. A presenter that has gone or been cancelled is noticed
    // in the part that runs on the main thread.
    std::shared_ptr<IWorkItem> item = New<TDelayedProcedure>(std::move(work), 0, true, nullptr);
    TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  }
  return true;
}

template <class T>
void TQelBaseListPresenter<T>::SortThroughObjects(const TShellColumnId& pColumn, const TSortDirection pDirection,
                                                  const bool pFilterActive) {
  if (fView == nullptr) return;
  // Tested here although SortInBackground tests it too: the keyed sort comes here when its order
  // no longer fits, and it has not checked whether the column suits the background sort.
  if (!fBackgroundSort || !TListBackgroundSort::CanSort(pColumn, pFilterActive)) {
    fView->SortTree();
    return;
  }
  fBackgroundSort->Start(pColumn, pDirection, pFilterActive, [weak = WeakSelf()](bool pAdded) {
    const auto self = weak.lock();
    if (!self) return;
    self->SyncThumbnailView();
    // The items made for the keys go again.
    self->QueueReleaseUnusedRowData();
    // Rows that came while the order was made join it with the next re-sort.
    if (pAdded) self->ReSort();
  });
}

template <class T>
void TQelBaseListPresenter<T>::SetBackgroundSortRunner(TListBackgroundSort::TRunner pRunner) {
  // The member keeps a copy for keyed sorts and for the sort objects of a later tree; the present
  // background sort gets the other one.
  fBackgroundSortRunner = pRunner;
  if (fBackgroundSort) fBackgroundSort->SetRunner(std::move(pRunner));
}

template <class T>
void TQelBaseListPresenter<T>::ReSort() {
  if (fSortWork) fSortWork->ReSort();
}

template <class T>
void TQelBaseListPresenter<T>::HeaderClick(const THeaderHitInfo& pHitInfo) {
  if (fView == nullptr || pHitInfo.Column < 0) return;
  // The tree's sort becomes the delayed re-sort; when it comes due, a column
  // with sort keys is sorted off the main thread.
  if (!ApplyHeaderClick(*fView, pHitInfo, GetColumnId(pHitInfo.Column), false)) return;
  // The sort is stored with the presenter's columns.
  if (const auto columns = GetColumns()) ExtractColumnSettings(*columns, fView->Header());
}

// Raises when there is no column set, no header or a header without columns. From the tree's event
// this ends in the unhandled-error handler, to which ListReportingErrors passes it.
template <class T>
void TQelBaseListPresenter<T>::ColumnResize(const IColumnSetHeader* pHeader, int /*pColumn*/) {
  const auto columns = GetColumns();
  if (!columns) throw EInvalidOperation("Columns are not assigned, but needed!");
  if (pHeader == nullptr) throw EInvalidOperation("ColumnResize event needs to provide a sender!");
  if (pHeader->ColumnCount() == 0) throw EInvalidOperation("ColumnResize sender needs to provide columns!");
  StoreHeaderColumns(*columns, *pHeader);
}

template <class T>
void TQelBaseListPresenter<T>::HeaderDragged(int /*pColumn*/, int /*pOldPosition*/) {
  if (fView == nullptr) return;
  if (const auto columns = GetColumns()) StoreHeaderColumns(*columns, fView->Header());
}

template <class T>
void TQelBaseListPresenter<T>::ColumnVisibilityChanged(int /*pColumn*/, bool /*pVisible*/) {
  if (fView == nullptr) return;
  if (const auto columns = GetColumns()) StoreHeaderColumns(*columns, fView->Header());
}

template <class T>
void TQelBaseListPresenter<T>::StoreHeaderColumns(IViewTypeColumns& pColumns, const IColumnSetHeader& pHeader) {
  // The header reports changes while it is being filled or has no set yet:
  // only a header that shows the whole set is read back.
  if (pHeader.ColumnCount() != pColumns.GetCount()) return;
  ExtractColumnSettings(pColumns, pHeader);
  UpdateFilterPanel(pColumns);
}

template <class T>
void TQelBaseListPresenter<T>::SortBy(const TShellColumnId& pColumn) {
  if (fView == nullptr) return;
  const auto columns = GetColumns();
  const auto mapper = columns ? columns->AsColumnsMapper() : nullptr;
  const int index = mapper ? mapper->GetIndexOfColumnId(pColumn, false) : -1;
  // A column that is not in the set has no header index; the present sort then stays as it is.
  if (index < 0) return;
  {
    const TListTreeUpdate update(*fView);
    fView->Header().SetSort(index, GetSortDirection(pColumn));
  }
  // Sorts at once on this thread, outside the bracket above, and not through the delayed re-sort
  // that a header click uses.
  fView->SortTree();
}

template <class T>
void TQelBaseListPresenter<T>::CancelSortWork() {
  if (fSortWork) fSortWork->CancelSortWork();
  if (fBackgroundSort) fBackgroundSort->Cancel();
  // Raising the generation makes a keyed order that is still being computed count as outdated when
  // it arrives. Storing the same number as done marks that none is outstanding.
  fKeyOrderDone.store(++fKeyOrderGeneration);
}

template <class T>
void TQelBaseListPresenter<T>::StartOperation(const TVTOperationKind pKind) {
  if (fSortWork) fSortWork->StartOperation(pKind);
  // A sort starts without comparer and keys, so the first comparison makes them for the present
  // column and direction. fSorting lets CompareNodes keep them until the sort ends.
  if (pKind == TVTOperationKind::okSortTree) {
    ClearSortKeys();
    fSorting = true;
  }
}

template <class T>
void TQelBaseListPresenter<T>::EndOperation(const TVTOperationKind pKind) {
  if (pKind == TVTOperationKind::okSortTree) {
    SyncThumbnailView();
    fSorting = false;
    ClearSortKeys();
    // The sort made every row's item; they go again once it is done.
    QueueReleaseUnusedRowData();
  }
  // The sort work hears of the start before the presenter acts and of the end after it, so its own
  // bookkeeping encloses the presenter's.
  if (fSortWork) fSortWork->EndOperation(pKind);
}

template <class T>
std::vector<typename TQelBaseListPresenter<T>::TItem> TQelBaseListPresenter<T>::ItemsInRowOrder() const {
  std::vector<TItem> items;
  if (fView == nullptr) return items;
  items.reserve(fView->RootNodeCount());
  // A row whose item has not been made contributes a null entry, so a position in the result is
  // the row's index.
  for (PVirtualNode node = fView->GetFirst(); node != nullptr; node = fView->GetNext(node)) items.push_back(node->Data);
  return items;
}

// The comparer gets a raw pointer to the view model, so fSortViewModel has to keep the object
// alive for as long as the comparer is used.
template <class T>
void TQelBaseListPresenter<T>::PrepareNodeComparer() {
  // Held as long as the comparer: a derived presenter may make a fresh view
  // model for every request.
  fSortViewModel = fViewModelProvider ? fViewModelProvider : GetSortingViewModel();
  const int sortColumn = fView->Header().SortColumn();
  fNodeComparer = std::make_unique<TListNodeComparer>(
      fSortViewModel.get(), Supports<IHierarchicalObject>(this->GetCurrentHierarchicalObject()),
      sortColumn >= 0 ? GetColumnId(sortColumn) : TShellColumns::Invalid(), fView->Header().SortDirection(),
      [this](PVirtualNode pNode, int pColumn) {
        std::string text;
        GetNodeText(pNode, pColumn, ItemSizeFormat(), text);
        return text;
      });
}

// Makes the comparer and, where possible, one key per row. Without a view model, or when the rows
// are not numbered as expected, fSortKeys stays empty and CompareNodes falls back to the comparer.
template <class T>
void TQelBaseListPresenter<T>::PrepareSortKeys() {
  PrepareNodeComparer();
  if (!fSortViewModel) return;
  // Each row's key is read once; the rows keep their indexes while the tree
  // sorts, so a comparison finds its keys by index.
  std::vector<TItem> items;
  items.reserve(fView->RootNodeCount());
  for (PVirtualNode node = fView->GetFirst(); node != nullptr; node = fView->GetNext(node)) {
    // The indexes must run 0, 1, 2 without a gap. Keys are found by row index, so with a gap a row
    // would be compared by the key of another one.
    if (node->Index != items.size()) return;
    items.push_back(node->Data);
  }
  fSortKeys =
      fSortViewModel->MakeSortKeys(items, Supports<IHierarchicalObject>(this->GetCurrentHierarchicalObject()));
}

template <class T>
void TQelBaseListPresenter<T>::ClearSortKeys() {
  // The comparer goes before the view model it points to.
  fNodeComparer.reset();
  fSortKeys.reset();
  fSortViewModel.reset();
}

template <class T>
int TQelBaseListPresenter<T>::CompareNodes(PVirtualNode pNode1, PVirtualNode pNode2, int pColumn) {
  // A result of 0 means equal, so such pairs give the sort no reason to move a row.
  if (pColumn < 0 || fView == nullptr || pNode1 == nullptr || pNode2 == nullptr) return 0;
  if (!fSorting) {
    // A comparison outside a sort of the tree: a comparer for it alone, no
    // keys (they would read every row).
    PrepareNodeComparer();
    const int result = fNodeComparer->Compare(pNode1, pNode2, pColumn);
    ClearSortKeys();
    return result;
  }
  // Made on the first comparison of a sort. The comparer marks that this was done; the keys
  // cannot, because they may stay empty after the attempt.
  if (!fNodeComparer) PrepareSortKeys();
  // The rows cannot change while the tree sorts them (all on this thread),
  // so a row's index during the sort is the index its key was made for.
  if (fSortKeys && pNode1->Index < fSortKeys->Size() && pNode2->Index < fSortKeys->Size())
    return fSortKeys->Compare(pNode1->Index, pNode2->Index);
  // Reached when there are no keys or a row lies outside them. This comparison reads the values
  // from the items each time.
  return fNodeComparer->Compare(pNode1, pNode2, pColumn);
}

// Puts the rows in order by their keys in one step instead of letting the tree compare pairs. On
// each early return pHandled stays as it was and the tree sorts through CompareNodes.
template <class T>
void TQelBaseListPresenter<T>::SortNodes(std::vector<PVirtualNode>& pRows, const int pColumn, const bool pDescending,
                                         bool& pHandled) {
  // Keys are kept just between StartOperation and EndOperation of a tree sort, so other calls are
  // left to the tree.
  if (pColumn < 0 || fView == nullptr || !fSorting) return;
  if (!fNodeComparer) PrepareSortKeys();
  // Only when every row has its key at its index: then CompareNodes would
  // compare every pair by the keys, and their order is the same.
  if (!fSortKeys || fSortKeys->Size() != pRows.size()) return;
  for (std::size_t i = 0; i < pRows.size(); ++i)
    if (pRows[i] == nullptr || pRows[i]->Index != i) return;
  const std::vector<std::size_t> order = fSortKeys->StableOrder(pDescending);
  std::vector<PVirtualNode> sorted;
  sorted.reserve(order.size());
  // The order lists old positions: for rows A, B, C an order of 2, 0, 1 gives C, A, B. The result
  // is built aside because writing into pRows would overwrite rows that are still to be read.
  for (const std::size_t index : order) sorted.push_back(pRows[index]);
  pRows = std::move(sorted);
  pHandled = true;
}

// --- painting ---

template <class T>
TListPaintOptions TQelBaseListPresenter<T>::GetPaintOptions() const {
  // Read anew for each painted cell, so a changed option shows with the next repaint. WindowText
  // and BaseColor keep their system colours; without options the compressed colour, dark mode and
  // the group background keep their defaults too.
  TListPaintOptions paint;
  paint.HighlightFirstLevelNodes = fHighlightFirstLevelNodes;
  paint.EnableRowColors = fEnableRowColors;
  if (const auto* options = ListOptions()) {
    paint.ColorForCompressed = options->GetColorForCompressed();
    paint.CompressedColor = options->GetColorFullCompressed();
    paint.DarkMode = options->IsDarkMode();
    paint.GroupBackgroundColor = options->GetGroupBackgroundColor();
  }
  // Odd rows are raised from the grey of a scroll bar's track. The palette's
  // button colour (what the system colour of scroll bars maps to) is nearly
  // white already, so that raising it would leave every row alike; the
  // palette's light grey between button and shadow stands in for it.
  if (qGuiApp != nullptr) paint.ScrollBarColor = ToTColor(QGuiApplication::palette().color(QPalette::Midlight));
  return paint;
}

template <class T>
void TQelBaseListPresenter<T>::SetEnableRowColors(const bool pValue) {
  if (fEnableRowColors == pValue) return;
  fEnableRowColors = pValue;
  if (fView != nullptr) fView->Invalidate();
}

template <class T>
void TQelBaseListPresenter<T>::PaintText(TVTPaintCell& pCell) {
  if (fView == nullptr || pCell.Node == nullptr || !fView->IsVisible()) return;
  PaintListText(*fView, pCell, GetPaintOptions());
}

template <class T>
void TQelBaseListPresenter<T>::BeforeCellPaint(TVTPaintCell& pCell) {
  // The canvas is tested too, because the background is painted straight into it.
  if (fView == nullptr || pCell.Node == nullptr || pCell.Canvas == nullptr) return;
  const TListPaintOptions options = GetPaintOptions();
  // The list is flat: no node has children, so there are no group rows.
  const TListCellBackground background = ListCellBackground(pCell.Node->Index, false, fView->ShowGridLines(), options);
  PaintListCellBackground(*pCell.Canvas, pCell.CellRect, background);
}

template <class T>
void TQelBaseListPresenter<T>::AfterPaint(QPainter& pCanvas) {
  if (!fEnableRowColors || fView == nullptr || pCanvas.device() == nullptr) return;
  const TListPaintOptions options = GetPaintOptions();
  const QPaintDevice& device = *pCanvas.device();
  TRowSlotsInput input =
      RowSlotsInputFor(*fView, device.width(), device.height(), options.BaseColor, options.DarkMode);
  // RowSlotsInputFor takes no scroll-bar colour. Without this line the strips below the rows would
  // start from another colour than the cells do in BeforeCellPaint, and the stripes would not
  // match.
  input.ScrollBarColor = options.ScrollBarColor;
  PaintRowSlots(pCanvas, AfterPaintRowSlots(input));
}

// Without a GUI application there is no font to measure, and the size is 16.
template <class T>
int TQelBaseListPresenter<T>::IconSize() const {
  // The icons follow the height of the list's text.
  if (qGuiApp == nullptr) return 16;
  return QFontMetrics(QGuiApplication::font()).boundingRect(QStringLiteral("Gg")).height();
}

template <class T>
void TQelBaseListPresenter<T>::GetImageIndex(PVirtualNode pNode, TImageKind pKind, int pColumn, bool& /*pGhosted*/,
                                             int& pIndex) {
  // Images exist for the main column and for the normal and selected kinds. In all other cases
  // pIndex keeps the value the caller put there.
  if (fView == nullptr || pNode == nullptr || pColumn != fView->MainColumn()) return;
  if (pKind != TImageKind::ikNormal && pKind != TImageKind::ikSelected) return;
  if (!pNode->Data) return;
  const auto viewModel = fViewModelProvider ? fViewModelProvider : GetSortingViewModel();
  if (viewModel) {
    pIndex = viewModel->GetImageIndex(pNode->Data, pKind, IconSize()).Index;
    return;
  }
  // Without a view model a hierarchical object supplies its own image; other items are asked as
  // image providers, and one that is neither leaves pIndex alone.
  if (const auto object = Supports<IHierarchicalObject>(pNode->Data))
    pIndex = object->GetImage(pKind, IconSize()).Index;
  else if (const auto provider = Supports<IImageProvider>(pNode->Data))
    pIndex = provider->GetImage(pKind, IconSize()).Index;
}

template <class T>
void TQelBaseListPresenter<T>::GetCellText(PVirtualNode pNode, int pColumn, const TVTExportType pExportType,
                                           std::string& pText) {
  // Every medium of an export formats sizes as the screen does; the medium is
  // still checked, so that an unknown export type is refused.
  if (pExportType != TVTExportType::etNone) static_cast<void>(MediumOfExportType(pExportType));
  GetNodeText(pNode, pColumn, ItemSizeFormat(), pText);
}

// --- input ---

template <class T>
void TQelBaseListPresenter<T>::KeyDown(TVTKey& pKey) {
  if (fView == nullptr) return;
  TListKeyHandlers handlers;
  const PVirtualNode first = fView->GetFirstSelected();
  // The first selected row decides for the whole selection whether the keys for check boxes apply.
  handlers.CheckSupport = first != nullptr && first->CheckType == TCheckType::ctCheckBox;
  handlers.MarkStateObservers = fMarkStateObservable.get();
  // Objects for which a repaint is enough get an Update that returns before ApplyUpdate; others
  // are asked to refresh themselves if they can.
  handlers.Refresh = [this] {
    const auto current = this->GetCurrentHierarchicalObject();
    if (!current) return;
    if (RefreshRepaintsOnly(current))
      Update(current, TUpdateLevel::ualRepaint);
    else if (const auto refreshable = Supports<IRefreshable>(current))
      refreshable->Refresh(false);
  };
  // Goes through the tree's event and not straight to ShowContextMenu, so that the keyboard opens
  // the same menu as the mouse even when another handler is installed.
  handlers.ContextPopup = [this](TPoint pPoint) {
    bool handled = false;
    if (fView->Events().OnContextPopup) fView->Events().OnContextPopup(pPoint, handled);
  };
  ListKeyDown(*fView, pKey, handlers);
}

template <class T>
void TQelBaseListPresenter<T>::MouseMove(TShiftState, TPoint pPoint) {
  if (fView == nullptr) return;
  const THitInfo hit = fView->GetHitTestInfoAt(pPoint);
  const auto object = hit.HitNode != nullptr ? Supports<IHierarchicalObject>(hit.HitNode->Data) : nullptr;
  // Over an empty area or a row without a hierarchical object the hint is emptied; otherwise the
  // path of the last row would stay.
  fView->SetHint(object ? object->GetFullPath() : std::string());
}

template <class T>
void TQelBaseListPresenter<T>::MouseWheel(TShiftState pShift, int pWheelDelta, TPoint, bool& pHandled) {
  if (fThumbnailMode) fThumbnailMode->MouseWheel(pShift, pWheelDelta, pHandled);
}

template <class T>
void TQelBaseListPresenter<T>::TreeUpdating(const TVTUpdateState pState) {
  // Observers hear once when an update ends, for all marks together.
  if (pState == TVTUpdateState::usEnd) fMarkStateObservable->Notify(TMarkState::ms_All, TElementOperation::tvoFinished);
}

// --- the context menu and commands ---

template <class T>
bool TQelBaseListPresenter<T>::ShowContextMenu(TPoint pPoint) {
  if (fView == nullptr || CommandTarget() == nullptr) return false;
  ShowSelectionContextMenu(fView->ClientToScreen(pPoint));
  return true;
}

template <class T>
TShellCommand TQelBaseListPresenter<T>::ShowSelectionContextMenu(TPoint pScreenPoint) {
  if (fView == nullptr) return TShellCommand(TShellAction::saUnknown);
  // An empty selection still gets a menu in a folder content list, where it concerns the folder
  // itself; in other lists nothing is shown.
  const THierarchicalObjects items = TVTCommonEventsBase::GetSelection(*fView);
  if (items.empty() && !Supports<IFolderContentPresenter>(this->weak_from_this().lock()))
    return TShellCommand(TShellAction::saUnknown);
  const auto* options = ListOptions();
  const bool readOnly = options != nullptr && options->GetReadOnlyMode();
  // The test for an empty selection must stand before items.front(), which needs at least one
  // element.
  if (readOnly || items.empty() || items.size() > kListMaxContextMenuItems || !items.front()->GetRoot()) {
    // The items' own commands are not offered: the list's menu alone.
    // Showing the menu runs the chosen entry.
    if (!fPopupMenu.empty()) (void)ShowCommandMenu(fPopupMenu, pScreenPoint);
    return TShellCommand(TShellAction::saUnknown);
  }
  // The callback holds the presenter weakly, since an operation may finish after the list has been
  // closed.
  const auto operations = TMetaRootOperations::Create(
      nullptr, [weak = WeakSelf()](const TFileOperationOptions& pOptions, const THierarchicalObjects& pAffected,
                                   const THierarchicalObjects& pErrors, bool pCancelled) {
        if (const auto self = weak.lock()) self->CommandOnSelectedFinished(pOptions, pAffected, pErrors, pCancelled);
      });
  const TShellCommand chosen = operations->ShowContextMenu(items, pScreenPoint, fPopupMenu, {}, nullptr);
  // A chosen rename is carried out by the list: a single item is edited in place, several go to
  // the bulk rename dialog.
  if (chosen == TShellAction::saRename) {
    if (items.size() == 1)
      StartRename();
    else
      ShowBulkRenameDialog(items);
  }
  return chosen;
}

template <class T>
void TQelBaseListPresenter<T>::StartRename() {
  // The thumbnail view has the first chance. When it does not take the rename, the first selected
  // row is edited in the main column, provided the tree is visible.
  if (fThumbnailMode && fThumbnailMode->RenameCurrentSelected()) return;
  if (fView == nullptr || !fView->IsVisible()) return;
  if (const PVirtualNode node = fView->GetFirstSelected()) fView->EditNode(node, fView->MainColumn());
}

template <class T>
bool TQelBaseListPresenter<T>::InvokeCommandOnSelected(const TShellCommand& pCommand) {
  const auto* options = ListOptions();
  // With default actions switched off in the options the command counts as handled although
  // nothing is started.
  if (pCommand == TShellAction::saDefault && options != nullptr && !options->PerformDefaultActionsOnFiles())
    return true;
  const TOnOperationFinishedEvent finished = [weak = WeakSelf()](const TFileOperationOptions& pOptions,
                                                                 const THierarchicalObjects& pAffected,
                                                                 const THierarchicalObjects& pErrors, bool pCancelled) {
    if (const auto self = weak.lock()) self->CommandOnSelectedFinished(pOptions, pAffected, pErrors, pCancelled);
  };
  const auto current = Supports<IHierarchicalObject>(this->GetCurrentHierarchicalObject());
  // In a folder content list a paste goes into the shown folder whatever is selected, so this
  // stands before the checks of tree and selection.
  if (pCommand == TShellAction::saPaste && current &&
      Supports<IFolderContentPresenter>(this->weak_from_this().lock())) {
    TMetaRootOperations::Invoke(nullptr, {current}, pCommand, finished);
    return true;
  }
  if (fView == nullptr) return false;
  const PVirtualNode first = fView->GetFirstSelected();
  const auto firstObject = first != nullptr ? Supports<IHierarchicalObject>(first->Data) : nullptr;
  if (!firstObject) return false;
  // A paste goes into one selected folder only.
  if (pCommand == TShellAction::saPaste &&
      (fView->SelectedCount() != 1 || firstObject->GetObjectType() != THierarchicalObjectType::htFolder))
    return false;
  // The checks above looked at the first selected row; the command is given the whole selection.
  TMetaRootOperations::Invoke(nullptr, GetSelectedItems(), pCommand, finished);
  return true;
}

template <class T>
void TQelBaseListPresenter<T>::CommandOnSelectedFinished(const TFileOperationOptions& pOptions,
                                                         const THierarchicalObjects& /*pAffected*/,
                                                         const THierarchicalObjects& pErrors, const bool pCancelled) {
  // Stands before the test for cancellation: a copy that was cancelled or failed in part may still
  // have added files to the shown folder.
  if (pOptions.OperationType == TFileOperationType::CopyOperation)
    if (const auto refreshable = Supports<IRefreshable>(this->GetCurrentHierarchicalObject()))
      refreshable->Refresh(false);
  if (pCancelled || pErrors.empty()) return;
  std::string paths;
  for (const auto& item : pErrors) {
    if (!item) continue;
    // The failed paths are joined one per line into a single message, without a line break at its
    // end.
    if (!paths.empty()) paths += "\n";
    paths += item->GetFullPath();
  }
  ShowErrorDialog(Exception(paths), Translate(kListOperationErrors));
}

// --- selection ---

template <class T>
void TQelBaseListPresenter<T>::AddToSelection(PVirtualNode) {
  fMarkStateObservable->Notify(TMarkState::ms_Selected, TElementOperation::tvoAdd);
}

template <class T>
void TQelBaseListPresenter<T>::RemoveFromSelection(PVirtualNode) {
  fMarkStateObservable->Notify(TMarkState::ms_Selected, TElementOperation::tvoRemove);
}

template <class T>
void TQelBaseListPresenter<T>::SelectionChanged(PVirtualNode) {
  SyncThumbnailView();
  // Cleared before the observers are told, because they may ask for the selected items at once and
  // would get the old ones from the cache.
  fSelectionCache.Clear();
  fSelectionAge.fetch_add(1);
  // Without a shared owner, as during destruction, there is no sender to name and the observers
  // are not notified.
  if (const auto self = Supports<IInterface>(this->weak_from_this().lock()))
    fSelectionObservers->Notify(self, TElementOperation::tvoChanged);
  UpdatePreview();
}

// --- thumbnails ---

template <class T>
void TQelBaseListPresenter<T>::SetSupportsThumbnailView(const bool pValue) {
  // Switching off keeps the thumbnail mode object, so switching on again uses it with its handlers
  // instead of making a new one.
  if (!pValue) {
    if (fThumbnailMode) fThumbnailMode->SetSupportsThumbnailView(false);
    return;
  }
  if (fView == nullptr) return;
  if (!fThumbnailMode) {
    TListThumbnailMode::THandlers handlers;
    handlers.SetThumbnailMode = [this](const TThumbnailMode pMode) { SetThumbnailMode(pMode); };
    handlers.ItemDoubleClicked = [this] { (void)InvokeCommandOnSelected(TShellAction::saDefault); };
    handlers.Rename = [this](const PVirtualNode pNode, const std::string& pNewName) {
      // The rename path of the rows: the tree's new-text handler.
      if (fView != nullptr && fView->Events().OnNewText) fView->Events().OnNewText(pNode, fView->MainColumn(), pNewName);
    };
    fThumbnailMode = std::make_unique<TListThumbnailMode>(*fView, this->GetPresenterID(), std::move(handlers));
  }
  fThumbnailMode->SetSupportsThumbnailView(true);
}

template <class T>
bool TQelBaseListPresenter<T>::SupportsThumbnailView() const {
  return fThumbnailMode && fThumbnailMode->SupportsThumbnailView();
}

template <class T>
TThumbnailMode TQelBaseListPresenter<T>::GetThumbnailMode() const {
  return fThumbnailMode ? fThumbnailMode->GetThumbnailMode() : TThumbnailMode::disabled;
}

template <class T>
void TQelBaseListPresenter<T>::SetThumbnailMode(const TThumbnailMode pMode) {
  if (fThumbnailMode) fThumbnailMode->SetThumbnailMode(pMode);
}

template <class T>
void TQelBaseListPresenter<T>::StepThumbnailMode(const bool pLarger) {
  if (fThumbnailMode) fThumbnailMode->StepThumbnailMode(pLarger);
}

template <class T>
void TQelBaseListPresenter<T>::SyncThumbnailView() {
  if (fThumbnailMode) fThumbnailMode->SyncThumbnailView();
}

template <class T>
TVirtualThumbnailView* TQelBaseListPresenter<T>::GetThumbnailView() const {
  return fThumbnailMode ? fThumbnailMode->ThumbnailView() : nullptr;
}

template <class T>
TQelThumbnailToggleButton* TQelBaseListPresenter<T>::GetThumbnailToggleButton() const {
  return fThumbnailMode ? fThumbnailMode->ToggleButton() : nullptr;
}

template <class T>
THierarchicalObjects TQelBaseListPresenter<T>::GetSelectedItems() {
  if (fView == nullptr) return {};
  // The cache reads the tree and is emptied by SelectionChanged, so repeated requests for the same
  // selection need not walk the rows again.
  return fSelectionCache.GetSelectedItems(*fView);
}

template <class T>
std::vector<std::shared_ptr<IBasicSizeData>> TQelBaseListPresenter<T>::GetSelected() {
  if (fView == nullptr) return {};
  return GetSelectedSizeData(*fView);
}

template <class T>
int TQelBaseListPresenter<T>::GetSelectedCount() const {
  return fView != nullptr ? static_cast<int>(fView->SelectedCount()) : 0;
}

template <class T>
void TQelBaseListPresenter<T>::SetStateInView(const TItem&, TViewState, bool) {
  // View states cannot be set in this list; the call is refused with an exception and not silently
  // ignored.
  throw sys::ENotImplemented(kListSetStateInViewRefused);
}

template <class T>
TRecursionLevel TQelBaseListPresenter<T>::GetRecursionLevel(const bool pWithViewStates,
                                                            const std::shared_ptr<IQelProgressControl>& pExportProgress) {
  if (fView == nullptr) throw EInvalidOperation("The list has no tree");
  return GetListRecursionLevel(*fView, *this, pWithViewStates, this->GetTitle(), pExportProgress);
}

template <class T>
IViewTypeColumnsPtr TQelBaseListPresenter<T>::GetColumnsForMedia(const TMediaType pMediaType) {
  const auto columns = GetColumns();
  if (!columns) return nullptr;
  // A copy, because setting the media type on the stored set would also change the columns of the
  // list on screen.
  IViewTypeColumnsPtr copy = New<TViewTypeColumns>(columns);
  if (const auto mapper = copy->AsColumnsMapper()) mapper->SetCurrentMediaType(pMediaType);
  return copy;
}

namespace {

// Gives an export the view model, rows and columns of the list. Each method does its work on the
// main thread, where tree and columns live, and waits for it, so an export can run on a worker
// thread. The presenter is held by reference and has to outlive this object.
template <class T>
class TListExportInformation final : public TInterfacedObject, public virtual IExportInformationProvider<T> {
 public:
  using TViewModelSource = std::function<std::shared_ptr<IViewModelProvider<T>>()>;
  TListExportInformation(TQelBaseListPresenter<T>& pPresenter, TViewModelSource pViewModel)
      : fPresenter(pPresenter), fViewModel(std::move(pViewModel)) {}

  [[nodiscard]] std::shared_ptr<IViewModelProvider<T>> GetViewModelProvider() override {
    std::shared_ptr<IViewModelProvider<T>> provider;
    SynchronizeWithMainThread([&] { provider = fViewModel(); });
    return provider;
  }
  [[nodiscard]] TRecursionLevel GetRecursionLevel(const std::shared_ptr<T>&, const TExportSettings& pSettings) override {
    TRecursionLevel level;
    // The view states are collected from the tree, which lives on the main thread.
    SynchronizeWithMainThread([&] { level = fPresenter.GetRecursionLevel(true, pSettings.Progress); });
    return level;
  }
  [[nodiscard]] IViewTypeColumnsPtr GetColumns(TMediaType pMediaType) override {
    IViewTypeColumnsPtr columns;
    SynchronizeWithMainThread([&] {
      const auto shown = fPresenter.GetColumns();
      if (!shown) return;
      columns = New<TViewTypeColumns>(shown);
      // Works on the copy made above, so preparing the columns for the medium does not touch the
      // stored set.
      CoverMediumWithScreenColumns(*columns, pMediaType);
      if (const auto mapper = columns->AsColumnsMapper()) mapper->SetCurrentMediaType(pMediaType);
    });
    return columns;
  }

 private:
  TQelBaseListPresenter<T>& fPresenter;
  const TViewModelSource fViewModel;
};

}  // namespace

template <class T>
std::shared_ptr<IExportInformationProvider<T>> TQelBaseListPresenter<T>::GetExportInformation() {
  // Through the virtual sorting view model: a search list makes a fresh one
  // there with the summary that counts the shown nodes, which the export's
  // header line reports.
  return New<TListExportInformation<T>>(*this, [this] { return GetSortingViewModel(); });
}

template <class T>
TSortDirection TQelBaseListPresenter<T>::GetSortDirection() const {
  return fView != nullptr ? fView->Header().SortDirection() : TSortDirection::sdAscending;
}

template <class T>
std::shared_ptr<IViewModelProvider<T>> TQelBaseListPresenter<T>::GetSortingViewModel() {
  // Writes the header's present sort into the shared provider before returning it, so the order
  // holds as of this call. Without a sort column the provider gets the invalid ID with factor 1;
  // without a tree it is returned as it stands.
  if (!fViewModelProvider || fView == nullptr) return fViewModelProvider;
  const int sortColumn = fView->Header().SortColumn();
  if (sortColumn < 0)
    fViewModelProvider->SetSortColumn(TShellColumns::Invalid(), 1);
  else
    fViewModelProvider->SetSortColumn(GetColumnId(sortColumn), SortDirectionFactor(fView->Header().SortDirection()));
  return fViewModelProvider;
}

template <class T>
void TQelBaseListPresenter<T>::IterateItems(const TIterateItemsProc& pProc, TMarkState pMarkState) {
  IterateItems(pProc, pMarkState, kListNodesAll, nullptr);
}

template <class T>
void TQelBaseListPresenter<T>::IterateItems(const TIterateItemsProc& pProc, TMarkState pMarkState, int pNodeKind,
                                            const std::shared_ptr<IQelProgressControl>& pProgress) {
  if (fView == nullptr || !pProc) return;
  fItemWalk.IterateItems(*fView, pProc, pMarkState, pNodeKind, pProgress);
}
template <class T>
bool TQelBaseListPresenter<T>::GetStateInView(const TItem& pItem, TViewState pViewState) const {
  // Every node of the flat list sits below the root, which is always expanded.
  if (pViewState == TViewState::vsExpanded) return true;
  return fModelViewMapper->GetStateInView(pItem, pViewState);
}

// --- the preview ---

template <class T>
void TQelBaseListPresenter<T>::UpdatePreview() {
  // Each change of the selection first disposes the update still waiting from the one before. When
  // the selection moves quickly, the last row is therefore the one that reaches the preview.
  if (const auto pending = fUpdatePreviewWorkItem.Exchange(nullptr))
    if (const auto disposable = Supports<IDisposable>(pending)) disposable->Dispose();
  const auto manager = this->GetPresenterManager();
  if (!manager || fView == nullptr) return;
  const auto previews = manager->GetPresentersSupporting(
      {SupportsPresenterInterface<IPresenter<IHierarchicalObject>, T>()}, true, {presenter_ids::Preview});
  if (previews.empty()) return;
  const auto preview = Supports<IPresenter<T>>(previews.front());
  if (!preview) return;
  // Stays null when nothing is selected, and the preview is then told to show nothing. A selected
  // row that holds no hierarchical object ends the method instead and leaves the preview as it is.
  std::shared_ptr<T> element;
  if (const PVirtualNode selected = fView->GetFirstSelected()) {
    const auto object = Supports<IHierarchicalObject>(selected->Data);
    if (!object) return;
    // A collection of files is previewed through its first member, an empty one as nothing.
    if (const auto collection = Supports<IFileCollectionItem>(object)) {
      const auto members = collection->GetFileCollectionItems();
      element = members.empty() ? nullptr : Supports<T>(members.front());
    } else {
      element = Supports<T>(object);
    }
  }
  const auto item = TUpdatePresenterDelayed<T>::CreateNoAdd(preview, element, kListPreviewDelay, false);
  // Stored before it is queued, so that the next selection change can already dispose it.
  fUpdatePreviewWorkItem.Store(item);
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
}

// The member functions are defined in this source and not in the header, so both templates are
// instantiated here. Use with another element type needs its own lines, or the linker finds no
// definitions.
template class TUpdatePresenterDelayed<IHierarchicalObject>;
template class TQelBaseListPresenter<IHierarchicalObject>;

}  // namespace qel
