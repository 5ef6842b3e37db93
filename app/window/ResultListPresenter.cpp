/*
 * Presents the results of the search engine in the main window's list and reacts as searches
 * start, end, are stopped or are discarded. The engine's notices may come on other threads, so the
 * work on the view is posted to the main thread with a weak reference, and the posted code checks
 * again whether the presenter is alive and not cancelled. A finished search first lets the list
 * apply its pending updates; the notification, the clipboard switch, the empty-list text and the
 * report of failed paths follow from there. The global options are looked up on each use, so the
 * check boxes, the font and the sorting follow them, and header clicks write the sorting back.
 */
#include "app/window/ResultListPresenter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include "columns/ShellColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/CommandLine.h"
#include "core/logging/TaskDialog.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/threading/CancellationToken.h"
#include "core/threading/ThreadUtils.h"
#include "fileops/MetaRootOperations.h"
#include "model/ClipboardAccess.h"
#include "ui/kit/ClipboardHandOver.h"
#include "model/PresenterIDs.h"
#include "model/results/ResultSummary.h"
#include "model/search/SearchContainer.h"
#include "model/search/ViewModelSearch.h"
#include "options/commandline/CommandLineParser.h"
#include "product/Options.h"
#include "ui/kit/Notification.h"
#include "ui/kit/WaitCursor.h"
#include "ui/views/ColumnSetBinding.h"

