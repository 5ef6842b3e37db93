#include "app/window/HelpCommands.h"

#include <cstdint>

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>

#include "app/window/CheckForUpdateAction.h"
#include "app/window/MainWindow.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "model/PresenterIDs.h"
#include "options/global/GlobalOptions.h"
#include "product/Options.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/Resources.h"
#include "ui/kit/Actions.h"
#include "ui/kit/FilePrintSetup.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/RibbonCollectionAction.h"
#include "ui/views/PresenterActions.h"

namespace qel {

namespace {

template <class TAction>
TAction* HelpCommandNamed(QObject& pActions, const char* pName) {
  auto* action = new TAction(&pActions);
  action->setObjectName(QString::fromLatin1(pName));
  return action;
}

void HelpCommandCaption(QAction& pAction, const char* pCaption, const char* pHint) {
  pAction.setText(QString::fromStdString(Translate(pCaption)));
  pAction.setToolTip(QString::fromStdString(Translate(pHint)));
}

tolvane::TGlobalOptions* HelpCommandOptions() {
  return dynamic_cast<tolvane::TGlobalOptions*>(TQelGlobalOptions::Instance());
}

// The button part of the thumbnails split button: from thumbnails back to
// the rows, and from the rows to the thumbnail size used last.
void ToggleThumbnailView(TQelCustomPresenterAction& pAction) {
  const auto view = pAction.SupportsPresenter<IThumbnailView>(pAction.GetPresenterID());
  if (!view) return;
  if (view->GetThumbnailMode() != TThumbnailMode::disabled) {
    view->SetThumbnailMode(TThumbnailMode::disabled);
    return;
  }
  const auto* options = HelpCommandOptions();
  TThumbnailMode last = options != nullptr ? options->GetLastThumbnailMode() : TThumbnailMode::large;
  if (last == TThumbnailMode::disabled) last = TThumbnailMode::large;
  view->SetThumbnailMode(last);
}

// Shows the picture of the list's mode and remembers each thumbnail size
// the list shows as the one to come back to.
void UpdateThumbnailViewToggle(TQelCustomPresenterAction& pAction) {
  const auto view = pAction.SupportsPresenter<IThumbnailView>(pAction.GetPresenterID());
  pAction.setEnabled(view != nullptr);
  if (!view) return;
  const TThumbnailMode mode = view->GetThumbnailMode();
  TQelResources& resources = QelResources();
  pAction.setIcon(resources.GetImageListForSize(16).GetIcon(
      resources.GetIndexForCurrentTheme(TShowThumbnailsAction::GetImageIndexForThumbnailMode(mode))));
  auto* options = HelpCommandOptions();
  if (options != nullptr && mode != TThumbnailMode::disabled && mode != options->GetLastThumbnailMode())
    options->SetLastThumbnailMode(mode);
}

}  // namespace

void CreateHelpCommands(TMainForm& pForm, QObject& pActions) {
  // The help commands ask the application's help handler: the manual
  // installed beside the program, else the online one.
  if (!HasApplicationHelpHandler())
    SetApplicationHelpHandler(
        [](std::uint32_t pCommand, std::int64_t pData) { return ApplicationHelpRequests().Handle(pCommand, pData); });
  // Help: F1 belongs to the help tab's command; the tab row's button shows the same.
  auto* help = HelpCommandNamed<TShowHelpAction>(pActions, "ShowHelpAction");
  help->setShortcut(QKeySequence(Qt::Key_F1));
  (void)HelpCommandNamed<TShowHelpAction>(pActions, "RibbonHelpAction");
  (void)HelpCommandNamed<TShowKnowledgeBaseAction>(pActions, "ShowKnowledgeBaseAction");
  (void)HelpCommandNamed<TGiveFeedbackAction>(pActions, "GiveFeedbackAction");
  (void)HelpCommandNamed<TAboutAction>(pActions, "AboutAction");
  (void)HelpCommandNamed<TShowChangesAction>(pActions, "WhatsNewAction");
  // Asks the update server; an automatic check follows the start.
  (void)new TCheckForUpdateAction(&pActions);

  // One item per installed language; the item of the language in use is checked.
  auto* languages = HelpCommandNamed<TQelRibbonCollectionAction>(pActions, "LanguageCollectionAction");
  HelpCommandCaption(*languages, "&Language", "Choose the language of the user interface.");
  languages->SetExclusive(true);
  for (const std::string& language : TLocalization::GetAvailableLanguages())
    languages->menu()->addAction(new TLanguageSelectionAction(languages, language));

  (void)HelpCommandNamed<TQelFilePrintSetup>(pActions, "FilePrintSetup");
  (void)HelpCommandNamed<TQelPortableAction>(pActions, "PortableAction");

  // Thumbnails: enabled while the result list's presenter is there.
  const TPresenterManagerSource managerSource = [&pForm]() -> TActionPresenterManager {
    return pForm.PresenterManager();
  };
  CreateThumbnailActions(pActions, managerSource, presenter_ids::Results);
  auto* toggle = new TQelCustomPresenterAction(&pActions, managerSource, presenter_ids::Results);
  toggle->setObjectName(QStringLiteral("ToggleThumbnailViewAction"));
  HelpCommandCaption(*toggle, "&Thumbnails", "Show the results as thumbnails.");
  toggle->setEnabled(false);
  QObject::connect(toggle, &QAction::triggered, toggle, [toggle] {
    ToggleThumbnailView(*toggle);
    UpdateThumbnailViewToggle(*toggle);
  });
  SetActionUpdateHandler(*toggle, [toggle](QAction&) { UpdateThumbnailViewToggle(*toggle); });
}

}  // namespace qel
