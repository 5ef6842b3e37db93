/*
 * Builds the result list's commands from one table and runs them through a context of callbacks,
 * so this code holds no presenter or tree of its own. CreateResultCommands makes an action per
 * row, connects its trigger to ResultCmdRun and, where the state depends on the list, attaches an
 * update handler that enables or disables it. Bulk rename takes a separate path with its own
 * action class. Both the handlers and the run functions ask the context afresh each time, and a
 * callback that is unset or answers null makes the command do nothing. MakeResultCommandContext
 * fills the callbacks from the main window, and ResultListPopupMenu wraps some of the finished
 * actions as menu items.
 */
#include "app/window/ResultCommands.h"

#include <array>
#include <exception>
#include <string_view>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>

#include "app/window/MainWindow.h"
#include "app/window/MenuHelpers.h"
#include "app/window/ResultListPresenter.h"
#include "app/window/SearchCommands.h"
#include "columns/ViewTypes.h"
#include "core/Translate.h"
#include "core/logging/ErrorDialog.h"
#include "export/ExportRuns.h"
#include "model/ShellCommand.h"
#include "model/UserDialogs.h"
#include "ui/export/PrintList.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/CustomStyleEdit.h"
#include "ui/views/ExportSearch.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/TreeCommonEvents.h"
#include "ui/views/TreeTextExport.h"
#include "ui/views/VirtualTree.h"

