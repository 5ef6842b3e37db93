/*
 * Keeps three things in step: the rows of the location strip, the stored options, and the roots
 * and search paths of the engine. A tick, an edit, the closing popup, a shell notification or a
 * command line leads to TryAddNewRoot or RemoveImage, then SaveDriveListState writes the rows to
 * the options and the engine's request, and StartSearch asks the search box for a new search.
 * Roots are added asynchronously: a path waits in fPendingAdds until ImageAdded hears the answer,
 * and a refused path is unticked again. One row is no folder but a caption standing for all
 * suggested folders, so most paths are first tested with IsCaption. Until fInitialized is set
 * nothing is searched or reported, and while fPathLabelInEditMode is set check-state events are
 * ignored.
 */
#include "ui/locations/DriveListPresenter.h"

#include <algorithm>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>

#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/threading/AsyncProcedure.h"
#include "cloud/IndexServerEnumerator.h"
#include "enumerators/NetworkPaths.h"
#include "model/PresenterIDs.h"
#include "model/ResultObservables.h"
#include "model/ScanRoots.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/roots/MftRoots.h"
#include "options/locator/ServiceLocator.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/MftSearchOptions.h"
#include "platform/OsError.h"
#include "shell/QelItemIdList.h"
#include "product/Options.h"
#include "shell/controls/DriveList.h"
#include "ui/locations/DriveListCommands.h"
#include "ui/locations/PinDriveListPanel.h"
#include "ui/locations/ScanTargetBrowser.h"
#include "ui/locations/SearchPathEvaluator.h"
#include "ui/searchbox/SearchBoxPresenter.h"

namespace qel {

namespace {

// Compares with IsSamePath rather than by text, so two spellings that it takes for one location
// count as a match.
bool DlpContains(const std::vector<std::string>& paths, const std::string& path) {
  return std::any_of(paths.begin(), paths.end(), [&](const std::string& each) { return IsSamePath(each, path); });
}

// Tells the status bar when a root finished indexing; roots may tell from
// any thread, the status bar hears it on the main thread.
class TDlpRootObserver final : public TInterfacedObject, public virtual IRootObserver {
 public:
  explicit TDlpRootObserver(std::weak_ptr<IPresenterManager<IHierarchicalObject>> manager)
      : fManager(std::move(manager)) {}
  void Update(const std::shared_ptr<IHierarchicalRoot>&, TElementOperation operation) override {
    // Other operations are dropped here, so a root that reports often queues nothing to the main
    // thread.
    if (operation != TElementOperation::tvoFinished) return;
    // The queued call holds its own weak reference to the manager and not this observer, so it may
    // run after the observer or the manager is gone and then does nothing.
    QueueToMainThread([manager = fManager] {
      const auto locked = manager.lock();
      std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
      if (locked && locked->TryGetPresenter(presenter_ids::StatusBar, presenter) && presenter)
        presenter->Update(nullptr, TUpdateLevel::ualQuick);
    });
  }

