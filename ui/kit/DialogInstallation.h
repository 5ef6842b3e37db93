#pragma once
// Hands the program's dialogs to the core: errors and questions that the
// lower layers raise are shown as task dialogs from then on.

namespace qel {

// Installs TDialog as the error dialog and the task dialog of the core
// (ErrorDialog.h, TaskDialog.h). Call once at start-up, after the GUI
// application object exists; the knowledge-base opener of the content-reader
// check is TDialog::OpenKnowledgeBaseArticle.
void InstallDialogs();
// Brings the core's defaults back (tests, the program's end).
void UninstallDialogs();

}  // namespace qel
