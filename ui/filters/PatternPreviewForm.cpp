/*
 * Shows which files and folders a pattern passes by colouring them green or red while the pattern
 * is edited. The pattern lives in the first row of a small pattern table; each change there, each
 * listing or expansion and each added path leads to a colouring pass that reads it afresh through
 * GetPattern. The shell tree and shell list share one link owned by the form. ShowPatternPreview
 * fills the form from a row, runs it modally and hands the edited pattern back only after OK.
 * While the form is open, a flag shared by all pattern rows is switched off, and done() switches
 * it on again.
 */
#include "ui/filters/PatternPreviewForm.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/xml/Component.h"
#include "options/global/GlobalOptions.h"
#include "shell/ShellLinkComponent.h"
#include "shell/controls/CheckableListItem.h"
#include "shell/controls/FileList.h"
#include "shell/controls/PathEdit.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellTree.h"
#include "shell/controls/ShellTreeNode.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/filters/PatternRowRules.h"
#include "ui/kit/Dialogs.h"

namespace qel {

namespace {

const QColor kPassed = QColor(0, 128, 0);  // green
const QColor kFailed = QColor(255, 0, 0);  // red

// Green when the path passes (an exclude pattern passes what it does not
// match), red when it does not or without a pattern.
QColor ColourFor(const IPattern* pattern, const std::string& path) {
  if (pattern == nullptr) return kFailed;
  return pattern->Matches(path, true) ? kPassed : kFailed;
}

std::string InvalidMessage(const std::string& error) { return "The given pattern is not valid:\n\n" + error; }

// The message of a pattern that can check itself and is not valid; empty otherwise.
std::string ValidationError(const std::shared_ptr<IPattern>& pattern) {
  // A pattern without IValidate counts as valid. So does a null pointer, since the cast of null
  // gives null; callers that need a pattern must test for one themselves.
  auto* validate = dynamic_cast<IValidate*>(pattern.get());
  return validate != nullptr && !validate->IsValid() ? validate->ErrorMessage() : std::string();
}

}  // namespace

TPatternPreviewForm::TPatternPreviewForm(QWidget* owner)
    : TQELForm<QDialog>(owner), fShellLink(std::make_unique<TQelShellLink>()) {
  setObjectName("PatternPreviewForm");
  setWindowTitle("Pattern Preview");
  resize(641, 479);
  setMinimumSize(500, 400);
  auto* layout = new QVBoxLayout(this);

  fPatternManager = new TPatternManagerEx(this);
  fPatternManager->SetShowBottomButtons(false);
  fPatternManager->SetEnablePopupMenu(false);
  fPatternManager->SetDefaultPatternTarget(TPatternTarget::ptaFileName);
  fPatternManager->SetAvailablePatternTargets({TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath,
                                               TPatternTarget::ptaOwner, TPatternTarget::ptaParentFolderName,
                                               TPatternTarget::ptaAnyParentFolderName});
  // The check box, Delete and Add columns stay out, because the preview works on a single row.
  fPatternManager->SetOptionalColumns({TOptionalColumn::hcAction, TOptionalColumn::hcPatternType});
  fPatternManager->SetHighlightSelectedPatterns(false);
  fPatternManager->SetInsertEmptyPanel(true);
  fPatternManager->setMinimumSize(420, 85);
  fPatternManager->setFixedHeight(95);
  // Set after the table's own settings, so none of them can call it early: it uses the label, the
  // lists and the tree, which are created further down.
  fPatternManager->OnChange = [this](TPatternManagerEx&) {
    fMessageLabel->hide();
    ColourAll();
  };
  layout->addWidget(fPatternManager);

  fMessageLabel = new QLabel(this);
  fMessageLabel->setWordWrap(true);
  fMessageLabel->setStyleSheet("color: #c00000;");
  fMessageLabel->hide();
  layout->addWidget(fMessageLabel);

  fPages = new QTabWidget(this);
  auto* splitter = new QSplitter(Qt::Horizontal);
  fShellTree = new TQelShellTree(splitter);
  fShellTree->SetRootedAt(TQelShellFolder::SF_DRIVES);
  fShellTree->SetShowHidden(true);
  fShellTree->SetFilter("*");
  fShellTree->SetShellLink(fShellLink.get());
  // Nodes that appear with an expansion have not been coloured by any earlier pass.
  fShellTree->OnExpanded = [this](TQelShellTree*, TQelShellTreeNode&) { ColourTree(); };
  fShellList = new TQelShellList(splitter);
  fShellList->SetShowHidden(true);
  fShellList->SetFilter("*");
  fShellList->SetShellLink(fShellLink.get());
  fShellList->OnPopulated = [this](TQelShellList*) {
    ColourShellList();
    ColourTree();
  };
  splitter->setSizes({232, 400});
  fPages->addTab(splitter, "&Explorer View");

  auto* listPage = new QWidget;
  auto* listLayout = new QVBoxLayout(listPage);
  fFileList = new TQelFileList(listPage);
  // Its own menu instead of the shell's: delete the selected paths, or all.
  QAbstractItemView& fileView = fFileList->CurrentView();
  fileView.setContextMenuPolicy(Qt::CustomContextMenu);
  fFileList->OnAddItem = [this](TQelFileListItem&, bool&) {
    // Coloured once the item is in the list.
    QMetaObject::invokeMethod(this, [this] { ColourFileList(); }, Qt::QueuedConnection);
  };
  QObject::connect(&fileView, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    auto* menu = new QMenu(this);
    // The menu is a child of the form, so without this one menu per right click would stay in
    // memory until the form goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu->addAction("Delete Selected"), &QAction::triggered, this, [this] { DeleteSelectedPaths(); });
    QObject::connect(menu->addAction("Clear"), &QAction::triggered, this, [this] { ClearPaths(); });
    // For a scroll area the requested point is relative to the viewport, not to the view with its
    // frame, so it is mapped from there.
    menu->popup(fFileList->CurrentView().viewport()->mapToGlobal(point));
  });
  fileView.installEventFilter(this);
  listLayout->addWidget(fFileList, 1);
  auto* addRow = new QHBoxLayout;
  addRow->setContentsMargins(30, 0, 30, 0);
  fPathEdit = new TQelPathEdit(listPage);
  fAddButton = new QPushButton("Add to List", listPage);
  fAddButton->setFixedSize(100, 25);
  fAddButton->setEnabled(false);
  fPathEdit->OnChange = [this](TQelPathEdit&) { fAddButton->setEnabled(!fPathEdit->Path().empty()); };
  QObject::connect(fAddButton, &QPushButton::clicked, this, [this] { AddTypedPath(); });
  addRow->addWidget(fPathEdit, 1);
  addRow->addWidget(fAddButton);
  listLayout->addLayout(addRow);
  fPages->addTab(listPage, "&List of Paths");
  layout->addWidget(fPages, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton("&OK", this);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  auto* cancel = new QPushButton("&Cancel", this);
  // An auto-default button becomes the default while it has the focus; with this off, OK remains
  // the dialog's default button.
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

// fShellLink is a member and is destroyed before the base class deletes its child widgets, so the
// tree and the list would otherwise still point to a deleted link while they are being destroyed.
TPatternPreviewForm::~TPatternPreviewForm() {
  // The controls leave the link before it goes.
  fShellTree->SetShellLink(nullptr);
  fShellList->SetShellLink(nullptr);
}

void TPatternPreviewForm::ShowInvalid(const std::string& message) {
  fMessageLabel->setText(QString::fromStdString(InvalidMessage(message)));
  fMessageLabel->show();
}

// Null is ignored, and a pattern that is not valid leaves the table as it was. A valid one
// replaces the table's rows, so it becomes the first row that GetPattern reads.
void TPatternPreviewForm::AddPattern(const std::shared_ptr<IPattern>& pattern) {
  if (!pattern) return;
  if (const std::string error = ValidationError(pattern); !error.empty()) {
    ShowInvalid(error);
    return;
  }
  TPatternList list(false, TPatternType::ptyInclude, false);
  list.Add(pattern);
  fPatternManager->Assign(list);
  if (pattern->GetTarget() == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFullPath) &&
      TPath::IsRooted(pattern->GetPattern())) {
    std::string wildcardPart;
    fShellTree->SetSelectedFolder(TPath::SplitPathWithWildcards(pattern->GetPattern(), wildcardPart));
  }
  ColourAll();
}

// Null has two sources: a table without rows, and a row that has no pattern to give.
std::shared_ptr<IPattern> TPatternPreviewForm::GetPattern() const {
  TPatternGridPanel* first = fPatternManager->GetPatternGridPanel(0);
  return first == nullptr ? nullptr : first->Pattern();
}

void TPatternPreviewForm::showEvent(QShowEvent* event) {
  TQELForm<QDialog>::showEvent(event);
  // The root drive is selected first so that it can serve as the fallback: the folder selected at
  // that moment is passed along when the saved one is read.
  fShellTree->SetSelectedFolder(TSystem::SystemRootDrive());
  if (TQelGlobalOptions* options = TQelGlobalOptions::Instance()) {
    fShellTree->SetSelectedFolder(options->ReadString(kPreviewSelectedFolderKey, fShellTree->SelectedFolder()));
  }
  // The form's own row must not open a second preview.
  TPatternGridPanel::PreviewOnDoubleClick() = false;
}

// An invalid pattern keeps the dialog open with its message. A missing one passes, so Accepted
// does not promise that GetPattern returns something.
void TPatternPreviewForm::accept() {
  if (const std::string error = ValidationError(GetPattern()); !error.empty()) {
    ShowInvalid(error);
    return;
  }
  QDialog::accept();
}

// Accepting and rejecting both end here, so the flag is restored and the folder saved after Cancel
// as well.
void TPatternPreviewForm::done(int result) {
  TPatternGridPanel::PreviewOnDoubleClick() = true;
  if (TQelGlobalOptions* options = TQelGlobalOptions::Instance()) {
    options->WriteString(kPreviewSelectedFolderKey, fShellTree->SelectedFolder());
  }
  QDialog::done(result);
}

// --- colours ---

void TPatternPreviewForm::ColourAll() {
  ColourFileList();
  ColourTree();
  ColourShellList();
}

void TPatternPreviewForm::ColourFileList() {
  // Without a row the colours stay as they are. A row without a pattern is another case: its null
  // pattern turns every path red.
  if (fPatternManager->Count() == 0) return;
  const std::shared_ptr<IPattern> pattern = GetPattern();
  for (int index = 0; index < fFileList->ItemCount(); ++index) {
    fFileList->Item(index).SetTextColor(ColourFor(pattern.get(), fFileList->GetFullPath(index)));
  }
}

void TPatternPreviewForm::ColourShellList() {
  if (fPatternManager->Count() == 0) return;
  const std::shared_ptr<IPattern> pattern = GetPattern();
  for (int index = 0; index < fShellList->ItemCount(); ++index) {
    TQelCheckableListItem& item = fShellList->Item(index);
    const std::shared_ptr<IItemIdList> id = item.AbsoluteItemIdList();
    if (!id) continue;  // not resolved yet: keeps its colour
    item.SetTextColor(ColourFor(pattern.get(), id->DisplayPath()));
  }
}

void TPatternPreviewForm::ColourTree() {
  if (fPatternManager->Count() == 0) return;
  const std::shared_ptr<IPattern> pattern = GetPattern();
  // A list of open nodes takes the place of recursion, so a deep tree costs no call stack. Only
  // nodes that exist already are visited; those made by a later expansion are coloured then.
  std::vector<TQelShellTreeNode*> pending;
  for (const auto& root : fShellTree->Roots()) pending.push_back(root.get());
  while (!pending.empty()) {
    TQelShellTreeNode* node = pending.back();
    pending.pop_back();
    // A node without an id keeps its colour, but its children are still visited.
    if (const std::shared_ptr<IItemIdList>& id = node->AbsoluteItemIdList()) {
      node->SetTextColor(ColourFor(pattern.get(), id->DisplayPath()));
    }
    for (const auto& child : node->Children()) pending.push_back(child.get());
  }
  // One repaint after the whole walk shows all new colours together.
  fShellTree->viewport()->update();
}

// --- the path list ---

bool TPatternPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  // The cast to a key event is valid only because the type was tested before it. Returning true
  // keeps the key from the view, which would otherwise handle it as well.
  if (watched == &fFileList->CurrentView() && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    DeleteSelectedPaths();
    return true;
  }
  return TQELForm<QDialog>::eventFilter(watched, event);
}