namespace qel {
namespace {

// Null when there are no global options or they are of another type. The callers test for it and
// fall back to their own defaults.
tolvane::TGlobalOptions* ResultListOptions() noexcept {
  return dynamic_cast<tolvane::TGlobalOptions*>(TQelGlobalOptions::Instance());
}

bool ResultListShowCheckBoxes() {
  const auto* options = ResultListOptions();
  // Without options the check boxes are shown, whereas automatic sorting below is off without
  // them.
  return options == nullptr || options->GetShowCheckBoxes();
}

bool ResultListAutoSort() {
  const auto* options = ResultListOptions();
  return options != nullptr && options->GetAutoSort();
}

// The switch on the command line the program was started (or handed) with.
bool ResultListHasSwitch(std::string_view pSwitch) {
  return TQelCommandLineParser::FindSwitch(pSwitch, tolvane::TGlobalOptions::GetCommandLine({}, false));
}

TShellColumnId ResultListColumn(TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// The result list the search container keeps for the main window's results.
TPresenterResultList ResultListOfContainer() {
  // The constructor and AfterConstruction both take the list from here, so the view model and the
  // presenter work on the list kept under the same ID.
  return TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);
}

// A cross cast from the view interface to the widget behind it. It gives null for a null view and
// for a view that is no widget, and the callers then skip the window work.
QWidget* ResultListWidget(IVirtualTree* pView) { return dynamic_cast<QWidget*>(pView); }

// Columns whose first click sorts the newest first.
bool ResultListIsDateColumn(const TShellColumnId& pColumn) {
  using enum TViewType;
  return TMetaDataHelper::IsViewTypeIn(
      pColumn, TViewTypes{vt_LastChange, vt_LastAccess, vt_CreationDate, vt_CurrentDate, vt_OfficeLastSaveDate});
}

// Sizes, counts, percentages, costs and dates start with the largest or newest on top; a column
// outside this set, such as the name, starts ascending.
bool ResultListSortsDescending(const TShellColumnId& pColumn) {
  using enum TViewType;
  return TMetaDataHelper::IsViewTypeIn(
      pColumn, TViewTypes{vt_Size, vt_Allocated, vt_Percent, vt_Wasted, vt_CDSize, vt_Files, vt_Folders,
                          vt_LastChange, vt_LastAccess, vt_CreationDate, vt_CompressionRate, vt_AverageFileSize,
                          vt_CurrentDate, vt_ADS, vt_OfficeLastSaveDate, vt_SizeChange, vt_SizeChangePercent,
                          vt_SizeChangeLastWeek, vt_SizeChangeLastMonth, vt_Cost});
}

}  // namespace

// The search may be null; the methods below test for it. Nothing that needs a weak reference to
// this object is done here, because weak_from_this() is empty until a shared_ptr owns it; that
// work waits for AfterConstruction.
TResultListPresenter::TResultListPresenter(IVirtualTree* pView,
                                           std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager,
                                           const TGUID& pPresenterID, std::shared_ptr<IMftSearch> pSearch,
                                           std::unique_ptr<ITelemetryTimer> pTelemetryTimer)
    : TQelBaseSearchListPresenter(pView, std::move(pPresenterManager),
                                  New<TSearchViewModelProvider>(ResultListOfContainer(), "Results",
                                                                New<TSearchResultSummary>(presenter_ids::Results)),
                                  pPresenterID),
      fSearch(std::move(pSearch)),
      fTelemetryTimer(std::move(pTelemetryTimer)) {}

// The weak reference belongs to the base type, so it is locked and cast down. If the object is not
// owned by a shared_ptr or is already going, the result is an empty reference and later locks give
// null.
std::weak_ptr<TResultListPresenter> TResultListPresenter::WeakResultSelf() {
  return std::dynamic_pointer_cast<TResultListPresenter>(weak_from_this().lock());
}

void TResultListPresenter::AfterConstruction() {
  TQelBaseSearchListPresenter::AfterConstruction();
  // The value of the statistics: the filter flags of the engine's current search.
  fSearchTelemetry = New<TSearchTelemetry>(
      [search = fSearch]() -> std::uint32_t {
        // The lambda keeps its own reference to the search and asks for the options each time it
        // is called, so the value follows the search then current. Without a search or options it
        // is 0.
        const auto options = search ? search->GetSearchOptions() : nullptr;
        return options ? SearchFilterFlagsToCardinal(options->GetFilterFlags()) : 0U;
      },
      std::move(fTelemetryTimer));
  ApplyFontAndSort();
  fCancellationToken.Store(TCancellationToken::Construct<TCancellationToken>());
  SetEnableRowColors(true);
  // The results may show as thumbnails; the size chosen last comes back.
  SetSupportsThumbnailView(true);
  SetResultList(ResultListOfContainer());
  if (fSearch) {
    // While the engine empties the list before a search, the list's removal
    // notices are ignored. Worker threads; only the flag is written.
    const auto weak = WeakResultSelf();
    // The search keeps this callback while the presenter keeps the search. A strong reference in
    // it would close a cycle, and neither would be freed.
    fSearch->SetOnBeforeClearResultList([weak](TObject*) {
      if (const auto self = weak.lock()) self->SetUpdateOnElements(TReactOnElementsConfiguration::None);
    });
    // The removals were not applied, so the rows of the old results are
    // still there: the view is built again from the list. Always queued: the
    // engine clears on any thread and may hold its own locks while it does,
    // and the rebuild reads whatever the list holds by then.
    fSearch->SetOnAfterClearResultList([weak](TObject*) {
      const auto self = weak.lock();
      if (!self) return;
      // Notices count again at once, on the calling thread, while the rebuild waits for the main
      // thread. Switching them on inside the queued part instead would lose whatever the engine
      // adds in between.
      self->SetUpdateOnElements(TReactOnElementsConfiguration::All);
      QueueToMainThread([weak] {
        // The presenter may be gone or disposed between the posting and the run, so it is locked
        // and tested a second time.
        if (const auto alive = weak.lock(); alive && !alive->IsCancellationRequested()) alive->RebuildAfterClear();
      });
    });
  }
}

// The order matters: the selection has to be read while the old rows are still there, because
// after the rebuild it no longer tells whether the preview shows one of them.
void TResultListPresenter::RebuildAfterClear() {
  // A selected row goes with the rows; the preview must not keep showing it.
  if (IVirtualTree* const view = GetView(); view != nullptr && view->SelectedCount() > 0) ClearPreview();
  RebuildView();
}

// An update with a null object empties the preview. Nothing happens when there is no manager or no
// preview is registered with it.
void TResultListPresenter::ClearPreview() {
  std::shared_ptr<IPresenter<IHierarchicalObject>> preview;
  if (const auto manager = GetPresenterManager();
      manager && manager->TryGetPresenter(presenter_ids::Preview, preview) && preview)
    preview->Update(nullptr, TUpdateLevel::ualFull);
}

// A call after cancellation was requested returns at once. The callbacks are taken from the engine
// first and the token is cancelled before the base class is disposed, so work still waiting in the
// main thread's queue finds the cancellation and leaves.
void TResultListPresenter::Dispose() {
  if (IsCancellationRequested()) return;
  if (fSearch) {
    fSearch->SetOnBeforeClearResultList({});
    fSearch->SetOnAfterClearResultList({});
  }
  if (const auto telemetry = std::dynamic_pointer_cast<IDisposable>(fSearchTelemetry)) telemetry->Dispose();
  if (const auto token = fCancellationToken.Load()) token->Cancel();
  TQelBaseSearchListPresenter::Dispose();
}

void TResultListPresenter::ApplyFontAndSort() {
  IVirtualTree* const view = GetView();
  if (view == nullptr) return;
  const auto* options = ResultListOptions();
  // Qt paints every widget double-buffered; there is nothing to switch on.
  if (QWidget* const widget = ResultListWidget(view); widget != nullptr && options != nullptr &&
                                                      options->GetFontSize() > 0) {
    // A size of 0 or less leaves the widget's font as it is; Qt wants a point size above zero.
    QFont font = widget->font();
    font.setPointSize(options->GetFontSize());
    widget->setFont(font);
  }
  if (options != nullptr && options->GetAutoSort()) {
    const auto columns = GetColumns();
    const auto mapper = columns ? columns->AsColumnsMapper() : nullptr;
    // The options keep the sort column by its ID, the header by its index. Without a mapper the
    // index is -1, which the header takes as no sort column.
    const int index = mapper ? mapper->GetIndexOfColumnId(options->GetSortBy(), false) : -1;
    view->Header().SetSort(index, options->GetSortDirection());
  } else {
    // Automatic sorting is off: the sort column is removed, and the direction is kept as it was.
    view->Header().SetSort(-1, view->Header().SortDirection());
  }
}

// --- the list ---

void TResultListPresenter::SetView(IVirtualTree* pView) {
  // The base class comes first, so that GetView() below returns the new view.
  TQelBaseSearchListPresenter::SetView(pView);
  IVirtualTree* const view = GetView();
  if (view == nullptr) return;
  if (!ResultListShowCheckBoxes()) view->SetShowMasterCheckbox(false);
  // A new list says what to do rather than nothing.
  ShowSearchState();
}

void TResultListPresenter::Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) {
  // The base class updates on the calling thread. The part that touches check boxes and the
  // empty-list text runs at once on the main thread and is posted from any other.
  TQelBaseSearchListPresenter::Update(pToDisplay, pUpdateLevel);
  if (IsCancellationRequested()) return;
  const auto apply = [weak = WeakResultSelf()] {
    const auto self = weak.lock();
    if (!self || self->IsCancellationRequested()) return;
    // Check boxes are applied here because an option change also arrives as an update.
    self->ApplyCheckBoxes();
    self->ShowSearchState();
  };
  if (IsMainThread())
    apply();
  else
    QueueToMainThread(apply);
}

