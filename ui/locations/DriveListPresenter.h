#pragma once
// The presenter of the search-location strip under the search box. It keeps
// three things in step: what the user ticks and pins in the strip and its
// popup, the options that keep that choice (SearchPaths, PinnedPaths,
// SuggestedPaths, DriveListExcludes), and the index roots of the engine:
// every ticked or pinned location is a root, a location nobody wants any
// more loses its root. Ticks made while the popup is open are applied in one
// batch when it closes, with one search start.
//
// The entry "Suggested paths" (translated) stands for the folders the
// search-path evaluator proposes; it is never a root itself, each concrete
// folder behind it is. Main thread only.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QPointer>

#include "core/Core.h"
#include "core/containers/ObserverInterfaces.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultObjects.h"
#include "shell/controls/DriveList.h"
#include "ui/locations/PinDriveListPanel.h"

class QAction;
class QWidget;

namespace tolvane {
class TGlobalOptions;
}

namespace qel {

class IMftSearch;
class IScanTargetBrowser;
class TDriveListColumnsState;
class TPathLabelEx;
class TQelPathLabel;

// What the main window, its commands and the presenter manager ask of the strip.
class IDriveListPresenter : public virtual IInterface {
 public:
  // Paths named on the command line: they become the only ticked entries,
  // at once when the presenter is ready, else as soon as it is.
  virtual void SetCommandLinePaths(const std::vector<std::string>& pPaths) = 0;
  // Ticks or unticks the path's entry without touching roots; the options follow.
  virtual void SetPathChecked(const std::string& pPath, bool pChecked) = 0;
  // The entry with that text (default: the suggested-paths entry) is ticked.
  [[nodiscard]] virtual bool IsSuggestedPathsItemChecked(const std::string& pCaption = {}) const = 0;
  // Index-server paths: none on this system, so this keeps the list empty.
  virtual void RefreshIndexedPaths() = 0;
  [[nodiscard]] virtual std::vector<std::string> GetIndexedPaths() const = 0;
  // Lets the user pick a location (or manage the suggested paths when the
  // sender shows the suggested-paths entry) and adds it ticked.
  virtual void ShowScanTargetBrowser(TQelPathLabel* pSender) = 0;
  // Rebuilds the engine's roots (coalesced).
  virtual void RefreshRoots() = 0;
  // Light or dark look of the strip.
  virtual void ApplyUIStyle() = 0;
};

// The drive list the presenter puts into the popup: it lets its owner see
// shell notifications first (and keep a row the list would drop).
class TLocationDriveList : public TQelDriveList {
 public:
  // True: handled, the list leaves the row alone.
  using TOnShellNotification =
      std::function<bool(TNotificationEvent event, const std::string& path1, const std::string& path2)>;
  using TQelDriveList::TQelDriveList;
  TOnShellNotification OnShellNotification;

  void ShellChangeNotification(TNotificationEvent event, const std::string& path1, const std::string& path2) override;
};

// The translated text of the suggested-paths entry.
[[nodiscard]] std::string SuggestedPathsCaption();

// What the presenter reaches beyond the engine and the options; empty
// members take the program's own.
struct TDriveListPresenterServices {
  // The engine holds a root for the path (default: the index roots).
  std::function<bool(const std::string& path)> HasRoot;
  // The concrete folders behind the suggested-paths entry (default: the
  // search-path evaluator's proposals).
  std::function<std::vector<std::string>()> SuggestedFolders;
  // Gives an index root the new path of its renamed folder (default: the index roots).
  std::function<void(const std::string& oldPath, const std::string& newPath)> RenameRoot;
  // The list inside the popup (default: the drive list of the computer).
  TQelDriveListPopup::TListFactory ListFactory;
  // The location chooser (default: resolved from the global container).
  std::function<std::shared_ptr<IScanTargetBrowser>()> ScanTargetBrowser;
  // How long a refused path waits before it is reported.
  int RefusedPathReportDelayMs = 300;
  // The index server's paths; True when it answered (default: the index
  // server's client). Runs on a pool thread.
  std::function<bool(std::vector<std::string>& paths)> IndexedPaths;
};

class TDriveListPresenter final : public TDisposableObject,
                                  public virtual IPresenter<IHierarchicalObject>,
                                  public virtual IDriveListPresenter {
 public:
  // Makes the strip inside pDrivePanel, loads it from the options, adds the
  // roots of the ticked and pinned entries and applies command-line paths
  // handed over before.
  TDriveListPresenter(QWidget* pDrivePanel, const std::shared_ptr<IPresenterManager<IHierarchicalObject>>& pManager,
                      std::shared_ptr<IMftSearch> pEngine, std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                      TDriveListPresenterServices pServices = {});
  ~TDriveListPresenter() override;

  // ---- IDriveListPresenter
  void SetCommandLinePaths(const std::vector<std::string>& pPaths) override;
  void SetPathChecked(const std::string& pPath, bool pChecked) override;
  [[nodiscard]] bool IsSuggestedPathsItemChecked(const std::string& pCaption = {}) const override;
  // Asks the index server for its paths on the pool (up to 5 s); the answer
  // is merged into the suggested paths here on the main thread.
  void RefreshIndexedPaths() override;
  [[nodiscard]] std::vector<std::string> GetIndexedPaths() const override { return fIndexedPaths; }
  void ShowScanTargetBrowser(TQelPathLabel* pSender) override;
  void RefreshRoots() override;
  void ApplyUIStyle() override;

  // ---- IPresenter: an update only lays the strip out again.
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) override;
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  // Writes the options a last time and lets go of the stored columns.
  void Dispose() override;

