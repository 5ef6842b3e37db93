#pragma once
// The main window's commands on the results of the result list: open,
// clipboard, organise, select, rename and export. They carry their captions,
// hints, images and shortcuts; their handlers come with the file operations
// and the exports, and until then every one of them stays disabled.
// Main thread only.

class QObject;

namespace qel {

// OpenAction, OpenInExplorerAction, OpenPropertiesAction, the copy, cut and
// copy-as-text commands, CopySearchResultsToClipBoard, the three selection
// commands, DeleteAction, RenameAction, BulkRenameAction, MoveCheckedAction,
// ExportAction with the five typed exports, and PrintSearchResults, below
// pActions, all disabled.
void CreateResultCommands(QObject& pActions);

}  // namespace qel
