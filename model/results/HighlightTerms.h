#pragma once
// Which text conditions of a search tree are marked in one cell: the walk
// over the tree that keeps only the branches that made the item match, the
// mapping of a condition's column to the column where it shows, and the
// file-type-group conditions turned into one name test per mask.

#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

// One text condition to mark: the column whose text it is searched in, the
// operator (negation already applied), the value and the whole-word flag.
struct THighlightTerm {
  TShellColumnId Column;
  TStringOperator Operator = TStringOperator::Equals;
  std::string Value;
  bool WholeWordOnly = false;

  friend bool operator==(const THighlightTerm&, const THighlightTerm&) = default;
};

// The column in which a condition on pColumn is marked: name-like targets,
// file groups and the extension in vt_Name; parent-folder targets and the
// display path in vt_DisplayPathWithoutName; file content in the
// case-insensitive content column; any other column in itself.
[[nodiscard]] TShellColumnId HighlightColumnOf(const TShellColumnId& pColumn);

// The terms marked in pColumn of pItem, in walk order: each node before its
// children. A nested AND that the item fails is skipped with everything below
// it (it did not make the item match); the root and OR nodes are not tested,
// so conditions directly under an OR are marked whether or not they hold.
// Inactive nodes contribute nothing. A file-group condition contributes a
// wildcard name test per mask of its group (none when the current groups
// have no group of that name); a negated one contributes nothing.
[[nodiscard]] std::vector<THighlightTerm> CollectHighlightTerms(const TExpressionPtr& pExpression,
                                                                const IMetaDataFormatter& pItem,
                                                                const TShellColumnId& pColumn);

}  // namespace qel