 private:
  std::weak_ptr<IPresenterManager<IHierarchicalObject>> fManager;
};

// Decides what may become a root at all. TryAddNewRoot turns a false into a path-not-found error,
// and AfterEdit takes it as the sign to try the text as an item id list.
bool DlpIsLocation(const std::string& path) {
  return TPath::IsPath(path) || TURL::IsURL(path) || IsNetworkPath(path);
}

}  // namespace

// The translated text is also the path of the row that stands for all suggested folders, so it
// turns up in the list, in the ticked paths and in the stored search paths.
std::string SuggestedPathsCaption() { return Translate("Suggested paths"); }

TDriveListPresenter::TDriveListPresenter(QWidget* pDrivePanel,
                                         const std::shared_ptr<IPresenterManager<IHierarchicalObject>>& pManager,
                                         std::shared_ptr<IMftSearch> pEngine,
                                         std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                                         TDriveListPresenterServices pServices)
    : fPresenterManager(pManager),
      fEngine(std::move(pEngine)),
      fOptions(std::move(pOptions)),
      fServices(std::move(pServices)) {
  // Thrown before the panel exists, so there is nothing to undo. The engine, unlike the options,
  // may be null: the methods below test it before use, and the strip then works without roots.
  if (!fOptions) throw EArgumentException("pOptions must be assigned");
  // Each service the caller left empty gets its default here. This has to come before
  // CreateDriveListPanel, which already uses ListFactory and SuggestedFolders.
  if (!fServices.HasRoot)
    fServices.HasRoot = [](const std::string& path) { return TMftRoots::Instance()->GetRootForPath(path) != nullptr; };
  if (!fServices.SuggestedFolders)
    fServices.SuggestedFolders = [] {
      TSearchPathEvaluator evaluator(true, {});
      return evaluator.GetTopPaths(tolvane::TGlobalOptions::GetSharepointDefaultPath());
    };
  if (!fServices.ListFactory)
    fServices.ListFactory = [](QWidget* parent) -> TQelCustomFileList* {
      auto* list = new TLocationDriveList(parent);
      // Only a file-system path has a volume to ask; the suggested-paths entry
      // and URLs show no space.
      list->SetSpaceQuery([](const std::string& path) {
        return !path.empty() && path.front() == '/' ? QueryDriveSpace(path) : TDriveSpace{};
      });
      return list;
    };
  if (!fServices.RenameRoot)
    fServices.RenameRoot = [](const std::string& oldPath, const std::string& newPath) {
      // A path without a root, or with a root that cannot be renamed, gives a null pointer and is
      // passed over.
      if (const auto renamable = std::dynamic_pointer_cast<IRenamable>(TMftRoots::Instance()->GetRootForPath(oldPath)))
        renamable->Rename(newPath);
    };
  if (!fServices.ScanTargetBrowser)
    fServices.ScanTargetBrowser = [] { return TQelGlobalContainer::Resolve<IScanTargetBrowser>(); };
  if (!fServices.IndexedPaths)
    fServices.IndexedPaths = [](std::vector<std::string>& paths) { return TIndexServerEnumerator::GetIndexedPaths(paths); };

  // The order matters: InitializeRoots reads the rows and options that the panel's loading has set
  // up, and fInitialized follows both. Until then SaveDriveListState and ApplyCheckState return at
  // once, and a root asked for is entered in fPendingAdds with false, so that its refusal at start
  // unticks the row without an error dialog. The command line comes last because its changes must
  // be saved.
  CreateDriveListPanel(pDrivePanel);
  InitializeRoots();
  fInitialized = true;
  ApplyCommandLinePaths();
}

TDriveListPresenter::~TDriveListPresenter() {
  // The strip's handlers reach this object: the strip goes with it.
  TLocalization::GetOnChange().Remove(fLanguageHandler);
  // The panel pointer is already null when the parent widget deleted the strip first, and the
  // delete then does nothing. Nothing is saved here; that is the work of Dispose.
  delete fPanel.data();
}

// ---- Construction.

void TDriveListPresenter::CreateDriveListPanel(QWidget* pDrivePanel) {
  // Both hooks reach the list through fPanel, which is set only when the panel's constructor has
  // returned, so they must not be called from within that constructor.
  TDriveListHooks hooks;
  hooks.ExcludeList = [this]() -> TQelPathList& { return ExcludeList(); };
  hooks.RefreshDrives = [this] {
    if (auto* drives = dynamic_cast<TQelDriveList*>(&fPanel->DriveList()))
      drives->FillDriveList();
    else
      fPanel->DriveList().FullRefresh();
  };
  fPanel = new TQelPinDriveListPanel(pDrivePanel, fServices.ListFactory, std::move(hooks));
  fPanel->setObjectName(QStringLiteral("DriveListPanel"));
  // The popup's height is the user's, kept in the options.
  fPanel->SetOptions(fOptions);
  fPanel->setToolTip(QString::fromStdString(Translate("Click here to add additional search paths.")));
  if (pDrivePanel != nullptr) {
    auto* layout = pDrivePanel->layout();
    if (layout == nullptr) {
      layout = new QVBoxLayout(pDrivePanel);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(fPanel);
  }
  ApplyUIStyle();

  TQelCustomFileList& list = fPanel->DriveList();
  list.SetPrefixCheckStates(true);
  fPanel->Popup()->SetBrowseAction([this] { return ChooseLocation(nullptr); });
  if (auto* drives = dynamic_cast<TQelDriveList*>(&list)) {
    // A deleted row marks the paths as changed, so the search starts when the popup closes.
    // Deletions while the strip is being built do not count.
    drives->OnDeletion = [this](TQelDriveList*, const std::string& path) {
      fPanel->ItemDeleted(path);
      if (fInitialized) fPathsChanged = true;
    };
  }
  // Only this list type offers the notification hook. With another list from the factory,
  // ShellNotification is not connected and its handling of new, removed and renamed locations does
  // not take place.
  if (auto* locations = dynamic_cast<TLocationDriveList*>(&list))
    locations->OnShellNotification = [this](TNotificationEvent event, const std::string& path1,
                                            const std::string& path2) {
      return ShellNotification(event, path1, path2);
    };
  list.OnDblClick = [this](TQelCustomFileList*) { OpenSelected(); };

  AddContextMenuItems();
  fPanel->OnCheckStateChanged = [this](QWidget&, int, const std::string& path, TQelSelectionState state) {
    CheckStateChanged(path, state);
  };
  fPanel->OnDriveListAddItem = [this](TQelFileListItem& item, bool& canAdd) { DriveListAddItem(item, canAdd); };
  fPanel->OnPathLabelAdded = [this](TPathLabelEx& label) { PathLabelAdded(label); };
  fPanel->OnDeletePathFromPanel = [this](const std::string& path) { DeletePathFromPanel(path); };
  // From here until AfterEdit the check-state events of the label being edited are ignored;
  // AfterEdit then applies the old and the new path itself.
  fPanel->OnBeforeEdit = [this](const std::string&) { fPathLabelInEditMode = true; };
  fPanel->OnAfterEdit = [this](const std::string& newPath, const std::string& oldPath) { AfterEdit(newPath, oldPath); };
  fPanel->OnPathLabelDblClicked = [this](TPathLabelEx& label) {
    if (IsCaption(label.GetPath())) ShowScanTargetBrowser(&label);
  };
  fPanel->OnDriveListContextPopup = [this] { DriveListContextPopup(); };
  fPanel->SetOnPopupHide([this](QWidget&) { PopupHidden(); });

  LoadColumns();
  // Sets the caption and the suggested folders, both of which LoadDriveList needs to place and
  // recognise the suggested-paths row.
  UpdateSuggestedPaths();
  LoadDriveList();
  fPanel->SetPinColumnVisible(fOptions->GetIsPinColumnVisible());
  fLanguageHandler = TLocalization::GetOnChange().Add([this](const std::string&) { LanguageChanged(); });
  if (fOptions->GetUseIndexServer()) RefreshIndexedPaths();
}

void TDriveListPresenter::RefreshIndexedPaths() {
  if (fPanel == nullptr) return;
  // The worker uses its own copy of the fetch function and touches no member. It only hands the
  // pointer to this object on, and that is used after the lifetime token has been checked on the
  // GUI thread.
  static_cast<void>(TAsyncProcedure::CreateAndQueue([fetch = fServices.IndexedPaths, alive = std::weak_ptr<int>(fLifetime), this] {
    std::vector<std::string> paths;
    bool answered = false;
    try {
      answered = fetch(paths);
    } catch (const std::exception& error) {
      // An answer that is no list of paths leaves the paths as they are.
      TDebug::DebugLog(std::string("The index server's paths could not be read: ") + error.what());
      paths.clear();
    }
    // The application outlives every presenter; the presenter itself is
    // asked for on the GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this, alive, paths = std::move(paths), answered]() mutable {
          // The token expires with the presenter, so an answer that comes after its destruction is
          // dropped. One that comes between Dispose and destruction is stopped by fDisposed in
          // IndexedPathsArrived.
          if (alive.lock()) IndexedPathsArrived(std::move(paths), answered);
        },
        Qt::QueuedConnection);
  }));
}