void TResultListPresenter::ApplyCheckBoxes() {
  IVirtualTree* const view = GetView();
  if (view == nullptr) return;
  const bool show = ResultListShowCheckBoxes();
  // Every option change comes here (a header click stores the sort): the
  // walk leaves the rows' objects unmade, which for a search's hits kept by
  // position would mean one object per row on the GUI thread.
  view->ForEachNode([view, show](PVirtualNode node) {
    // Hidden check boxes hold no checks, so that nothing acts on checks the
    // user cannot see.
    if (!show && view->Checked(node)) view->SetChecked(node, false);
    // The type is written straight into the node, so the view is invalidated once after the walk
    // instead of once per row.
    node->CheckType = show ? TCheckType::ctCheckBox : TCheckType::ctNone;
  });
  view->SetShowMasterCheckbox(show);
  view->Invalidate();
}

// Gives the same answer that ApplyCheckBoxes writes into existing rows. The two must agree, or
// rows added later would differ from those already shown.
TCheckType TResultListPresenter::GetCheckType() const {
  return ResultListShowCheckBoxes() ? TCheckType::ctCheckBox : TCheckType::ctNone;
}

TCheckState TResultListPresenter::GetInitialCheckState(PVirtualNode pNode) {
  // With hidden boxes a new row starts unchecked, without asking the base class. This keeps the
  // rule that a hidden check box holds no check.
  if (!ResultListShowCheckBoxes()) return TCheckState::csUncheckedNormal;
  return TQelBaseSearchListPresenter::GetInitialCheckState(pNode);
}

