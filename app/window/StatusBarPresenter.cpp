/*
 * Keeps the status bar's panels in step with the search engine, the result summary and the list of
 * scan errors. Updates arrive in three ways: through Update and the search start and end calls,
 * through the observer, whose requests pass an aggregator before UpdateStatus runs, and through a
 * timer that refreshes the progress bar during a search. Methods that may be called from other
 * threads queue themselves to the main thread, where the widgets live, and hold the presenter
 * weakly meanwhile. AfterConstruction has to follow the constructor, because it needs
 * shared_from_this, and Dispose undoes its subscriptions.
 */
#include "app/window/StatusBarPresenter.h"

#include <utility>

#include "columns/SizeFormatting.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/text/Placeholders.h"
#include "model/ExportRecords.h"
#include "model/ScanRoots.h"
#include "model/results/ResultSummary.h"
#include "model/results/RootCollection.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/views/SearchListPresenter.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>

namespace qel {

namespace {

constexpr int kStatusBarUpdateInterval = 500;

}  // namespace

// Widths before DPI scaling; callers pass them through ScaleValue. The progress panel takes the
// default of 200.
int StatusPanelDefaultWidth(int pIndex) noexcept {
  switch (pIndex) {
    case sbpAll:
    case sbpMarked:
      return 250;
    case sbpErrors:
      return 100;
    case sbpStatus:
      return 500;
    default:
      return 200;
  }
}

// Hears mark-state and scan-error changes on any thread and only asks the
// presenter for an update; holds the presenter weakly, so that the lists it
// is subscribed to never keep the presenter alive.
class TStatusbarPresenter::TObserver final : public TInterfacedObject,
                                             public virtual IObserver<TMarkState>,
                                             public virtual IObserver<PHierarchicalObject> {
 public:
  explicit TObserver(std::weak_ptr<TStatusbarPresenter> pPresenter) : fPresenter(std::move(pPresenter)) {}
  void Update(const TMarkState&, TElementOperation) override { Request(); }
  void Update(const PHierarchicalObject&, TElementOperation) override { Request(); }

 private:
  void Request() const {
    if (const auto presenter = fPresenter.lock()) presenter->RequestUpdate();
  }
  const std::weak_ptr<TStatusbarPresenter> fPresenter;
};

// Builds the widgets only. Subscriptions wait for AfterConstruction, since no shared_ptr owns the
// object yet and shared_from_this would throw.
TStatusbarPresenter::TStatusbarPresenter(QWidget* pOwner,
                                         std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager,
                                         std::shared_ptr<IMftSearch> pEngine,
                                         std::shared_ptr<tolvane::TGlobalOptions> pOptions)
    : TQelBaseSearchPresenter(std::move(pPresenterManager)), fEngine(std::move(pEngine)), fOptions(std::move(pOptions)) {
  fStatusBar = new TQelStatusBar(pOwner);
  fProgressBar = new QProgressBar(fStatusBar);
  fProgressBar->setObjectName(QStringLiteral("StatusProgressBar"));
  fProgressBar->setTextVisible(false);
  fProgressBar->setVisible(false);
  // The sbp values double as panel indices, so the panels have to be added in exactly this order.
  for (int i = sbpAll; i <= sbpProgress; ++i) {
    TQelStatusPanel& panel = fStatusBar->AddPanel();
    panel.SetWidth(ScaleValue(*fStatusBar, StatusPanelDefaultWidth(i)));
  }
  // From here on the status panel takes the free width, and its own 500 isn't used for the layout.
  fStatusBar->Panel(sbpStatus).SetAutoSize(true);
  fStatusBar->Panel(sbpProgress).SetControl(fProgressBar);
  fUpdateStatusBarTimer = new QTimer(fStatusBar);
  fUpdateStatusBarTimer->setInterval(kStatusBarUpdateInterval);
}

std::weak_ptr<TStatusbarPresenter> TStatusbarPresenter::WeakStatusSelf() {
  return std::static_pointer_cast<TStatusbarPresenter>(shared_from_this());
}

void TStatusbarPresenter::AfterConstruction() {
  TQelBaseSearchPresenter::AfterConstruction();
  const auto weak = WeakStatusSelf();
  // Created before any subscription, including the one in SetScanErrors, which subscribes only
  // when fObserver exists.
  fObserver = New<TObserver>(weak);
  fUpdateAggregator = New<TUpdateAggregator>(
      [weak] {
        if (const auto self = weak.lock()) self->UpdateStatus();
      },
      false, kStatusBarUpdateInterval, true);
  QObject::connect(fUpdateStatusBarTimer, &QTimer::timeout, fStatusBar, [weak] {
    if (const auto self = weak.lock()) self->UpdateProgress();
  });
  if (const auto manager = GetPresenterManager()) {
    // Covers the lists the manager returns at this moment; each is remembered so that Dispose can
    // unsubscribe from it.
    for (const auto& presenter : manager->GetPresentersSupporting({}, false, {})) {
      const auto list = std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(presenter);
      if (!list) continue;
      list->MarkStateObservers().Subscribe(fObserver);
      fMarkStateSources.push_back(list);
    }
  }
  SetScanErrors(fEngine ? fEngine->GetScanErrors() : nullptr);
}

// The subscriptions go first, while the sources and the error list are still held. Clearing the
// aggregator turns a later RequestUpdate into a no-op, and the base class is disposed last.
void TStatusbarPresenter::Dispose() {
  if (fObserver) {
    for (const auto& source : fMarkStateSources)
      if (const auto list = source.lock()) list->MarkStateObservers().Unsubscribe(fObserver);
    if (const auto observable = std::dynamic_pointer_cast<IObservable<PHierarchicalObject>>(fScanErrors))
      observable->Unsubscribe(fObserver);
  }
  fMarkStateSources.clear();
  fScanErrors = nullptr;
  if (fUpdateAggregator) fUpdateAggregator->Dispose();
  fUpdateAggregator = nullptr;
  if (fUpdateStatusBarTimer) fUpdateStatusBarTimer->stop();
  TQelBaseSearchPresenter::Dispose();
}

void TStatusbarPresenter::Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel pUpdateLevel) {
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakStatusSelf(), pUpdateLevel] {
      if (const auto self = weak.lock()) self->Update(nullptr, pUpdateLevel);
    });
    return;
  }
  // A plain repaint needs no new texts; the error count is read again just for levels above
  // ualQuick.
  if (pUpdateLevel > TUpdateLevel::ualRepaint) UpdateAllPanels();
  if (pUpdateLevel > TUpdateLevel::ualQuick) UpdateScanErrors();
}