void TDriveListPresenter::IndexedPathsArrived(std::vector<std::string> pPaths, bool pAnswered) {
  if (fDisposed) return;
  // The former paths are kept aside because they may have to be taken out of the suggestions when
  // the server no longer answers.
  std::vector<std::string> old = std::exchange(fIndexedPaths, std::move(pPaths));
  // Null means the server answered. The old paths are handed on only after a failure, and they are
  // removed only if the index server is also switched off in the options.
  UpdateIndexServerPaths(pAnswered ? nullptr : &old);
}

void TDriveListPresenter::UpdateIndexServerPaths(const std::vector<std::string>* pOldIndexedPaths) {
  if (!FeatureOn()) return;
  std::vector<std::string> used = UsedSuggestedPaths();
  // Looks at the list as it grows or shrinks, so a path the server names twice is added once.
  const auto holds = [&used](const std::string& path) {
    return std::any_of(used.begin(), used.end(), [&](const std::string& each) { return IsSamePath(each, path); });
  };
  bool changed = false;
  const bool inUse = fOptions->GetUseIndexServer();
  if (inUse) {
    // With /a in use and /a and /b indexed, only /b is added and the list becomes /a, /b. If both
    // are in use already, nothing changes and no search starts.
    fOptions->SetIncludeCoreholdPaths(true);
    for (const std::string& path : fIndexedPaths)
      if (!holds(path)) {
        used.push_back(path);
        changed = true;
      }
  } else if (pOldIndexedPaths) {
    fOptions->SetIncludeCoreholdPaths(false);
    for (const std::string& path : *pOldIndexedPaths)
      if (holds(path)) {
        std::erase_if(used, [&](const std::string& each) { return IsSamePath(each, path); });
        changed = true;
      }
  }
  // Without a change the stored selection and the running search are left alone.
  if (!changed) return;
  fUsedSuggestedPaths = std::move(TSearchPathEvaluator::CleanUpUpdatedPaths(used, false));
  if (const auto suggested = fOptions->GetSuggestedPaths()) {
    // The stored selection follows the new list: every folder in use is entered as ticked, or the
    // former server paths lose their ticked entry.
    if (inUse)
      for (const std::string& path : *fUsedSuggestedPaths) suggested->AddOrSetValue(path, true);
    else if (pOldIndexedPaths)
      for (const std::string& path : *pOldIndexedPaths) suggested->Remove(path, TSelection::slChecked);
  }
  RescanSuggestedPaths();
}

void TDriveListPresenter::RescanSuggestedPaths() {
  // Suggested folders are searched only through their row, so with the row unticked or hidden
  // there is nothing to rescan.
  if (!IsSuggestedPathsItemChecked() || !fOptions->GetShowSuggestedInDriveList()) return;
  // The request must name the new folders before their roots are asked for and the search starts.
  // Folders that have a root already are passed over in AddImage.
  UpdateSearchPaths();
  for (const std::string& path : UsedSuggestedPaths()) TryAddNewRoot(path);
  StartSearch();
}

void TDriveListPresenter::LoadDriveList() {
  // The exclude list is filled before any row is added.
  ExcludeList() = fOptions->GetDriveListExcludes();
  // Both switches count: the feature itself, and whether the user kept the row in the list.
  // DeletePathFromPanel turns the second off when the row is removed.
  const bool showSuggested = FeatureOn() && fOptions->GetShowSuggestedInDriveList();
  fPanel->BeginUpdate();
  fPanel->SetLeadingPath(showSuggested ? fSuggestedPathsLabelCaption : std::string());
  for (const std::string& path : fOptions->GetSearchPaths()) {
    if (path.empty()) continue;
    // The caption is added below, where it stays even when it is not ticked.
    if (showSuggested && IsCaption(path)) continue;
    // Rows of ordinary search paths come first, then the suggested-paths row, then the pinned
    // paths, which are added unticked and pinned in one go afterwards.
    fPanel->AddPaths({path}, false);
  }
  if (showSuggested)
    fPanel->AddPath(fSuggestedPathsLabelCaption,
                    DlpContains(fOptions->GetSearchPaths().Strings(), fSuggestedPathsLabelCaption), true);
  // Taken as a copy because the pins are read again after rows have been added, and the options
  // are rewritten by UpdateSearchPaths at the end.
  const std::vector<std::string> pinned = fOptions->GetPinnedPaths().Strings();
  for (const std::string& path : pinned) fPanel->AddPath(path, false);
  fPanel->PinItems(pinned, true, false);
  // With no stored, suggested or pinned location the strip would be empty, so the panel is asked
  // to select one.
  if (fPanel->DriveList().ItemCount() == 0) fPanel->EnsurePathSelected();
  fPanel->EndUpdate();
  // Writes the rows as they now stand to the options and to the engine. InitializeRoots reads the
  // options after this, so a ticked suggested-paths row is among the search paths there.
  UpdateSearchPaths();
}