// A stopped search, like any state not listed here, gives an empty text.
std::string TResultListPresenter::SearchStateText(TSearchState pState) {
  switch (pState) {
    case TSearchState::ssSearching:
      return Translate(kResultListSearching);
    case TSearchState::ssInitializing:
      return Translate(kResultListScanning);
    case TSearchState::ssFinished:
      return Translate(kResultListNoResults);
    default:
      return {};
  }
}

// Initializing has two meanings. Before a search was seen it gives the start hint; afterwards the
// same state gives the scanning text. A discarded search goes back to the hint in either case.
std::string TResultListPresenter::EmptyListText(TSearchState pState, bool pSearchSeen) {
  if (pState == TSearchState::ssDiscarded || (pState == TSearchState::ssInitializing && !pSearchSeen))
    return Translate(kResultListStartHint);
  return SearchStateText(pState);
}

void TResultListPresenter::ShowSearchState() {
  IVirtualTree* const view = GetView();
  if (view == nullptr) return;
  if (!fSearch) {
    // Without an engine there is no state to describe, so an earlier message is removed.
    view->SetEmptyListMessage({});
    return;
  }
  const TSearchState state = fSearch->GetState();
  // Recorded before the text is chosen, since the text depends on it. The code here sets the flag
  // but does not reset it, so once a search was seen, initializing reads as scanning.
  if (state != TSearchState::ssInitializing && state != TSearchState::ssDiscarded) fSearchSeen = true;
  view->SetEmptyListMessage(EmptyListText(state, fSearchSeen));
}

// --- the searches ---

void TResultListPresenter::SearchStarted() {
  if (IsCancellationRequested()) return;
  if (!IsMainThread()) {
    // The method posts itself and returns, so the steps below run on the main thread, after a new
    // look at whether the presenter still lives.
    QueueToMainThread([weak = WeakResultSelf()] {
      if (const auto self = weak.lock(); self && !self->IsCancellationRequested()) self->SearchStarted();
    });
    return;
  }
  NewSearch();
  // Set before ShowSearchState, because the engine may still be initializing here; without it the
  // list would show the start hint although a search is under way.
  fSearchSeen = true;
  IVirtualTree* const view = GetView();
  // Without automatic sorting the column chosen for the last results must not order the new ones.
  // The direction stays.
  if (view != nullptr && !ResultListAutoSort()) view->Header().SetSort(-1, view->Header().SortDirection());
  ShowSearchState();
}

