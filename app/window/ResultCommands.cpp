#include "app/window/ResultCommands.h"

#include <array>

#include <QtCore/QObject>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include "app/window/SearchCommands.h"
#include "core/Translate.h"

namespace qel {

namespace {

struct TResultCmdRow {
  const char* Name;
  const char* Caption;
  const char* Hint;
  // Empty for none.
  QKeyCombination Shortcut;
  // QStyle::SP_CustomBase for no image.
  QStyle::StandardPixmap Image;
};

constexpr QKeyCombination kResultCmdNoKey{};
constexpr QStyle::StandardPixmap kResultCmdNoImage = QStyle::SP_CustomBase;

const std::array<TResultCmdRow, 23> kResultCmdRows{{
    {"OpenAction", "&Open", "Open the selected file with the default program.", kResultCmdNoKey,
     QStyle::SP_DialogOpenButton},
    {"OpenInExplorerAction", "Open file loc&ation", "Open the location of the selected item.", Qt::CTRL | Qt::Key_O,
     QStyle::SP_DirOpenIcon},
    {"OpenPropertiesAction", "Propert&ies", "Show the properties for the selected item.", Qt::ALT | Qt::Key_Return,
     QStyle::SP_FileDialogInfoView},
    {"CopyPathToClipboardAction", "Copy &path", "Copy the path of the selected items to the Clipboard.",
     Qt::CTRL | Qt::Key_G, QStyle::SP_FileLinkIcon},
    {"CopyNameToClipboardAction", "Copy &name", "Copy the name of the selected items to the Clipboard.",
     kResultCmdNoKey, QStyle::SP_FileIcon},
    {"CopyFolderPathToClipboardAction", "Copy &folder path",
     "Copy the folder path of the selected items to the Clipboard.", Qt::CTRL | Qt::Key_F, QStyle::SP_DirLinkIcon},
    {"CopySearchResultsAction", "&Copy", "Copy the selected items to the Clipboard.", kResultCmdNoKey,
     QStyle::SP_FileDialogDetailedView},
    {"CutSearchResultsAction", "C&ut", "Move the selected items to the Clipboard.", kResultCmdNoKey,
     QStyle::SP_FileDialogListView},
    {"CopySearchResultsToClipBoard", "&Copy list", "Copy the result list to Clipboard.",
     Qt::CTRL | Qt::ALT | Qt::Key_C, QStyle::SP_FileDialogContentsView},
    {"DeleteAction", "&Delete", "Move the selected items to the Recycle Bin or permanently delete them.",
     Qt::CTRL | Qt::Key_D, QStyle::SP_TrashIcon},
    {"RenameAction", "Rena&me", "Rename the selected item.", QKeyCombination(Qt::Key_F2), kResultCmdNoImage},
    {"BulkRenameAction", "&Bulk Rename", "", kResultCmdNoKey,
     QStyle::SP_FileDialogNewFolder},
    {"MoveCheckedAction", "File operation&s", "Move, archive or delete the selected items.", kResultCmdNoKey,
     QStyle::SP_DirIcon},
    {"SelectAllSearchResultsAction", "&Select all", "Select all items in the result list.", kResultCmdNoKey,
     QStyle::SP_DialogYesButton},
    {"SelectNoneAction", "Select &none", "Clear all your selections.", kResultCmdNoKey, QStyle::SP_DialogNoButton},
    {"InvertSelectionAction", "&Invert selection", "Reverse the current selection.", kResultCmdNoKey,
     QStyle::SP_BrowserReload},
    {"ExportAction", "&Export",
     "Export all files and folders that are checked in the result lists to a file.", Qt::CTRL | Qt::Key_S,
     QStyle::SP_DialogSaveButton},
    {"ExportAsTextAction", "&Text file", "Export the result list to a Text file.", kResultCmdNoKey,
     QStyle::SP_FileIcon},
    {"ExportAsCsvAction", "&CSV file", "Export the result list to a CSV file.", kResultCmdNoKey, QStyle::SP_FileIcon},
    {"ExportAsExcelAction", "&Excel file", "Export the result list to a Microsoft Excel file.", kResultCmdNoKey,
     QStyle::SP_FileIcon},
    {"ExportAsHtmlAction", "&HTML file", "Export the result list to an HTML file.", kResultCmdNoKey,
     QStyle::SP_FileIcon},
    {"ExportAsPdfAction", "&PDF file", "Export the result list to a PDF file.", kResultCmdNoKey, QStyle::SP_FileIcon},
    {"PrintSearchResults", "&Print list", "Print the result list.", Qt::CTRL | Qt::Key_P,
     QStyle::SP_FileDialogDetailedView},
}};

}  // namespace

void CreateResultCommands(QObject& pActions) {
  for (const TResultCmdRow& row : kResultCmdRows) {
    auto* action = MakeCommandAction(pActions, row.Name, QString::fromStdString(Translate(row.Caption)),
                                     QString::fromStdString(Translate(row.Hint)));
    if (row.Shortcut != kResultCmdNoKey) action->setShortcut(QKeySequence(row.Shortcut));
    if (row.Image != kResultCmdNoImage) action->setIcon(QApplication::style()->standardIcon(row.Image));
    action->setEnabled(false);
  }
}

}  // namespace qel