void TDriveListPresenter::InitializeRoots() {
  // Read once, as the loop below must judge all entries by the same state.
  const bool suggestedTicked = IsSuggestedPathsItemChecked();
  fPanel->SetAutoAdd(true);
  for (const std::string& path : fOptions->GetSearchPaths()) {
    if (FeatureOn() && IsCaption(path)) {
      // The caption itself never becomes a root; the folders it stands for do.
      for (const std::string& each : UsedSuggestedPaths()) TryAddNewRoot(each);
      continue;
    }
    // An entry with a leading "-" is kept unticked: it has no root.
    if (path.empty() || path.front() == '-') continue;
    // A folder that is also a ticked suggestion gets its root through the caption when that row is
    // ticked. For example, with the caption and /a both listed and /a suggested, /a is asked for
    // once.
    if (!FeatureOn() || !suggestedTicked || !IsCheckedSuggestedPath(path)) TryAddNewRoot(path);
  }
  // Pinned locations keep a root even when they are not ticked, so that ticking them later needs
  // no new indexing.
  for (const std::string& path : fOptions->GetPinnedPaths()) TryAddNewRoot(path);
  fPanel->SetAutoAdd(false);
}

// The reference points into fUsedSuggestedPaths, which UpdateSuggestedPaths and
// UpdateIndexServerPaths replace. A caller that may set these off, or that changes the list, has
// to take a copy. The list is worked out at the first request if it is not there yet; with the
// feature off it is empty.
const std::vector<std::string>& TDriveListPresenter::UsedSuggestedPaths() {
  static const std::vector<std::string> none;
  if (!FeatureOn()) return none;
  if (!fUsedSuggestedPaths) UpdateSuggestedPaths();
  return *fUsedSuggestedPaths;
}

void TDriveListPresenter::UpdateSuggestedPaths() {
  // Set even when the feature is off, since IsCaption compares with it in any case.
  fSuggestedPathsLabelCaption = SuggestedPathsCaption();
  if (!FeatureOn()) return;
  // For example, if /a and /b are proposed and the user has unticked /b and /c, then /b is left
  // out, the entry for /c is dropped because it is no longer proposed, and only /a is stored as
  // ticked.
  std::vector<std::string> used = fServices.SuggestedFolders();
  auto suggested = fOptions->GetSuggestedPaths();
  if (suggested) {
    // The user's untick of a proposal stays in force; stale unticks go.
    for (const std::string& key : suggested->GetUnchecked()) {
      const auto found =
          std::find_if(used.begin(), used.end(), [&](const std::string& each) { return IsSamePath(each, key); });
      if (found != used.end())
        used.erase(found);
      else
        suggested->Remove(key, TSelection::slUnchecked);
    }
    // The old ticks are cleared first, so folders that are no longer proposed do not stay in the
    // selection.
    suggested->ClearSelection(TSelection::slChecked);
    for (const std::string& path : used) suggested->AddOrSetValue(path, true);
  }
  fUsedSuggestedPaths = std::move(used);
}

// ---- Options and the engine's search paths.

void TDriveListPresenter::UpdateSearchPaths() {
  // The options receive the ticked rows as they are, the caption included, so that its tick is
  // found at the next start. The engine receives real folders only: with the caption and /a ticked
  // and /s suggested, the options hold the caption and /a, the request /a and /s.
  const std::vector<std::string> checked = CheckedPaths();
  fOptions->SetSearchPaths(TQelPathList(std::span<const std::string>(checked)));
  fOptions->SetPinnedPaths(fPanel->PinnedPaths());
  const auto request = fEngine ? fEngine->GetSearchOptions() : nullptr;
  const TSearchPaths paths = request ? request->GetSearchPaths() : nullptr;
  // Without an engine or a request the options are written all the same.
  if (!paths) return;
  paths->Clear();
  for (const std::string& path : checked)
    if (!IsCaption(path)) paths->Add(path);
  // The suggested folders take the caption's place, but only while the feature is on and the row
  // is shown and ticked.
  if (FeatureOn() && fOptions->GetShowSuggestedInDriveList() && IsSuggestedPathsItemChecked())
    if (const auto suggested = fOptions->GetSuggestedPaths())
      for (const std::string& path : suggested->GetChecked()) paths->Add(path);
}

void TDriveListPresenter::SaveDriveListState() {
  // A save during construction could write the state of a strip that is still being filled.
  if (!fInitialized) return;
  // Comes first because it stores the pins from the panel; the lines below then take the excluded
  // paths out of them.
  UpdateSearchPaths();
  fOptions->SetDriveListExcludes(ExcludeList());
  TQelPathList pinned = fOptions->GetPinnedPaths();
  // LoadDriveList adds every pinned path as a row, so a path that was removed on purpose would
  // come back at the next start if its pin stayed.
  for (const std::string& excluded : ExcludeList()) pinned.Remove(excluded);
  fOptions->SetPinnedPaths(std::move(pinned));
}

// ---- Roots.

bool TDriveListPresenter::HasRoot(const std::string& pPath) const { return fServices.HasRoot(pPath); }

// Refusals known at once are caught here; those the engine finds out later arrive in ImageAdded.
// Both end in RemoveUnsupportedPath, which unticks the row. The caption is resolved into its
// folders, each with its own refusal, so one bad folder does not stop the others.
void TDriveListPresenter::TryAddNewRoot(const std::string& pPath) {
  if (FeatureOn() && IsCaption(pPath)) {
    const std::vector<std::string> used = UsedSuggestedPaths();
    for (const std::string& each : used) TryAddNewRoot(each);
    return;
  }
  try {
    if (!DlpIsLocation(pPath)) throw EOSError(platform::winerror::ERROR_PATH_NOT_FOUND, pPath);
    AddImage(pPath);
  } catch (const EOSError& error) {
    RemoveUnsupportedPath(pPath, error.ErrorCode());
  } catch (const ENotSupportedException&) {
    RemoveUnsupportedPath(pPath, platform::winerror::ERROR_NOT_SUPPORTED);
  }
}