void TResultListPresenter::SearchEnded() {
  // Tested before the thread check, so that nothing is posted while the program is ending or when
  // there is no list to work on.
  if (!GetResultList() || ApplicationTerminating() || IsCancellationRequested()) return;
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakResultSelf()] {
      if (const auto self = weak.lock(); self && !self->IsCancellationRequested()) self->SearchEnded();
    });
    return;
  }
  // The wait cursor is tied to this variable and lasts until the method returns.
  const auto cursor = TQelWaitCursor::CreateAndApply(crHourGlass);
  const auto* options = ResultListOptions();
  IVirtualTree* const view = GetView();
  const bool noGui = IsNoGui() || (options != nullptr && options->GetNOGUI());
  // Sorting again is skipped when the program runs without a window or no column is sorted, since
  // nobody would see the order change.
  if (!noGui && view != nullptr && view->Header().SortColumn() >= 0) ResortAfterSearch();
  // Whoever still holds the old token sees it cancelled. A new one is stored at the end of this
  // method, ready for the next search.
  if (const auto token = fCancellationToken.Load()) token->Cancel();
  // Without an engine the search counts as finished. A state other than discarded, stopped or
  // finished, such as a search already running again, starts neither branch.
  const TSearchState state = fSearch ? fSearch->GetState() : TSearchState::ssFinished;
  if (state == TSearchState::ssDiscarded)
    SearchDiscarded();
  else if (state == TSearchState::ssStopped || state == TSearchState::ssFinished)
    SearchFinished();
  fCancellationToken.Store(TCancellationToken::Construct<TCancellationToken>());
}

void TResultListPresenter::SearchDiscarded() {
  ShowSearchState();
  // Waiting updates belong to the discarded results. They are dropped before the mapper is reset,
  // so that they cannot bring rows back afterwards.
  if (const auto queue = GetUpdateQueue()) queue->Clear();
  IVirtualTree* const view = GetView();
  // The preview must not keep showing a result of the discarded search.
  if (view != nullptr && view->SelectedCount() > 0) ClearPreview();
  if (view != nullptr) {
    // Comes after the preview was handled, which needs the selection count of the old rows.
    GetModelViewMapper()->Reset();
    view->Invalidate();
  }
  // The summary starts afresh: the nodes are gone.
  if (const auto summary = GetResultSummary()) {
    // The summary is brought to zero by adding the negative of its own value: 120 items plus -120
    // gives 0. This is done apart for the total, the checked and the selected figures.
    for (const auto markState : {TMarkState::ms_All, TMarkState::ms_Checked, TMarkState::ms_Selected}) {
      summary->IncreaseNumberOfItems(markState, -summary->NumberOfItems(markState));
      summary->IncreaseSizeOfItems(markState, -summary->SizeOfItems(markState));
    }
  }
  // Failed paths of a discarded search must not turn up in the report of the next one.
  if (const auto errors = fSearch ? fSearch->GetScanErrors() : nullptr) errors->Clear();
}

void TResultListPresenter::SearchFinished() {
  // What the engine added last is shown before anything counts or copies the
  // rows: the list applies a large batch in slices.
  DoUpdateElement(nullptr, TElementOperation::tvoFinished);
  // The rest is a callback, because the updates may still be under way when this method returns.
  // It holds a weak reference, so waiting for them does not keep the presenter alive.
  WhenUpdatesApplied([weak = WeakResultSelf()] {
    if (const auto self = weak.lock()) self->SearchFinishedShown();
  });
}

// Runs once the rows are in the view, so the count in the notification, the copied text and the
// test for an empty list refer to the complete result.
void TResultListPresenter::SearchFinishedShown() {
  ShowFoundNotification();
  ProcessClipboardSwitch();
  ShowSearchState();
  IVirtualTree* const view = GetView();
  // No hits: the flag is added to the search's options before the timer starts, because the
  // statistics read their value from the filter flags of those options.
  if (view != nullptr && view->RootNodeCount() == 0) {
    if (const auto options = fSearch ? fSearch->GetSearchOptions() : nullptr)
      options->IncludeFilterFlag(TSearchFilterFlag::NoResults);
    StartTelemetryTimer();
  }
  ReportFailedPaths();
}

