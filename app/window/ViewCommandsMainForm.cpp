// The view commands bound to the main window.

#include <QtCore/QPointer>

#include "app/window/MainWindow.h"
#include "app/window/MainWindowPresenters.h"
#include "app/window/ResultListPresenter.h"
#include "app/window/ViewCommands.h"
#include "ui/views/ColumnSetBinding.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/SearchListPresenter.h"
#include "ui/preview/PreviewPresenter.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {

namespace {

// Null when the window has no result list presenter or one of another type; callers test for that.
std::shared_ptr<TQelBaseListPresenter<IHierarchicalObject>> ViewCommandsListPresenter(const TMainForm& pForm) {
  return std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(pForm.GetResultListPresenter());
}

}  // namespace

void CreateViewCommands(TMainForm& pForm, QObject& pActions) {
  // Turns null when the window is destroyed. The closures hold it instead of the reference, so an
  // action that outlives the window does nothing through them.
  const QPointer<TMainForm> form(&pForm);
  TViewCommandTargets targets;
  targets.Options = pForm.Options();
  targets.ResultList = &pForm.SearchResultList();
  // Without a window or presenter a default id goes back, which ApplySortOrder stores only if it
  // is valid.
  targets.ColumnIdOf = [form](int pColumn) {
    const auto presenter = form ? ViewCommandsListPresenter(*form) : nullptr;
    return presenter ? presenter->GetColumnId(pColumn) : TShellColumnId();
  };
  targets.SortBySavedColumn = [form] {
    if (!form) return;
    if (const auto presenter = ViewCommandsListPresenter(*form)) presenter->SortBy(form->Options()->GetSortBy());
  };
  targets.SetHighlightingMode = [form](THighlight pMode) {
    if (!form) return;
    // List and preview are tried independently, so either one gets the mode even when the other is
    // absent or of another type.
    if (const auto list = std::dynamic_pointer_cast<TQelBaseSearchListPresenter>(form->GetResultListPresenter()))
      list->SetHighlightingMode(pMode);
    if (const auto preview = std::dynamic_pointer_cast<TQelPreviewPresenter<IHierarchicalObject>>(form->GetPreviewPresenter()))
      preview->SetHighlightingMode(pMode);
  };
  // The result list's column dialog, then the galleries of visible columns
  // and sort columns follow the new set.
  targets.SelectAdditionalColumns = [form] {
    if (!form) return;
    if (const auto columns = std::dynamic_pointer_cast<IHasAdditionalColumns>(form->GetResultListPresenter()))
      columns->ShowColumnSelection();
    // Checked again because the dialog runs an event loop until it is closed, and the window may
    // be destroyed in that time.
    if (!form) return;
    if (const auto searchBox = form->GetSearchBoxPresenter()) searchBox->UpdateColumnGalleries();
  };
  CreateViewCommands(pActions, std::move(targets));
}

}  // namespace qel