void TDriveListPresenter::AddImage(const std::string& pPath) {
  // Calling this for a location that has a root already costs nothing, which lets PopupHidden go
  // through all ticked paths without comparing them first.
  if (IsCaption(pPath) || HasRoot(pPath) || !fEngine) return;
  // Asked already: the engine's answer is on its way.
  if (std::any_of(fPendingAdds.begin(), fPendingAdds.end(),
                  [&](const auto& pending) { return IsSamePath(pending.first, pPath); }))
    return;
  // A search that starts by itself must not run over roots that change under it.
  const bool searched = DlpContains(fOptions->GetSearchPaths().Strings(), pPath);
  if ((!fOptions->GetShowStartButton() && searched) || (IsSuggestedPathsItemChecked() && IsCheckedSuggestedPath(pPath)))
    fEngine->DiscardSearch();
  // What the place is and whether it answers may take seconds: the engine
  // asks on a worker, and a search over the path waits for the root.
  fPendingAdds.emplace_back(pPath, fInitialized);
  fEngine->QueueAddImage(pPath, [this, alive = std::weak_ptr<int>(fLifetime), pPath](
                                    const std::shared_ptr<IHierarchicalRoot>& root, std::exception_ptr error) {
    // The token stops an answer that comes after the presenter's destruction before any member is
    // touched.
    if (alive.lock()) ImageAdded(pPath, root, std::move(error));
  });
}

void TDriveListPresenter::ImageAdded(const std::string& pPath, const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                     std::exception_ptr pError) {
  bool report = true;
  // No entry means that RemoveImage withdrew the path or Dispose cleared the list in the meantime,
  // and the answer then changes nothing. On success the flag of the request is copied to report.
  if (fDisposed || !ForgetPendingAdd(pPath, &report)) return;
  if (pError) {
    // Throwing the stored exception again is the way to reach its type and its error code.
    try {
      std::rethrow_exception(pError);
    } catch (const EOSError& error) {
      RemoveUnsupportedPath(pPath, error.ErrorCode(), report);
    } catch (const ENotSupportedException&) {
      RemoveUnsupportedPath(pPath, platform::winerror::ERROR_NOT_SUPPORTED, report);
    }
    // The entry was unticked after the options were written.
    SaveDriveListState();
    return;
  }
  // Roots that cannot be observed, or a null root, are passed over. One observer serves all roots
  // and is made with the first of them; Dispose uses the list of observed roots to unsubscribe it.
  if (const auto observable = std::dynamic_pointer_cast<IRootObservable>(pRoot)) {
    if (!fRootObserver) fRootObserver = New<TDlpRootObserver>(fPresenterManager);
    observable->Subscribe(fRootObserver);
    fObservedRoots.push_back(observable);
  }
  if (fInitialized) UpdateStatusBar();
}

// True when the path was waiting for its root. Taking it out also makes ImageAdded ignore the
// answer still to come. The flag is written only when an entry is found, so the caller has to set
// a default.
bool TDriveListPresenter::ForgetPendingAdd(const std::string& pPath, bool* pReport) {
  const auto found = std::find_if(fPendingAdds.begin(), fPendingAdds.end(),
                                  [&](const auto& pending) { return IsSamePath(pending.first, pPath); });
  if (found == fPendingAdds.end()) return false;
  if (pReport != nullptr) *pReport = found->second;
  fPendingAdds.erase(found);
  return true;
}

// The row must be unticked before the call. For the caption this decides everything: while it is
// ticked, the check below keeps the root of each ticked suggestion.
void TDriveListPresenter::RemoveImage(const std::string& pPath, bool pForce) {
  // A suggested folder keeps its root while the suggested-paths entry is ticked.
  if (IsCheckedSuggestedPath(pPath) && IsSuggestedPathsItemChecked()) return;
  if (!fEngine) return;
  if (IsCaption(pPath)) {
    fEngine->DiscardSearch();
    // Folders that have a ticked row of their own or a pin keep their root; the others lose it
    // with the caption. With /a and /b suggested and /a pinned, only /b goes.
    const std::vector<std::string> used = UsedSuggestedPaths();
    for (const std::string& each : used)
      if (!IsItemChecked(each) && !fPanel->IsPinned(each)) RemoveImage(each, pForce);
    return;
  }
  // A location still being added is not added: the engine drops its root.
  if (!ForgetPendingAdd(pPath) && !HasRoot(pPath)) return;
  // Asks the options, not the rows. Callers therefore remove roots before they save: after the
  // save an unticked path would no longer be found here and the search would run on over a root
  // that is being removed.
  if (!fOptions->GetShowStartButton() && DlpContains(fOptions->GetSearchPaths().Strings(), pPath))
    fEngine->DiscardSearch();
  fEngine->RemoveImage(pPath, pForce);
  if (fInitialized) UpdateStatusBar();
}

void TDriveListPresenter::RemoveUnsupportedPath(const std::string& pPath, std::uint32_t pErrorCode, bool pReport) {
  // The caption is no location the engine could refuse; its folders are refused one by one.
  if (FeatureOn() && IsCaption(pPath)) return;
  TDebug::DebugLog("TDriveListPresenter.RemoveUnsupportedPath: Removing unsupported path: " + pPath +
                   " because an Error: " + std::to_string(pErrorCode));
  if (auto* item = fPanel->DriveList().ReturnItemInList(pPath)) {
    // Unticked without the check-state handling: the root goes below.
    const bool wasEditing = std::exchange(fPathLabelInEditMode, true);
    item->SetCheckState(TQelSelectionState::ssUnChecked);
    fPathLabelInEditMode = wasEditing;
  }
  RemoveImage(pPath, true);
  if (!fInitialized || !pReport) return;
  // The text is made now and copied into the timer's call, which uses no member. With the panel as
  // context the call is dropped when the panel is destroyed before the delay ends.
  const std::string message = EOSError(pErrorCode, pPath).what();
  QTimer::singleShot(fServices.RefusedPathReportDelayMs, fPanel, [pErrorCode, message] {
    ShowErrorDialog(EOSError(message, pErrorCode));
  });
}

