/*
 * Turns clicks on the filter actions into changes of the shared filter options, and the options
 * back into check marks, captions and icons. A triggered handler writes an option and then starts
 * a search or tells the search box; an update handler later reads the option and sets the action
 * to match. The options therefore hold the truth, and a check mark that a click left wrong lasts
 * only until the next update. Handlers keep a copy of the context and ask it for the options and
 * the search box at the time of use. The file-type gallery is made first, because the include
 * commands capture it.
 */
#include "app/window/FilterCommands.h"

#include <array>
#include <memory>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include "core/Translate.h"
#include "product/ProductOptionsSlots.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/RibbonCollectionAction.h"
#include "ui/searchbox/SearchBoxPresenter.h"

namespace qel {

using tolvane::TSizeFilter;
using tolvane::TSizeFilterPreset;

namespace {

QString FilterCmdText(const char* pText) { return QString::fromStdString(Translate(pText)); }

// Options is dereferenced without a test, so a context must carry it, unlike SearchBox and
// StartSearch, which may be empty.
std::shared_ptr<tolvane::IXQTFilterOptions> FilterCmdOptions(const TSearchCommandContext& pContext) {
  return pContext.Options->GetFilterOptions();
}

// Null both when the context has no SearchBox function and when that function returns nothing, so
// callers need a single test. Asking anew at each use lets the search box appear after the actions
// were made.
std::shared_ptr<ISearchBoxPresenter> FilterCmdSearchBox(const TSearchCommandContext& pContext) {
  return pContext.SearchBox ? pContext.SearchBox() : nullptr;
}

// Does nothing when the context has no StartSearch, so the option changes of the handlers still
// take effect without a search.
void FilterCmdStart(const TSearchCommandContext& pContext) {
  if (pContext.StartSearch) pContext.StartSearch(false);
}

TSizeFilterPreset FilterCmdPreset(const TSearchCommandContext& pContext) {
  return FilterCmdOptions(pContext)->GetSizeFilter().SelectedPreset;
}

// Turns the exclude filter on or off; turned on without an active pattern it
// would exclude nothing, so the pattern dialog opens. A search follows either way.
void FilterCmdToggleExclude(const TSearchCommandContext& pContext, QAction& pSender) {
  // The new state comes from the option and not from the sender's check mark: two actions switch
  // this one option, and the mark of either may lag behind until its next update.
  const auto filter = FilterCmdOptions(pContext);
  const bool enabled = !filter->GetExcludeFilterEnabled();
  filter->SetExcludeFilterEnabled(enabled);
  const auto patterns = filter->GetExcludePatterns();
  // Count(true) counts the active patterns, so a list whose patterns are all switched off opens
  // the dialog just as an empty or missing list does.
  if (enabled && (!patterns || patterns->Count(true) == 0))
    if (const auto searchBox = FilterCmdSearchBox(pContext)) searchBox->OpenExcludePatternDialog(&pSender);
  FilterCmdStart(pContext);
}

// Notes left-button presses anywhere in the application between two polls,
// so that a click that came and went between two idle updates still counts.
class TFilterCmdLeftPressWatcher final : public QObject {
 public:
  // The owner deletes the watcher as its child, and Qt drops an event filter when its object dies.
  // The application object must exist before this runs.
  explicit TFilterCmdLeftPressWatcher(QObject& pOwner) : QObject(&pOwner) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  // Whether the left button is down or was pressed since the last call.
  bool TakeLeftButton() {
    // Both sources are needed. A press and release between two polls leaves mouseButtons() empty
    // but fPressed set; a button held across several polls has fPressed cleared by the first, yet
    // still counts in the later ones.
    const bool pressed = fPressed || (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
    fPressed = false;
    return pressed;
  }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    // The second press of a double click arrives as a double-click event instead of a press, and
    // presses on a window's title bar or frame have a type of their own. Only after this test is
    // the cast to QMouseEvent valid.
    if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonDblClick ||
        pEvent->type() == QEvent::NonClientAreaMouseButtonPress) {
      if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) fPressed = true;
    }
    // The base class returns false, so the event goes on to its receiver: the watcher listens and
    // swallows nothing.
    return QObject::eventFilter(pWatched, pEvent);
  }

