// The search box's query composer and the ribbon's galleries of the result
// list: its visible columns and its sort column.
#include <memory>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "columns/MetaDataHelper.h"
#include "filters/FileTypeGroups.h"
#include "core/Translate.h"
#include "model/PresenterIDs.h"
#include "ui/filters/QueryComposer.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/ExecuteLater.h"
#include "ui/kit/RibbonCollectionAction.h"
#include "ui/kit/SmallControls.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/views/ListPresenter.h"

namespace qel {

namespace {

using TSearchBoxListPresenter = TQelBaseListPresenter<IHierarchicalObject>;

// A column that is missing from the set, or has no screen settings, counts as hidden. Visibility
// is kept per media type and the screen's is the one read here.
bool SearchBoxColumnVisible(const IViewTypeColumns& pColumns, const TShellColumnId& pId) {
  IColumnPtr column;
  if (!pColumns.TryGetValue(pId, column) || !column) return false;
  const IColumnSettingsPtr screen = column->GetSettings(TMediaType::cmScreen);
  return screen && screen->GetVisible();
}

// Changes the set in place and does nothing for an unknown column. Callers pass the set to the
// list's SetColumns afterwards.
void SearchBoxSetColumnVisible(IViewTypeColumns& pColumns, const TShellColumnId& pId, bool pVisible) {
  IColumnPtr column;
  if (!pColumns.TryGetValue(pId, column) || !column) return;
  if (const IColumnSettingsPtr screen = column->GetSettings(TMediaType::cmScreen)) screen->SetVisible(pVisible);
  pColumns.InvalidateOrder();
}

// Group by group the same captions, descriptions and patterns.
bool SearchBoxSameGroups(const IFileTypeGroups& pLeft, const IFileTypeGroups& pRight) {
  // Equal counts keep the index valid on both sides. Position matters: Documents, Music and Music,
  // Documents are different groups.
  if (pLeft.Count() != pRight.Count()) return false;
  for (int index = 0; index < pLeft.Count(); ++index) {
    const auto left = pLeft.GetItem(index);
    const auto right = pRight.GetItem(index);
    if (left->GetCaption() != right->GetCaption() || left->GetDescription() != right->GetDescription() ||
        left->GetPatterns().Strings() != right->GetPatterns().Strings())
      return false;
  }
  return true;
}

}  // namespace

// --- the interface language ---

void TSearchBoxPresenter::LanguageChanged() {
  // The captions are the language's: every item anew.
  fColumnGalleryIds.clear();
  // With the remembered ids cleared, the shortcut for an unchanged column set cannot be taken, so
  // the captions are built again.
  UpdateColumnGalleries();
  UpdateFilterLabels();
  // Default groups the user left as they were follow the language; edited ones stay.
  const auto defaults = New<TVZFileTypes>();
  // Compared with the defaults remembered from the previous language, since untouched groups still
  // carry those captions. Without remembered defaults the groups are left alone.
  if (const auto groups = fOptions->GetFileTypes();
      groups && fDefaultFileGroups && SearchBoxSameGroups(*groups, *fDefaultFileGroups))
    groups->AssignGroups(defaults.get());
  FillFileGroupsGallery();
  // Remembered only after the comparison. Set earlier, groups in the old language would be
  // compared with captions in the new one and pass for edited.
  fDefaultFileGroups = defaults;
  BuildSavedSearchesGallery();
  FillHistory(fQuery);
  FillHistory(fContent);
}

// --- the query composer ---

void TSearchBoxPresenter::ToggleQueryComposer(QObject* pSender) {
  if (IsTerminating()) return;
  // A sender that is not a widget, such as an action, or a null sender falls back to the
  // composer's own button. The button also anchors the popup below.
  auto* const button = qobject_cast<QWidget*>(pSender) != nullptr ? qobject_cast<QWidget*>(pSender)
                                                                   : fControls.QueryComposerBtn;
  if (!fQueryComposer) {
    // Built on first use and kept. This method merely opens or cancels it; what the user composed
    // is taken over in ComposerHidden.
    fQueryComposer = new TQelQueryComposer(fControls.MainForm);
    fQueryComposer->SetSyncEdit(&fSearchCombobox->EditField());
    fQueryComposer->SetOnComposerHide([hidden = WhileAlive([this] { ComposerHidden(); })](QObject&) { hidden(); });
    // A click on the button toggles the composer rather than counting as leaving it.
    if (button != nullptr) fQueryComposer->FocussableControls().emplace_back(button);
    if (button != nullptr) fQueryComposer->TriggerControls().emplace_back(button);
  }
  // A second press counts as a cancel and not as accepting the query: ComposerHidden leaves the
  // filters alone for mrCancel.
  if (fQueryComposer->isVisible()) {
    fQueryComposer->CancelBtnClick();
    return;
  }
  // Passed on at each opening, since the groups may have been edited or translated since the last
  // one.
  if (const auto groups = fOptions->GetFileTypes()) fQueryComposer->UpdateFileTypes(*groups);
  // Placed once shown: showing fits its width to its contents.
  fQueryComposer->show();
  if (button != nullptr) {
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    // Right edges are aligned, with a gap of 5 below the button: with the button ending at x 900
    // and a composer 400 wide, it goes to x 500.
    fQueryComposer->move(bottomRight.x() - fQueryComposer->width(), bottomRight.y() + 5);
  }
}

// Takes the filters that the composed query replaces out of the ribbon, then searches. The filters
// are cleared first so that the search runs without them; a cancelled composer changes nothing.
void TSearchBoxPresenter::ComposerHidden() {
  TQelQueryComposer& composer = *fQueryComposer;
  if (composer.ModalResult() == TPopupResult::mrCancel) return;
  // The composed query names the file type itself.
  const bool typeChosen =
      (composer.FileGroupsRadioBtn->isChecked() && !composer.FileGroupsBox->Text().isEmpty()) ||
      (composer.FileExtensionRadioBtn->isChecked() && !composer.FileExtensionEdit->text().isEmpty());
  // A selected radio button with an empty field names no type, and the gallery then keeps its
  // state.
  if (typeChosen && fActions.FilegroupsCollectionAction != nullptr) fActions.FilegroupsCollectionAction->setChecked(false);
  // So does its date: the size bounds and the date filters would narrow it twice.
  if (composer.FileDateCheckBox->isChecked() && !composer.FileDateCombobox->Text().isEmpty()) {
    ApplySizeFilter(false, false, 0, 0);
    if (const auto& filters = fOptions->GetFilterOptions()) {
      for (const TDateKind kind : {TDateKind::Accessed, TDateKind::Created, TDateKind::Modified}) {
        QAction* const box = DateCheckBoxAction(kind);
        if (box == nullptr || !box->isChecked()) continue;
        // setChecked() does not emit triggered(), so the option behind the box is switched off
        // explicitly as well.
        box->setChecked(false);
        switch (kind) {
          case TDateKind::Accessed: filters->SetDateAccessedFilterActive(false); break;
          case TDateKind::Created: filters->SetDateCreatedFilterActive(false); break;
          case TDateKind::Modified: filters->SetDateModifiedFilterActive(false); break;
        }
      }
    }
  }
  if (!composer.FileContentEdit->text().isEmpty()) fContentField->SetText({});
  UpdateFilterLabels();
  // Filters and labels are brought up to date in any case, but an unchanged query starts no search
  // from here.
  if (composer.ValueChanged()) StartSearch(1, false);
}

// --- the column galleries ---

std::shared_ptr<TSearchBoxListPresenter> TSearchBoxPresenter::ResultListPresenter() const {
  // Looked up at each call instead of being kept, so handlers work on the current list. Null
  // without a manager, or when the registered presenter is of another type.
  const auto manager = GetPresenterManager();
  return manager ? std::dynamic_pointer_cast<TSearchBoxListPresenter>(manager->GetPresenter(presenter_ids::Results))
                 : nullptr;
}

// Rebuilds both galleries from the result list's column set; either gallery may be absent. The
// items keep just a column id and fetch list and set again when triggered or updated, so they do
// not hold on to a replaced set.
void TSearchBoxPresenter::UpdateColumnGalleries() {
  auto* const visible = dynamic_cast<TQelRibbonCollectionAction*>(fActions.VisibleColumnsCollectionAction);
  auto* const sort = dynamic_cast<TQelRibbonCollectionAction*>(fActions.SortColumnCollectionAction);
  const auto presenter = ResultListPresenter();
  const IViewTypeColumnsPtr columns = presenter ? presenter->GetColumns() : nullptr;
  // The same columns as shown: the items stay (a menu may hold them just now).
  const TMetaDataArray shownIds = columns ? columns->GetColumnIndexAll() : TMetaDataArray();
  // An empty id list does not take this shortcut, so losing the column set still clears the
  // galleries.
  if (!shownIds.empty() && shownIds == fColumnGalleryIds) return;
  fColumnGalleryIds = shownIds;
  for (TQelRibbonCollectionAction* gallery : {visible, sort}) {
    if (gallery == nullptr) continue;
    // Items retired by UpdateColumnAction are no longer in the menu but are still children of the
    // gallery, and the loop after this collects them. deleteLater() keeps them valid until control
    // is back in the event loop.
    gallery->ClearItems();
    // Items that left the gallery when their column left the set.
    for (QAction* left : gallery->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) left->deleteLater();
  }
  if (!columns) return;
  const TMetaDataArray ids = columns->GetColumnIndexAll();
  if (visible != nullptr) {
    for (const TShellColumnId& id : ids) {
      // The ampersand makes the first letter the menu mnemonic: "Size" becomes "&Size" and answers
      // to S.
      QAction& item = visible->AddItem(QStringLiteral("&") + QString::fromStdString(TMetaDataHelper::GetDisplayName(id)),
                                       QString::fromStdString(TMetaDataHelper::GetGroupName(id)));
      item.setObjectName(QStringLiteral("VisibleColumnItem"));
      // The item is also the connection's context object, so the connection ends with it and the
      // captured reference cannot outlive it. The id is copied because the loop variable is gone
      // by then.
      QObject::connect(&item, &QAction::triggered, &item, WhileAlive([this, id, &item] {
                         const auto list = ResultListPresenter();
                         const IViewTypeColumnsPtr set = list ? list->GetColumns() : nullptr;
                         IColumnPtr column;
                         if (!set || !set->TryGetValue(id, column)) return;
                         // The item checked or unchecked itself already.
                         SearchBoxSetColumnVisible(*set, id, item.isChecked());
                         list->SetColumns(set);
                       }));
      // The check mark is read from the column set at each update, so it follows changes made
      // outside the gallery. The same call retires the item once its column is gone.
      SetActionUpdateHandler(item, [this, id, visible](QAction& a) {
        const auto list = ResultListPresenter();
        const IViewTypeColumnsPtr set = list ? list->GetColumns() : nullptr;
        UpdateColumnAction(a, *visible, id, set && SearchBoxColumnVisible(*set, id));
      });
    }
    QAction& more = visible->AddItem(QString::fromStdString(Translate("&More columns...")),
                                     QString::fromStdString(Translate("Additional columns")));
    more.setCheckable(false);
    more.setObjectName(QStringLiteral("MoreColumnsItem"));
    QObject::connect(&more, &QAction::triggered, &more, WhileAlive([this] { ShowMoreColumnsDialogActionExecute(); }));
  }
  if (sort != nullptr) {
    for (const TShellColumnId& id : ids) {
      QAction& item = sort->AddItem(QStringLiteral("&") + QString::fromStdString(TMetaDataHelper::GetDisplayName(id)),
                                    QString::fromStdString(TMetaDataHelper::GetGroupName(id)));
      item.setObjectName(QStringLiteral("SortColumnItem"));
      QObject::connect(&item, &QAction::triggered, &item, WhileAlive([this, id] {
                         const auto list = ResultListPresenter();
                         const IViewTypeColumnsPtr set = list ? list->GetColumns() : nullptr;
                         IColumnPtr column;
                         if (!set || !set->TryGetValue(id, column)) return;
                         // A hidden column shows before the list sorts by it.
                         if (!SearchBoxColumnVisible(*set, id)) {
                           SearchBoxSetColumnVisible(*set, id, true);
                           list->SetColumns(set);
                         }
                         // Stored before sorting: the list sorts by what the options return, and
                         // the update handler below checks the item against the same value.
                         fOptions->SetSortBy(id);
                         list->SortBy(fOptions->GetSortBy());
                       }));
      SetActionUpdateHandler(item, [this, id, sort](QAction& a) {
        const auto list = ResultListPresenter();
        const IVirtualTree* const view = list ? list->GetView() : nullptr;
        // A negative sort column means an unsorted list. No item is checked then, even though the
        // options may still name a column.
        const bool sorted = view != nullptr && view->Header().SortColumn() >= 0;
        UpdateColumnAction(a, *sort, id, sorted && fOptions->GetSortBy() == id);
      });
    }
  }
}

// Either refreshes an item or retires it when its column is no longer in the set. Retiring hides
// and disconnects the item without deleting it.
void TSearchBoxPresenter::UpdateColumnAction(QAction& pAction, TQelRibbonCollectionAction& pGallery,
                                             const TShellColumnId& pId, bool pChecked) {
  const auto list = ResultListPresenter();
  const IViewTypeColumnsPtr set = list ? list->GetColumns() : nullptr;
  IColumnPtr column;
  if (set && set->TryGetValue(pId, column) && column) {
    pAction.setEnabled(true);
    pAction.setChecked(pChecked);
    return;
  }
  // The column left the set: its item leaves the gallery. It stays the
  // gallery's child until the next rebuild, as a menu may hold it just now.
  pAction.setEnabled(false);
  pAction.setVisible(false);
  // This runs from within the handler being cleared, and pId refers to that handler's captured
  // copy, so pId must not be read after this line.
  SetActionUpdateHandler(pAction, {});
  QObject::disconnect(&pAction, &QAction::triggered, nullptr, nullptr);
  if (QMenu* const menu = pGallery.menu()) menu->removeAction(&pAction);
}

// A list without additional columns shows no dialog.
void TSearchBoxPresenter::ShowMoreColumnsDialogActionExecute() {
  if (const auto columns = std::dynamic_pointer_cast<IHasAdditionalColumns>(ResultListPresenter()))
    columns->ShowColumnSelection();
  // Runs inside the triggered signal of the "More columns" item, which a rebuild discards, so the
  // rebuild is put off until later.
  if (fSearchCombobox != nullptr) ExecuteLater(fSearchCombobox, WhileAlive([this] { UpdateColumnGalleries(); }));
}

}  // namespace qel