void TDriveListPresenter::RefreshRoots() {
  if (!fEngine) return;
  // Rescan refills every location of the request: the engine's list names the
  // paths to leave out, and none is left out here.
  fEngine->RefreshRoots(nullptr);
}

// ---- Events of the strip.

void TDriveListPresenter::CheckStateChanged(const std::string& pPath, TQelSelectionState pState) {
  // Also drops the events set off by code that borrows the flag, such as SetPathChecked. These
  // leave fPathsChanged as it is.
  if (fPathLabelInEditMode) return;
  // While the popup is open the user may tick several rows. They are only marked here, and
  // PopupHidden applies them together with a single search.
  if (fPanel->PopupShowing()) {
    fPathsChanged = true;
    return;
  }
  ApplyCheckState(pPath, pState);
}

void TDriveListPresenter::ApplyCheckState(const std::string& pPath, TQelSelectionState pState) {
  if (!fInitialized) return;
  // The roots change before the save for two reasons: a path refused at once is unticked and so
  // not stored, and RemoveImage must still find the old search paths in the options. A pinned path
  // keeps its root when it is unticked.
  if (pState == TQelSelectionState::ssChecked)
    TryAddNewRoot(pPath);
  else if (!fPanel->IsPinned(pPath))
    RemoveImage(pPath, false);
  SaveDriveListState();
  StartSearch();
}

void TDriveListPresenter::PopupHidden() {
  if (!fInitialized || QCoreApplication::closingDown()) return;
  // The state from before the popup opened is still in the options. It is copied because
  // SaveDriveListState overwrites it below. For example, if /a and /b were searched and the user
  // unticks /b and ticks /c, /c gets a root, /b loses its root unless it is pinned, and /a and /c
  // are stored.
  const std::vector<std::string> oldSearchPaths = fOptions->GetSearchPaths().Strings();
  const std::vector<std::string> oldPinnedPaths = fOptions->GetPinnedPaths().Strings();
  // Goes over a copy, as a location refused at once is unticked during the loop. New roots are
  // added before old ones are removed.
  for (const std::string& path : CheckedPaths())
    if (!path.empty()) TryAddNewRoot(path);
  for (const std::string& path : fPanel->PinnedPaths().Strings()) TryAddNewRoot(path);
  TQelCustomFileList& list = fPanel->DriveList();
  for (const std::string& path : oldSearchPaths) {
    const auto* item = list.ReturnItemInList(path);
    if (item != nullptr && (item->GetCheckState() == TQelSelectionState::ssChecked || fPanel->IsPinned(path)))
      continue;
    // Reached when the row is gone, or is neither ticked nor pinned.
    RemoveImage(path, false);
  }
  for (const std::string& path : oldPinnedPaths)
    if (!list.IsItemInList(path)) RemoveImage(path, false);
  SaveDriveListState();
  // Closing the popup without a change does not start a new search, although roots and options
  // were brought in line.
  if (fPathsChanged) StartSearch();
  fPathsChanged = false;
}

void TDriveListPresenter::DriveListAddItem(TQelFileListItem& pItem, bool& pCanAdd) {
  // fPathsChanged also serves as a lock here: it is set below while a new drive is ticked, so rows
  // added meanwhile are left alone. Changes waiting in an open popup hold it too.
  if (!pCanAdd || !fInitialized || fPathsChanged) return;
  const std::string path = pItem.GetPath();
  // The suggested-paths row has been added again, which undoes the switch that DeletePathFromPanel
  // turned off.
  if (FeatureOn() && IsCaption(path)) fOptions->SetShowSuggestedInDriveList(true);
  // ShellNotification has stored the drive that just appeared, and its row arrives here. It is
  // ticked only if the user chose to have new drives ticked, and only once, as the stored path is
  // cleared afterwards.
  if (fOptions->GetAutoCheckDrives() && !fNewDrive.empty() && IsSamePath(path, fNewDrive)) {
    fPathsChanged = true;
    pItem.SetCheckState(TQelSelectionState::ssChecked);
    ApplyCheckState(path, TQelSelectionState::ssChecked);
    fNewDrive.clear();
    fPathsChanged = false;
  }
}

void TDriveListPresenter::AfterEdit(const std::string& pNewPath, const std::string& pOldPath) {
  // Has to be cleared first, or check-state events that follow from the lines below would still be
  // ignored.
  fPathLabelInEditMode = false;
  std::string text = pNewPath;
  // Text that is no location may be an item id list in text form. If it carries a path, that path
  // is used; otherwise the text goes on unchanged and is refused in TryAddNewRoot.
  if (!DlpIsLocation(text))
    if (const auto item = TQelItemIdList::Parse(text); item && !item->Path().empty()) text = item->Path();
  // Editing /a into /b drops the root of /a, unless it is pinned, and then adds /b. When both are
  // the same location the first step is left out, so its root is not removed and built anew.
  if (!IsSamePath(text, pOldPath)) ApplyCheckState(pOldPath, TQelSelectionState::ssUnChecked);
  ApplyCheckState(text, TQelSelectionState::ssChecked);
}

void TDriveListPresenter::DeletePathFromPanel(const std::string& pPath) {
  // The removal is remembered as an option, since the row is no search path that could simply be
  // missing; LoadDriveList would otherwise add it again.
  if (FeatureOn() && IsCaption(pPath)) fOptions->SetShowSuggestedInDriveList(false);
  fPanel->PinItem(pPath, false, false);
}

