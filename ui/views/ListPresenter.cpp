#include "ui/views/ListPresenter.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_set>
#include <utility>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/text/Placeholders.h"
#include "core/threading/UpdateAggregator.h"
#include "core/threading/WorkerPool.h"
#include "core/xml/GenericsHelpers.h"
#include "model/ResultObjects.h"
#include "model/ViewTypeListColumns.h"
#include "model/results/ItemCellText.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/views/ColumnSetBinding.h"
#include "ui/views/NodeMapper.h"
#include "core/containers/UpdateQueue.h"

namespace qel {
namespace {

constexpr std::uint32_t kListReparsePointAttribute = 0x400;

// The options of the program, when there are any.
TQELDiskSpaceGlobalOptions* ListOptions() noexcept {
  return dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
}

TShellColumnId ListViewColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

TShellColumnId ListDefaultViewTypeForPercent() {
  const auto* options = ListOptions();
  return options != nullptr ? options->GetDefaultViewTypeForPercent() : TShellColumnId{};
}

// Closes the tree's update bracket also when a step raises.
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
  std::mutex Lock;
  std::shared_ptr<IPresenter<T>> Presenter;
  std::shared_ptr<T> Element;
};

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
            if (!presenter) return;
            if (element && IsObjectOnItsWayOut(element))
              presenter->Update(nullptr, TUpdateLevel::ualFull);
            else
              presenter->Update(element, TUpdateLevel::ualFull);
          },
          pDelay, pExecuteAsynchronous, std::move(pCancellationToken)),
      fTarget(std::move(pTarget)) {}

template <class T>
std::shared_ptr<TUpdatePresenterDelayed<T>> TUpdatePresenterDelayed<T>::CreateNoAdd(
    std::shared_ptr<IPresenter<T>> pPresenter, std::shared_ptr<T> pElementToUpdate, int pDelay,
    bool pExecuteAsynchronous) {
  auto target = std::make_shared<TTarget>();
  auto token = Supports<ICancellationIndicator>(pPresenter);
  target->Presenter = std::move(pPresenter);
  target->Element = std::move(pElementToUpdate);
  return New<TUpdatePresenterDelayed<T>>(std::move(target), pDelay, pExecuteAsynchronous, std::move(token));
}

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
      fUpdateQueue(New<TUpdateQueue<TItem>>()) {
  // The aggregators live no longer than the presenter: Dispose (also run
  // before destruction) disposes them, after which their queued runs do nothing.
  fUpdateAggregator =
      New<TUpdateAggregator>([this] { ProcessPendingUpdates(); }, false, kListUpdateInterval, true);
  fFullRefreshAggregator = New<TUpdateAggregator>(
      [this] { Update(this->GetCurrentHierarchicalObject(), TUpdateLevel::ualFull); }, false, kListUpdateInterval,
      true);
}

template <class T>
void TQelBaseListPresenter<T>::AfterConstruction() {
  TDiskSpaceManagementPresenter<T>::AfterConstruction();
  IVirtualTree* view = fView;
  fView = nullptr;
  SetView(view);
  if (fView == nullptr) return;
  if (fInitialColumns)
    SetColumns(std::exchange(fInitialColumns, nullptr));
  else
    CreateDefaultColumns();
}

template <class T>
void TQelBaseListPresenter<T>::Dispose() {
  if (this->IsCancellationRequested()) return;
  TDiskSpaceManagementPresenter<T>::Dispose();
  if (const auto preview = fUpdatePreviewWorkItem.Exchange(nullptr))
    if (const auto disposable = Supports<IDisposable>(preview)) disposable->Dispose();
  CancelSortWork();
  for (const auto& part : {Supports<IDisposable>(fModelViewMapper), Supports<IDisposable>(fUpdateAggregator),
                           Supports<IDisposable>(fFullRefreshAggregator)})
    if (part) part->Dispose();
  if (fView != nullptr) {
    RemoveTreeEvents();
    fView = nullptr;
  }
}

template <class T>
std::weak_ptr<TQelBaseListPresenter<T>> TQelBaseListPresenter<T>::WeakSelf() {
  return std::dynamic_pointer_cast<TQelBaseListPresenter<T>>(this->weak_from_this().lock());
}

// --- the tree ---

template <class T>
void TQelBaseListPresenter<T>::SetView(IVirtualTree* pView) {
  if (fView != nullptr && fView != pView) RemoveTreeEvents();
  fView = pView;
  if (fView == nullptr) return;
  InstallTreeEvents();
  fView->SetChangeDelay(200);
  ApplyViewOptions();
}