namespace qel {

namespace {

// What a row's command does when it runs.
enum class TResultCmdKind {
  // Waits for its handler: disabled.
  Pending,
  // The bulk rename window over the checked items, else the selected ones.
  BulkRename,
  // One selected item renamed in place; several in the bulk rename window.
  Rename,
  // A shell command on the selection (Copy and Cut: on the search box's
  // text while it has the focus).
  Shell,
  // One column's texts of the selected rows onto the clipboard.
  CopyColumn,
  SelectAll,
  SelectNone,
  InvertSelection,
  // The save dialog of the search results, for all types or one.
  ExportAll,
  ExportText,
  ExportCsv,
  ExportHtml,
  ExportExcel,
  ExportPdf,
  // The whole list onto the clipboard as text and CSV.
  CopyList,
  // The result list to the printer, through the print dialog.
  PrintList,
  // The file-operation dialog over the checked items, else the selected ones.
  FileOperations,
};

// Rows are filled by position, so a field added or moved here has to be matched in every row of
// the table. Kind decides which of the later fields count: Action is meant for Shell rows and
// Column for CopyColumn rows.
struct TResultCmdRow {
  // The name the action is later found by, for instance by the popup menu.
  const char* Name;
  const char* Caption;
  const char* Hint;
  // Empty for none.
  QKeyCombination Shortcut;
  // QStyle::SP_CustomBase for no image.
  QStyle::StandardPixmap Image;
  // Selects the branch in ResultCmdRun and also which update handler the action gets.
  TResultCmdKind Kind;
  // The shell command of a Shell row.
  TShellAction Action;
  // The column of a CopyColumn row.
  TViewType Column;
  // Enabled only while the list has a selected row.
  bool NeedsSelection;
};

// A default QKeyCombination holds Qt::Key_unknown, so it cannot be mistaken for a real shortcut.
constexpr QKeyCombination kResultCmdNoKey{};
constexpr QStyle::StandardPixmap kResultCmdNoImage = QStyle::SP_CustomBase;
constexpr TShellAction kResultCmdNoAction = TShellAction::saUnknown;
// This is a real column and not a marker, so comparing with it cannot tell whether a row has a
// column; the row's Kind has to be asked.
constexpr TViewType kResultCmdNoColumn = TViewType::vt_Name;

// The size is written out: one row too many does not compile, but one too few leaves a zeroed row
// with a null name. The table lives as long as the program, which the actions rely on, since their
// handlers keep references to its rows.
const std::array<TResultCmdRow, 23> kResultCmdRows{{
    {"OpenAction", "&Open", "Open the selected file with the default program.", kResultCmdNoKey,
     QStyle::SP_DialogOpenButton, TResultCmdKind::Shell, TShellAction::saOpen, kResultCmdNoColumn, true},
    {"OpenInExplorerAction", "Open file loc&ation", "Open the location of the selected item.", Qt::CTRL | Qt::Key_O,
     QStyle::SP_DirOpenIcon, TResultCmdKind::Shell, TShellAction::saExplore, kResultCmdNoColumn, true},
    {"OpenPropertiesAction", "Propert&ies", "Show the properties for the selected item.", Qt::ALT | Qt::Key_Return,
     QStyle::SP_FileDialogInfoView, TResultCmdKind::Shell, TShellAction::saProperties, kResultCmdNoColumn, true},
    {"CopyPathToClipboardAction", "Copy &path", "Copy the path of the selected items to the Clipboard.",
     Qt::CTRL | Qt::Key_G, QStyle::SP_FileLinkIcon, TResultCmdKind::CopyColumn, kResultCmdNoAction, TViewType::vt_DisplayPath, true},
    {"CopyNameToClipboardAction", "Copy &name", "Copy the name of the selected items to the Clipboard.",
     kResultCmdNoKey, QStyle::SP_FileIcon, TResultCmdKind::CopyColumn, kResultCmdNoAction, TViewType::vt_Name, true},
    {"CopyFolderPathToClipboardAction", "Copy &folder path",
     "Copy the folder path of the selected items to the Clipboard.", Qt::CTRL | Qt::Key_F, QStyle::SP_DirLinkIcon,
     TResultCmdKind::CopyColumn, kResultCmdNoAction, TViewType::vt_DisplayPathWithoutName, true},
    {"CopySearchResultsAction", "&Copy", "Copy the selected items to the Clipboard.", kResultCmdNoKey,
     QStyle::SP_FileDialogDetailedView, TResultCmdKind::Shell, TShellAction::saCopy, kResultCmdNoColumn, true},
    {"CutSearchResultsAction", "C&ut", "Move the selected items to the Clipboard.", kResultCmdNoKey,
     QStyle::SP_FileDialogListView, TResultCmdKind::Shell, TShellAction::saCut, kResultCmdNoColumn, true},
    {"CopySearchResultsToClipBoard", "&Copy list", "Copy the result list to Clipboard.",
     Qt::CTRL | Qt::ALT | Qt::Key_C, QStyle::SP_FileDialogContentsView, TResultCmdKind::CopyList, kResultCmdNoAction,
     kResultCmdNoColumn, false},
    {"DeleteAction", "&Delete", "Move the selected items to the Recycle Bin or permanently delete them.",
     Qt::CTRL | Qt::Key_D, QStyle::SP_TrashIcon, TResultCmdKind::Shell, TShellAction::saDelete, kResultCmdNoColumn, true},
    {"RenameAction", "Rena&me", "Rename the selected item.", QKeyCombination(Qt::Key_F2), kResultCmdNoImage, TResultCmdKind::Rename,
     kResultCmdNoAction, kResultCmdNoColumn, true},
    {"BulkRenameAction", "&Bulk Rename", "", kResultCmdNoKey, QStyle::SP_FileDialogNewFolder, TResultCmdKind::BulkRename,
     kResultCmdNoAction, kResultCmdNoColumn, false},
    {"MoveCheckedAction", "File operation&s", "Move, archive or delete the selected items.", kResultCmdNoKey,
     QStyle::SP_DirIcon, TResultCmdKind::FileOperations, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"SelectAllSearchResultsAction", "&Select all", "Select all items in the result list.", kResultCmdNoKey,
     QStyle::SP_DialogYesButton, TResultCmdKind::SelectAll, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"SelectNoneAction", "Select &none", "Clear all your selections.", kResultCmdNoKey, QStyle::SP_DialogNoButton,
     TResultCmdKind::SelectNone, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"InvertSelectionAction", "&Invert selection", "Reverse the current selection.", kResultCmdNoKey,
     QStyle::SP_BrowserReload, TResultCmdKind::InvertSelection, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"ExportAction", "&Export", "Export all files and folders that are checked in the result lists to a file.",
     Qt::CTRL | Qt::Key_S, QStyle::SP_DialogSaveButton, TResultCmdKind::ExportAll, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"ExportAsTextAction", "&Text file", "Export the result list to a Text file.", kResultCmdNoKey,
     QStyle::SP_FileIcon, TResultCmdKind::ExportText, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"ExportAsCsvAction", "&CSV file", "Export the result list to a CSV file.", kResultCmdNoKey, QStyle::SP_FileIcon,
     TResultCmdKind::ExportCsv, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"ExportAsExcelAction", "&Excel file", "Export the result list to a Microsoft Excel file.", kResultCmdNoKey,
     QStyle::SP_FileIcon, TResultCmdKind::ExportExcel, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"ExportAsHtmlAction", "&HTML file", "Export the result list to an HTML file.", kResultCmdNoKey,
     QStyle::SP_FileIcon, TResultCmdKind::ExportHtml, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"ExportAsPdfAction", "&PDF file", "Export the result list to a PDF file.", kResultCmdNoKey, QStyle::SP_FileIcon,
     TResultCmdKind::ExportPdf, kResultCmdNoAction, kResultCmdNoColumn, false},
    {"PrintSearchResults", "&Print list", "Print the result list.", Qt::CTRL | Qt::Key_P,
     QStyle::SP_FileDialogDetailedView, TResultCmdKind::PrintList, kResultCmdNoAction, kResultCmdNoColumn, false},
}};

// Gives null both when the callback is unset and when it finds no list, so callers need one check
// only. The pointer is meant for immediate use; nothing here stores it.
IVirtualTree* ResultCmdTree(const TResultCommandContext& pContext) {
  return pContext.Selectable ? pContext.Selectable() : nullptr;
}

// The file type a typed export saves; ffUndefined for the general one.
TFileFilter ResultCmdExportType(TResultCmdKind pKind) {
  switch (pKind) {
    case TResultCmdKind::ExportText: return TFileFilter::ffText;
    case TResultCmdKind::ExportCsv: return TFileFilter::ffCsv;
    case TResultCmdKind::ExportHtml: return TFileFilter::ffHtml;
    case TResultCmdKind::ExportExcel: return TFileFilter::ffExcelSave;
    case TResultCmdKind::ExportPdf: return TFileFilter::ffPdf;
    // ExportAll lands here: ffUndefined means that no single type is asked for.
    default: return TFileFilter::ffUndefined;
  }
}

// Decides which rows get the list-dependent update handler. A new export kind has to be added
// here, in ResultCmdExportType and in the switch of ResultCmdRun; if it were left out here, its
// action would not follow the state of the list.
bool ResultCmdIsExport(TResultCmdKind pKind) {
  return pKind == TResultCmdKind::ExportAll || pKind == TResultCmdKind::ExportText ||
         pKind == TResultCmdKind::ExportCsv || pKind == TResultCmdKind::ExportHtml ||
         pKind == TResultCmdKind::ExportExcel || pKind == TResultCmdKind::ExportPdf;
}

// Saving and copying the list want rows; a typed export also its exporter.
bool ResultCmdListEnabled(const TResultCommandContext& pContext, const TResultCmdRow& pRow) {
  const IVirtualTree* const tree = ResultCmdTree(pContext);
  // An empty list turns off saving, copying and printing alike, before the single callbacks are
  // looked at.
  if (tree == nullptr || tree->TotalCount() == 0) return false;
  if (pRow.Kind == TResultCmdKind::CopyList) return static_cast<bool>(pContext.CopyList);
  if (pRow.Kind == TResultCmdKind::PrintList) return static_cast<bool>(pContext.PrintList);
  if (!pContext.ExportSearchResults) return false;
  // The general export needs at least one registered exporter, a typed one its own. With only a
  // CSV exporter registered, ExportAction and ExportAsCsvAction are enabled and ExportAsPdfAction
  // is not.
  const TFileFilter type = ResultCmdExportType(pRow.Kind);
  return type == TFileFilter::ffUndefined ? !RegisteredExportFileTypes().Empty()
                                          : RegisteredExportFileTypes().Contains(type);
}

bool ResultCmdHasSelection(const TResultCommandContext& pContext) {
  const IVirtualTree* const tree = ResultCmdTree(pContext);
  return tree != nullptr && tree->SelectedCount() > 0;
}

// The file operations want selected or checked rows.
bool ResultCmdFileOperationsEnabled(const TResultCommandContext& pContext) {
  // Either kind of mark is enough: one checked row enables the command even when nothing is
  // selected.
  const IVirtualTree* const tree = ResultCmdTree(pContext);
  return pContext.OpenFileOperations && tree != nullptr && (tree->SelectedCount() > 0 || tree->GetCheckedCount() > 0);
}

// While the search box has the focus, Copy and Cut take its selected text:
// enabled only when there is some.
bool ResultCmdEnabled(const TResultCommandContext& pContext, const TResultCmdRow& pRow) {
  // This comes before the read-only test, so text in the search box can still be copied while the
  // files are locked. A focused box also decides alone: without selected text Copy is disabled,
  // even if the list has selected rows.
  if (pRow.Action == TShellAction::saCopy || pRow.Action == TShellAction::saCut)
    if (const TQelCustomStyleDropdown* const searchBox = pContext.FocusedSearchBox ? pContext.FocusedSearchBox() : nullptr)
      return searchBox->EditField().hasSelectedText();
  // Read-only mode stops the shell commands and renaming. The copy-as-text commands pass, since
  // they only put names and paths on the clipboard.
  if ((pRow.Kind == TResultCmdKind::Shell || pRow.Kind == TResultCmdKind::Rename) && pContext.ReadOnly &&
      pContext.ReadOnly())
    return false;
  // What is left needs a selected row, whatever the kind of command.
  return ResultCmdHasSelection(pContext);
}

// The window's F2 and the list's own F2 come here alike: the window's key
// takes the press first, so the list never sees it twice.
void ResultCmdRename(const TResultCommandContext& pContext) {
  // The selection is checked again here, because the key may arrive when the action's enabled
  // state is out of date.
  const IVirtualTree* const tree = ResultCmdTree(pContext);
  if (tree == nullptr || tree->SelectedCount() == 0) return;
  // One selected row is edited in place, two or more go to the bulk rename window. Checked rows
  // play no part here, unlike in the bulk rename command.
  if (tree->SelectedCount() < 2) {
    if (pContext.StartRename) pContext.StartRename();
    return;
  }
  try {
    (void)ShowBulkRenameDialog(TVTCommonEventsBase::GetSelection(*tree));
  } catch (const std::exception& error) {
    ShowErrorDialog(error);
  }
}

// Carries out Copy and Cut on the search box first and everything else on the list's selection.
// The focus test is the same as in ResultCmdEnabled, so that the command acts on what its enabled
// state was based on.
void ResultCmdRunShell(const TResultCommandContext& pContext, TShellAction pAction) {
  if (pAction == TShellAction::saCopy || pAction == TShellAction::saCut) {
    if (TQelCustomStyleDropdown* const searchBox = pContext.FocusedSearchBox ? pContext.FocusedSearchBox() : nullptr) {
      if (pAction == TShellAction::saCopy)
        searchBox->CopyToClipboard();
      else
        searchBox->CutToClipboard();
      // Leaves even if the box had nothing to copy, so the key never falls through to the files in
      // the list.
      return;
    }
  }
  // The shared pointer is held in a local, which keeps the object alive until the command has
  // returned, even if the list changes meanwhile.
  const auto invokable = pContext.CommandInvokable ? pContext.CommandInvokable() : nullptr;
  if (!invokable) return;
  // The operations report their own failures; what escapes them still
  // reaches the user rather than the event loop.
  try {
    (void)invokable->InvokeCommandOnSelected(TShellCommand(pAction));
  } catch (const std::exception& error) {
    ShowErrorDialog(error);
  }
}

// Runs one row's command. It does not test the enabled state itself, so each branch copes with a
// missing callback or list by doing nothing.
void ResultCmdRun(const TResultCommandContext& pContext, const TResultCmdRow& pRow) {
  switch (pRow.Kind) {
    case TResultCmdKind::Shell: ResultCmdRunShell(pContext, pRow.Action); return;
    // Hands over a list of just one column, the row's own, so the clipboard gets paths or names
    // and not the whole row.
    case TResultCmdKind::CopyColumn:
      if (const auto copyable = pContext.ClipboardCopyable ? pContext.ClipboardCopyable() : nullptr)
        copyable->CopyToClipboard({TViewTypeHelper::ToMetaData(pRow.Column)}, true);
      return;
    case TResultCmdKind::SelectAll:
      if (IVirtualTree* const tree = ResultCmdTree(pContext)) tree->SelectAll();
      return;
    case TResultCmdKind::SelectNone:
      if (IVirtualTree* const tree = ResultCmdTree(pContext)) tree->ClearSelection();
      return;
    case TResultCmdKind::InvertSelection:
      if (IVirtualTree* const tree = ResultCmdTree(pContext)) tree->InvertSelection();
      return;
    // The six export rows share one call; the kind only picks the file type, for example ffPdf for
    // ExportPdf and ffUndefined for ExportAll.
    case TResultCmdKind::ExportAll:
    case TResultCmdKind::ExportText:
    case TResultCmdKind::ExportCsv:
    case TResultCmdKind::ExportHtml:
    case TResultCmdKind::ExportExcel:
    case TResultCmdKind::ExportPdf:
      if (pContext.ExportSearchResults) pContext.ExportSearchResults(ResultCmdExportType(pRow.Kind));
      return;
    case TResultCmdKind::CopyList:
      if (pContext.CopyList) pContext.CopyList();
      return;
    case TResultCmdKind::PrintList:
      if (pContext.PrintList) pContext.PrintList();
      return;
    case TResultCmdKind::Rename: ResultCmdRename(pContext); return;
    case TResultCmdKind::FileOperations:
      if (pContext.OpenFileOperations) pContext.OpenFileOperations();
      return;
    // Neither gets here from CreateResultCommands, which leaves pending rows unconnected and gives
    // bulk rename its own action. They are listed so that the switch names every kind and a
    // compiler can warn about a new one.
    case TResultCmdKind::Pending:
    case TResultCmdKind::BulkRename: return;
  }
}

// The checked rows' result objects when any row is checked, else the
// selected ones (a file collection stands for its members).
THierarchicalObjects ResultCmdBulkRenameTargets(const TResultCommandContext& pContext) {
  const IVirtualTree* const tree = ResultCmdTree(pContext);
  if (tree == nullptr) return {};
  // Checked rows win over selected ones: with two rows checked and five others selected, the two
  // are renamed.
  if (tree->GetCheckedCount() == 0) return TVTCommonEventsBase::GetSelection(*tree);
  THierarchicalObjects objects;
  // Goes through all nodes, not only the selected ones, because a row can be checked without being
  // selected.
  tree->ForEachNode([tree, &objects](PVirtualNode pNode) {
    // Nodes without data have no result object to rename.
    if (pNode == nullptr || !pNode->Data || !tree->Checked(pNode)) return;
    // The collection is asked first, so that its members are taken and not the row itself. A
    // checked collection of three files and one checked plain row give four objects.
    if (const auto group = Supports<IFileCollectionItem>(pNode->Data)) {
      for (const auto& member : group->GetFileCollectionItems()) objects.push_back(member);
    } else if (auto object = Supports<IHierarchicalObject>(pNode->Data)) {
      objects.push_back(std::move(object));
    }
  });
  return objects;
}

// Takes only the image from the row. The targets are gathered through a callback when the action
// asks for them, so they reflect the marks at that time.
void CreateBulkRenameCommand(const TResultCommandContext& pContext, QObject& pActions, const TResultCmdRow& pRow) {
  auto* const action = new TQelBulkRenameAction(&pActions);
  if (pRow.Image != kResultCmdNoImage) action->setIcon(QApplication::style()->standardIcon(pRow.Image));
  action->SetOnGetTargetFiles([pContext] { return ResultCmdBulkRenameTargets(pContext); });
  // The action's own Update runs first and setEnabled last, so the condition below has the final
  // word. In the other order Update could overwrite it.
  SetActionUpdateHandler(*action, [pContext, action](QAction&) {
    const bool readOnly = pContext.ReadOnly && pContext.ReadOnly();
    (void)action->Update(readOnly);
    const IVirtualTree* const tree = ResultCmdTree(pContext);
    // Enabled only where it opens a window: one is installed and there is something to rename.
    action->setEnabled(!readOnly && HasBulkRenameDialog() && tree != nullptr &&
                       (tree->GetCheckedCount() > 0 || tree->SelectedCount() > 0));
  });
}

}  // namespace

// The callbacks are copied into the actions' handlers and may be called after the window is gone,
// so each captures a guarded pointer and tests it before use.
TResultCommandContext MakeResultCommandContext(TMainForm& pForm) {
  // QPointer turns null when the window is destroyed; a plain pointer or reference would dangle.
  const QPointer<TMainForm> form(&pForm);
  TResultCommandContext context;
  context.CommandInvokable = [form]() -> std::shared_ptr<IUICommandInvokable> {
    return form ? form->GetCommandInvokable() : nullptr;
  };
  context.Selectable = [form]() -> IVirtualTree* { return form ? form->GetSelectable() : nullptr; };
  context.ClipboardCopyable = [form]() -> std::shared_ptr<ITextToClipboardCopyable> {
    return form ? form->GetClipboardCopyable() : nullptr;
  };
  context.FocusedSearchBox = [form]() -> TQelCustomStyleDropdown* {
    if (!form) return nullptr;
    QWidget* const focus = QApplication::focusWidget();
    TQelCustomStyleDropdown& searchBox = form->SearchComboBox();
    // The focus usually sits in a widget inside the drop-down, such as its edit field, so
    // descendants count as well as the box itself.
    return focus != nullptr && (focus == &searchBox || searchBox.isAncestorOf(focus)) ? &searchBox : nullptr;
  };
  // Without a window or options the answer is false, so read-only mode counts as off.
  context.ReadOnly = [form] { return form && form->Options() && form->Options()->GetReadOnlyMode(); };
  context.StartRename = [form] {
    if (!form) return;
    // Only a list presenter over hierarchical objects can rename in place. For another kind the
    // cast gives null and nothing happens.
    if (const auto list = std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(
            form->GetResultListPresenter()))
      list->StartRename();
  };
  context.ExportSearchResults = [form](TFileFilter pFileType) {
    if (!form || !form->PresenterManager()) return;
    // What escapes the export reaches the user rather than the event loop.
    try {
      UIExportSearch(form, *form->PresenterManager(), RegisteredExportFileTypes(), pFileType, false,
                     [form](const std::string& pHint) {
                       // The hint callback has its own guard, because the test at the top of the
                       // export says nothing about the window at the moment a hint arrives.
                       if (form) form->statusBar()->showMessage(QString::fromStdString(pHint));
                     });
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
  };
  context.CopyList = [form] {
    if (!form) return;
    try {
      // The window's title goes along with the tree as text for the copy.
      if (IVirtualTree* const tree = form->GetSelectable()) CopyTreeToClipboard(*tree, form->windowTitle().toStdString());
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
  };
  context.PrintList = [form] {
    if (!form) return;
    // The list has the focus while it prints; the focus goes back afterwards.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    try {
      PrintResultList(form->GetResultListPresenter());
    } catch (const std::exception& error) {
      ShowErrorDialog(error);
    }
    // Reached after a failed print too, since the exception is caught above. The pointer is
    // guarded because the widget may be destroyed while the print dialog is open.
    if (focused) focused->setFocus();
  };
  context.OpenFileOperations = [form] {
    // Goes through the search box's presenter, which owns the dialog's opening; without one the
    // command does nothing.
    if (const auto searchBox = form ? form->GetSearchBoxPresenter() : nullptr) searchBox->OpenMoveDialog();
  };
  return context;
}

// Can work on fakes as well as on a window, because it sees the context only. Each handler gets
// its own copy of the context, so the caller's may go away afterwards.
void CreateResultCommands(const TResultCommandContext& pContext, QObject& pActions) {
  for (const TResultCmdRow& row : kResultCmdRows) {
    if (row.Kind == TResultCmdKind::BulkRename) {
      CreateBulkRenameCommand(pContext, pActions, row);
      continue;
    }
    auto* action = MakeCommandAction(pActions, row.Name, QString::fromStdString(Translate(row.Caption)),
                                     QString::fromStdString(Translate(row.Hint)));
    // Rows without a key or image are skipped, which leaves whatever MakeCommandAction set up.
    if (row.Shortcut != kResultCmdNoKey) action->setShortcut(QKeySequence(row.Shortcut));
    if (row.Image != kResultCmdNoImage) action->setIcon(QApplication::style()->standardIcon(row.Image));
    // A pending row gets no trigger and no update handler, so nothing here enables it again.
    if (row.Kind == TResultCmdKind::Pending) {
      action->setEnabled(false);
      continue;
    }
    // The row is captured by reference, which stays valid after the loop because it refers to the
    // table and not to a loop copy. With the action as context object, the connection ends when
    // the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [pContext, &row] { ResultCmdRun(pContext, row); });
    // In the table as it stands at most one of these three conditions holds for a row, so no
    // handler is set twice. The selection commands match none and keep their enabled state even
    // over an empty list.
    if (row.NeedsSelection)
      SetActionUpdateHandler(*action, [pContext, &row](QAction& a) { a.setEnabled(ResultCmdEnabled(pContext, row)); });
    if (row.Kind == TResultCmdKind::FileOperations)
      SetActionUpdateHandler(*action, [pContext](QAction& a) { a.setEnabled(ResultCmdFileOperationsEnabled(pContext)); });
    if (ResultCmdIsExport(row.Kind) || row.Kind == TResultCmdKind::CopyList || row.Kind == TResultCmdKind::PrintList)
      SetActionUpdateHandler(*action, [pContext, &row](QAction& a) { a.setEnabled(ResultCmdListEnabled(pContext, row)); });
  }
}

void CreateResultCommands(TMainForm& pForm, QObject& pActions) {
  // The actions have to exist before the lookup below can find the copy command.
  CreateResultCommands(MakeResultCommandContext(pForm), pActions);
  // Its only control sits in a drop-down menu: its key works through the window.
  if (QAction* const copyList = pActions.findChild<QAction*>(QStringLiteral("CopySearchResultsToClipBoard")))
    pForm.addAction(copyList);
}

// Builds plain menu items that refer to the actions rather than own them, so the same command runs
// from here as from its shortcut.
TCommandMenu ResultListPopupMenu(QObject& pActions, const bool pReadOnly) {
  TCommandMenu menu;
  const auto addCommand = [&menu, &pActions](const char* pName) {
    QAction* const action = pActions.findChild<QAction*>(QString::fromLatin1(pName));
    // A missing action just leaves out its entry.
    if (action == nullptr) return;
    TCommandMenuItem item;
    // The caption is taken once, while the menu is built; a later change of the action's text does
    // not show in it.
    item.Caption = action->text().toStdString();
    // The menu shows over a selection; the command's own state decides at the click.
    item.OnClick = [guarded = QPointer<QAction>(action)] {
      if (!guarded) return;
      // The state may be stale, as the selection can change after the last update, so it is worked
      // out again before the test. An item whose command is disabled then does nothing.
      RunActionUpdate(*guarded);
      if (guarded->isEnabled()) guarded->trigger();
    };
    menu.push_back(std::move(item));
  };
  for (const char* name : {"OpenInExplorerAction", "CopyPathToClipboardAction", "CopyNameToClipboardAction",
                           "CopyFolderPathToClipboardAction"}) {
    // The string_view compares the text; comparing the two char pointers would compare addresses.
    if (pReadOnly && std::string_view(name) == "OpenInExplorerAction") continue;
    addCommand(name);
  }
  menu.push_back(TCommandMenuItem::Separator());
  addCommand("ExportAction");
  addCommand("CopySearchResultsToClipBoard");
  // No "&Print list..." entry that does nothing: disabled, it would still take
  // the key p from the items' "&Paste" below.
  menu.push_back(TCommandMenuItem::Separator());
  // The menu ends with a separator, which sets apart whatever is appended after it. If none of the
  // actions exist, the two separators are still returned.
  return menu;
}

}  // namespace qel