// True means the event is dealt with and the list must not act on it; false lets the list's own
// handling run as well, even where something was done here.
bool TDriveListPresenter::ShellNotification(TNotificationEvent pEvent, const std::string& pPath1,
                                            const std::string& pPath2) {
  if (!fInitialized || pPath1.empty()) return false;
  using E = TNotificationEvent;
  switch (pEvent) {
    case E::neDriveAdd:
    case E::neMediaInsert:
      // A drive that was once removed from the list may appear again when it is mounted anew. Its
      // path is then kept for DriveListAddItem, which sees the row that follows.
      ExcludeList().Remove(pPath1);
      fNewDrive = pPath1;
      return false;
    case E::neDriveRemove:
    case E::neMediaRemove:
      // A pinned drive keeps its row while it is away.
      return fPanel->IsPinned(pPath1);
    case E::neFolderRename: {
      if (pPath2.empty() || IsSamePath(pPath1, pPath2)) return false;
      const bool pinned = fPanel->IsPinned(pPath1);
      TQelPathList searchPaths = fOptions->GetSearchPaths();
      const int searched = searchPaths.IndexOfPath(pPath1);
      // Only the listed location itself is looked up, so renaming a folder that is neither pinned
      // nor searched changes nothing here.
      if (!pinned && searched < 0) return false;
      if (pinned) {
        TQelPathList pinnedPaths = fOptions->GetPinnedPaths();
        pinnedPaths.Remove(pPath1);
        pinnedPaths.Add(pPath2);
        fOptions->SetPinnedPaths(std::move(pinnedPaths));
      }
      if (searched >= 0) {
        // The new path goes to the end: renaming /a to /b turns /a, /c into /c, /b. The same
        // exchange is made in the engine's request, so the search started below finds the new
        // name.
        searchPaths.Delete(searched);
        searchPaths.Add(pPath2);
        fOptions->SetSearchPaths(std::move(searchPaths));
        const auto request = fEngine ? fEngine->GetSearchOptions() : nullptr;
        if (const TSearchPaths paths = request ? request->GetSearchPaths() : nullptr) {
          (void)paths->Remove(pPath1);
          paths->Add(pPath2);
        }
      }
      // The existing root takes the new name, so the folder need not be added again as a new
      // location.
      fServices.RenameRoot(pPath1, pPath2);
      StartSearch();
      return false;
    }
    default:
      return false;
  }
}

// ---- Command-line paths.

void TDriveListPresenter::SetCommandLinePaths(const std::vector<std::string>& pPaths) {
  fCommandLinePaths = pPaths;
  // Applied at once on a finished strip; otherwise the end of the constructor does it.
  if (fInitialized) ApplyCommandLinePaths();
}

// The named locations replace the ticked ones. With /a and /b ticked and /c on the command line,
// /c is added ticked and /a and /b are unticked; those two then also leave the strip, unless they
// are pinned, a mounted drive or the root path.
void TDriveListPresenter::ApplyCommandLinePaths() {
  if (fCommandLinePaths.empty()) return;
  std::vector<std::string> entries;
  std::vector<std::string> refused;
  // One spelling per local folder: "<r>/a" and "<r>/./a" are one location.
  for (const std::string& path : fCommandLinePaths) {
    // A sign-in in an smb:// URL is kept for its server, never shown or stored.
    std::string entry = path.starts_with('/') ? FileListPathKey(path) : TPathUtils::UnifyPath(TakeSmbSignIn(path));
    (TPath::IsPath(entry) || TURL::IsURL(entry) ? entries : refused).push_back(std::move(entry));
  }
  // Emptied as soon as the paths are taken over, so a later call does not apply them again.
  fCommandLinePaths.clear();
  // Naming a location on the command line outweighs its earlier removal, so it leaves the exclude
  // list before its row is added.
  for (const std::string& path : entries) ExcludeList().Remove(path);
  std::vector<std::string> added;
  for (const std::string& path : entries) {
    fPanel->AddPath(path, true);
    // Whether the list took the path is seen from its row. A path without one is reported along
    // with those that were no path or address.
    if (fPanel->DriveList().ReturnItemInList(path) != nullptr)
      added.push_back(path);
    else
      refused.push_back(path);
  }
  if (!refused.empty()) ReportRefusedCommandLinePaths(refused);
  // Nothing the command line named could be added: the locations ticked
  // before stay as they were rather than leaving nothing to search.
  if (added.empty()) return;
  entries = std::move(added);

  std::vector<std::string> drives;
  for (const auto& [mountPoint, type] : EnumerateComputerDrives()) drives.push_back(mountPoint);
  TQelCustomFileList& list = fPanel->DriveList();
  // Runs from the end because rows may be deleted on the way, which would shift the rows still to
  // come in a forward loop.
  for (int i = list.ItemCount() - 1; i >= 0; --i) {
    const std::string path = list.GetFullPath(i);
    // Either form of the path keeps it ticked: with and without a trailing delimiter.
    if (DlpContains(entries, path) || DlpContains(entries, TPath::ExcludeTrailingPathDelimiter(path)) ||
        DlpContains(entries, FileListPathKey(path)))
      continue;
    // Unlike SetPathChecked, this does not mute the check-state handling, so the event can also
    // remove the root of the location.
    if (list.FileItem(i).GetCheckState() == TQelSelectionState::ssChecked)
      list.FileItem(i).SetCheckState(TQelSelectionState::ssUnChecked);
    if (!IsRootPath(path) && !DlpContains(drives, path) && !fPanel->IsPinned(path)) fPanel->DeletePathFromPanel(path);
  }
  SaveDriveListState();
}

