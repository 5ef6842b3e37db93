/*
 * Builds a pattern table inside a modal form, sets it up from the config, fills it from the
 * caller's list and runs the dialog. The table works on its own rows, and the list is written in
 * one place, after the dialog was accepted. Everything lives on the stack frame of the call, with
 * the table owned by the form.
 */
#include "ui/filters/PatternDialog.h"

#include <algorithm>

#include <QtWidgets/QDialog>

#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Form.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/SingleControlDialog.h"

namespace qel {

TPatternDialogConfig TPatternDialogConfig::Simple() {
  TPatternDialogConfig config = Default();
  config.AvailablePatternTargets = {TPatternTarget::ptaObjectName, TPatternTarget::ptaFullPath};
  config.AvailablePatternTypes = {TPatternType::ptyInclude};
  config.OptionalColumns = {TOptionalColumn::hcPatternType};
  return config;
}

int ShowPatternDialog(IPatterns& patterns, const TPatternDialogConfig& config) {
  TQELForm<QDialog> form;
  form.setObjectName("PatternDialog");
  auto* manager = new TPatternManagerEx(&form);
  manager->SetInsertEmptyPanel(true);
  manager->setProperty(kHelpContextProperty, config.HelpContext);
  const auto& targets = config.AvailablePatternTargets;
  if (!targets.empty()) {
    // The table's default target is kept if the config offers it; otherwise the first offered one
    // takes its place, so new rows do not start with a target missing from the list.
    if (std::find(targets.begin(), targets.end(), manager->DefaultPatternTarget()) == targets.end()) {
      manager->SetDefaultPatternTarget(targets.front());
    }
    manager->SetAvailablePatternTargets(targets);
  }
  TOptionalColumns columns = config.OptionalColumns;
  // With both types on offer the user needs the column to choose between them. The column is added
  // here, not removed in the other case.
  if (config.AvailablePatternTypes.Contains(TPatternType::ptyInclude) &&
      config.AvailablePatternTypes.Contains(TPatternType::ptyExclude)) {
    columns.Include(TOptionalColumn::hcAction);
  }
  manager->SetOptionalColumns(columns);
  manager->SetDefaultPatternType(config.DefaultPatternType);
  manager->resize(400, manager->height());
  manager->setMinimumHeight(ScaleValue(*manager, 150));
  manager->ApplyOptimalWidth();
  manager->ApplyOptimalHeight(5);
  // The width just computed becomes the lower limit, so this must follow ApplyOptimalWidth.
  manager->setMinimumWidth(manager->width());

  TSingleControlDialog dialog(manager, &form);
  dialog.SetTitle(QString::fromStdString(config.MessageText.empty() ? "Please configure the patterns here:"
                                                                    : config.MessageText));
  manager->Assign(patterns);
  if (TPatternGridPanel* first = manager->GetPatternGridPanel(0)) first->FocusRow();
  if (dialog.Show() != QDialog::Accepted) return QDialog::Rejected;
  manager->AssignTo(patterns, TIncludeType::itAll);
  return QDialog::Accepted;
}

}  // namespace qel