void TStatusbarPresenter::RequestUpdate() {
  if (fUpdateAggregator) fUpdateAggregator->Execute();
}

void TStatusbarPresenter::SetScanErrors(PResultList pList) {
  // Returning here also keeps the observer from being subscribed twice to one list.
  if (pList == fScanErrors) return;
  if (fObserver) {
    if (const auto old = std::dynamic_pointer_cast<IObservable<PHierarchicalObject>>(fScanErrors))
      old->Unsubscribe(fObserver);
    if (const auto added = std::dynamic_pointer_cast<IObservable<PHierarchicalObject>>(pList))
      added->Subscribe(fObserver);
  }
  fScanErrors = std::move(pList);
  UpdateStatus();
}

void TStatusbarPresenter::UpdateStatus() {
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakStatusSelf()] {
      if (const auto self = weak.lock()) self->UpdateStatus();
    });
    return;
  }
  UpdateScanErrors();
  UpdateAllPanels();
}

void TStatusbarPresenter::UpdateScanErrors() {
  if (QCoreApplication::closingDown()) return;
  SetErrorCount(fScanErrors ? fScanErrors->GetCount() : 0);
}

void TStatusbarPresenter::SetErrorCount(int pCount) {
  if (!fStatusBar) return;
  TQelStatusPanel& panel = fStatusBar->Panel(sbpErrors);
  // Every update of the bar comes here: an unchanged count leaves the panel
  // alone, since a new click handler lays out the whole bar again.
  if (pCount < 1) {
    // All three have to match: after construction the panel has no text and no handler but still
    // its default width, so the first zero count has to go through and collapse it.
    if (panel.GetText().empty() && !panel.HasClickHandler() && panel.GetWidth() == 0) return;
    panel.ChangeText({});
    panel.SetClickHandler(nullptr, -1, false);
    panel.SetWidth(0);
    return;
  }
  const std::string text = FormatNumber(pCount, {}) + " " + Translate(kStatusBarErrors);
  // The comparison works because ChangeText puts a blank before the first panel's text only, and
  // the error panel isn't the first.
  if (text == panel.GetText() && panel.HasClickHandler()) return;
  panel.ChangeText(text);
  panel.SetClickHandler([weak = WeakStatusSelf()](TQelStatusPanel&) {
    if (const auto self = weak.lock()) self->ShowScanErrors();
  }, 41, true);
  // Restores the width that an earlier zero count set to 0.
  panel.SetWidth(ScaleValue(*fStatusBar, StatusPanelDefaultWidth(sbpErrors)));
}