 private:
  bool fPressed = false;
};

// One row of the fixed size classes. Caption is the untranslated text; it goes through
// FilterCmdText when the action is made.
struct TFilterCmdSizeClass {
  const char* Name;
  const char* Caption;
  TSizeFilterPreset Preset;
};

// The ranges in the captions are only text; the filter itself comes from TSizeFilter::FromPreset,
// so a changed limit must be changed in both places. Custom is left out because its caption
// follows the options and is rebuilt at each update.
constexpr std::array<TFilterCmdSizeClass, 7> kFilterCmdSizeClasses{{
    {"SizefilterEmptyAction", "&Empty (0 KB)", TSizeFilterPreset::Empty},
    {"SizefilterTinyAction", "&Tiny (0-16 KB)", TSizeFilterPreset::VerySmall},
    {"SizefilterSmallAction", "&Small (16 KB-1 MB)", TSizeFilterPreset::Small},
    {"SizefilterMediumAction", "&Medium (1-128 MB)", TSizeFilterPreset::Medium},
    {"SizefilterLargeAction", "&Large (128 MB-1 GB)", TSizeFilterPreset::Large},
    {"SizefilterHugeAction", "&Huge (1-4 GB)", TSizeFilterPreset::Huge},
    {"SizefilterGiganticAction", "&Gigantic (>4 GB)", TSizeFilterPreset::Gigantic},
}};

// These two handlers use the check state that the click has just produced, unlike the exclude and
// date handlers, which invert the stored option. They depend on the update handlers below having
// kept the marks in step with the options.
void FilterCmdCreateIncludeCommands(const TSearchCommandContext& ctx, QObject& pActions, QAction* pGallery) {
  auto* files = MakeCommandAction(pActions, "IncludeFilesAction", FilterCmdText("&Include files"),
                                  FilterCmdText("Include files in searches."), true);
  auto* folders = MakeCommandAction(pActions, "IncludeFoldersAction", FilterCmdText("Inc&lude folders"),
                                    FilterCmdText("Include folders in searches."), true);
  // The actions have checked themselves already; at least one kind stays included.
  QObject::connect(files, &QAction::triggered, files, [ctx, pGallery](bool pChecked) {
    const auto filter = FilterCmdOptions(ctx);
    filter->SetIncludeFiles(pChecked);
    // With files on and folders off, unticking files stores files off and folders on, so a search
    // never runs with neither. Folders are set even when they were on already, which changes
    // nothing.
    if (!pChecked) {
      filter->SetIncludeFolders(true);
      // File types mean nothing for folders alone.
      pGallery->setChecked(false);
    }
    FilterCmdStart(ctx);
  });
  QObject::connect(folders, &QAction::triggered, folders, [ctx](bool pChecked) {
    const auto filter = FilterCmdOptions(ctx);
    filter->SetIncludeFolders(pChecked);
    // The gallery keeps its check here: files stay included, so file types still have a meaning.
    if (!pChecked) filter->SetIncludeFiles(true);
    FilterCmdStart(ctx);
  });
  // Besides showing the options, the idle update closes the search box's
  // lists after a click elsewhere.
  const QPointer<TFilterCmdLeftPressWatcher> leftButton(new TFilterCmdLeftPressWatcher(pActions));
  // The QPointer turns null once the watcher is deleted, so a handler that outlives it does
  // nothing. The press is taken before the search box is looked up; a click made while there is no
  // search box is thus used up and does not close the lists of a later one.
  const auto closePopupsAfterClick = [ctx, leftButton] {
    if (!leftButton || !leftButton->TakeLeftButton()) return;
    if (const auto searchBox = FilterCmdSearchBox(ctx)) searchBox->ClosePopups();
  };
  // setChecked() emits toggled but not triggered, so showing the option cannot start the command
  // again. Both handlers poll the same watcher: the one that runs first in a pass takes a finished
  // click, and the other finds none.
  SetActionUpdateHandler(*files, [ctx, closePopupsAfterClick](QAction& a) {
    a.setChecked(FilterCmdOptions(ctx)->GetIncludeFiles());
    closePopupsAfterClick();
  });
  SetActionUpdateHandler(*folders, [ctx, closePopupsAfterClick](QAction& a) {
    a.setChecked(FilterCmdOptions(ctx)->GetIncludeFolders());
    closePopupsAfterClick();
  });
}