void TDriveListPresenter::ReportRefusedCommandLinePaths(const std::vector<std::string>& pPaths) {
  std::string list;
  for (const std::string& path : pPaths) list += "\n" + path;
  TDebug::DebugLog("TDriveListPresenter.ApplyCommandLinePaths: Locations refused:" + list);
  const std::string message = Translate("These locations cannot be searched:") + list;
  // Shown later and from a copy of the text, so that it does not interrupt the start; the panel as
  // context drops it when the strip is destroyed first.
  QTimer::singleShot(fServices.RefusedPathReportDelayMs, fPanel, [message] {
    ShowErrorDialog(EOSError(message, platform::winerror::ERROR_INVALID_NAME));
  });
}

// ---- Queries.

void TDriveListPresenter::SetPathChecked(const std::string& pPath, bool pChecked) {
  // Changes the row, the options and the engine's request but neither adds a root nor starts a
  // search, because the check-state handling is muted meanwhile. A path without a row is ignored.
  auto* item = fPanel->DriveList().ReturnItemInList(pPath);
  if (item == nullptr) return;
  const bool wasEditing = std::exchange(fPathLabelInEditMode, true);
  item->SetCheckState(pChecked ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked);
  fPathLabelInEditMode = wasEditing;
  SaveDriveListState();
}

bool TDriveListPresenter::IsSuggestedPathsItemChecked(const std::string& pCaption) const {
  // An empty argument stands for the current caption; another text can be passed to ask for a row
  // with a different caption.
  const std::string caption = pCaption.empty() ? fSuggestedPathsLabelCaption : pCaption;
  if (fPanel == nullptr || caption.empty()) return false;
  const auto* item = fPanel->DriveList().ReturnItemInList(caption);
  return item != nullptr && item->GetCheckState() == TQelSelectionState::ssChecked;
}

bool TDriveListPresenter::IsCaption(const std::string& pPath) const {
  // Compared as Unicode text without regard to case, which a comparison of the UTF-8 bytes would
  // not do for letters beyond ASCII. It is no path, so IsSamePath is not used.
  const QString path = QString::fromStdString(pPath);
  return path.compare(QString::fromStdString(fSuggestedPathsLabelCaption), Qt::CaseInsensitive) == 0;
}

bool TDriveListPresenter::FeatureOn() const { return fOptions->GetIsSuggestedPathsFeatureEnabled(); }

bool TDriveListPresenter::IsCheckedSuggestedPath(const std::string& pPath) const {
  const auto suggested = fOptions->GetSuggestedPaths();
  return suggested && suggested->ContainsPath(pPath, TSelection::slChecked);
}

bool TDriveListPresenter::IsItemChecked(const std::string& pPath) const {
  const auto* item = fPanel->DriveList().ReturnItemInList(pPath);
  return item != nullptr && item->GetCheckState() == TQelSelectionState::ssChecked;
}

// In row order and with the caption when it is ticked, so callers that need real folders have to
// filter it out. The result is a copy and stays valid when rows change.
std::vector<std::string> TDriveListPresenter::CheckedPaths() const {
  std::vector<std::string> paths;
  const TQelCustomFileList& list = fPanel->DriveList();
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.FileItem(i).GetCheckState() == TQelSelectionState::ssChecked) paths.push_back(list.GetFullPath(i));
  return paths;
}

TQelPathList& TDriveListPresenter::ExcludeList() const {
  // The exclude list belongs to the drive list, and changes made through the reference take effect
  // there. For any other list type a shared static list is returned, so callers get a valid
  // reference in both cases. The panel must exist.
  if (auto* drives = dynamic_cast<TQelDriveList*>(&fPanel->DriveList())) return drives->ExcludeList();
  static TQelPathList none;
  return none;
}

void TDriveListPresenter::StartSearch() {
  // The manager is held weakly. When it or the search box is not there, as may happen while the
  // window is built or closed, the request is dropped.
  const auto manager = fPresenterManager.lock();
  if (!manager) return;
  std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
  if (!manager->TryGetPresenter(presenter_ids::SearchBox, presenter)) return;
  // One pending start: starts asked for in one go become one search.
  if (const auto searchBox = std::dynamic_pointer_cast<ISearchBoxPresenter>(presenter)) searchBox->StartSearch(0, false);
}

void TDriveListPresenter::UpdateStatusBar() {
  const auto manager = fPresenterManager.lock();
  if (!manager) return;
  std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
  if (manager->TryGetPresenter(presenter_ids::StatusBar, presenter) && presenter)
    presenter->Update(nullptr, TUpdateLevel::ualQuick);
}

// ---- Presenter.

void TDriveListPresenter::Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) {
  // The object and the level are not used: the strip draws its own state and only needs a repaint.
  if (fPanel != nullptr) fPanel->update();
}

void TDriveListPresenter::Dispose() {
  // A second call does nothing. The flag is set before anything else, so ImageAdded and
  // IndexedPathsArrived refuse answers from here on.
  if (std::exchange(fDisposed, true)) return;
  // Answers still on their way find nobody to tell.
  fPendingAdds.clear();
  for (const auto& weak : fObservedRoots)
    if (const auto observable = weak.lock()) observable->Unsubscribe(fRootObserver);
  fObservedRoots.clear();
  // Rows and columns can be saved only while the strip exists, so Dispose has to run before the
  // parent widget deletes it.
  if (fPanel != nullptr) {
    SaveDriveListState();
    fColumnsState->Capture(*fPanel->DriveList().ReportView().header());
  }
}

void TLocationDriveList::ShellChangeNotification(TNotificationEvent event, const std::string& path1,
                                                 const std::string& path2) {
  // The presenter is asked first and can hold the event back by returning true, which keeps the
  // row of a pinned drive while the drive is away. Without a handler the list acts as usual.
  if (OnShellNotification && OnShellNotification(event, path1, path2)) return;
  TQelDriveList::ShellChangeNotification(event, path1, path2);
}

}  // namespace qel
