#pragma once
// For tests of the search box over the real engine: the services that the
// engine and the result list look up, registered once per program; a window
// that holds the filter panel, the query and content fields and the real
// result list, with the list's presenter on the engine's result list and the
// search box's presenter over the given engine and options; and the engine's
// search paths set as the drive list keeps them.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/ConcurrentList.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/FileSystemRootOperations.h"
#include "filters/MultiExpression.h"
#include "model/PresenterIDs.h"
#include "model/PresenterManager.h"
#include "model/results/ColumnInfoProviders.h"
#include "model/results/IntermediateValueSupplier.h"
#include "model/results/ResultSummary.h"
#include "model/search/SearchContainer.h"
#include "model/search/ViewModelSearch.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/search/SearchWorkItems.h"
#include "options/locator/ServiceLocator.h"
#include "product/Options.h"
#include "ui/kit/ClipboardInstallation.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/SystemImageList.h"
#include "ui/searchbox/FilterLabels.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/views/SearchListPresenter.h"
#include "ui/views/VirtualTreeView.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace qel::testing {

// The enumerators, index roots, root operations, column values, clipboard
// and icons that a search and its list use.
inline void RegisterSearchBoxEngineServices() {
  static const bool registered = [] {
    RegisterProgramEnumerators();
    RegisterMftServices();
    RegisterFileSystemRootOperations();
    RegisterDSMIntermediateValueSupplier();
    RegisterColumnInfoProviders();
    TQelGlobalContainer::Build();
    InstallSystemClipboard();
    InstallSystemImageList();
    return true;
  }();
  (void)registered;
}

// The drive list keeps the engine's search paths in its current request; a
// request without query stores them and searches nothing.
inline void SetEngineSearchPath(IMftSearch& engine, const std::string& path) {
  const auto paths = TConcurrentList<std::string>::CreateList();
  paths->Add(path);
  engine.StartSearch(New<TMftSearchOptions>(New<TExpressionAnd>(), nullptr, nullptr, paths, TSearchFlags{},
                                            TSearchFilterFlags{TSearchFilterFlag::FilesFilter}));
}

// The search box above the result list in the given window, laid out as the
// main window does: the filter panel over the two fields in UpperPanel.
class TSearchBoxTestWindow {
 public:
  // showFileOperationDialog: what the move command shows (none: nothing).
  TSearchBoxTestWindow(QWidget& window, std::shared_ptr<IMftSearch> engine,
                       std::shared_ptr<tolvane::TGlobalOptions> options, TSearchBoxActions actions = {},
                       decltype(TSearchBoxControls::ShowFileOperationDialog) showFileOperationDialog = {}) {
    auto* layout = new QVBoxLayout(&window);
    auto* upper = new QWidget(&window);
    upper->setObjectName("UpperPanel");
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    FilterPanel = new TFilterLabels(upper);
    FilterPanel->setObjectName("FilterPanel");
    Query = new TQelCustomStyleDropdown(upper);
    Query->setObjectName("SearchCombobox");
    Content = new TQelCustomStyleDropdown(upper);
    Content->setObjectName("ContentField");
    upperLayout->addWidget(FilterPanel);
    upperLayout->addWidget(Query);
    upperLayout->addWidget(Content);
    List = new TVirtualStringTreeEx(&window);
    List->setObjectName("SearchResultList");
    layout->addWidget(upper);
    layout->addWidget(List, 1);

    const auto resultList = TBaseSearchWorkItem::ResultList();
    resultList->Clear();
    fManager = New<TBaseDSMPresenterManager<IHierarchicalObject>>(nullptr);
    fListPresenter = New<TQelBaseSearchListPresenter>(
        List, fManager,
        New<TSearchViewModelProvider>(resultList, "Results", New<TSearchResultSummary>(presenter_ids::Results)),
        presenter_ids::Results);
    fManager->RegisterPresenter(presenter_ids::Results, fListPresenter, true);
    fListPresenter->SetResultList(resultList);
    // Registered, so that the list finds the search's expression for its highlights.
    TSearchContainer::Instance()->RegisterSearch(engine, {presenter_ids::Results});

    TSearchBoxControls controls;
    controls.MainForm = &window;
    controls.UpperPanel = upper;
    controls.ShowFileOperationDialog = std::move(showFileOperationDialog);
    Presenter =
        New<TSearchBoxPresenter>(controls, actions, fManager, std::move(engine), std::move(options));
  }
  ~TSearchBoxTestWindow() {
    Presenter->Dispose();
    fManager->Dispose();
    TSearchContainer::Instance()->UnregisterSearches({presenter_ids::Results});
  }
  TSearchBoxTestWindow(const TSearchBoxTestWindow&) = delete;
  TSearchBoxTestWindow& operator=(const TSearchBoxTestWindow&) = delete;

  // The full paths of the list's rows, sorted.
  [[nodiscard]] std::vector<std::string> RowPaths() const {
    std::vector<std::string> paths;
    for (PVirtualNode node = List->GetFirst(); node != nullptr; node = List->GetNext(node))
      if (const auto item = std::dynamic_pointer_cast<IHierarchicalObject>(node->Data))
        paths.push_back(item->GetFullPath());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // The window's; they go with it.
  TFilterLabels* FilterPanel = nullptr;
  TQelCustomStyleDropdown* Query = nullptr;
  TQelCustomStyleDropdown* Content = nullptr;
  TVirtualStringTreeEx* List = nullptr;
  std::shared_ptr<TSearchBoxPresenter> Presenter;

 private:
  std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>> fManager;
  std::shared_ptr<TQelBaseSearchListPresenter> fListPresenter;
};

}  // namespace qel::testing