// ExcludeFilterAction and UseExcludeFilterAction are two controls for one option. Either may be
// clicked, and the update handlers bring the other one into line.
void FilterCmdCreateExcludeCommands(const TSearchCommandContext& ctx, QObject& pActions) {
  const QString hint = FilterCmdText("Enable or disable the Exclude Filter.");
  auto* exclude = MakeCommandAction(pActions, "ExcludeFilterAction", FilterCmdText("E&xclude filter"), hint, true);
  auto* use = MakeCommandAction(pActions, "UseExcludeFilterAction", FilterCmdText("&Use filter"), hint, true);
  const QIcon onIcon = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  const QIcon offIcon = QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
  // Shown until the first update puts the icon that fits the option.
  exclude->setIcon(offIcon);
  // The action is captured by value, so the pattern dialog gets the very action that was clicked
  // as its sender.
  for (QAction* action : {exclude, use})
    QObject::connect(action, &QAction::triggered, action, [ctx, action] { FilterCmdToggleExclude(ctx, *action); });
  SetActionUpdateHandler(*exclude, [ctx, onIcon, offIcon](QAction& a) {
    const bool enabled = FilterCmdOptions(ctx)->GetExcludeFilterEnabled();
    a.setChecked(enabled);
    a.setIcon(enabled ? onIcon : offIcon);
  });
  SetActionUpdateHandler(*use,
                         [ctx](QAction& a) { a.setChecked(FilterCmdOptions(ctx)->GetExcludeFilterEnabled()); });

  auto* customize = MakeCommandAction(
      pActions, "CustomizeExcludeFilterAction", FilterCmdText("Customize &filter"),
      FilterCmdText("Configure a set of patterns that should be excluded from the search results."));
  QObject::connect(customize, &QAction::triggered, customize, [ctx, customize] {
    if (const auto searchBox = FilterCmdSearchBox(ctx)) searchBox->OpenExcludePatternDialog(customize);
  });
}

// These commands only open dialogs: they write no option and start no search themselves. Without a
// search box a click has no effect. Only the file-type command is handed on in pResult.
void FilterCmdCreateDialogCommands(const TSearchCommandContext& ctx, QObject& pActions, TSearchBoxActions& pResult) {
  auto* fileTypes =
      MakeCommandAction(pActions, "OpenFileGroupsAction", FilterCmdText("Configure file &types"),
                        FilterCmdText("Add or remove file types and determine the file extensions for each type"));
  QObject::connect(fileTypes, &QAction::triggered, fileTypes, [ctx, fileTypes] {
    if (const auto searchBox = FilterCmdSearchBox(ctx)) searchBox->OpenFileGroupsDialog(fileTypes);
  });
  pResult.FileGroupsAction = fileTypes;

  auto* contentFilter = MakeCommandAction(
      pActions, "OpenContentFilterAction", FilterCmdText("Configure &content search"),
      FilterCmdText("Configure file types to be considered by default when searching for file content."));
  QObject::connect(contentFilter, &QAction::triggered, contentFilter, [ctx, contentFilter] {
    if (const auto searchBox = FilterCmdSearchBox(ctx)) searchBox->OpenContentFilterDialog(contentFilter);
  });
}