void TResultListPresenter::ShowFoundNotification() {
  const auto summary = GetResultSummary();
  // A missing summary counts as no results, so the notification still appears, with 0.
  const std::int32_t count = summary ? summary->NumberOfItems(TMarkState::ms_All) : 0;
  // Thousands grouped, also where the locale leaves them out by default.
  QLocale locale;
  // In an English locale 1234567 becomes 1,234,567.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  const std::string number = locale.toString(static_cast<qlonglong>(count)).toStdString();
  std::string message = Translate(kResultListFound);
  // The first %s in the translated text gives way to the number. A translation without it gets the
  // number in front, so "files found" with 5 reads "5 files found".
  if (const auto placeholder = message.find("%s"); placeholder != std::string::npos)
    message.replace(placeholder, 2, number);
  else
    message = number + " " + message;
  TQELNotification::Notify(TProductInfo::ProductName(), message, false, true);
}

// The close switch is looked at only after the clipboard switch was found; alone it has no effect
// here.
void TResultListPresenter::ProcessClipboardSwitch() {
  if (!ResultListHasSwitch("clipboard")) return;
  TMetaDataArray visible;
  if (const auto columns = GetColumns()) {
    // The copy takes the columns visible on screen, in the enumerator's order, and leaves out null
    // entries.
    const auto enumerator = columns->GetVisibleEnumerator(TMediaType::cmScreen);
    for (const auto& column : *enumerator)
      if (column) visible.push_back(column->GetMetaData());
  }
  // False asks for all rows and not just the selected ones, as nobody has selected anything in
  // such a run.
  CopyToClipboard(visible, false);
  TQELNotification::Notify(TProductInfo::ProductName(), Translate(kResultListTasksDone), false, false);
  if (ResultListHasSwitch("close")) {
    // The copy is what the run was for: it must outlive the program.
    KeepClipboardAfterExit();
    CloseMainForm();
  }
}

void TResultListPresenter::CloseMainForm() {
  // window() gives the top-level window around the list. close() asks it to close, so its own
  // close handling still runs; a view that is no widget closes nothing.
  if (QWidget* const widget = ResultListWidget(GetView())) widget->window()->close();
}

void TResultListPresenter::ReportFailedPaths() {
  const auto errors = fSearch ? fSearch->GetScanErrors() : nullptr;
  if (!errors || errors->GetCount() == 0) return;
  // The drive list, which knows the suggested and index-server paths that
  // are not to be reported, has no presenter yet: every failed path is
  // reported.
  std::string report;
  // Each failed path adds one piece: its error text, or the path without the trailing delimiter
  // when the item offers no formatter or an empty text. Pieces are joined with a comma, so two
  // failures read "first, second".
  for (const auto& item : errors->ToArray()) {
    if (!item) continue;
    const std::string path = TPath::ExcludeTrailingPathDelimiter(item->GetFullPath());
    const auto formatter = Supports<IMetaDataFormatter>(item);
    std::string text = formatter ? formatter->GetFormattedString(ResultListColumn(TViewType::vt_Error)) : std::string();
    if (text.empty()) text = path;
    if (!report.empty()) report += ", ";
    report += text;
  }
  // Emptied before the dialog opens, so that the end of a later search does not report the same
  // paths again.
  errors->Clear();
  if (report.empty()) return;
  // Through the program's dialog slot, which shows the paths as they are
  // (paths are outside data and may look like format placeholders).
  TTaskDialogProperties properties = TTaskDialogProperties::Minimal(Translate(kResultListFailedPaths), report);
  properties.IconType = TQelDialogIcon::diWarning;
  properties.CommonButtons = {TQelDialogButton::dbClose};
  properties.DefaultButton = mrClose;
  // The dialog offers nothing but Close, so its answer is dropped.
  static_cast<void>(ShowTaskDialog(properties));
}

// --- columns and sorting ---