void TPatternPreviewForm::AddTypedPath() {
  const std::string typed = fPathEdit->Path();
  // The button is disabled for an empty path, but this method is public and can be called without
  // it.
  if (typed.empty()) return;
  fFileList->Add(CleanTypedPath(typed), false, -1);
  ColourFileList();
}

void TPatternPreviewForm::DeleteSelectedPaths() {
  // Items are deleted by path and not by index, as indexes shift with every deletion.
  for (const std::string& path : fFileList->SelectedPaths()) fFileList->DeleteItem(path);
}

void TPatternPreviewForm::ClearPaths() {
  for (const std::string& path : fFileList->Paths()) fFileList->DeleteItem(path);
}

// --- opening it from a row ---

void ShowPatternPreview(TPatternGridPanel& row, TPatternManagerEx& manager) {
  TShellColumnId target;
  // The target is compared only after SelectedTarget has reported one, so the order of the two
  // conditions matters.
  if (row.SelectedTarget(target) && (target == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent) ||
                                     target == TPatternTargetHelper::ToMetaData(
                                                   TPatternTarget::ptaFileContentCaseInsensitive))) {
    const TQelDialogResult answer =
        TDialog::Show("Searching in file content is slow.",
                      "It is not recommended to use the preview function when matching against file contents.\n"
                      "Do you want to continue anyway?",
                      TQelDialogType::dtWarning, {TQelDialogButton::dbYes, TQelDialogButton::dbNo},
                      TQelDialogResult::drNo);
    // Anything but a clear Yes ends here, and No is the default answer.
    if (answer != TQelDialogResult::drYes) return;
  }
  const std::shared_ptr<IPattern> pattern = row.Pattern();
  if (!pattern) return;
  TPatternPreviewForm form(nullptr);
  form.setProperty("helpContext", manager.property("helpContext"));
  // Replaces the targets set by the form's constructor, and does so before the pattern goes in, so
  // that the row can offer the pattern's own target.
  form.PatternManager().SetAvailableTargets(manager.AvailableTargets());
  form.PatternManager().ApplyOptimalWidth();
  form.AddPattern(pattern);
  if (form.exec() == QDialog::Accepted) {
    // OK is also possible with no pattern in the table; the row then keeps the one it had.
    if (std::shared_ptr<IPattern> edited = form.GetPattern()) row.AssignPattern(std::move(edited));
  }
}

}  // namespace qel
