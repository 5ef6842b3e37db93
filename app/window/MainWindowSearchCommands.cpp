// The window's side of the search and filter commands.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app/window/MainWindow.h"
#include "app/window/SearchCommands.h"
#include "ui/kit/CustomStyleDropdown.h"

namespace qel {

std::shared_ptr<IMftSearch> TMainForm::GetSearchEngine() const { return fEngine; }

std::shared_ptr<tolvane::TGlobalOptions> TMainForm::GetOptions() const { return fOptions; }

// The callbacks capture a QPointer, not the reference, so the context may outlive the window: once
// the form is destroyed each one yields null, an empty string, false or ssInitializing, or does
// nothing. The options are the exception, as the context shares their ownership from the start.
TSearchCommandContext MakeSearchCommandContext(TMainForm& pForm) {
  const QPointer<TMainForm> form(&pForm);
  TSearchCommandContext context;
  context.Options = pForm.GetOptions();
  context.SearchBox = [form]() -> std::shared_ptr<ISearchBoxPresenter> {
    return form ? form->GetSearchBoxPresenter() : nullptr;
  };
  context.DriveList = [form]() -> std::shared_ptr<IDriveListPresenter> {
    return form ? form->GetDriveListPresenter() : nullptr;
  };
  context.SearchState = [form] {
    // A missing form and a missing engine both end as ssInitializing.
    const auto engine = form ? form->GetSearchEngine() : nullptr;
    return engine ? engine->GetState() : TSearchState::ssInitializing;
  };
  context.StartSearch = [form](bool pForce) {
    if (form) form->StartSearch(pForce);
  };
  context.ShowContentField = [form] {
    if (form) form->ShowContentField();
  };
  context.SearchText = [form] { return form ? form->SearchComboBox().Text().toStdString() : std::string(); };
  context.ContentText = [form] { return form ? form->ContentField().Text().toStdString() : std::string(); };
  context.FocusField = [form](bool pContentField) {
    if (!form) return;
    if (pContentField)
      form->ContentField().setFocus();
    else
      form->SearchComboBox().setFocus();
  };
  // isVisibleTo asks whether the field would show if the form did, so a form that is itself hidden
  // doesn't make the field count as hidden.
  context.ContentFieldVisible = [form] { return form && form->ContentField().isVisibleTo(form.data()); };
  return context;
}

}  // namespace qel