template <class T>
void TQelBaseListPresenter<T>::InstallTreeEvents() {
  auto& events = fView->Events();
  events.OnKeyDown = [this](TVTKey& pKey) { KeyDown(pKey); };
  events.OnContextPopup = [this](TPoint pPoint, bool& pHandled) { pHandled = ShowContextMenu(pPoint); };
  events.OnGetText = [this](PVirtualNode pNode, int pColumn, TVTExportType, std::string& pText) {
    GetNodeText(pNode, pColumn, ItemSizeFormat(), pText);
  };
  events.OnCompareNodes = [this](PVirtualNode pNode1, PVirtualNode pNode2, int pColumn, int& pResult) {
    pResult = CompareNodes(pNode1, pNode2, pColumn);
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
  events.OnAddToSelection = [this](PVirtualNode pNode) { AddToSelection(pNode); };
  events.OnRemoveFromSelection = [this](PVirtualNode pNode) { RemoveFromSelection(pNode); };
  events.OnStartOperation = [this](TVTOperationKind pKind) { StartOperation(pKind); };
  events.OnEndOperation = [this](TVTOperationKind pKind) { EndOperation(pKind); };
  events.OnUpdating = [this](TVTUpdateState pState) { TreeUpdating(pState); };
  fTreeEventsInstalled = true;
}

template <class T>
void TQelBaseListPresenter<T>::RemoveTreeEvents() {
  if (!fTreeEventsInstalled || fView == nullptr) return;
  auto& events = fView->Events();
  // Every handler that calls into the presenter; the node-free handler is
  // the mapper's, removed by its Dispose.
  for (auto* handler : {&events.OnChange, &events.OnAddToSelection, &events.OnRemoveFromSelection})
    *handler = nullptr;
  events.OnKeyDown = nullptr;
  events.OnContextPopup = nullptr;
  events.OnGetText = nullptr;
  events.OnCompareNodes = nullptr;
  events.OnMouseMove = nullptr;
  events.OnMouseWheel = nullptr;
  events.OnGetImageIndex = nullptr;
  events.OnPaintText = nullptr;
  events.OnBeforeCellPaint = nullptr;
  events.OnHeaderClick = nullptr;
  events.OnStartOperation = nullptr;
  events.OnEndOperation = nullptr;
  events.OnUpdating = nullptr;
  fTreeEventsInstalled = false;
}

template <class T>
void TQelBaseListPresenter<T>::ApplyViewOptions() {
  if (fView == nullptr) return;
  const auto* options = ListOptions();
  if (options == nullptr) return;
  fView->SetShowGridLines(options->GetShowGridLines());
  const int ppi = fView->Header().PixelsPerInch();
  const int height = ppi > 0 ? (options->GetLineHeight() * ppi + 48) / 96 : options->GetLineHeight();
  if (height > 0 && height != fView->DefaultNodeHeight()) fView->SetDefaultNodeHeight(height);
}

// --- columns ---

template <class T>
IViewTypeColumnsPtr TQelBaseListPresenter<T>::GetColumns() {
  auto* options = ListOptions();
  if (options == nullptr || !options->GetListPresenterColumns()) return nullptr;
  const auto& stored = options->GetListPresenterColumns()->Items();
  auto found = stored.find(this->GetPresenterID());
  if (found == stored.end()) {
    CreateDefaultColumns();
    found = stored.find(this->GetPresenterID());
    if (found == stored.end()) return nullptr;
  }
  IViewTypeColumnsPtr columns = found->second;
  if (columns && fView != nullptr && fView->Header().ColumnCount() != columns->GetCount())
    ApplyToHeader(*columns, fView->Header(), true);
  return columns;
}

template <class T>
void TQelBaseListPresenter<T>::SetColumns(IViewTypeColumnsPtr pColumns) {
  if (!pColumns) return;
  auto* options = ListOptions();
  if (options != nullptr && options->GetListPresenterColumns()) {
    auto& dictionary = *options->GetListPresenterColumns();
    const auto stored = dictionary.Items().find(this->GetPresenterID());
    if (stored != dictionary.Items().end() && stored->second && stored->second != pColumns)
      pColumns->AddColumns(stored->second);
    dictionary.AddOrSetValue(this->GetPresenterID(), pColumns);
  }
  if (fView != nullptr) ApplyToHeader(*pColumns, fView->Header(), true);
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
TMetaDataArray TQelBaseListPresenter<T>::GetDefaultVisibleMetaData() const {
  using enum TViewType;
  return {ListViewColumn(vt_Name), ListViewColumn(vt_DisplayPathWithoutName), ListViewColumn(vt_Size),
          ListViewColumn(vt_LastChange)};
}

template <class T>
TShellColumnId TQelBaseListPresenter<T>::GetColumnId(int pColumn) {
  const auto columns = GetColumns();
  const auto mapper = columns ? columns->AsColumnsMapper() : nullptr;
  return mapper ? mapper->GetColumnIdByIndex(pColumn) : TShellColumns::Invalid();
}

// --- the empty-list message ---

template <class T>
bool TQelBaseListPresenter<T>::UpdateEmptyListMessage() {
  if (fView == nullptr) return false;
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
  if (object->GetObjectType() == THierarchicalObjectType::htFile || folderStates.Contains(TFolderState::fsRemoving) ||
      !root || HasState(root->GetState(), rsDisposed)) {
    fView->SetEmptyListMessage(Translate(kEmptyListNoFolder));
    return false;
  }
  if (HasState(root->GetState(), rsScanPending)) {
    fView->SetEmptyListMessage(Translate(kEmptyListScanning));
    return false;
  }
  if (object->GetPlainValue(ListViewColumn(TViewType::vt_Files)) == 0 &&
      object->GetPlainValue(ListViewColumn(TViewType::vt_Folders)) == 0) {
    const std::string error = object->GetFormattedString(ListViewColumn(TViewType::vt_Error));
    fView->SetEmptyListMessage(!error.empty() ? error : Translate(kEmptyListEmptyFolder));
    if ((object->GetAttributes().Bits() & kListReparsePointAttribute) != 0) {
      const std::string target = object->GetFormattedString(ListViewColumn(TViewType::vt_LinkTarget));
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
  this->ExecuteInMainThread([weak = WeakSelf(), pUpdateLevel] {
    if (const auto self = weak.lock()) self->ApplyUpdate(pUpdateLevel);
  });
}

template <class T>
void TQelBaseListPresenter<T>::ApplyUpdate(TUpdateLevel pUpdateLevel) {
  if (fView == nullptr || this->IsCancellationRequested()) return;
  const auto defaultViewType = ListDefaultViewTypeForPercent();
  if (pUpdateLevel == TUpdateLevel::ualConfigChanged || defaultViewType != fLastDefaultViewType) {
    if (const auto columns = GetColumns()) ApplyToHeader(*columns, fView->Header(), true);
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
  std::vector<std::shared_ptr<T>> wanted;
  wanted.reserve(pValues.size());
  for (const auto& value : pValues)
    if (this->ShouldUpdate(value, pOperation)) wanted.push_back(value);
  if (!wanted.empty()) DoUpdateElements(wanted, pOperation);
}

template <class T>
void TQelBaseListPresenter<T>::DoUpdateElement(const std::shared_ptr<T>& pObject, TElementOperation pOperation) {
  DoUpdateElements(std::span<const std::shared_ptr<T>>(&pObject, 1), pOperation);
}

template <class T>
void TQelBaseListPresenter<T>::DoUpdateElements(std::span<const std::shared_ptr<T>> pObjects,
                                                TElementOperation pOperation) {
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
    if (object && !item) throw EInvalidOperation("All view elements have to implement IMetaDataFormatter");
    items.push_back(std::move(item));
  }
  if (refresh) fFullRefreshAggregator->Execute();
  if (items.empty()) return;
  const auto queue = GetUpdateQueue();
  for (auto& item : items) queue->Enqueue(pOperation, std::move(item));
  fUpdateAggregator->Execute();
}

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

template <class T>
void TQelBaseListPresenter<T>::ProcessPendingUpdates() {
  if (fView == nullptr || this->IsCancellationRequested()) return;
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakSelf()] {
      if (const auto self = weak.lock()) self->ProcessPendingUpdates();
    });
    return;
  }
  auto pending = GetUpdateQueue()->ExtractAll();
  const TListTreeUpdate update(*fView);
  // A failing item costs only itself: the rest of the batch is applied.
  for (const auto& item : pending[TElementOperation::tvoAdd])
    RunItemHandler("ItemAdded", [&] { ItemAdded(item); });
  if (const auto& removed = pending[TElementOperation::tvoRemove]; !removed.empty())
    RunItemHandler("ItemsRemoved", [&] { ItemsRemoved(removed); });
  for (const auto& item : pending[TElementOperation::tvoFinished])
    RunItemHandler("ItemFinished", [&] { ItemFinished(item); });
  for (const auto& item : pending[TElementOperation::tvoChanged])
    RunItemHandler("ItemChanged", [&] { ItemChanged(item); });
}

template <class T>
void TQelBaseListPresenter<T>::AddToView(const TItem& pItem, const TItem& /*pParent*/) {
  if (fView == nullptr || !pItem || fModelViewMapper->Contains(pItem)) return;
  // The tree is flat: every node is a top-level node, whatever the parent.
  fModelViewMapper->Add(pItem, fView->AddChild(pItem));
}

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
  for (const auto& item : pItems) {
    PVirtualNode node = nullptr;
    if (fModelViewMapper->TryGetNode(item, node) && removing.insert(node).second) nodes.push_back(node);
  }
  if (nodes.empty()) return;
  // A selected node hands the selection to the nearest sibling that stays:
  // the next one, else the previous one.
  std::vector<PVirtualNode> takeOvers;
  for (const auto node : nodes) {
    if (!fView->IsSelected(node)) continue;
    PVirtualNode takeOver = fView->GetNext(node);
    while (takeOver != nullptr && removing.contains(takeOver)) takeOver = fView->GetNext(takeOver);
    if (takeOver == nullptr) {
      takeOver = fView->GetPrevious(node);
      while (takeOver != nullptr && removing.contains(takeOver)) takeOver = fView->GetPrevious(takeOver);
    }
    if (takeOver != nullptr && std::find(takeOvers.begin(), takeOvers.end(), takeOver) == takeOvers.end())
      takeOvers.push_back(takeOver);
  }
  if (nodes.size() == 1)
    fView->DeleteNode(nodes.front());
  else
    fView->DeleteNodes(nodes);
  for (const auto node : takeOvers) {
    fView->SetSelected(node, true);
    if (fView->FocusedNode() == nullptr) fView->SetFocusedNode(node);
  }
}

