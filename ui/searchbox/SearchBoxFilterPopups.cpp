// The search box's file-type gallery and the filter popups: the file-type and
// files-and-folders drop-downs, the size popup and the three date popups.
#include <algorithm>
#include <memory>
#include <utility>

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QListWidget>

#include "core/Translate.h"
#include "model/DragData.h"
#include "model/KeyboardModifiers.h"
#include "ui/filters/FileGroupsFilterDropdown.h"
#include "ui/filters/FilesFoldersDropdown.h"
#include "ui/filters/SizeFilter.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/Edits.h"
#include "ui/kit/IntervalPickerPopup.h"
#include "ui/kit/RibbonCollectionAction.h"
#include "ui/kit/RibbonPopupTrigger.h"
#include "ui/kit/SmallControls.h"
#include "ui/kit/SystemImageList.h"
#include "ui/searchbox/SearchBoxPresenter.h"

namespace qel {

namespace {

// Runs the call when the watched widget is hidden: a popup's close.
class TSearchBoxHideWatch final : public QObject {
 public:
  // The watch is a child of the widget it watches, so whoever creates one with new need not keep
  // it: Qt deletes it together with the popup.
  TSearchBoxHideWatch(QWidget& pWatched, std::function<void()> pOnHide)
      : QObject(&pWatched), fOnHide(std::move(pOnHide)) {
    pWatched.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    if (pWatched == parent() && pEvent->type() == QEvent::Hide && fOnHide) fOnHide();
    return QObject::eventFilter(pWatched, pEvent);
  }

