#pragma once
// The main window's commands on the results of the result list: open,
// clipboard, organise, select, rename and export. They carry their captions,
// hints, images and shortcuts. Open, file location, properties, copy, cut,
// the three copy-as-text commands and the selection commands run on the
// result list; the ones that need a selection are enabled only while the
// list has one. Rename edits one selected item in place and opens the bulk
// rename window over several. Saving the results (all types, text, CSV,
// HTML) and copying the list are enabled while the list has rows, a typed
// save only while its exporter is registered; the file operations while rows
// are selected or checked.
// A command whose presenter is missing does nothing. Main thread only.

#include <functional>
#include <memory>

#include "model/CommandMenu.h"
#include "model/ResultModelTypes.h"

class QObject;

namespace qel {

class IUICommandInvokable;
class ITextToClipboardCopyable;
class IVirtualTree;
class TMainForm;
class TQelCustomStyleDropdown;

// What the result commands reach of the window; each answers none when the
// result list's presenter is missing. The window fills it from its lookups;
// tests fill it with fakes.
struct TResultCommandContext {
  // Runs shell commands on the list's selection.
  std::function<std::shared_ptr<IUICommandInvokable>()> CommandInvokable;
  // The list's tree: its selection, select all, none and invert.
  std::function<IVirtualTree*()> Selectable;
  // Puts the selected rows' column texts on the clipboard.
  std::function<std::shared_ptr<ITextToClipboardCopyable>()> ClipboardCopyable;
  // The search box while it has the input focus, else none: Copy and Cut
  // then act on its text.
  std::function<TQelCustomStyleDropdown*()> FocusedSearchBox;
  // The options' read-only mode: the list refuses every command on the
  // selection's files then, so those commands are disabled. None: off.
  std::function<bool()> ReadOnly;
  // The save dialog of the search results for a file type (ffUndefined:
  // every type offered, the remembered one chosen). None: saving is off.
  std::function<void(TFileFilter)> ExportSearchResults;
  // The whole list onto the clipboard as text and CSV. None: copying is off.
  std::function<void()> CopyList;
  // Prints the result list with the print dialog. None: printing is off.
  std::function<void()> PrintList;
  // In-place rename of the list's first selected item. None: no rename.
  std::function<void()> StartRename;
  // The file-operation dialog over the checked rows, else the selected ones.
  // None: the command is off.
  std::function<void()> OpenFileOperations;
};

[[nodiscard]] TResultCommandContext MakeResultCommandContext(TMainForm& pForm);

// OpenAction, OpenInExplorerAction, OpenPropertiesAction, the copy, cut and
// copy-as-text commands, CopySearchResultsToClipBoard, the three selection
// commands, DeleteAction, RenameAction, BulkRenameAction, MoveCheckedAction,
// ExportAction with the five typed exports, and PrintSearchResults, below
// pActions.
void CreateResultCommands(const TResultCommandContext& pContext, QObject& pActions);
void CreateResultCommands(TMainForm& pForm, QObject& pActions);

// The result list's own menu, below the items' commands: file location, copy
// path, name and folder path; then export and copy list. Each runs its
// command from pActions (made by
// CreateResultCommands, which must outlive the menu's use). In read-only mode
// the file location, which the list would refuse, is left out.
[[nodiscard]] TCommandMenu ResultListPopupMenu(QObject& pActions, bool pReadOnly);

}  // namespace qel
