/*
 * Edits exclude patterns in a table that works apart from the stored list: SetFilterOptions fills
 * the rows, and accept() writes them back once they have passed validation. Accepting and
 * rejecting both go through done(), which turns the filter off if the stored list has no active
 * pattern. The search callback runs last, after an accepted dialog has closed, so it sees the
 * final list and switch.
 */
#include "ui/filters/ExcludePatternDialog.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/xml/Component.h"
#include "product/ExcludePatternList.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/GroupBox.h"

namespace qel {

namespace {

constexpr int kExcludeFilterHelpContext = 50;

// Count(true) counts active patterns only, so a list with nothing but inactive entries gives
// false, as does a missing list.
bool HasActivePattern(const tolvane::IXQTFilterOptions& options) {
  const auto patterns = options.GetExcludePatterns();
  return patterns && patterns->Count(true) > 0;
}

}  // namespace

TExcludePatternOptionForm::TExcludePatternOptionForm(QWidget* owner, std::function<void()> doSearch)
    : TQELForm<QDialog>(owner), fDoSearch(std::move(doSearch)) {
  setObjectName("ExcludePatternOptionForm");
  setWindowTitle("Exclude Filter");
  setProperty(kHelpContextProperty, kExcludeFilterHelpContext);
  resize(640, 380);

  auto* layout = new QVBoxLayout(this);
  auto* group = new TQelGroupBox(this);
  group->setTitle("Files and Folders to Exclude ");
  group->SetAutoSize(false);
  auto* groupLayout = new QVBoxLayout(group);
  fPatternManager = new TPatternManagerEx(group);
  fPatternManager->SetDefaultPatternType(TPatternType::ptyExclude);
  fPatternManager->SetOptionalColumns({TOptionalColumn::hcActive, TOptionalColumn::hcPatternType});
  fPatternManager->SetDefaultPatternTarget(TPatternTarget::ptaObjectName);
  fPatternManager->SetAvailablePatternTargets(
      {TPatternTarget::ptaFileName, TPatternTarget::ptaFullPath, TPatternTarget::ptaOwner,
       TPatternTarget::ptaParentFolderName, TPatternTarget::ptaAnyParentFolderName, TPatternTarget::ptaFolderName,
       TPatternTarget::ptaObjectName});
  fPatternManager->setProperty(kHelpContextProperty, kExcludeFilterHelpContext);
  // An edit in the table makes a shown error outdated, so it is hidden at once and the next OK
  // validates afresh. The label is created further down, so nothing may change the table before
  // that.
  fPatternManager->OnChange = [this](TPatternManagerEx&) { fMessageLabel->hide(); };
  groupLayout->addWidget(fPatternManager);
  layout->addWidget(group, 1);

  fMessageLabel = new QLabel(this);
  fMessageLabel->setObjectName("MessageLabel");
  fMessageLabel->setWordWrap(true);
  fMessageLabel->setStyleSheet("color: #c00000;");
  fMessageLabel->hide();
  layout->addWidget(fMessageLabel);

  auto* buttons = new QHBoxLayout;
  fHelpButton = new QPushButton("Help (F1)", this);
  fHelpButton->setToolTip("Display help file.");
  QObject::connect(fHelpButton, &QPushButton::clicked, this, [this] { ShowHelp(this); });
  fDefaultFilterButton = new QPushButton("Add &Default Filters", this);
  fDefaultFilterButton->setToolTip("Add default filters to exclude filter.");
  fDefaultFilterButton->setAutoDefault(false);
  QObject::connect(fDefaultFilterButton, &QPushButton::clicked, this, [this] { AddDefaultFilters(); });
  fOkButton = new QPushButton("&OK", this);
  fOkButton->setToolTip("Apply changes and close dialog.");
  fOkButton->setDefault(true);
  QObject::connect(fOkButton, &QPushButton::clicked, this, [this] { accept(); });
  fCancelButton = new QPushButton("&Cancel", this);
  fCancelButton->setToolTip("Discard changes and close dialog.");
  fCancelButton->setAutoDefault(false);
  QObject::connect(fCancelButton, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(fHelpButton);
  buttons->addWidget(fDefaultFilterButton);
  buttons->addStretch(1);
  buttons->addWidget(fOkButton);
  buttons->addWidget(fCancelButton);
  layout->addLayout(buttons);
}

TExcludePatternOptionForm::~TExcludePatternOptionForm() = default;

// Can be called again to reload the table, which drops edits that were not accepted. Without
// options or a stored list the table is emptied, so no rows of an earlier call stay behind.
void TExcludePatternOptionForm::SetFilterOptions(std::shared_ptr<tolvane::IXQTFilterOptions> options) {
  fOptions = std::move(options);
  fMessageLabel->hide();
  const auto patterns = fOptions ? fOptions->GetExcludePatterns() : nullptr;
  if (patterns) {
    fPatternManager->Assign(*patterns);
  } else {
    fPatternManager->Assign(TPatternList());
  }
}

void TExcludePatternOptionForm::AddDefaultFilters() {
  const tolvane::TVZExcludePatternList defaults(true);
  // The defaults go into the table only; the stored list gets them with OK.
  fPatternManager->AddPatterns(&defaults, true);
}

std::string TExcludePatternOptionForm::FirstValidationError() const {
  std::string message;
  fPatternManager->ScrollBox().IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    // The shared pointer keeps the pattern alive while validate, a plain pointer into the same
    // object, is in use. A pattern without IValidate counts as valid.
    const std::shared_ptr<IPattern> pattern = row.Pattern();
    auto* validate = dynamic_cast<IValidate*>(pattern.get());
    if (validate != nullptr && !validate->IsValid()) message = validate->ErrorMessage();
    return !message.empty();
  });
  return message;
}

void TExcludePatternOptionForm::accept() {
  // Validation comes before the first write, so a refused OK leaves the list and the filter switch
  // untouched and starts no search.
  if (const std::string error = FirstValidationError(); !error.empty()) {
    fMessageLabel->setText(QString::fromStdString("The given pattern is not valid:\n\n" + error));
    fMessageLabel->show();
    return;
  }
  if (fOptions) {
    std::shared_ptr<tolvane::IExcludePatterns> patterns = fOptions->GetExcludePatterns();
    if (!patterns) {
      patterns = std::make_shared<tolvane::TVZExcludePatternList>(false);
      fOptions->SetExcludePatterns(patterns);
    }
    // itAll takes inactive rows along, so a pattern that is switched off is still stored. With a
    // single inactive row the list has one entry but Count(true) is 0, and the filter goes off.
    fPatternManager->AssignTo(*patterns, TIncludeType::itAll);
    fOptions->SetExcludeFilterEnabled(patterns->Count(true) > 0);
  }
  // QDialog::accept() calls done(), so the override below has finished before the search starts.
  QDialog::accept();
  if (fDoSearch) fDoSearch();
}

// Looks at the stored list, not at the table: after Cancel, rows that were only typed do not
// count.
void TExcludePatternOptionForm::done(int result) {
  // Closed either way: a list without an active pattern filters nothing.
  if (fOptions && !HasActivePattern(*fOptions)) fOptions->SetExcludeFilterEnabled(false);
  QDialog::done(result);
}

}  // namespace qel
