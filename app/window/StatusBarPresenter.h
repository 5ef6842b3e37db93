#pragma once
// The presenter of the main window's status bar. It creates the bar with its
// five panels and keeps them current: the summary of all results, the
// summary of the checked (else of two or more selected) results, the number
// of scan errors as a link to them, the status text ("Searching...",
// "Scanning" with the roots being indexed, or the end of a search that found
// nothing) and a progress bar while a search runs.
//
// Its facts come from the engine and from the visible search-list presenters
// of the presenter manager (their result summaries). Mark-state and
// scan-error notifications arrive on any thread and only ask an update
// aggregator to run, so a burst of them gives at most one update of the bar
// per 500 ms, on the main thread; the progress bar follows a 500 ms timer.
// Made with qel::New on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/StatusBar.h"
#include "core/threading/UpdateAggregator.h"
#include "model/ResultObservables.h"
#include "model/results/ResultSummary.h"
#include "model/search/SearchInterfaces.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "product/Options.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/SearchPresenter.h"

#include <QtCore/QPointer>
#include <QtWidgets/QProgressBar>

class QTimer;

namespace qel {

inline constexpr const char* kStatusBarErrors = "Errors";
inline constexpr const char* kStatusBarErrorsMessage = "Errors detected within the last scan.";
inline constexpr const char* kStatusBarErrorsHint = "Right click to open folder or copy the list.";
inline constexpr const char* kStatusBarSearching = "Searching...";
inline constexpr const char* kStatusBarScanning = "Scanning";
inline constexpr const char* kStatusBarViaIndexServer = " via Corehold";
inline constexpr const char* kStatusBarNoResults = "The search is complete. No matching results have been found.";

enum TStatusBarPanel : int { sbpAll = 0, sbpMarked = 1, sbpErrors = 2, sbpStatus = 3, sbpProgress = 4 };

// The default width of a panel at 96 DPI.
[[nodiscard]] int StatusPanelDefaultWidth(int pIndex) noexcept;

class TStatusbarPresenter final : public TQelBaseSearchPresenter {
 public:
  // Shows the scan errors with the message to show above them.
  using TShowScanErrors = std::function<void(const PResultList& pErrors, const std::string& pMessage)>;

  // The bar is made a child of pOwner; the window shows it (setStatusBar).
  // The scan errors observed are the engine's.
  TStatusbarPresenter(QWidget* pOwner, std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager,
                      std::shared_ptr<IMftSearch> pEngine, std::shared_ptr<tolvane::TGlobalOptions> pOptions);

  // Follows the search state and the mark states of the list presenters
  // registered so far.
  void AfterConstruction() override;
  // Lets go of the observed lists and the aggregator, then the inherited steps.
  void Dispose() override;

  // Above ualRepaint all panels, above ualQuick the error count too.
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) override;
  // From any thread; the bar changes on the main thread.
  void SearchStarted() override;
  void SearchEnded() override;

  // Observes pList for the error count; the same list changes nothing.
  void SetScanErrors(PResultList pList);
  [[nodiscard]] PResultList GetScanErrors() const { return fScanErrors; }
  // What a click on the error count runs; nothing without.
  void SetOnShowScanErrors(TShowScanErrors pHandler) { fOnShowScanErrors = std::move(pHandler); }

  // Asks for one update, at most one per 500 ms; from any thread.
  void RequestUpdate();
  // Reads all facts and fills every panel now. Main thread.
  void UpdateAllPanels();

  [[nodiscard]] TQelStatusBar* GetStatusBar() const { return fStatusBar; }
  [[nodiscard]] QProgressBar* GetProgressBar() const { return fProgressBar; }
  [[nodiscard]] const std::string& GetStatusText() const noexcept { return fStatusText; }

 private:
  class TObserver;

  void UpdateStatus();
  void UpdateScanErrors();
  void SetErrorCount(int pCount);
  void ShowScanErrors();
  // pSummary: the visible list's summary, read once per update.
  void UpdateStatusText(const std::shared_ptr<ISearchResultSummary>& pSummary);
  void UpdateProgress();
  void SetPanelText(int pIndex, const std::string& pText, bool pAdjustWidth);
  void FormatSummaryPanel(int pPanel, TMarkState pMarkState, const std::shared_ptr<ISearchResultSummary>& pSummary,
                          bool pAdjustWidth);
  [[nodiscard]] std::shared_ptr<ISearchResultSummary> VisibleSummary() const;
  [[nodiscard]] TFilesFolders GetSummaryContext() const;
  [[nodiscard]] bool IncludeSizeInSummary() const;
  [[nodiscard]] bool SearchesIndexServer() const;
  [[nodiscard]] std::weak_ptr<TStatusbarPresenter> WeakStatusSelf();

  const std::shared_ptr<IMftSearch> fEngine;
  const std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  QPointer<TQelStatusBar> fStatusBar;
  QPointer<QProgressBar> fProgressBar;
  QPointer<QTimer> fUpdateStatusBarTimer;
  std::shared_ptr<TObserver> fObserver;
  std::shared_ptr<TUpdateAggregator> fUpdateAggregator;
  std::vector<std::weak_ptr<TQelBaseListPresenter<IHierarchicalObject>>> fMarkStateSources;
  PResultList fScanErrors;
  TShowScanErrors fOnShowScanErrors;
  std::string fStatusText;
};

}  // namespace qel