void FilterCmdCreateDateCommands(const TSearchCommandContext& ctx, QObject& pActions, TSearchBoxActions& pResult) {
  using TShow = void (ISearchBoxPresenter::*)(QObject*);
  using TGet = bool (tolvane::IXQTFilterOptions::*)() const;
  using TSet = void (tolvane::IXQTFilterOptions::*)(bool);
  using TRange = TTimespan (tolvane::IXQTFilterOptions::*)() const;
  // One row holds all that differs between the three dates, so a single loop can wire them. The
  // member pointers pick the popup and the accessors of the date; a row that mixed two dates would
  // compile but switch the wrong filter.
  struct TDateFilter {
    const char* IntervalName;
    const char* Caption;
    const char* IntervalHint;
    const char* CheckBoxName;
    const char* CheckBoxHint;
    TShow Show;
    TGet Get;
    TSet Set;
    TRange Range;
    // Interval and CheckBox point at the fields of pResult that take the new actions. They are
    // written inside the loop and are not captured by a handler, since the struct they point into
    // is returned by value.
    QAction** Interval;
    QAction** CheckBox;
  };
  const std::array<TDateFilter, 3> dates{{
      {"DateAccessedIntervalAction", "Date &accessed", "Set the access date interval for files and folders.",
       "DateAccessedCheckBoxAction", "Enable or disable the filter for the access date.",
       &ISearchBoxPresenter::ShowDateAccessedFilter, &tolvane::IXQTFilterOptions::GetDateAccessedFilterActive,
       &tolvane::IXQTFilterOptions::SetDateAccessedFilterActive, &tolvane::IXQTFilterOptions::GetDateAccessedFilter,
       &pResult.DateAccessedIntervalAction,
       &pResult.DateAccessedCheckBoxAction},
      {"DateCreatedIntervalAction", "Date &created", "Set the creation date interval for files and folders.",
       "DateCreatedCheckBoxAction", "Enable or disable the filter for the creation date.",
       &ISearchBoxPresenter::ShowDateCreatedFilter, &tolvane::IXQTFilterOptions::GetDateCreatedFilterActive,
       &tolvane::IXQTFilterOptions::SetDateCreatedFilterActive, &tolvane::IXQTFilterOptions::GetDateCreatedFilter,
       &pResult.DateCreatedIntervalAction,
       &pResult.DateCreatedCheckBoxAction},
      {"DateModifiedIntervalAction", "Date &modified", "Set the modification date interval for files and folders.",
       "DateModifiedCheckBoxAction", "Enable or disable the filter for the modification date.",
       &ISearchBoxPresenter::ShowDateModifiedFilter, &tolvane::IXQTFilterOptions::GetDateModifiedFilterActive,
       &tolvane::IXQTFilterOptions::SetDateModifiedFilterActive, &tolvane::IXQTFilterOptions::GetDateModifiedFilter,
       &pResult.DateModifiedIntervalAction,
       &pResult.DateModifiedCheckBoxAction},
  }};
  // The table lives only as long as this call, so the handlers copy the member pointers out of the
  // row instead of keeping a reference to it.
  for (const TDateFilter& date : dates) {
    auto* interval =
        MakeCommandAction(pActions, date.IntervalName, FilterCmdText(date.Caption), FilterCmdText(date.IntervalHint));
    QObject::connect(interval, &QAction::triggered, interval, [ctx, interval, show = date.Show] {
      if (const auto searchBox = FilterCmdSearchBox(ctx)) (searchBox.get()->*show)(interval);
    });
    *date.Interval = interval;

    // No caption: the ribbon shows it as a bare check box before the interval button.
    auto* checkBox = MakeCommandAction(pActions, date.CheckBoxName, {}, FilterCmdText(date.CheckBoxHint), true);
    QObject::connect(checkBox, &QAction::triggered, checkBox,
                     [ctx, checkBox, get = date.Get, set = date.Set, range = date.Range, show = date.Show] {
                       const auto filter = FilterCmdOptions(ctx);
                       // Switched on over every date it would filter nothing: the
                       // popup opens to choose a range instead.
                       const auto searchBox = FilterCmdSearchBox(ctx);
                       // The popup replaces the switch only when all three hold: the filter is
                       // off, there is a search box to open it, and the range is unrestricted.
                       // Switching off always goes through, and without a search box the option is
                       // inverted whatever the range.
                       if (!(filter.get()->*get)() && searchBox &&
                           (filter.get()->*range)().Equals(TTimespan::Unrestricted())) {
                         // The click has ticked the box already, although the filter stays off;
                         // this takes the tick back at once instead of at the next update.
                         checkBox->setChecked(false);
                         (searchBox.get()->*show)(checkBox);
                         // Nothing was changed, so no search starts.
                         return;
                       }
                       (filter.get()->*set)(!(filter.get()->*get)());
                       FilterCmdStart(ctx);
                     });
    SetActionUpdateHandler(*checkBox, [ctx, get = date.Get](QAction& a) { a.setChecked((FilterCmdOptions(ctx).get()->*get)()); });
    *date.CheckBox = checkBox;
  }
}

