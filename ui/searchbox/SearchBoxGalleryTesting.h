/*
 * Builds a complete search box in a small window for a test, with the presenter wired to actions,
 * options and an engine that the test can reach directly. The constructor prepares the options and
 * widgets first and makes the presenter last, because the presenter reads both while it is
 * constructed. A test then triggers actions or changes options, pumps events through
 * WaitForGallery or SearchesAfter, and inspects the public members.
 */
#pragma once
// For tests of the search box's galleries and popups: a window with the filter
// panel and both fields, the ribbon's file-type and saved-search galleries as
// collection actions, the date and size commands, options of their own with
// three file types, and a recording engine.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QAction>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "filters/FileTypeGroups.h"
#include "model/KeyboardModifiers.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/RibbonCollectionAction.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/searchbox/SearchBoxTesting.h"

namespace qel::testing {

// Not copyable, because the presenter keeps the addresses of the action members.
class TSearchBoxGalleryWindow {
 public:
  TSearchBoxGalleryWindow() {
    Options = Setting.Options;
    auto groups = New<TFileTypeGroups>();
    groups->AddGroup("Documents", "*.doc", "", "");
    groups->AddGroup("Music", "*.mp3", "", "");
    groups->AddGroup("Pictures", "*.png", "", "");
    Options->GetFileTypes()->AssignGroups(groups.get());
    Options->SetShowContentField(true);

    Window = std::make_unique<QWidget>();
    Window->setObjectName("SearchBoxGalleryWindow");
    auto* upper = new QWidget(Window.get());
    // The presenter finds its panel and fields by object name below this widget; without
    // "SearchCombobox" and "ContentField" its constructor throws.
    upper->setObjectName("UpperPanel");
    auto* layout = new QVBoxLayout(upper);
    FilterPanel = new TFilterLabels(upper);
    FilterPanel->setObjectName("FilterPanel");
    Query = new TQelCustomStyleDropdown(upper);
    Query->setObjectName("SearchCombobox");
    Content = new TQelCustomStyleDropdown(upper);
    Content->setObjectName("ContentField");
    layout->addWidget(FilterPanel);
    layout->addWidget(Query);
    layout->addWidget(Content);
    (new QVBoxLayout(Window.get()))->addWidget(upper);
    Window->setGeometry(100, 100, 600, 160);
    Window->show();

    Gallery.setCheckable(true);
    // A QAction is not checkable by default, and a click would then not toggle it.
    for (QAction* action : {&DateModifiedCheckBox, &DateCreatedCheckBox, &DateAccessedCheckBox})
      action->setCheckable(true);
    TSearchBoxActions actions;
    actions.FilegroupsCollectionAction = &Gallery;
    actions.SavedSearchesCollectionAction = &SavedSearches;
    actions.DateModifiedCheckBoxAction = &DateModifiedCheckBox;
    actions.DateCreatedCheckBoxAction = &DateCreatedCheckBox;
    actions.DateAccessedCheckBoxAction = &DateAccessedCheckBox;
    actions.DateModifiedIntervalAction = &DateModifiedInterval;
    actions.CustomizeSizeFiltersAction = &CustomizeSize;
    TSearchBoxControls controls;
    controls.MainForm = Window.get();
    controls.UpperPanel = upper;
    Presenter = New<TSearchBoxPresenter>(controls, actions, nullptr, Engine, Options);
  }
  // The modifier query is reset so that one set by a test does not reach the next test. Dispose
  // comes before the members go, while the widgets and actions it unhooks still exist.
  ~TSearchBoxGalleryWindow() {
    SetKeyboardModifiersQuery({});
    Presenter->Dispose();
    Presenter.reset();
  }
  TSearchBoxGalleryWindow(const TSearchBoxGalleryWindow&) = delete;
  TSearchBoxGalleryWindow& operator=(const TSearchBoxGalleryWindow&) = delete;

  // The gallery is filled 300 ms after the presenter was made.
  bool WaitForGallery() {
    // Four items are the three groups plus the configure item at the end.
    return ProcessEventsUntil([this] { return Gallery.Items().size() == 4; });
  }
  // The searches started within the time (the filters start 1 ms later).
  std::size_t SearchesAfter(std::chrono::milliseconds pWait = std::chrono::milliseconds(60)) {
    (void)ProcessEventsUntil([] { return false; }, pWait);
    // All searches since the window was made, not just those started during the wait; to count new
    // ones, compare two calls.
    return Engine->Queries.size();
  }
  // One entry per item in gallery order, so the configure item's state comes last.
  [[nodiscard]] std::vector<bool> ItemChecks() const {
    std::vector<bool> checks;
    for (const QAction* item : Gallery.Items()) checks.push_back(item->isChecked());
    return checks;
  }
  // An index out of range throws instead of reading past the end; a negative one turns into a huge
  // index and throws too.
  [[nodiscard]] QAction& Item(int pIndex) const { return *Gallery.Items().at(static_cast<std::size_t>(pIndex)); }
  [[nodiscard]] tolvane::IXQTFilterOptions& Filters() const { return *Options->GetFilterOptions(); }

  // Members are destroyed in reverse order, so the settings declared first outlive the window and
  // the presenter.
  TSearchBoxTestSetting Setting;
  std::shared_ptr<tolvane::TGlobalOptions> Options;
  std::shared_ptr<TRecordingSearchEngine> Engine = New<TRecordingSearchEngine>();
  std::unique_ptr<QWidget> Window;
  // These three widgets belong to Window through their Qt parents and must not be deleted here.
  TFilterLabels* FilterPanel = nullptr;
  TQelCustomStyleDropdown* Query = nullptr;
  TQelCustomStyleDropdown* Content = nullptr;
  TQelRibbonCollectionAction Gallery;
  TQelRibbonCollectionAction SavedSearches;
  QAction DateModifiedCheckBox{"Modified"};
  QAction DateCreatedCheckBox{"Created"};
  QAction DateAccessedCheckBox{"Accessed"};
  QAction DateModifiedInterval{"Date &modified"};
  QAction CustomizeSize{"Se&t custom size"};
  std::shared_ptr<TSearchBoxPresenter> Presenter;
};

}  // namespace qel::testing
