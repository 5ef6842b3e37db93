/*
 * Drives a bulk-rename window whose working set, fModel, is used on the GUI thread, while slow
 * work goes to the pool as copies: a snapshot, an undo job, a list of paths or a rule set. Results
 * come back through QueueToMainThread, where a QPointer tells whether the window still exists.
 * Rule edits, new items and header clicks end in RequestPreview, which fills a lock-protected
 * channel that the update aggregator drains. InitializeModel has to run first, since it makes that
 * aggregator; closing drops it again. fRunning keeps Execute and Undo apart and holds back
 * previews while one of them works.
 */
#include "ui/rename/RenameDialog.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QAction>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <filesystem>
#include <set>

#include "core/MainThreadQueue.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/TaskDialog.h"
#include "core/system/WebLinks.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/UpdateAggregator.h"
#include "core/text/Placeholders.h"
#include "fileops/rename/RuleSetFile.h"
#include "model/FileFilters.h"
#include "model/UserDialogs.h"
#include "model/results/HierarchicalObject.h"
#include "model/results/RootCollection.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/MediaOptions.h"
#include "shell/controls/DropFiles.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/DialogHeader.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/WinProgressDialog.h"
#include "ui/rename/MainThreadNamedItem.h"
#include "ui/rename/RenamePreviewModel.h"
#include "ui/rename/RenameRuleEditor.h"
#include "ui/views/ExportSearch.h"