void FilterCmdCreateSizeCommands(const TSearchCommandContext& ctx, QObject& pActions, TSearchBoxActions& pResult) {
  auto* size = MakeCommandAction(pActions, "SizefilterAction", FilterCmdText("&File size"), {}, true);
  QObject::connect(size, &QAction::triggered, size, [ctx] {
    // With Huge selected, a click stores None; the next click finds None and asks for the last
    // preset, which brings Huge back.
    const TSizeFilterPreset current = FilterCmdPreset(ctx);
    SelectSizeFilterPreset(ctx, current != TSizeFilterPreset::None ? TSizeFilterPreset::None
                                                                   : FilterCmdOptions(ctx)->GetLastSizeFilterPreset());
  });
  SetActionUpdateHandler(*size, [ctx](QAction& a) { a.setChecked(FilterCmdPreset(ctx) != TSizeFilterPreset::None); });

  for (const TFilterCmdSizeClass& sizeClass : kFilterCmdSizeClasses) {
    auto* action = MakeCommandAction(pActions, sizeClass.Name, FilterCmdText(sizeClass.Caption), {}, true);
    // A size class selects and does not toggle. A click on the class already chosen clears its
    // check mark but stores the same preset again, and the next update restores the mark.
    QObject::connect(action, &QAction::triggered, action,
                     [ctx, preset = sizeClass.Preset] { SelectSizeFilterPreset(ctx, preset); });
    // Comparing with the one stored preset makes the classes exclusive without an action group.
    // With None stored, no class is checked.
    SetActionUpdateHandler(*action,
                           [ctx, preset = sizeClass.Preset](QAction& a) { a.setChecked(FilterCmdPreset(ctx) == preset); });
  }

  auto* custom = MakeCommandAction(pActions, "SizefilterCustomAction", FilterCmdText("&Custom"), {}, true);
  QObject::connect(custom, &QAction::triggered, custom, [ctx] { SelectSizeFilterPreset(ctx, TSizeFilterPreset::Custom); });
  // The caption given at creation lasts until the first update; from then on it shows the custom
  // range, which can change while the window is open.
  SetActionUpdateHandler(*custom, [ctx](QAction& a) {
    a.setText(CustomSizeFilterCaption());
    a.setChecked(FilterCmdPreset(ctx) == TSizeFilterPreset::Custom);
  });

  // Run by the search box, which opens its custom-size popup; without one it does nothing.
  pResult.CustomizeSizeFiltersAction =
      MakeCommandAction(pActions, "SizefilterCustomizeAction", FilterCmdText("Se&t custom size"));
  // It has no update handler here, so it stays disabled until the code that receives pResult
  // enables it.
  pResult.CustomizeSizeFiltersAction->setEnabled(false);
}

