#pragma once
// The window's help, version, language, printing, tools and thumbnail
// commands: the kit's and the views' action classes, placed under their rows'
// names. Main thread only.

class QObject;

namespace qel {

class TMainForm;

// ShowHelpAction and RibbonHelpAction (F1), ShowKnowledgeBaseAction,
// GiveFeedbackAction, AboutAction, WhatsNewAction, CheckForUpdateAction
// (hidden: packages are updated by the system's package manager),
// LanguageCollectionAction (one item per installed language), FilePrintSetup,
// PortableAction, ToggleThumbnailViewAction (between the rows and the
// thumbnail size used last) and the five thumbnail sizes (disabled while the
// window has no result list), below pActions.
void CreateHelpCommands(TMainForm& pForm, QObject& pActions);

}  // namespace qel