namespace qel {
namespace {

QString Tr(const char* pText) { return QString::fromStdString(Translate(pText)); }

// The QPointer turns null by itself when the window is destroyed, for instance together with its
// owner, so the next ShowRenameDialog makes a new one instead of using a dead pointer.
QPointer<TRenamerDialog>& TheDialog() {
  static QPointer<TRenamerDialog> dialog;
  return dialog;
}

// The order here matters: BuildActions fills the action lists in this order, ReportAction uses the
// enum value as index into them, and UpdateActions treats position 0 as the full report. A new
// report needs its caption at the same position in kReportCaptions.
constexpr TBulkRenameReport kReports[] = {TBulkRenameReport::FullReport, TBulkRenameReport::OriginalName,
                                          TBulkRenameReport::OriginalFullPath, TBulkRenameReport::NewName,
                                          TBulkRenameReport::NewFullPath};
constexpr const char* kReportCaptions[] = {"&Full report", "&Original Name", "Original &full path", "&New Name",
                                           "New full &path"};

// The names an open dialog gives: separated by ";", quoted where needed.
std::vector<std::string> SplitChosenNames(const std::string& pNames) {
  // Example: "a;b.txt";c.txt with the quotes around the first name gives two names, a;b.txt and
  // c.txt, because a semicolon inside quotes belongs to the name.
  std::vector<std::string> names;
  std::string current;
  bool quoted = false;
  for (const char c : pNames) {
    // A quote switches the state and is itself dropped from the name.
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      // Empty pieces are skipped, so doubled or trailing separators give no empty names.
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last name has no separator behind it, so it is added here.
  if (!current.empty()) names.push_back(current);
  return names;
}

// A run's items as the pool is to see them: their new names reach the
// items themselves on the GUI thread.
void NamesToTheGuiThread(std::vector<TBulkRenameSnapshot::TEntry>& pEntries) {
  // The wrapper takes the place of the item in this copy of the entries; RunFinished and
  // UndoFinished take it off again with ItemBehind before the model sees the entries.
  for (auto& entry : pEntries) entry.Object = New<TMainThreadNamedItem>(entry.Object);
}
void NamesToTheGuiThread(std::vector<TBulkRenameUndoJob::TEntry>& pEntries) {
  for (auto& entry : pEntries) entry.Object = New<TMainThreadNamedItem>(entry.Object);
}
// The window's own item behind one the pool saw.
std::shared_ptr<IHierarchicalObject> ItemBehind(const std::shared_ptr<IHierarchicalObject>& pObject) {
  // An object that was not wrapped comes back unchanged, so the call does no harm on plain items.
  if (const auto named = std::dynamic_pointer_cast<TMainThreadNamedItem>(pObject)) return named->Item();
  return pObject;
}

bool ShowSaveDialog(QWidget* pOwner, TQelSaveDialogProperties& pProperties) {
  return TQELCheckBoxSaveDialog::ShowCheckBoxDialog(pOwner, pProperties);
}

}  // namespace

// The build order counts: the layout puts the actions into menus and buttons, so they must exist
// first, and UpdateActions reads the editor and the preview's selection, so it comes last.
TRenamerDialog::TRenamerDialog(QWidget* const pOwner) : TQELForm<QDialog>(pOwner) {
  setObjectName(QStringLiteral("RenamerDialog"));
  setWindowTitle(Tr("Bulk Rename"));
  setModal(false);
  setMinimumSize(700, 580);
  resize(1040, 640);
  // The choosers are replaceable functions, so the code that asks for a file does not depend on
  // the real dialogs. They are set before anything can trigger an action.
  fChooseSaveFile = [this](TQelSaveDialogProperties& pProperties) { return ShowSaveDialog(this, pProperties); };
  fChooseOpenFiles = [this](TQelSaveDialogProperties& pProperties) {
    return TQELCheckBoxOpenDialog::ShowCheckBoxDialog(this, pProperties);
  };
  BuildActions();
  BuildLayout();
  SetHeaderTexts();
  UpdateActions();
}

TRenamerDialog::~TRenamerDialog() {
  // The aggregator is null if the window was closed before or never got items.
  if (fAggregator) fAggregator->Dispose();
  ReleaseOwnRoots();
}

TRenamerDialog& TRenamerDialog::ShowRenameDialog(QWidget* const pOwner, const THierarchicalObjects& pItems) {
  QPointer<TRenamerDialog>& dialog = TheDialog();
  // The owner counts only when the window is made; a later call with another owner reuses the
  // existing window as it is.
  if (dialog.isNull()) dialog = new TRenamerDialog(pOwner);
  // A window already on screen gets no showEvent from show(), so its rules take the way through
  // the options here. A hidden one had its rules saved and emptied by closeEvent, and showEvent
  // loads them again.
  if (dialog->isVisible()) dialog->SaveRulesToOptions();
  dialog->InitializeModel(pItems);
  if (dialog->isVisible()) dialog->LoadRulesFromOptions();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return *dialog;
}

// Null before the first ShowRenameDialog and after the window has been destroyed; a closed window
// that is merely hidden is still returned.
TRenamerDialog* TRenamerDialog::Instance() { return TheDialog().data(); }

void TRenamerDialog::BuildActions() {
  fExecute = new QAction(Tr("E&xecute"), this);
  fExecute->setToolTip(Tr("Run the rename operation and apply the current ruleset to the selected list of files."));
  connect(fExecute, &QAction::triggered, this, [this] { Execute(); });
  fUndo = new QAction(Tr("&Undo"), this);
  fUndo->setToolTip(Tr("Undo the last renaming operation and restore the filenames to their previous state."));
  connect(fUndo, &QAction::triggered, this, [this] { Undo(); });
  fAddFiles = new QAction(Tr("Add files"), this);
  connect(fAddFiles, &QAction::triggered, this, [this] { AddFromDialog(false); });
  fAddFolders = new QAction(Tr("Add folders"), this);
  connect(fAddFolders, &QAction::triggered, this, [this] { AddFromDialog(true); });
  fRemove = new QAction(Tr("&Remove selected item(s) from list"), this);
  connect(fRemove, &QAction::triggered, this, [this] { RemoveSelectedItems(); });
  // One pass makes both actions of a report, so the same index in fCopyActions and fExportActions
  // means the same report. The report is captured by value, as the loop variable is gone when the
  // action fires.
  for (std::size_t index = 0; index < std::size(kReports); ++index) {
    const TBulkRenameReport report = kReports[index];
    QAction* const copy = new QAction(Tr(kReportCaptions[index]), this);
    connect(copy, &QAction::triggered, this, [this, report] { CopyReport(report); });
    fCopyActions.push_back(copy);
    QAction* const save = new QAction(Tr(kReportCaptions[index]), this);
    connect(save, &QAction::triggered, this, [this, report] { ExportReport(report); });
    fExportActions.push_back(save);
  }
}

// The menu shares the QAction objects with the rest of the window, so what UpdateActions enables
// or disables shows here without further work. BuildActions must have run before.
QMenu* TRenamerDialog::BuildPreviewMenu() {
  auto* const menu = new QMenu(this);
  menu->addAction(fRemove);
  QMenu* const copy = menu->addMenu(Tr("&Copy to clipboard"));
  for (QAction* const action : fCopyActions) copy->addAction(action);
  QMenu* const save = menu->addMenu(Tr("&Export to file"));
  for (QAction* const action : fExportActions) save->addAction(action);
  return menu;
}

void TRenamerDialog::BuildLayout() {
  auto* const layout = new QVBoxLayout(this);
  fHeader = new TDialogHeaderFrame(this);
  layout->addWidget(fHeader);

  fSplitter = new QSplitter(Qt::Horizontal, this);
  fEditor = new TRenameRuleEditor(fSplitter);
  fEditor->setMinimumWidth(300);
  // A rule edit can change both the computed names and whether Execute is possible, hence the two
  // calls.
  fEditor->OnRulesChanged = [this] {
    RequestPreview();
    UpdateActions();
  };
  connect(&fEditor->SaveRulesAction(), &QAction::triggered, this, [this] { SaveRuleSet(); });
  connect(&fEditor->LoadRulesAction(), &QAction::triggered, this, [this] { LoadRuleSet(); });

  auto* const previewGroup = new QGroupBox(Tr("&Preview"), fSplitter);
  auto* const previewLayout = new QVBoxLayout(previewGroup);
  fPreview = new TRenamePreviewView(previewGroup);
  fPreview->setObjectName(QStringLiteral("PreviewList"));
  fPreview->setRootIsDecorated(false);
  fPreview->setUniformRowHeights(true);
  fPreview->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The function is asked at the time of use, so the model sees the editor's current rules and not
  // those at construction.
  fPreviewModel = new TRenamePreviewModel(
      fModel, [this] { return !fEditor->Rules().empty(); }, fPreview);
  fPreview->setModel(fPreviewModel);
  QHeaderView* const header = fPreview->header();
  header->setSectionsClickable(true);
  header->setSectionsMovable(true);
  header->setSortIndicatorShown(true);
  // Section -1 shows no arrow, which matches fSortColumn starting at -1: the list is in the order
  // given until a header is clicked.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  header->setStretchLastSection(false);
  header->resizeSection(0, 267);
  header->resizeSection(1, 60);
  header->resizeSection(3, 146);
  // Section 2 takes the width the others leave, which is why it gets no fixed size above.
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  header->setMinimumSectionSize(50);
  connect(header, &QHeaderView::sectionClicked, this, [this](int pSection) { HeaderClicked(pSection); });
  fPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  QMenu* const menu = BuildPreviewMenu();
  connect(fPreview, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& pPoint) { menu->popup(fPreview->viewport()->mapToGlobal(pPoint)); });
  // This has to follow setModel, because the view gets a new selection model there and a
  // connection to an earlier one would report nothing.
  connect(fPreview->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  previewLayout->addWidget(fPreview);
  fDropFiles = new TQelDropFiles(this);
  // In a Qt item view the viewport is the widget that receives the drag events, so it is
  // registered rather than the view.
  fDropFiles->SetControl(fPreview->viewport());
  fDropFiles->OnDragOver = [](TQelDropFiles&, Qt::KeyboardModifiers, QPoint, TQelDropEffect& pEffect) {
    pEffect = TQelDropEffect::deMove;
  };
  fDropFiles->OnDragEnter = fDropFiles->OnDragOver;
  fDropFiles->OnDrop = [this](TQelDropFiles& pSender, Qt::KeyboardModifiers, QPoint, TQelDropEffect& pEffect) {
    pEffect = TQelDropEffect::deMove;
    LoadPaths(pSender.DroppedFiles());
  };
  auto* const addButtons = new QHBoxLayout;
  for (QAction* const action : {fAddFiles, fAddFolders}) {
    auto* const button = new QToolButton(previewGroup);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addButtons->addWidget(button);
  }
  addButtons->addStretch();
  previewLayout->addLayout(addButtons);
  // The splitter already holds both widgets as children; adding them again settles their order,
  // editor left and preview right.
  fSplitter->addWidget(fEditor);
  fSplitter->addWidget(previewGroup);
  // The preview alone has a stretch factor, so extra width goes to it when the window grows.
  fSplitter->setStretchFactor(1, 1);
  fSplitter->setSizes({330, 710});
  layout->addWidget(fSplitter, 1);

  auto* const buttons = new QHBoxLayout;
  // A QPushButton cannot take a default action as the tool buttons above do, so clicks and the
  // enabled state are tied by hand. Text and tooltip are copied once.
  for (QAction* const action : {fExecute, fUndo}) {
    auto* const button = new QPushButton(action->text(), this);
    button->setToolTip(action->toolTip());
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    buttons->addWidget(button);
  }
  buttons->addStretch();
  fCloseButton = new QPushButton(Tr("&Close"), this);
  fCloseButton->setToolTip(Tr("Save the current ruleset and close this dialog."));
  connect(fCloseButton, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(fCloseButton);
  layout->addLayout(buttons);
}

void TRenamerDialog::SetHeaderTexts() {
  fHeader->SetTitle(Tr("Rename multiple elements at once"));
  fHeader->SetDescription(
      Tr("Create new renaming rules, modify existing ones, or reorder the list of available rules. You can combine "
         "multiple rules to create a custom ruleset for renaming target file or folder names."));
}

void TRenamerDialog::changeEvent(QEvent* const pEvent) {
  TQELForm<QDialog>::changeEvent(pEvent);
  if (pEvent->type() == QEvent::LanguageChange) SetHeaderTexts();
  if (pEvent->type() == QEvent::PaletteChange) ApplyColors();
}

void TRenamerDialog::ApplyColors() {
  const QColor window = palette().color(QPalette::Window);
  // qGray weighs the colour to a brightness from 0 to 255. A window colour of (32, 32, 32) gives
  // 32 and counts as dark, (240, 240, 240) gives 240 and counts as light; 161 is the first light
  // value.
  fPreviewModel->SetDarkBackground(qGray(window.rgb()) < 161);
  fPreviewModel->Repaint();
}

void TRenamerDialog::InitializeModel(const THierarchicalObjects& pItems) {
  // The old aggregator is disposed before its replacement is made, so that the earlier working
  // set's previews do not go on beside the new ones.
  if (fAggregator) fAggregator->Dispose();
  // The function runs away from the GUI thread, so it touches no member of the window: it shares
  // ownership of the channel and passes the QPointer on, to be tested on the GUI thread.
  fAggregator = New<TUpdateAggregator>(
      [channel = fChannel, self = QPointer<TRenamerDialog>(this)] {
        std::optional<TBulkRenameSnapshot> snapshot;
        std::uint64_t request = 0;
        {
          // The swap takes the request out and leaves the slot empty. The lock ends before the
          // names are computed, so RequestPreview on the GUI thread does not wait for a long
          // computation.
          const std::scoped_lock lock(channel->Lock);
          snapshot.swap(channel->Pending);
          request = channel->PendingRequest;
        }
        // Nothing pending means an earlier run already took the latest request.
        if (!snapshot) return;
        TBulkRenamePreview preview;
        try {
          preview = ComputePreview(*snapshot);
        } catch (const std::exception&) {
          // A rule that cannot be applied ends this preview; the names stay.
        }
        // An answer is sent even when the computation threw. The preview is then empty, but its
        // number still reaches fPreviewShown, without which IsBusy would stay true.
        QueueToMainThread([self, request, preview = std::move(preview)] {
          if (!self.isNull()) self->PreviewArrived(request, preview);
        });
      },
      true, 100, true);
  fModel.SetItems(pItems);
  fPreviewModel->Reset();
  RequestPreview();
  UpdateActions();
}

void TRenamerDialog::showEvent(QShowEvent* const pEvent) {
  TQELForm<QDialog>::showEvent(pEvent);
  fEditor->ShowFirstCard();
  ApplyColors();
  // The list is empty on the first show and after a close, which clears it. Rules already in the
  // editor are kept, so showing the window again does not overwrite edits.
  if (fEditor->Rules().empty()) LoadRulesFromOptions();
}

void TRenamerDialog::closeEvent(QCloseEvent* const pEvent) {
  if (fRunning) {
    // The run has to end first; its results come back to this window.
    pEvent->ignore();
    return;
  }
  // The rules must be saved before SetRules({}) empties the editor, or the stored set would be
  // lost.
  SaveRulesToOptions();
  // With the aggregator gone, a RequestPreview caused by clearing the rules below returns at its
  // null check.
  if (fAggregator) fAggregator->Dispose();
  fAggregator.reset();
  // The items leave the model before ReleaseOwnRoots disposes the roots they were made from.
  fModel.SetItems({});
  fPreviewModel->Reset();
  fEditor->SetRules({});
  ReleaseOwnRoots();
  TQELForm<QDialog>::closeEvent(pEvent);
}

void TRenamerDialog::ReleaseOwnRoots() {
  // The interface is asked for at run time; roots that do not offer IDisposable are simply let go.
  for (const auto& roots : fOwnRoots)
    if (const auto disposable = std::dynamic_pointer_cast<IDisposable>(roots)) disposable->Dispose();
  fOwnRoots.clear();
}

void TRenamerDialog::SaveRulesToOptions() const {
  TQELDiskSpaceGlobalOptions::Instance().SetRenamingRules(fEditor->Rules());
}

void TRenamerDialog::LoadRulesFromOptions() { fEditor->SetRules(TQELDiskSpaceGlobalOptions::Instance().GetRenamingRules()); }

void TRenamerDialog::RequestPreview() {
  // There is no aggregator before InitializeModel or after a close, and the request is then
  // dropped without raising the counter.
  if (!fAggregator) return;
  {
    const std::scoped_lock lock(fChannel->Lock);
    // A request still waiting is overwritten. If 3 and 4 come before the next run, that run
    // computes 4, and its answer raises fPreviewShown to 4, which settles 3 as well. Snapshot and
    // number change under one lock so that they stay a pair.
    fChannel->Pending = fModel.TakeSnapshot(fEditor->Rules());
    fChannel->PendingRequest = ++fPreviewRequested;
  }
  fAggregator->Execute();
}

void TRenamerDialog::PreviewArrived(const std::uint64_t pRequest, const TBulkRenamePreview& pPreview) {
  // The count rises even when the names are then ignored, so IsBusy can settle; max keeps it from
  // going back if answers come out of order.
  fPreviewShown = std::max(fPreviewShown, pRequest);
  // While a run is under way its result decides the names.
  if (fRunning) return;
  fModel.ApplyPreview(pPreview);
  fPreviewModel->Repaint();
}

void TRenamerDialog::UpdateActions() {
  const bool idle = !fRunning;
  // The selection model is tested for null before it is asked, as the view has one only once a
  // model is set.
  const bool selected = fPreview->selectionModel() != nullptr && fPreview->selectionModel()->hasSelection();
  fExecute->setEnabled(idle && fModel.CanExecute(fEditor->Rules()));
  fUndo->setEnabled(idle && fModel.CanUndo());
  fRemove->setEnabled(idle && selected);
  fAddFiles->setEnabled(idle);
  fAddFolders->setEnabled(idle);
  // Index 0, the full report, stays enabled without a selection because ReportText then covers the
  // whole list. The other reports are made from the selected items.
  for (std::size_t index = 1; index < fCopyActions.size(); ++index) {
    fCopyActions[index]->setEnabled(selected);
    fExportActions[index]->setEnabled(selected);
  }
}

void TRenamerDialog::SetRunning(const bool pRunning) {
  // The flag is set before UpdateActions, which reads it to decide what may be used.
  fRunning = pRunning;
  fEditor->setEnabled(!pRunning);
  fPreview->setEnabled(!pRunning);
  fCloseButton->setEnabled(!pRunning);
  UpdateActions();
}

void TRenamerDialog::HeaderClicked(const int pSection) {
  // A click on the same column turns the order round, another column starts ascending: column 0,
  // 0, 1 gives ascending, descending, ascending.
  fSortDescending = pSection == fSortColumn ? !fSortDescending : false;
  fSortColumn = pSection;
  fPreview->header()->setSortIndicator(pSection, fSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  // The section number is used directly as the column value, so the two must stay in step. Qt
  // reports the logical section, so moving a column by hand does not change what it sorts by.
  fModel.Sort(static_cast<TBulkRenameColumn>(pSection), fSortDescending);
  fPreviewModel->Reset();
  // Numbering follows the order shown.
  RequestPreview();
}

THierarchicalObjects TRenamerDialog::SelectedItems() const {
  // The set puts the rows in list order whatever order they were selected in, so reports follow
  // the list. Rows beyond the model's items are skipped below.
  std::set<int> rows;
  for (const QModelIndex& index : fPreview->selectionModel()->selectedRows()) rows.insert(index.row());
  THierarchicalObjects items;
  for (const int row : rows)
    if (row < static_cast<int>(fModel.Items().size())) items.push_back(fModel.Items()[static_cast<std::size_t>(row)].Object);
  return items;
}

void TRenamerDialog::RemoveSelectedItems() {
  const THierarchicalObjects items = SelectedItems();
  if (items.empty()) return;
  // After a failure the code goes on to refresh the list, so the view shows whatever the model
  // then holds.
  try {
    fModel.RemoveItems(items);
  } catch (const std::exception& error) {
    (void)TDialog::ShowError(error.what(), TQelDialogType::dtError, {TQelDialogButton::dbClose},
                             TQelDialogResult::drClose);
  }
  // The others keep their computed names until the next preview.
  fPreviewModel->Reset();
  UpdateActions();
}

void TRenamerDialog::LoadPaths(const std::vector<std::string>& pPaths) {
  std::vector<std::string> paths;
  for (const std::string& path : pPaths)
    if (!path.empty()) paths.push_back(path);
  if (paths.empty()) return;
  // Making items may touch the disk (a root for the path), so it runs on the pool.
  (void)TAsyncProcedure::CreateAndQueue([paths, self = QPointer<TRenamerDialog>(this)] {
    // One root collection serves the paths of this call. It travels to the GUI thread with the
    // items, as they were made from it.
    const auto roots = New<TDSMCustomRoots>();
    THierarchicalObjects items;
    for (const std::string& path : paths) {
      // The try is inside the loop, so a failing path costs only itself and the others still
      // arrive.
      try {
        items.push_back(THierarchicalObject::CreateHierarchicalObjectFromPath(path, *roots, false));
      } catch (const std::exception&) {
        // A path no root serves is left out.
      }
    }
    QueueToMainThread([self, roots, items] {
      // With the window gone nobody would keep the roots for a later release, so they are disposed
      // here.
      if (self.isNull()) {
        roots->Dispose();
        return;
      }
      self->fOwnRoots.push_back(roots);
      bool added = false;
      // AddItem stands left of the || on purpose: the other way round, the first success would
      // keep the remaining items from being added.
      for (const auto& item : items) added = self->fModel.AddItem(item) || added;
      if (!added) return;
      self->fPreviewModel->Reset();
      self->RequestPreview();
      self->UpdateActions();
    });
  });
}

void TRenamerDialog::AddFromDialog(const bool pFolders) {
  QAction* const action = pFolders ? fAddFolders : fAddFiles;
  TQelSaveDialogProperties properties =
      TQelSaveDialogProperties::Create(action->text().remove('&').toStdString(), {TFileFilter::ffAllFiles},
                                       TFileFilter::ffAllFiles);
  properties.FileName.clear();
  properties.Options.Include(TFileDialogOption::fdoAllowMultiSelect);
  if (pFolders) properties.Options.Include(TFileDialogOption::fdoPickFolders);
  if (!fChooseOpenFiles(properties)) return;
  LoadPaths(SplitChosenNames(properties.FileName));
}

// The maximum is the number of entries, and the run's callback advances by one per call. The
// caller keeps one reference in fProgress and gives the pool another, so the window object
// outlives either side.
std::shared_ptr<TWinProgressDialog> TRenamerDialog::StartProgress(const std::size_t pMax) {
  auto progress = New<TWinProgressDialog>(this, pdoModal | pdoAutoTime | pdoNoMinimize, 0, std::string());
  progress->SetCaption(Translate("Bulk Rename"));
  progress->SetMax(static_cast<std::int32_t>(pMax));
  progress->Show();
  return progress;
}

void TRenamerDialog::Execute() {
  // Tested again although the action is disabled in these cases, because the method is public and
  // can be called directly.
  if (fRunning || !fModel.CanExecute(fEditor->Rules())) return;
  // The run works on this copy and not on fModel, so the pool reads nothing the GUI thread may
  // change.
  TBulkRenameSnapshot snapshot = fModel.TakeSnapshot(fEditor->Rules());
  NamesToTheGuiThread(snapshot.Entries);
  fProgress = StartProgress(snapshot.Entries.size());
  SetRunning(true);
  (void)TAsyncProcedure::CreateAndQueue([snapshot = std::move(snapshot), progress = fProgress,
                                         self = QPointer<TRenamerDialog>(this)] {
    TBulkRenameRunOutcome outcome;
    try {
      // The return value carries a cancel to the run: false asks it to stop, true lets it go on.
      outcome = RunRenames(snapshot, [&progress](std::size_t, const std::string& pLine) {
        if (progress->IsCancellationRequested()) return false;
        progress->StepIt(1, pLine, {});
        return true;
      });
    } catch (const std::exception&) {
      // A rule that cannot be applied stops the run before any rename.
    }
    // Sent after a failure too, with an outcome left as constructed, so that RunFinished closes
    // the progress window and enables the controls again.
    QueueToMainThread([self, outcome = std::move(outcome)] {
      if (!self.isNull()) self->RunFinished(outcome);
    });
  });
}

void TRenamerDialog::RunFinished(TBulkRenameRunOutcome pOutcome) {
  if (fProgress) fProgress->Close();
  fProgress.reset();
  // The wrappers come off before ApplyRun, so the model gets its own items back to match.
  for (auto& entry : pOutcome.Entries) entry.Object = ItemBehind(entry.Object);
  fModel.ApplyRun(pOutcome);
  fPreviewModel->Reset();
  // The run ends before the message appears, so the window is no longer blocked by fRunning when
  // the user dismisses it. The preview asked for afterwards makes up for answers PreviewArrived
  // ignored meanwhile.
  SetRunning(false);
  (void)TDialog::Show(RunFinishedCaption(), RunFinishedText(pOutcome), TQelDialogType::dtInformation,
                      {TQelDialogButton::dbOk}, TQelDialogResult::drOk);
  RequestPreview();
}

void TRenamerDialog::Undo() {
  if (fRunning || !fModel.CanUndo()) return;
  // The steps are those of Execute, with a job prepared by the model in place of a snapshot; rules
  // play no part here.
  TBulkRenameUndoJob job = fModel.PrepareUndo();
  NamesToTheGuiThread(job.Entries);
  fProgress = StartProgress(job.Entries.size());
  SetRunning(true);
  (void)TAsyncProcedure::CreateAndQueue([job = std::move(job), progress = fProgress,
                                         self = QPointer<TRenamerDialog>(this)] {
    TBulkRenameUndoOutcome outcome = RunUndo(job, [&progress](std::size_t, const std::string& pLine) {
      if (progress->IsCancellationRequested()) return false;
      progress->StepIt(1, pLine, {});
      return true;
    });
    QueueToMainThread([self, outcome = std::move(outcome)] {
      if (!self.isNull()) self->UndoFinished(outcome);
    });
  });
}

void TRenamerDialog::UndoFinished(TBulkRenameUndoOutcome pOutcome) {
  if (fProgress) fProgress->Close();
  fProgress.reset();
  for (auto& entry : pOutcome.Entries) entry.Object = ItemBehind(entry.Object);
  fModel.ApplyUndo(pOutcome);
  fPreviewModel->Reset();
  SetRunning(false);
  // Asked for before the error box, so the names can be recomputed while the message is still
  // open.
  RequestPreview();
  if (pOutcome.Failed)
    (void)TDialog::ShowError(UndoFailedText(), TQelDialogType::dtError, {TQelDialogButton::dbClose},
                             TQelDialogResult::drClose);
}

QAction& TRenamerDialog::ReportAction(const bool pToFile, const TBulkRenameReport pReport) const {
  // The enum value is the index, which holds as long as kReports lists the reports in enum order.
  return *(pToFile ? fExportActions : fCopyActions)[static_cast<std::size_t>(pReport)];
}

std::string TRenamerDialog::ReportText(const TBulkRenameReport pReport, const bool pCsv) const {
  // Two spaces serve plain text, and also CSV when the options have no media settings or no CSV
  // entry in them.
  std::string separator = "  ";
  if (pCsv)
    if (const auto& media = TQELDiskSpaceGlobalOptions::Instance().GetMedia())
      if (const auto csv = media->GetItem(TMediaType::cmCSV)) separator = csv->GetListSeparator();
  THierarchicalObjects items = SelectedItems();
  // One selected row is treated like none for the full report: with 0 or 1 selected the whole list
  // is reported, with 2 or more just those rows.
  if (pReport == TBulkRenameReport::FullReport && items.size() < 2) return fModel.FullReport(separator, pCsv);
  return fModel.Report(pReport, items, separator, pCsv);
}

void TRenamerDialog::CopyReport(const TBulkRenameReport pReport) {
  const std::string text = ReportText(pReport, false);
  // Without a clipboard object nothing is copied and no message appears.
  if (const auto clipboard = GetClipboardWithRetry(true)) TClipboardHelper::SetContent(*clipboard, text);
}

void TRenamerDialog::ExportReport(const TBulkRenameReport pReport) {
  auto& options = TQELDiskSpaceGlobalOptions::Instance();
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create(
      Translate("Save to file"), {TFileFilter::ffText, TFileFilter::ffCsv}, TFileFilter::ffText);
  properties.CheckBoxCaption1 = Translate("O&pen file after saving");
  properties.CheckState1 = options.GetOpenSavedFiles();
  if (!fChooseSaveFile(properties)) return;
  // The check box is remembered only after the dialog was accepted; a cancel leaves the option as
  // it was.
  options.SetOpenSavedFiles(properties.CheckState1);
  const std::string fileName = properties.FileName;
  bool append = false;
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined counts as not
  // existing, and the question is skipped.
  if (std::filesystem::exists(fileName, error)) {
    const TFileExistsUserSelection answer = ShowAppendOverrideDialog(fileName);
    if (answer == TFileExistsUserSelection::Abort) return;
    append = answer == TFileExistsUserSelection::Append;
  }
  // The format follows the chosen file's name, not the filter that was selected in the dialog.
  const bool csv = TFileFilterUtils::GetFileType(fileName) == TFileFilter::ffCsv;
  // The text is made here because it reads the model and the selection, which belong to the GUI
  // thread; the pool gets finished strings.
  const std::string text = ReportText(pReport, csv);
  const bool open = properties.CheckState1;
  (void)TAsyncProcedure::CreateAndQueue([fileName, text, append, open] {
    try {
      // A line break before an appended report; a byte-order mark only at the start of a new file.
      std::error_code sizeError;
      // Checked again just before writing. Appending to a file of 0 bytes is handled as a new
      // file, with no leading line break; appending to one of 10 bytes adds the break and then the
      // text.
      const bool empty = !std::filesystem::exists(fileName, sizeError) || std::filesystem::file_size(fileName, sizeError) == 0;
      TFile::WriteAllText(fileName, append && !empty ? "\r\n" + text : text, append && !empty);
      // Reached only when the write did not throw, so a failed export shows its error and opens
      // nothing.
      if (open) QueueToMainThread([fileName] { (void)OpenWithDefaultProgram(fileName); });
    } catch (const std::exception& failure) {
      const std::string message = failure.what();
      QueueToMainThread([message] {
        (void)TDialog::ShowError(message, TQelDialogType::dtError, {TQelDialogButton::dbClose},
                                 TQelDialogResult::drClose);
      });
    }
  });
}

void TRenamerDialog::SaveRuleSet() {
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create(
      Translate("Save ruleset to file"), {TFileFilter::ffAllFiles, TFileFilter::ffXml}, TFileFilter::ffXml);
  properties.FileName.clear();
  properties.Options.Include(TFileDialogOption::fdoOverWritePrompt);
  if (!fChooseSaveFile(properties)) return;
  const std::string fileName = properties.FileName;
  // Counts towards IsBusy until the answer is back; it does not disable any control.
  fRuleSetPending = true;
  (void)TAsyncProcedure::CreateAndQueue([fileName, rules = fEditor->Rules(), self = QPointer<TRenamerDialog>(this)] {
    std::string error;
    try {
      SaveRuleSetFile(fileName, rules);
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    QueueToMainThread([self, error] {
      if (self.isNull()) return;
      // Cleared before the message box, which waits for the user, so IsBusy does not stay true
      // while it is open.
      self->fRuleSetPending = false;
      if (!error.empty())
        (void)TDialog::ShowError(error, TQelDialogType::dtError, {TQelDialogButton::dbClose}, TQelDialogResult::drClose);
    });
  });
}

void TRenamerDialog::LoadRuleSet() {
  TQelSaveDialogProperties properties = TQelSaveDialogProperties::Create(
      Translate("Load ruleset from file"), {TFileFilter::ffAllFiles, TFileFilter::ffXml}, TFileFilter::ffXml);
  properties.FileName.clear();
  properties.Options.Include(TFileDialogOption::fdoFileMustExist);
  if (!fChooseOpenFiles(properties)) return;
  const std::string fileName = properties.FileName;
  fRuleSetPending = true;
  (void)TAsyncProcedure::CreateAndQueue([fileName, self = QPointer<TRenamerDialog>(this)] {
    // The optional tells a failed load, which leaves it unset, from a valid file with no rules,
    // which sets it to an empty list.
    std::optional<TRenamingConfigurations> rules;
    std::string error;
    try {
      rules = LoadRuleSetFile(fileName);
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    QueueToMainThread([self, fileName, rules, error] {
      if (self.isNull()) return;
      self->fRuleSetPending = false;
      if (!rules) {
        // A file that is no rule set changes nothing.
        (void)TDialog::ShowError(error, TQelDialogType::dtError, {TQelDialogButton::dbClose}, TQelDialogResult::drClose);
        return;
      }
      (void)TDialog::Show(FormatPlaceholders(Translate("{0} rules were imported from file: \"{1}\"."),
                                             std::to_string(rules->size()), fileName),
                          TQelDialogType::dtInformation, {TQelDialogButton::dbOk}, TQelDialogResult::drOk);
      // For an empty set the message reports 0 rules and the editor keeps its list.
      if (!rules->empty()) self->fEditor->SetRules(*rules);
    });
  });
}

void InstallBulkRenameDialog() {
  // The main form is looked up at each call, so this can be installed before that form exists.
  SetBulkRenameHandler([](const THierarchicalObjects& pObjects) {
    (void)TRenamerDialog::ShowRenameDialog(TQELFormCore::MainForm(), pObjects);
  });
}

}  // namespace qel
