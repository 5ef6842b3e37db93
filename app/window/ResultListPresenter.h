#pragma once
// The presenter of the main window's result list: the list of search results
// bound to this program. It shows the result list that the search container
// keeps for the results presenter id, follows the search engine through the
// start and end of each search, shows the state of the search where the list
// is empty, keeps the sort column in the options, reports the end of a search
// (desktop notification, the "clipboard" and "close" switches, paths that
// could not be searched), decides the columns the list offers, copies rows
// as text, and feeds the usage statistics of searches.
//
// Made with qel::New on the main thread; the engine's state changes and clear
// events arrive on worker threads and are handed to the main thread.

#include <memory>
#include <string>

#include "app/window/SearchTelemetry.h"
#include "columns/ShellColumnId.h"
#include "core/threading/AtomicInterface.h"
#include "core/threading/ThreadingTypes.h"
#include "model/search/SearchInterfaces.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ui/views/SearchListPresenter.h"

namespace qel {

inline constexpr const char* kResultListSearching = "Searching...";
inline constexpr const char* kResultListStartHint =
    "Type a name to search for it in the ticked folders; add a folder with +.";
inline constexpr const char* kResultListScanning = "Scanning";
inline constexpr const char* kResultListNoResults = "The search is complete. No matching results have been found.";
inline constexpr const char* kResultListFound = "%s objects have been found";
inline constexpr const char* kResultListTasksDone = "All tasks have been processed.";
inline constexpr const char* kResultListFailedPaths = "The following paths could not be accessed:";
inline constexpr const char* kResultListIndexServerResults = "Index Server Results\r\n";
inline constexpr const char* kResultListInternalIndexResults = "Internal index Results\r\n";

// Puts rows of a list on the clipboard as text.
class ITextToClipboardCopyable : public virtual IInterface {
 public:
  // The texts of the columns, row by row; all rows or the selected ones.
  virtual void CopyToClipboard(const TMetaDataArray& pColumns, bool pSelectedOnly) = 0;
};

class TResultListPresenter final : public TQelBaseSearchListPresenter,
                                   public virtual ISearchTelemetry,
                                   public virtual ITextToClipboardCopyable {
 public:
  // pView is not owned and must outlive the presenter or its Dispose.
  // The statistics' timer is pTelemetryTimer, the program's QTimer without.
  TResultListPresenter(IVirtualTree* pView, std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager,
                       const TGUID& pPresenterID, std::shared_ptr<IMftSearch> pSearch,
                       std::unique_ptr<ITelemetryTimer> pTelemetryTimer = nullptr);

  // The tree's font and sort column from the options, row colours, the
  // container's result list, and the engine's clear events.
  void AfterConstruction() override;
  // Lets go of the engine's clear events and the telemetry, then the
  // inherited steps.
  void Dispose() override;

  // The empty-list text of an engine state.
  [[nodiscard]] static std::string SearchStateText(TSearchState pState);
  // What the empty list shows: the engine state's text, and where that says
  // nothing (no search yet, an emptied search box) what to do.
  [[nodiscard]] static std::string EmptyListText(TSearchState pState, bool pSearchSeen);

  // --- the list ---
  // Inherited; the master check box follows the options, no empty-list text.
  void SetView(IVirtualTree* pView) override;
  using TQelBaseSearchListPresenter::Update;
  // Inherited; then, on the main thread, the check boxes follow the options
  // and the empty list shows the engine's state.
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) override;

  // --- the searches ---
  // A new search for the statistics; without automatic sorting the sort
  // column goes; the state text. Main thread (queued there from elsewhere).
  void SearchStarted() override;
  // Main thread (queued there from elsewhere): re-sort, then for a discarded
  // search an empty list and summary; for a stopped or finished one the
  // pending results, the notification, the clipboard switch, the state text,
  // the no-results flag with the statistics timer and the failed paths.
  void SearchEnded() override;

  // --- columns and sorting ---
  // A date column that is not the sort column sorts descending at once;
  // other clicks as inherited. The sort column and direction are stored in
  // the options either way.
  void HeaderClick(const THeaderHitInfo& pHitInfo) override;
  // The stored direction when the header sorts by the stored column, else
  // the column's own: descending for sizes, counts and dates.
  [[nodiscard]] TSortDirection GetSortDirection(const TShellColumnId& pColumn) const;
  using TQelBaseSearchListPresenter::GetSortDirection;
  [[nodiscard]] TMetaDataArray GetDefaultAvailableMetaData() const override;
  // The columns the column dialog offers besides the default ones.
  [[nodiscard]] TMetaDataArray GetAdditionallyAvailableMetaData() const override;

  // --- commands ---
  // Opening minimises the window first with MinimizeOnOpen; paste, as the
  // menu's Paste, goes into the selected folders when their roots offer it
  // (false, nothing done, otherwise); the rest as inherited.
  bool InvokeCommandOnSelected(const TShellCommand& pCommand) override;

  // --- ITextToClipboardCopyable ---
  // Each row's texts of the columns, each followed by the locale's list
  // separator when there are two or more columns; rows separated by CR LF.
  void CopyToClipboard(const TMetaDataArray& pColumns, bool pSelectedOnly) override;
  // The text CopyToClipboard puts on the clipboard.
  [[nodiscard]] std::string ClipboardText(const TMetaDataArray& pColumns, bool pSelectedOnly);
  // ";" where the locale's decimal point is ",", else ",".
  [[nodiscard]] static std::string LocaleListSeparator();

  // --- ISearchTelemetry, handed to the telemetry object ---
  void SearchDone() override;
  void StartTelemetryTimer() override;
  void NewSearch() override;
  [[nodiscard]] const std::shared_ptr<ISearchTelemetry>& GetSearchTelemetry() const noexcept { return fSearchTelemetry; }

  // The token of the current search period: cancelled when a search ends.
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetCancellationToken() const { return fCancellationToken.Load(); }

 protected:
  // A check box only while the options show check boxes.
  [[nodiscard]] TCheckType GetCheckType() const override;
  // Never checked while check boxes are hidden.
  [[nodiscard]] TCheckState GetInitialCheckState(PVirtualNode pNode) override;

 private:
  // The engine emptied the list: the view is built again from it.
  void RebuildAfterClear();
  // The preview shows nothing.
  void ClearPreview();
  void ShowSearchState();
  void ApplyCheckBoxes();
  void ApplyFontAndSort();
  void SearchDiscarded();
  void SearchFinished();
  // The part of SearchFinished that needs the search's rows in the list.
  void SearchFinishedShown();
  void ShowFoundNotification();
  void ProcessClipboardSwitch();
  void ReportFailedPaths();
  // Closes the window that holds the tree.
  void CloseMainForm();
  [[nodiscard]] std::weak_ptr<TResultListPresenter> WeakResultSelf();

  const std::shared_ptr<IMftSearch> fSearch;
  std::unique_ptr<ITelemetryTimer> fTelemetryTimer;
  std::shared_ptr<ISearchTelemetry> fSearchTelemetry;
  TAtomicInterface<ICancellationToken> fCancellationToken;
  // A search has started or ended since the list was made; before, the
  // engine's first state ("Scanning") tells a new user nothing.
  bool fSearchSeen = false;
};

}  // namespace qel