template <class T>
void TQelBaseListPresenter<T>::ItemFinished(const TItem& pItem) {
  const auto current = this->GetCurrentHierarchicalObject();
  if (current && TGenerics::IsSameObject(pItem, current)) Update(current, TUpdateLevel::ualFull);
}

template <class T>
void TQelBaseListPresenter<T>::ItemChanged(const TItem& pItem) {
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakSelf(), pItem] {
      if (const auto self = weak.lock()) self->ItemChanged(pItem);
    });
    return;
  }
  PVirtualNode node = nullptr;
  if (fView != nullptr && fModelViewMapper->TryGetNode(pItem, node)) fView->InvalidateNode(node);
}

// --- cells ---

template <class T>
void TQelBaseListPresenter<T>::GetNodeText(PVirtualNode pNode, int pColumn, const TSizeFormat& pSizeFormat,
                                           std::string& pText) {
  pText.clear();
  if (pNode == nullptr) throw EArgumentNilException("Node");
  if (!pNode->Data) throw EArgumentNilException("Node.GetData");
  const TItem& item = pNode->Data;
  const auto viewModel = fViewModelProvider ? fViewModelProvider : GetSortingViewModel();
  TShellColumnId column = GetColumnId(pColumn);
  // The Name column shows the item's title.
  if (column == ListViewColumn(TViewType::vt_Name)) column = ListViewColumn(TViewType::vt_Title);
  if (viewModel) {
    pText = viewModel->GetFormattedString(item, column, Supports<IHierarchicalObject>(this->GetCurrentHierarchicalObject()),
                                          pSizeFormat);
    return;
  }
  const auto* options = ListOptions();
  pText = TDiskSpaceManagementPresenter<T>::GetFilteredFormattedString(
      item, column, options != nullptr ? options->GetFilteredViewType() : TShellColumns::Invalid());
}

