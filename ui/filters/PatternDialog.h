#pragma once
// A modal dialog around a pattern table, for callers that only need a list
// of patterns edited: OK writes the rows into the list, Cancel leaves it as
// it was.
//
//   TPatternList patterns = ...;
//   if (ShowPatternDialog(patterns, TPatternDialogConfig::Simple()) == QDialog::Accepted) Use(patterns);

#include <string>
#include <vector>

#include "columns/PatternTargets.h"
#include "filters/PatternMatchingEx.h"
#include "ui/filters/PatternManagerTypes.h"

namespace qel {

struct TPatternDialogConfig {
  // Empty: the table's own targets.
  std::vector<TPatternTarget> AvailablePatternTargets;
  TPatternTypes AvailablePatternTypes{TPatternType::ptyInclude, TPatternType::ptyExclude};
  TOptionalColumns OptionalColumns{TOptionalColumn::hcActive, TOptionalColumn::hcAction,
                                   TOptionalColumn::hcPatternType};
  TPatternType DefaultPatternType = TPatternType::ptyInclude;
  // The dialog's title; empty: "Please configure the patterns here:".
  std::string MessageText;
  int HelpContext = 0;

  [[nodiscard]] static TPatternDialogConfig Default() { return {}; }
  // Names and paths, include patterns only, only the "Type" column.
  [[nodiscard]] static TPatternDialogConfig Simple();
};

// QDialog::Accepted after OK (the list then holds the rows), else Rejected.
int ShowPatternDialog(IPatterns& patterns, const TPatternDialogConfig& config);

}  // namespace qel