// The galleries the search box fills: saved searches, visible columns and
// the sort column. Each opens only with items in it.
void FilterCmdCreateGalleries(QObject& pActions, TSearchBoxActions& pResult) {
  // Slot points at the field of pResult that receives the gallery, and it is used only while the
  // loop runs.
  struct TGallery {
    const char* Name;
    const char* Caption;
    bool Exclusive;
    QAction** Slot;
  };
  const std::array<TGallery, 3> galleries{{
      {"SavedSearchesCollectionAction", "S&ave/Load search", false, &pResult.SavedSearchesCollectionAction},
      {"VisibleColumnsCollectionAction", "&Visible columns", false, &pResult.VisibleColumnsCollectionAction},
      {"SortColumnCollectionAction", "So&rt by", true, &pResult.SortColumnCollectionAction},
  }};
  for (const TGallery& entry : galleries) {
    auto* gallery = new TQelRibbonCollectionAction(&pActions);
    gallery->setObjectName(QString::fromLatin1(entry.Name));
    gallery->setText(FilterCmdText(entry.Caption));
    gallery->SetExclusive(entry.Exclusive);
    // The typed pointer is captured because the handler is given a plain QAction, which has no
    // Items().
    SetActionUpdateHandler(*gallery, [gallery](QAction& a) { a.setEnabled(!gallery->Items().empty()); });
    gallery->setEnabled(false);
    *entry.Slot = gallery;
  }
}

}  // namespace

QString CustomSizeFilterCaption() {
  return FilterCmdText("Custom") + QLatin1Char(' ') + QString::fromStdString(TSizeFilter::CustomFilterString());
}

// The preset is stored before the search box is told, so the new filter is in place when
// SizeFilterChanged runs. No search is started from here: without a search box the preset is only
// stored. None clears the size filter.
void SelectSizeFilterPreset(const TSearchCommandContext& pContext, TSizeFilterPreset pPreset) {
  FilterCmdOptions(pContext)->SetSizeFilter(TSizeFilter::FromPreset(pPreset));
  if (const auto searchBox = FilterCmdSearchBox(pContext)) searchBox->SizeFilterChanged();
}

// pActions becomes the parent of the actions and deletes them; the result only points at them and
// must not be used after pActions is gone.
TSearchBoxActions CreateFilterCommands(const TSearchCommandContext& pContext, QObject& pActions) {
  TSearchBoxActions result;
  // The file-type gallery: the search box fills it with the file types.
  auto* gallery = new TQelRibbonCollectionAction(&pActions);
  gallery->setObjectName(QStringLiteral("FileGroupsCollectionAction"));
  gallery->setText(FilterCmdText("File &types"));
  gallery->setCheckable(true);
  result.FilegroupsCollectionAction = gallery;
  // Its button only opens the menu: with no file types in it, it would open nothing.
  SetActionUpdateHandler(*gallery, [](QAction& a) { a.setEnabled(a.menu() != nullptr && !a.menu()->isEmpty()); });
  gallery->setEnabled(false);

  FilterCmdCreateIncludeCommands(pContext, pActions, gallery);
  FilterCmdCreateExcludeCommands(pContext, pActions);
  FilterCmdCreateDialogCommands(pContext, pActions, result);
  FilterCmdCreateDateCommands(pContext, pActions, result);
  FilterCmdCreateSizeCommands(pContext, pActions, result);
  FilterCmdCreateGalleries(pActions, result);
  return result;
}

// The context made here may be a temporary: the handlers hold their own copies of it.
TSearchBoxActions CreateFilterCommands(TMainForm& pForm, QObject& pActions) {
  return CreateFilterCommands(MakeSearchCommandContext(pForm), pActions);
}

}  // namespace qel