template <class T>
int TQelBaseListPresenter<T>::CompareNodes(PVirtualNode, PVirtualNode, int) {
  return 0;
}

template <class T>
void TQelBaseListPresenter<T>::GetImageIndex(PVirtualNode, TImageKind, int, bool&, int&) {}

template <class T>
void TQelBaseListPresenter<T>::PaintText(TVTPaintCell&) {}

template <class T>
void TQelBaseListPresenter<T>::BeforeCellPaint(TVTPaintCell&) {}

// --- input, selection and sorting: the least body ---

template <class T>
void TQelBaseListPresenter<T>::KeyDown(TVTKey&) {}

template <class T>
void TQelBaseListPresenter<T>::MouseMove(TShiftState, TPoint) {}

template <class T>
void TQelBaseListPresenter<T>::MouseWheel(TShiftState, int, TPoint, bool&) {}

template <class T>
void TQelBaseListPresenter<T>::StartOperation(TVTOperationKind) {}

template <class T>
void TQelBaseListPresenter<T>::EndOperation(TVTOperationKind) {}

template <class T>
void TQelBaseListPresenter<T>::TreeUpdating(TVTUpdateState) {}

template <class T>
bool TQelBaseListPresenter<T>::ShowContextMenu(TPoint) {
  return false;
}