void TResultListPresenter::HeaderClick(const THeaderHitInfo& pHitInfo) {
  IVirtualTree* const view = GetView();
  // A negative column means that the click hit no column; neither the sorting nor the options
  // change then.
  if (view == nullptr || pHitInfo.Column < 0) return;
  const TShellColumnId column = GetColumnId(pHitInfo.Column);
  // A click sorts when it is made with the left button and not on the header's check box.
  const bool sorts = pHitInfo.Button == TVTMouseButton::mbLeft &&
                     !pHitInfo.HitPosition.Contains(THeaderHitPosition::hhiOnCheckbox);
  // Handled here only when a date column becomes the sort column. A second click on it finds it
  // already sorted and goes to the base class, as do clicks on other columns.
  if (sorts && pHitInfo.Column != view->Header().SortColumn() && ResultListIsDateColumn(column)) {
    view->Header().SetSort(pHitInfo.Column, TSortDirection::sdDescending);
    view->SortTree();
    // This branch bypasses the base class, so the header's new state has to be carried into the
    // column set here.
    if (const auto columns = GetColumns()) ExtractColumnSettings(*columns, view->Header());
  } else {
    TQelBaseSearchListPresenter::HeaderClick(pHitInfo);
  }
  auto* const options = ResultListOptions();
  if (options == nullptr) return;
  const int sortColumn = view->Header().SortColumn();
  // Reached after either branch, so the options receive what the header shows now. Without a sort
  // column the stored column is kept and just the direction is written.
  if (sortColumn >= 0) {
    const auto columns = GetColumns();
    const auto mapper = columns ? columns->AsColumnsMapper() : nullptr;
    if (mapper) options->SetSortBy(mapper->GetColumnIdByIndex(sortColumn));
  }
  options->SetSortDirection(view->Header().SortDirection());
}

TSortDirection TResultListPresenter::GetSortDirection(const TShellColumnId& pColumn) const {
  const auto* options = ResultListOptions();
  IVirtualTree* const view = GetView();
  if (options != nullptr && view != nullptr && view->Header().SortColumn() >= 0) {
    // GetColumns() is not const, hence the cast.
    const auto columns = const_cast<TResultListPresenter*>(this)->GetColumns();
    const auto mapper = columns ? columns->AsColumnsMapper() : nullptr;
    if (mapper && mapper->GetColumnIdByIndex(view->Header().SortColumn()) == options->GetSortBy())
      return options->GetSortDirection();
  }
  // Without a matching stored column the kind of column decides: vt_Size gives descending, vt_Name
  // ascending.
  return ResultListSortsDescending(pColumn) ? TSortDirection::sdDescending : TSortDirection::sdAscending;
}

TMetaDataArray TResultListPresenter::GetDefaultAvailableMetaData() const {
  using enum TViewType;
  TMetaDataArray columns;
  for (const auto viewType : {vt_Name, vt_DisplayPathWithoutName, vt_Size, vt_LastChange, vt_LastAccess,
                              vt_CreationDate, vt_FileType, vt_Attributes, vt_Extension, vt_MD5, vt_Owner,
                              vt_Permissions})
    columns.push_back(ResultListColumn(viewType));
  // The keywords column comes from TShellColumns and not from the view types, so it is added apart
  // from the loop.
  columns.push_back(TShellColumns::Keywords());
  return columns;
}

// Columns offered beyond the default set; none of them appears in the list above.
TMetaDataArray TResultListPresenter::GetAdditionallyAvailableMetaData() const {
  using enum TViewType;
  TMetaDataArray columns;
  for (const auto viewType : {vt_Hardlinks, vt_Version, vt_Allocated, vt_DirLevelAbsolute, vt_PathLength,
                              vt_UserFullName, vt_OfficeAuthor})
    columns.push_back(ResultListColumn(viewType));
  return columns;
}

// --- commands ---