  [[nodiscard]] TQelPinDriveListPanel& Panel() const noexcept { return *fPanel; }
  [[nodiscard]] bool Initialized() const noexcept { return fInitialized; }
  // The folders the suggested-paths entry stands for now.
  [[nodiscard]] const std::vector<std::string>& UsedSuggestedPaths();
  // The context-menu entries this presenter adds, by tag (100 open, 106
  // clear cache, 109 check all, 110 properties).
  [[nodiscard]] QAction* MenuAction(int pTag) const;

  // The UI language changed: the inserted menu entries and the
  // suggested-paths entry take the new texts; the entry keeps its tick,
  // label and pin.
  void LanguageChanged();

  // ---- The commands of the popup's context menu.
  void OpenSelected();
  void ClearInternalCache();
  void ShowPropertiesOfSelected();
  // Refills the list with the computer's drives and forgets the pins; roots stay.
  void ResetDriveList();
  // Before the context menu opens.
  void DriveListContextPopup();

 private:
  void CreateDriveListPanel(QWidget* pDrivePanel);
  void AddContextMenuItems();
  void LoadColumns();
  void LoadDriveList();
  void InitializeRoots();
  void UpdateSuggestedPaths();
  // The answer of RefreshIndexedPaths, on the main thread.
  void IndexedPathsArrived(std::vector<std::string> pPaths, bool pAnswered);
  // Adds the indexed paths to the suggested ones while the server is in
  // use, else takes the old ones out.
  void UpdateIndexServerPaths(const std::vector<std::string>* pOldIndexedPaths);
  // The suggested paths changed: their roots and a new search.
  void RescanSuggestedPaths();
  void UpdateSearchPaths();
  void SaveDriveListState();
  void ApplyCommandLinePaths();

  void TryAddNewRoot(const std::string& pPath);
  // Asks the engine for the path's root on its worker; ImageAdded hears the answer.
  void AddImage(const std::string& pPath);
  // The engine's answer, on the main thread: the root is followed, or the
  // error unticks the entry and is reported. Nothing when the entry was
  // removed meanwhile.
  void ImageAdded(const std::string& pPath, const std::shared_ptr<IHierarchicalRoot>& pRoot, std::exception_ptr pError);
  void RemoveImage(const std::string& pPath, bool pForce);
  // pReport false: unticked without a dialog (a location of the saved
  // choice, refused while the strip was being made).
  void RemoveUnsupportedPath(const std::string& pPath, std::uint32_t pErrorCode, bool pReport = true);
  // Takes the path out of the adds waiting for the engine's answer; false
  // when it was not there. pReport: whether its error is to be reported.
  bool ForgetPendingAdd(const std::string& pPath, bool* pReport = nullptr);
  // Names the command-line locations that could not be added, in a dialog.
  void ReportRefusedCommandLinePaths(const std::vector<std::string>& pPaths);
  [[nodiscard]] bool HasRoot(const std::string& pPath) const;

  void CheckStateChanged(const std::string& pPath, TQelSelectionState pState);
  void ApplyCheckState(const std::string& pPath, TQelSelectionState pState);
  void PopupHidden();
  void DriveListAddItem(TQelFileListItem& pItem, bool& pCanAdd);
  void AfterEdit(const std::string& pNewPath, const std::string& pOldPath);
  void PathLabelAdded(TPathLabelEx& pLabel);
  void DeletePathFromPanel(const std::string& pPath);
  // True when the list must keep the row of the event.
  bool ShellNotification(TNotificationEvent pEvent, const std::string& pPath1, const std::string& pPath2);
  [[nodiscard]] std::string ChooseLocation(TQelPathLabel* pSender);

  [[nodiscard]] bool IsCaption(const std::string& pPath) const;
  [[nodiscard]] bool FeatureOn() const;
  [[nodiscard]] bool IsCheckedSuggestedPath(const std::string& pPath) const;
  [[nodiscard]] bool IsItemChecked(const std::string& pPath) const;
  [[nodiscard]] std::vector<std::string> CheckedPaths() const;
  [[nodiscard]] std::vector<std::string> ExistingFolders(const std::vector<std::string>& pPaths) const;
  void StartSearch();
  void UpdateStatusBar();
  [[nodiscard]] TQelPathList& ExcludeList() const;

  std::weak_ptr<IPresenterManager<IHierarchicalObject>> fPresenterManager;
  std::shared_ptr<IMftSearch> fEngine;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  TDriveListPresenterServices fServices;
  QPointer<TQelPinDriveListPanel> fPanel;  // a child of the host panel
  std::vector<std::string> fCommandLinePaths;
  std::optional<std::vector<std::string>> fUsedSuggestedPaths;
  // The index server's paths of its last answer (main thread only).
  std::vector<std::string> fIndexedPaths;
  std::string fSuggestedPathsLabelCaption;
  std::string fNewDrive;
  std::vector<QAction*> fMenuActions;  // children of the popup
  std::shared_ptr<TDriveListColumnsState> fColumnsState;
  // Tells the status bar when a root finished indexing.
  std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>> fRootObserver;
  std::vector<std::weak_ptr<IObservable<std::shared_ptr<IHierarchicalRoot>>>> fObservedRoots;
  // Locations whose root the engine is still making, each with whether an
  // error of it is reported (not for those of the saved choice at start).
  std::vector<std::pair<std::string, bool>> fPendingAdds;
  // The engine's answers arrive later: they reach this presenter only while it lives.
  const std::shared_ptr<int> fLifetime = std::make_shared<int>(0);
  std::size_t fLanguageHandler = 0;
  bool fInitialized = false;
  bool fPathLabelInEditMode = false;
  bool fPathsChanged = false;
  bool fDisposed = false;
};

}  // namespace qel