template <class T>
void TQelBaseListPresenter<T>::HeaderClick(const THeaderHitInfo&) {}

template <class T>
void TQelBaseListPresenter<T>::AddToSelection(PVirtualNode) {}

template <class T>
void TQelBaseListPresenter<T>::RemoveFromSelection(PVirtualNode) {}

template <class T>
void TQelBaseListPresenter<T>::SelectionChanged(PVirtualNode) {
  fSelectionAge.fetch_add(1);
  UpdatePreview();
}

template <class T>
TSortDirection TQelBaseListPresenter<T>::GetSortDirection() const {
  return fView != nullptr ? fView->Header().SortDirection() : TSortDirection::sdAscending;
}

template <class T>
void TQelBaseListPresenter<T>::SortBy(const TShellColumnId&) {}

template <class T>
void TQelBaseListPresenter<T>::CancelSortWork() {}

template <class T>
std::shared_ptr<IViewModelProvider<T>> TQelBaseListPresenter<T>::GetSortingViewModel() {
  if (!fViewModelProvider || fView == nullptr) return fViewModelProvider;
  const int sortColumn = fView->Header().SortColumn();
  if (sortColumn < 0)
    fViewModelProvider->SetSortColumn(TShellColumns::Invalid(), 1);
  else
    fViewModelProvider->SetSortColumn(GetColumnId(sortColumn),
                                      fView->Header().SortDirection() == TSortDirection::sdAscending ? 1 : -1);
  return fViewModelProvider;
}

template <class T>
void TQelBaseListPresenter<T>::IterateItems(const TIterateItemsProc& pProc, TMarkState pMarkState) {
  if (fView == nullptr || !pProc) return;
  const auto matches = [&](PVirtualNode pNode) {
    switch (pMarkState) {
      case TMarkState::ms_Checked:
        return pNode->CheckState == TCheckState::csCheckedNormal || pNode->CheckState == TCheckState::csMixedNormal;
      case TMarkState::ms_UnChecked:
        return pNode->CheckState != TCheckState::csCheckedNormal && pNode->CheckState != TCheckState::csMixedNormal;
      case TMarkState::ms_Selected:
        return fView->IsSelected(pNode);
      case TMarkState::ms_UnSelected:
        return !fView->IsSelected(pNode);
      default:
        return true;
    }
  };
  const auto previousMatch = [&](PVirtualNode pNode) {
    while (pNode != nullptr && !matches(pNode)) pNode = fView->GetPrevious(pNode);
    return pNode;
  };
  bool stop = false;
  for (PVirtualNode node = previousMatch(fView->GetLast()); node != nullptr && !stop;) {
    // The next node is found first, so the procedure may delete this one.
    const PVirtualNode next = previousMatch(fView->GetPrevious(node));
    pProc(node->Data, stop);
    node = next;
  }
}

template <class T>
bool TQelBaseListPresenter<T>::GetStateInView(const TItem& pItem, TViewState pViewState) const {
  return fModelViewMapper->GetStateInView(pItem, pViewState);
}

// --- the preview ---

template <class T>
void TQelBaseListPresenter<T>::UpdatePreview() {
  if (const auto pending = fUpdatePreviewWorkItem.Exchange(nullptr))
    if (const auto disposable = Supports<IDisposable>(pending)) disposable->Dispose();
  const auto manager = this->GetPresenterManager();
  if (!manager || fView == nullptr) return;
  const auto previews = manager->GetPresentersSupporting(
      {SupportsPresenterInterface<IPresenter<IHierarchicalObject>, T>()}, true, {presenter_ids::Preview});
  if (previews.empty()) return;
  const auto preview = Supports<IPresenter<T>>(previews.front());
  if (!preview) return;
  std::shared_ptr<T> element;
  if (const PVirtualNode selected = fView->GetFirstSelected()) {
    const auto object = Supports<IHierarchicalObject>(selected->Data);
    if (!object) return;
    if (const auto collection = Supports<IFileCollectionItem>(object)) {
      const auto members = collection->GetFileCollectionItems();
      element = members.empty() ? nullptr : Supports<T>(members.front());
    } else {
      element = Supports<T>(object);
    }
  }
  const auto item = TUpdatePresenterDelayed<T>::CreateNoAdd(preview, element, kListPreviewDelay, false);
  fUpdatePreviewWorkItem.Store(item);
  TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
}

template class TUpdatePresenterDelayed<IHierarchicalObject>;
template class TQelBaseListPresenter<IHierarchicalObject>;

}  // namespace qel