void TStatusbarPresenter::ShowScanErrors() {
  if (fOnShowScanErrors)
    fOnShowScanErrors(fScanErrors, Translate(kStatusBarErrorsMessage) + " " + Translate(kStatusBarErrorsHint));
}

// If several lists have a summary, the last one in the manager's order is returned; null means
// that none has.
std::shared_ptr<ISearchResultSummary> TStatusbarPresenter::VisibleSummary() const {
  const auto manager = GetPresenterManager();
  if (!manager) return nullptr;
  std::shared_ptr<ISearchResultSummary> summary;
  for (const auto& presenter :
       manager->GetPresentersSupporting({SupportsPresenterInterface<IQelBaseSearchListPresenter, IHierarchicalObject>()},
                                        true, {}))
    if (const auto list = std::dynamic_pointer_cast<IQelBaseSearchListPresenter>(presenter))
      if (auto own = list->GetResultSummary()) summary = std::move(own);
  return summary;
}

void TStatusbarPresenter::UpdateAllPanels() {
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakStatusSelf()] {
      if (const auto self = weak.lock()) self->UpdateAllPanels();
    });
    return;
  }
  if (!fStatusBar) return;
  const auto summary = VisibleSummary();
  FormatSummaryPanel(sbpAll, TMarkState::ms_All, summary, false);
  // Checked items win over selected ones, and a single selected item doesn't count: 0 checked and
  // 3 selected show the selection, while 0 checked and 1 selected leave the state unspecified,
  // which empties the panel and sets its width to 0.
  TMarkState marked = TMarkState::ms_UnSpecified;
  if (summary && summary->NumberOfItems(TMarkState::ms_Checked) > 0)
    marked = TMarkState::ms_Checked;
  else if (summary && summary->NumberOfItems(TMarkState::ms_Selected) > 1)
    marked = TMarkState::ms_Selected;
  FormatSummaryPanel(sbpMarked, marked, summary, true);
  UpdateStatusText(summary);
  UpdateProgress();
}

void TStatusbarPresenter::FormatSummaryPanel(int pPanel, TMarkState pMarkState,
                                             const std::shared_ptr<ISearchResultSummary>& pSummary,
                                             bool pAdjustWidth) {
  if (pSummary && pMarkState != TMarkState::ms_UnSpecified) {
    const auto options = TSummaryFormatOptions::Create(pMarkState, GetSummaryContext(), IncludeSizeInSummary(),
                                                       fOptions->GetSizeFormat(), {});
    SetPanelText(pPanel, pSummary->GetSummaryText(options), pAdjustWidth);
    return;
  }
  // No summary or no state to show: the text goes, and only a panel with pAdjustWidth gives up its
  // room; sbpAll keeps its width.
  TQelStatusPanel& panel = fStatusBar->Panel(pPanel);
  panel.ChangeText({});
  if (pAdjustWidth) panel.SetWidth(0);
}

void TStatusbarPresenter::SetPanelText(int pIndex, const std::string& pText, bool pAdjustWidth) {
  TQelStatusPanel& panel = fStatusBar->Panel(pIndex);
  std::string text = pText;
  int width = -1;
  if (pIndex == sbpAll) {
    width = ScaleValue(*fStatusBar, StatusPanelDefaultWidth(sbpAll));
    if (SearchesIndexServer()) {
      const std::string suffix = Translate(kStatusBarViaIndexServer);
      text += suffix;
      // Widens the panel by exactly the suffix: 250 plus a suffix of 80 pixels makes 330 on an
      // unscaled display, and 250 again once the suffix is gone.
      width += QFontMetrics(panel.GetFont()).horizontalAdvance(QString::fromStdString(suffix));
    }
  }
  panel.ChangeText(text);
  if (pAdjustWidth) panel.SetWidth(ScaleValue(*fStatusBar, StatusPanelDefaultWidth(pIndex)));
  if (width >= 0) panel.SetWidth(width);
}