 private:
  std::function<void()> fOnHide;
};

// A popup opened from a label: its left at the label's, its top 5 pixels
// below the label's bottom, in screen coordinates.
void SearchBoxPlaceUnder(QWidget& pPopup, const QWidget& pLabel) {
  pPopup.move(pLabel.mapToGlobal(QPoint(0, pLabel.height() + 5)));
}

// Keeps the tag of the first group above 0: group 0 gets 100 and group 2 gets 102, while the
// configure item has 0. Without the base, the first file type would fail the tag > 0 tests below.
constexpr int kSearchBoxFileTypeTagBase = 100;

}  // namespace

// Wraps a handler so that it does nothing once the presenter's token is gone. Qt drops a
// connection together with its context object, but gallery items, popups and timers can outlast
// the presenter, and their handlers would then call into a dead object.
std::function<void()> TSearchBoxPresenter::WhileAlive(std::function<void()> pCall) {
  // A token rather than weak_from_this(): handlers are made in the constructor too.
  return [alive = std::weak_ptr<bool>(fAliveToken), call = std::move(pCall)] {
    if (alive.expired()) return;
    call();
  };
}

bool TSearchBoxPresenter::IsFilterPanelLabel(const QObject* pSender) const {
  // A null sender, or one that is no widget, such as a ribbon action, gives null here and so
  // false.
  const auto* const widget = qobject_cast<const QWidget*>(pSender);
  return widget != nullptr && fFilterPanel && fFilterPanel->isAncestorOf(widget);
}

// --- the file-type gallery ---

void TSearchBoxPresenter::UpdateFileGroupsBox() {
  // Only the ribbon's collection gallery is ours to fill; a plain one keeps
  // the items its owner gave it.
  auto* const gallery = dynamic_cast<TQelRibbonCollectionAction*>(fActions.FilegroupsCollectionAction);
  if (gallery == nullptr || fSearchCombobox == nullptr) return;
  // The fill waits 300 ms. The combo box as context cancels it if the box is destroyed first, and
  // the gallery is looked up again because its state at that later time is what counts.
  QTimer::singleShot(300, fSearchCombobox.data(), WhileAlive([this] {
                       auto* const target = dynamic_cast<TQelRibbonCollectionAction*>(fActions.FilegroupsCollectionAction);
                       if (target == nullptr) return;
                       // Drops the connection of an earlier call, so that after a second fill one
                       // click does not toggle and search twice.
                       QObject::disconnect(fGalleryToggleConnection);
                       fGalleryToggleConnection = QObject::connect(
                           target, &QAction::triggered, target, WhileAlive([this] { FileGroupsGalleryToggled(); }));
                       // Each time the handler runs, a gallery without items is disabled, and one
                       // is unchecked while the filter options exclude files.
                       SetActionUpdateHandler(*target, [this](QAction& a) {
                         a.setEnabled(!GalleryItems(&a).empty());
                         const auto& filters = fOptions->GetFilterOptions();
                         if (filters && !filters->GetIncludeFiles()) a.setChecked(false);
                       });
                       FillFileGroupsGallery();
                     }));
}

void TSearchBoxPresenter::FillFileGroupsGallery() {
  auto* const gallery = dynamic_cast<TQelRibbonCollectionAction*>(fActions.FilegroupsCollectionAction);
  if (gallery == nullptr) return;
  gallery->ClearItems();
  const QString category = QString::fromStdString(Translate("File Types (Ctrl+Click for multi selection)"));
  if (const auto groups = fOptions->GetFileTypes()) {
    for (int index = 0; index < groups->Count(); ++index) {
      QAction& item = gallery->AddItem(QString::fromStdString(groups->GetItem(index)->GetCaption()), category);
      item.setData(kSearchBoxFileTypeTagBase + index);
      item.setObjectName(QStringLiteral("FileTypeItem"));
      item.setIcon(TQtSystemImageList::Icon(groups->GetItem(index)->GetSystemIconIndex()));
      // The item is the context object, so the connection, and with it the captured reference,
      // ends when the item does.
      QObject::connect(&item, &QAction::triggered, &item, WhileAlive([this, &item] { FileTypeClicked(item); }));
    }
  }
  // Must stay the last item: ShowFileGroupsDropdown and FileGroupsDropdownClosed take the last one
  // off without looking at it. It is not checkable, so it does not enter the remembered tags.
  QAction& configure = gallery->AddItem(QString::fromStdString(Translate("&Configure file types")),
                                        QString::fromStdString(Translate("Configure")));
  configure.setCheckable(false);
  configure.setObjectName(QStringLiteral("ConfigureFileTypesItem"));
  configure.setData(0);
  configure.setToolTip(
      QString::fromStdString(Translate("Add or remove file types and determine the file extensions for each type.")));
  if (fActions.FileGroupsAction != nullptr) configure.setIcon(fActions.FileGroupsAction->icon());
  QObject::connect(&configure, &QAction::triggered, &configure,
                   WhileAlive([this, &configure] { OpenFileGroupsDialog(&configure); }));
}

bool TSearchBoxPresenter::AnyFileTypeChecked() const {
  const std::vector<QAction*> items = GalleryItems(fActions.FilegroupsCollectionAction);
  return std::any_of(items.begin(), items.end(),
                     [](const QAction* item) { return GalleryItemTag(*item) > 0 && item->isChecked(); });
}

// Turns one click into the set of chosen types. With 100 and 101 checked, a plain click on 102
// leaves only 102, while Ctrl+click leaves all three. A plain click on the only checked item
// unchecks it, so nothing stays chosen and the gallery is unchecked too.
void TSearchBoxPresenter::FileTypeClicked(QAction& pItem) {
  QAction* const gallery = fActions.FilegroupsCollectionAction;
  // The item toggled itself already; without Ctrl it is the only choice.
  if ((GetKeyboardModifiers() & kDragKeyControl) == 0)
    for (QAction* other : GalleryItems(gallery))
      if (other != &pItem) other->setChecked(false);
  // Remembered for FileGroupsGalleryToggled, which checks these again when the gallery is switched
  // off and on. An empty choice is remembered as well.
  fLastFileGroupsTags.clear();
  for (const QAction* item : GalleryItems(gallery))
    if (item->isChecked()) fLastFileGroupsTags.push_back(GalleryItemTag(*item));
  // setChecked() does not emit triggered, so this does not run FileGroupsGalleryToggled and no
  // second search starts from there.
  gallery->setChecked(AnyFileTypeChecked());
  // A file type means files: choosing one includes them again.
  if (const auto& filters = fOptions->GetFilterOptions(); filters && !filters->GetIncludeFiles())
    filters->SetIncludeFiles(gallery->isChecked());
  StartSearch(1, false);
}

// Handles a click on the gallery itself. Switching it off unchecks the items but leaves the
// remembered tags alone, so switching it on can bring the same choice back: with 101 and 103
// remembered, both are checked again.
void TSearchBoxPresenter::FileGroupsGalleryToggled() {
  QAction* const gallery = fActions.FilegroupsCollectionAction;
  // The checkable gallery toggled itself already.
  const bool checked = gallery->isChecked();
  // While files are excluded, switching on includes them again; when they are included already,
  // switching off leaves them so.
  if (const auto& filters = fOptions->GetFilterOptions(); filters && !filters->GetIncludeFiles())
    filters->SetIncludeFiles(checked);
  const std::vector<QAction*> items = GalleryItems(gallery);
  if (!checked) {
    for (QAction* item : items) item->setChecked(false);
  } else if (!AnyFileTypeChecked()) {
    bool restored = false;
    for (QAction* item : items)
      if (std::find(fLastFileGroupsTags.begin(), fLastFileGroupsTags.end(), GalleryItemTag(*item)) !=
          fLastFileGroupsTags.end()) {
        item->setChecked(true);
        restored = true;
      }
    // Nothing remembered matches, so the first type is taken rather than leave a checked gallery
    // without a choice. A gallery holding only the configure item, tag 0, gets no check.
    if (!restored && !items.empty() && GalleryItemTag(*items.front()) > 0) items.front()->setChecked(true);
  }
  StartSearch(1, false);
}

// --- the drop-downs under the labels ---

void TSearchBoxPresenter::ShowFileGroupsDropdown(QWidget& pLabel) {
  if (!fFileGroupsDropdown) {
    fFileGroupsDropdown = new TQelFileGroupsFilterDropdown(fControls.MainForm);
    new TSearchBoxHideWatch(*fFileGroupsDropdown, WhileAlive([this] { FileGroupsDropdownClosed(); }));
  }
  std::vector<QAction*> items = GalleryItems(fActions.FilegroupsCollectionAction);
  if (!items.empty()) items.pop_back();  // the configure item
  std::vector<std::string> captions;
  std::vector<bool> selected;
  for (const QAction* item : items) {
    captions.push_back(item->text().toStdString());
    selected.push_back(item->isChecked());
  }
  // Entry i stands for the gallery's item i; FileGroupsDropdownClosed relies on the same order to
  // carry the choices back.
  fFileGroupsDropdown->SetEntries(captions, selected);
  SearchBoxPlaceUnder(*fFileGroupsDropdown, pLabel);
  fFileGroupsDropdown->show();
}

// Compares the popup's answer with the gallery and writes only the differences. With items on,
// off, off and answers on, on, off, just the second is set, and a single search follows.
void TSearchBoxPresenter::FileGroupsDropdownClosed() {
  if (fFileGroupsDropdown->ModalResult() == TPopupResult::mrCancel) return;
  std::vector<QAction*> items = GalleryItems(fActions.FilegroupsCollectionAction);
  if (!items.empty()) items.pop_back();
  const std::vector<bool> selected = fFileGroupsDropdown->SelectedEntries();
  bool changed = false;
  // Stops at the shorter of the two lists, as the gallery may have been refilled with another
  // number of types while the popup was open.
  for (std::size_t index = 0; index < items.size() && index < selected.size(); ++index) {
    if (items[index]->isChecked() == selected[index]) continue;
    items[index]->setChecked(selected[index]);
    changed = true;
  }
  if (changed) StartSearch(1, false);
}

void TSearchBoxPresenter::ShowFilesFoldersDropdown(QWidget& pLabel) {
  if (!fFilesFoldersDropdown) {
    fFilesFoldersDropdown = new TQelFilesFoldersDropdown(fControls.MainForm);
    new TSearchBoxHideWatch(*fFilesFoldersDropdown, WhileAlive([this] { FilesFoldersDropdownClosed(); }));
  }
  const auto& filters = fOptions->GetFilterOptions();
  if (!filters) return;
  fFilesFoldersDropdown->IncludeFilesCheckbox->SetCheckedWithoutClick(filters->GetIncludeFiles());
  fFilesFoldersDropdown->IncludeFoldersCheckbox->SetCheckedWithoutClick(filters->GetIncludeFolders());
  SearchBoxPlaceUnder(*fFilesFoldersDropdown, pLabel);
  fFilesFoldersDropdown->show();
}

// The two ticks are compared one by one, so closing without a change starts no search and changing
// both starts just one.
void TSearchBoxPresenter::FilesFoldersDropdownClosed() {
  const auto& filters = fOptions->GetFilterOptions();
  if (!filters || fFilesFoldersDropdown->ModalResult() == TPopupResult::mrCancel) return;
  const bool files = fFilesFoldersDropdown->IncludeFilesCheckbox->isChecked();
  const bool folders = fFilesFoldersDropdown->IncludeFoldersCheckbox->isChecked();
  bool changed = false;
  if (files != filters->GetIncludeFiles()) {
    filters->SetIncludeFiles(files);
    changed = true;
  }
  if (folders != filters->GetIncludeFolders()) {
    filters->SetIncludeFolders(folders);
    changed = true;
  }
  if (changed) StartSearch(1, false);
}

// --- the size popup ---

void TSearchBoxPresenter::ShowSizePopup(QWidget* pLabel) {
  if (!fSizePopup) {
    fSizePopup = new TQelSizeFilter(fControls.MainForm);
    new TSearchBoxHideWatch(*fSizePopup, WhileAlive([this] { SizePopupClosed(); }));
  }
  // Loads the stored sizes before showing, which throws away what a cancelled opening left in the
  // edits.
  RefreshSizePopup();
  if (pLabel != nullptr) {
    SearchBoxPlaceUnder(*fSizePopup, *pLabel);
  } else if (fFilterPanel) {
    // From the ribbon: at the filter panel's top, a fifth of its width in.
    const QPoint panel = fFilterPanel->mapToGlobal(QPoint(0, 0));
    // With the panel at x 100 and 500 wide, the popup starts at x 200. Without a label or a panel
    // it is not moved at all.
    fSizePopup->move(panel.x() + qRound(fFilterPanel->width() / 5.0), panel.y());
  }
  fSizePopup->show();
}

// Copies the stored filter into the popup. It does nothing until the popup exists, so
// ApplySizeFilter and SizeFilterChanged can call it before the first opening.
void TSearchBoxPresenter::RefreshSizePopup() {
  const auto& filters = fOptions->GetFilterOptions();
  if (!fSizePopup || !filters) return;
  const tolvane::TSizeFilter size = filters->GetSizeFilter();
  const bool hasMin = size.IsMinSizeFilterActive();
  const bool hasMax = size.IsMaxSizeFilterActive();
  fSizePopup->MinimumSizeCheckbox->SetCheckedWithoutClick(hasMin);
  fSizePopup->MaximumSizeCheckbox->SetCheckedWithoutClick(hasMax);
  // Both edits emit no signals until the method returns, so that filling them does not pass for a
  // user's input.
  const QSignalBlocker blockMin(fSizePopup->CustomSearchMinSize);
  const QSignalBlocker blockMax(fSizePopup->CustomSearchMaxSize);
  // With no bound set, the edits offer the options' custom sizes as a starting point; with one or
  // both set, both edits come from the filter.
  if (!hasMin && !hasMax) {
    fSizePopup->CustomSearchMinSize->SetValue(filters->GetCustomMinSize());
    fSizePopup->CustomSearchMaxSize->SetValue(filters->GetCustomMaxSize());
  } else {
    fSizePopup->CustomSearchMinSize->SetValue(size.GetMinSize());
    fSizePopup->CustomSearchMaxSize->SetValue(size.GetMaxSize());
  }
}

void TSearchBoxPresenter::SizePopupClosed() {
  const auto& filters = fOptions->GetFilterOptions();
  if (!filters || fSizePopup->ModalResult() == TPopupResult::mrCancel) return;
  const tolvane::TSizeFilter size = filters->GetSizeFilter();
  const bool minOn = fSizePopup->MinimumSizeCheckbox->isChecked();
  const bool maxOn = fSizePopup->MaximumSizeCheckbox->isChecked();
  const std::int64_t minValue = fSizePopup->CustomSearchMinSize->Value();
  const std::int64_t maxValue = fSizePopup->CustomSearchMaxSize->Value();
  // A number counts only while its box is ticked: typing another maximum with the box off changes
  // nothing, while ticking the box is a change even if the number stayed.
  const bool changed = minOn != size.IsMinSizeFilterActive() || maxOn != size.IsMaxSizeFilterActive() ||
                       (minOn && minValue != size.GetMinSize()) || (maxOn && maxValue != size.GetMaxSize());
  if (!changed) return;
  ApplySizeFilter(minOn, maxOn, minValue, maxValue);
  StartSearch(1, false);
}

// An unticked side is stored as no bound, whatever its number: true, false, 1000, 5000 gives a
// filter from 1000 with no upper bound. The popup is then filled again from what was stored.
void TSearchBoxPresenter::ApplySizeFilter(bool pMinOn, bool pMaxOn, std::int64_t pMinValue, std::int64_t pMaxValue) {
  if (const auto& filters = fOptions->GetFilterOptions())
    filters->SetSizeFilter(tolvane::TSizeFilter::CustomValue(pMinOn ? pMinValue : tolvane::kNoCustomSizeBound,
                                                             pMaxOn ? pMaxValue : tolvane::kNoCustomSizeBound));
  RefreshSizePopup();
}

void TSearchBoxPresenter::SizeFilterChanged() {
  RefreshSizePopup();
  StartSearch(1, false);
}

// --- the date popups ---

namespace {

// There is no default case, so a compiler can warn when a kind is added and not handled; the
// return after the switch serves a value outside the enumeration.
TTimespan SearchBoxStoredRange(const tolvane::IXQTFilterOptions& pFilters, TSearchBoxPresenter::TDateKind pKind) {
  switch (pKind) {
    case TSearchBoxPresenter::TDateKind::Accessed: return pFilters.GetDateAccessedFilter();
    case TSearchBoxPresenter::TDateKind::Created: return pFilters.GetDateCreatedFilter();
    case TSearchBoxPresenter::TDateKind::Modified: return pFilters.GetDateModifiedFilter();
  }
  return {};
}

bool SearchBoxDateActive(const tolvane::IXQTFilterOptions& pFilters, TSearchBoxPresenter::TDateKind pKind) {
  switch (pKind) {
    case TSearchBoxPresenter::TDateKind::Accessed: return pFilters.GetDateAccessedFilterActive();
    case TSearchBoxPresenter::TDateKind::Created: return pFilters.GetDateCreatedFilterActive();
    case TSearchBoxPresenter::TDateKind::Modified: return pFilters.GetDateModifiedFilterActive();
  }
  return false;
}

// Storing a range also switches that kind's filter on; the other two kinds keep theirs.
void SearchBoxStoreDate(tolvane::IXQTFilterOptions& pFilters, TSearchBoxPresenter::TDateKind pKind,
                        const TTimespan& pRange) {
  switch (pKind) {
    case TSearchBoxPresenter::TDateKind::Accessed:
      pFilters.SetDateAccessedFilter(pRange);
      pFilters.SetDateAccessedFilterActive(true);
      return;
    case TSearchBoxPresenter::TDateKind::Created:
      pFilters.SetDateCreatedFilter(pRange);
      pFilters.SetDateCreatedFilterActive(true);
      return;
    case TSearchBoxPresenter::TDateKind::Modified:
      pFilters.SetDateModifiedFilter(pRange);
      pFilters.SetDateModifiedFilterActive(true);
      return;
  }
}

}  // namespace

QAction* TSearchBoxPresenter::DateIntervalAction(TDateKind pKind) const {
  switch (pKind) {
    case TDateKind::Accessed: return fActions.DateAccessedIntervalAction;
    case TDateKind::Created: return fActions.DateCreatedIntervalAction;
    case TDateKind::Modified: return fActions.DateModifiedIntervalAction;
  }
  return nullptr;
}

QAction* TSearchBoxPresenter::DateCheckBoxAction(TDateKind pKind) const {
  switch (pKind) {
    case TDateKind::Accessed: return fActions.DateAccessedCheckBoxAction;
    case TDateKind::Created: return fActions.DateCreatedCheckBoxAction;
    case TDateKind::Modified: return fActions.DateModifiedCheckBoxAction;
  }
  return nullptr;
}

// Makes the popup and its trigger together at the first call, so once it has returned the kind's
// Trigger can be used. The kind's number is the index into fDatePopups, so the array needs a slot
// for each kind.
TQelIntervalPickerPopup& TSearchBoxPresenter::DatePopup(TDateKind pKind) {
  TDatePopup& slot = fDatePopups[static_cast<std::size_t>(pKind)];
  if (!slot.Popup) {
    auto* const popup = new TQelIntervalPickerPopup(fControls.MainForm);
    popup->SetPredefinedIntervals({TIntervalDefinition::ThisWeek, TIntervalDefinition::ThisMonth,
                                   TIntervalDefinition::ThisYear, TIntervalDefinition::LastYear,
                                   TIntervalDefinition::CustomTimeSince, TIntervalDefinition::CustomInterval});
    popup->SetShowCheckboxes(true);
    popup->SetShowButtons(true);
    popup->SetShowTimePickers(false);
    popup->SetContainingForm(fControls.MainForm);
    if (const auto& filters = fOptions->GetFilterOptions()) popup->SetTimespan(SearchBoxStoredRange(*filters, pKind));
    new TSearchBoxHideWatch(*popup, WhileAlive([this, pKind] { DatePopupClosed(pKind); }));
    slot.Popup = popup;
    slot.Trigger = std::make_unique<TQelRibbonPopupTrigger>(*popup);
  }
  return *slot.Popup;
}

void TSearchBoxPresenter::ShowDateAccessedFilter(QObject* pSender) { ShowDateFilter(TDateKind::Accessed, pSender); }
void TSearchBoxPresenter::ShowDateCreatedFilter(QObject* pSender) { ShowDateFilter(TDateKind::Created, pSender); }
void TSearchBoxPresenter::ShowDateModifiedFilter(QObject* pSender) { ShowDateFilter(TDateKind::Modified, pSender); }

// Opens under the label when the sender lies in the filter panel, otherwise through the ribbon
// trigger. DatePopup has to come first because it creates the trigger used further down.
void TSearchBoxPresenter::ShowDateFilter(TDateKind pKind, QObject* pSender) {
  if (IsTerminating()) return;
  TQelIntervalPickerPopup& popup = DatePopup(pKind);
  if (const auto& filters = fOptions->GetFilterOptions()) popup.SetTimespan(SearchBoxStoredRange(*filters, pKind));
  if (IsFilterPanelLabel(pSender)) {
    SearchBoxPlaceUnder(popup, *qobject_cast<QWidget*>(pSender));
    popup.show();
    return;
  }
  // Under the ribbon's interval command of the kind.
  const QAction* const command = DateIntervalAction(pKind);
  TQelRibbonPopupTrigger& trigger = *fDatePopups[static_cast<std::size_t>(pKind)].Trigger;
  trigger.SetRibbonCommand({.Caption = command != nullptr ? command->text() : QString(),
                            .Form = fControls.MainForm,
                            .Minimized = {},
                            .Path = {},
                            .FallbackPath = {}});
  trigger.SetAlignment(TAlignment::taLeftJustify);
  (void)popup.winId();
  trigger.ShowPopup();
}

void TSearchBoxPresenter::DatePopupClosed(TDateKind pKind) {
  TQelIntervalPickerPopup* const popup = DatePopupOf(pKind);
  const auto& filters = fOptions->GetFilterOptions();
  if (popup == nullptr || !filters || popup->ModalResult() == TPopupResult::mrCancel) return;
  const TTimespan range = popup->Timespan();
  // An unchanged range ends here only if the filter is active already. Confirming the stored range
  // with the filter off goes on, since that switches it on.
  if (SearchBoxDateActive(*filters, pKind) && range.Equals(SearchBoxStoredRange(*filters, pKind))) return;
  SearchBoxStoreDate(*filters, pKind, range);
  for (QAction* action : {DateIntervalAction(pKind), DateCheckBoxAction(pKind)})
    if (action != nullptr) action->setChecked(true);
  StartSearch(1, false);
}

void TSearchBoxPresenter::DeletePopups() {
  QObject::disconnect(fGalleryToggleConnection);
  // Children of the main form, but the presenter's: they go with it.
  delete fFileGroupsDropdown.data();
  delete fFilesFoldersDropdown.data();
  delete fSizePopup.data();
  // Cleared first, so that hiding the composer during its deletion cannot call back.
  if (fQueryComposer) fQueryComposer->SetOnComposerHide({});
  delete fQueryComposer.data();
  for (TDatePopup& slot : fDatePopups) {
    // The trigger was built over the popup, so it goes before it.
    slot.Trigger.reset();
    delete slot.Popup.data();
  }
}

}  // namespace qel