bool TResultListPresenter::InvokeCommandOnSelected(const TShellCommand& pCommand) {
  if (pCommand.Action() == TShellAction::saPaste) {
    // Ctrl+V does what the menu's Paste does: into the selected folders,
    // only when their roots offer it (a file list on the clipboard).
    const THierarchicalObjects items = GetAsArray(TMarkState::ms_Selected);
    const auto operations = TMetaRootOperations::Create(nullptr);
    const TShellCommand paste(TShellAction::saPaste);
    // One null item, one file or one folder that does not support pasting refuses the whole paste.
    // The empty test is needed because all_of is true for an empty range.
    if (items.empty() || !std::ranges::all_of(items, [&](const std::shared_ptr<IHierarchicalObject>& pItem) {
          return pItem && pItem->IsFolder() && operations->SupportsCommand(paste, pItem);
        }))
      return false;
  }
  if (pCommand.Action() == TShellAction::saDefault) {
    const auto* options = ResultListOptions();
    if (options != nullptr && options->GetMinimizeOnOpen()) {
      // The window is minimised before the command is passed on, so this happens whatever the base
      // class then returns.
      if (QWidget* const widget = ResultListWidget(GetView())) widget->window()->showMinimized();
    }
  }
  return TQelBaseSearchListPresenter::InvokeCommandOnSelected(pCommand);
}

std::string TResultListPresenter::LocaleListSeparator() {
  // Qt has no accessor for the locale's list separator: the usual pairing
  // with the decimal point stands in for it.
  return QLocale().decimalPoint() == QStringLiteral(",") ? ";" : ",";
}

std::string TResultListPresenter::ClipboardText(const TMetaDataArray& pColumns, bool pSelectedOnly) {
  IVirtualTree* const view = GetView();
  std::string text;
  if (ResultListHasSwitch("extendedinfo")) {
    const auto options = fSearch ? fSearch->GetSearchOptions() : nullptr;
    const bool indexServer = options && HasSearchFilterFlag(options->GetFilterFlags(), TSearchFilterFlag::IndexServer);
    text = indexServer ? kResultListIndexServerResults : kResultListInternalIndexResults;
  }
  // Without a view the text holds at most the line about the source of the results.
  if (view == nullptr) return text;
  std::vector<PVirtualNode> nodes;
  if (pSelectedOnly) {
    nodes = view->GetSelectedNodes();
  } else {
    // Walks the rows in the view's own order, so the text follows the sorting on screen.
    for (PVirtualNode node = view->GetFirst(); node != nullptr; node = view->GetNext(node)) nodes.push_back(node);
  }
  // A single column gets no separator, which keeps a copied path usable as it is. With two columns
  // and a comma, a row with a and 5 becomes "a,5,", as the separator follows each column.
  const std::string separator = pColumns.size() > 1 ? LocaleListSeparator() : std::string();
  bool first = true;
  for (const PVirtualNode node : nodes) {
    // Rows without data are passed over before the line break is added, so they leave no blank
    // line.
    if (node == nullptr || !node->Data) continue;
    // The break goes in front of each row but the first: three rows have two breaks, and the text
    // does not end with one.
    if (!first) text += "\r\n";
    first = false;
    for (const auto& column : pColumns) {
      text += node->Data->GetFormattedString(column);
      text += separator;
    }
  }
  return text;
}

void TResultListPresenter::CopyToClipboard(const TMetaDataArray& pColumns, bool pSelectedOnly) {
  // The text is set even when no row contributed to it, so the result then depends on the
  // extendedinfo line alone.
  GetClipboardAccess()->SetText(ClipboardText(pColumns, pSelectedOnly));
}

// --- statistics ---

void TResultListPresenter::SearchDone() {
  // The telemetry object is created in AfterConstruction; a call before that does nothing. The
  // same holds for the two methods below.
  if (fSearchTelemetry) fSearchTelemetry->SearchDone();
}

void TResultListPresenter::StartTelemetryTimer() {
  if (fSearchTelemetry) fSearchTelemetry->StartTelemetryTimer();
}

void TResultListPresenter::NewSearch() {
  if (fSearchTelemetry) fSearchTelemetry->NewSearch();
}

}  // namespace qel