// The order of the tests is the priority: searching hides scanning, and the no-results text
// appears only when neither applies. In the remaining cases the status text is empty.
void TStatusbarPresenter::UpdateStatusText(const std::shared_ptr<ISearchResultSummary>& pSummary) {
  std::string text;
  const TSearchState state = fEngine ? fEngine->GetState() : TSearchState::ssStopped;
  const auto roots = fEngine ? fEngine->GetSearchRoots() : nullptr;
  if (state == TSearchState::ssSearching) {
    text = Translate(kStatusBarSearching);
  } else if (roots && TDSMCustomRoots::ActiveScans(roots) > 0) {
    // "Scanning /a, /b": the roots that fill their index and are not disposed.
    text = Translate(kStatusBarScanning);
    std::string paths;
    for (const auto& root : *roots) {
      const TRootStates states = root->GetState();
      if ((states & RootStateBit(rsScanning)) != 0 && (states & RootStateBit(rsDisposed)) == 0)
        paths += " " + root->GetPath() + ",";
    }
    // Removes the last comma. A scan may have ended since ActiveScans counted, leaving no path,
    // and pop_back needs a non-empty string.
    if (!paths.empty()) paths.pop_back();
    text += paths;
  } else if (state == TSearchState::ssFinished) {
    // A finished search that found nothing says so.
    if (pSummary && pSummary->NumberOfItems(TMarkState::ms_All) == 0) text = Translate(kStatusBarNoResults);
  }
  fStatusText = text;
  if (fStatusBar) fStatusBar->Panel(sbpStatus).ChangeText(fStatusText);
}

void TStatusbarPresenter::UpdateProgress() {
  if (!fEngine || !fProgressBar || fEngine->GetState() != TSearchState::ssSearching) return;
  const int progress = fEngine->GetProgress();
  // -1 stands for unknown progress: the range 0 to 0 makes QProgressBar show a busy indicator. The
  // other branch sets 0 to 100 each time, to leave that mode.
  if (progress == -1) {
    fProgressBar->setRange(0, 0);
  } else {
    fProgressBar->setRange(0, 100);
    fProgressBar->setValue(progress);
  }
}

void TStatusbarPresenter::SearchStarted() {
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakStatusSelf()] {
      if (const auto self = weak.lock()) self->SearchStarted();
    });
    return;
  }
  const TSearchState state = fEngine ? fEngine->GetState() : TSearchState::ssStopped;
  // Checked here on the main thread, because a queued call may arrive after the search is over;
  // the progress bar then stays hidden.
  if (state == TSearchState::ssInitializing || state == TSearchState::ssSearching) {
    if (fProgressBar) fProgressBar->setVisible(true);
    if (fUpdateStatusBarTimer) fUpdateStatusBarTimer->start();
  }
  Update(nullptr, TUpdateLevel::ualQuick);
}

void TStatusbarPresenter::SearchEnded() {
  if (QCoreApplication::closingDown()) return;
  if (!IsMainThread()) {
    QueueToMainThread([weak = WeakStatusSelf()] {
      if (const auto self = weak.lock()) self->SearchEnded();
    });
    return;
  }
  if (fProgressBar) {
    // Leaves the busy mode as well, so the next search starts from an empty bar.
    fProgressBar->setRange(0, 100);
    fProgressBar->setValue(0);
    fProgressBar->setVisible(false);
  }
  if (fUpdateStatusBarTimer) fUpdateStatusBarTimer->stop();
  Update(nullptr, TUpdateLevel::ualQuick);
}

// Files decide first: with files excluded the result is ffFoldersOnly even if folders are excluded
// too. Without filter options both count.
TFilesFolders TStatusbarPresenter::GetSummaryContext() const {
  const auto filter = fOptions ? fOptions->GetFilterOptions() : nullptr;
  if (!filter) return TFilesFolders::ffFilesAndFolders;
  if (!filter->GetIncludeFiles()) return TFilesFolders::ffFoldersOnly;
  return filter->GetIncludeFolders() ? TFilesFolders::ffFilesAndFolders : TFilesFolders::ffFilesOnly;
}

bool TStatusbarPresenter::IncludeSizeInSummary() const {
  const auto filter = fOptions ? fOptions->GetFilterOptions() : nullptr;
  return !filter || filter->GetIncludeFiles();
}

// Asks the engine's own search options, not fOptions; without an engine or options the answer is
// no.
bool TStatusbarPresenter::SearchesIndexServer() const {
  const auto request = fEngine ? fEngine->GetSearchOptions() : nullptr;
  return request && request->GetFilterFlags().Contains(TSearchFilterFlag::IndexServer);
}

}  // namespace qel
