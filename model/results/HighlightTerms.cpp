/*
 * Walks a search tree from the root down and collects the text conditions whose marks belong in
 * one column of one item. A condition is let in by comparing its mapped column with the wanted
 * one, but its term keeps the condition's own column, because the later search reads the text
 * there and treats extensions and parent folders specially. File-group conditions are replaced by
 * name tests on the masks of the group. One collector serves one call and hands its terms over at
 * the end.
 */
#include "model/results/HighlightTerms.h"

#include <memory>
#include <string>
#include <vector>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Object.h"
#include "filters/FileTypeGroups.h"
#include "filters/MultiExpression.h"
#include "filters/Patterns.h"

namespace qel {
namespace {

TShellColumnId HighlightTargetColumn(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }
TShellColumnId HighlightViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The operator the condition really tests: its twin when the node is negated.
TStringOperator HighlightEffectiveOperator(const TExpressionPtr& node, const IStringExpression& text) {
  // A node without INegatable keeps its operator; a negated NotContains turns into Contains and so
  // gets marks.
  const auto negatable = Supports<INegatable>(node);
  return negatable && negatable->Negated() ? TStringOperatorHelper::Negate(text.Operator()) : text.Operator();
}

// One wildcard name test per checked mask of the group named pGroupName.
void AddFileGroupHighlightTerms(const std::string& pGroupName, std::vector<THighlightTerm>& terms) {
  const std::shared_ptr<IFileTypeGroups> groups = CurrentFileTypeGroups();
  if (!groups) return;
  const std::shared_ptr<IFileTypeGroup> group = groups->FindGroup(pGroupName);
  if (!group) return;
  for (const std::string& mask : group->GetPatterns().Strings()) {
    if (TCustomPatterns::PatternIsUnchecked(mask)) continue;
    terms.push_back({HighlightViewColumn(TViewType::vt_Name), TStringOperator::Matches, mask, false});
  }
}

class THighlightTermCollector {
 public:
  THighlightTermCollector(const IMetaDataFormatter& item, const TShellColumnId& column)
      : fItem(item), fColumn(column) {}

  void Visit(const TExpressionPtr& node) {
    // An inactive node adds no term itself, but its children are still visited.
    if (node->GetActive()) AddTermsOf(node);
    const auto children = Supports<IExpressionEnumerable>(node);
    if (!children) return;
    for (const TExpressionPtr& child : *children) {
      if (child && !FailedAndBranch(child)) Visit(child);
    }
  }

  std::vector<THighlightTerm> Terms;

 private:
  // An active AND below the root that the item does not satisfy.
  [[nodiscard]] bool FailedAndBranch(const TExpressionPtr& child) const {
    // Matches runs for active AND nodes alone; a failing condition or OR is still walked.
    if (!child->GetActive() || std::dynamic_pointer_cast<TExpressionAnd>(child) == nullptr) return false;
    // NeverMatch counts as failed just like NoMatch.
    return child->Matches(fItem)->Value() != TMatchResultValue::Match;
  }

  void AddTermsOf(const TExpressionPtr& node) {
    const auto withColumn = Supports<IMetaDataExpression>(node);
    const auto text = Supports<IStringExpression>(node);
    if (!withColumn || !text) return;
    const TShellColumnId column = withColumn->MetaData();
    if (HighlightColumnOf(column) != fColumn) return;
    const TStringOperator op = HighlightEffectiveOperator(node, *text);
    // Here the value is the name of a group, not text to look for, so the branch returns before
    // the ordinary term is added.
    if (column == HighlightTargetColumn(TPatternTarget::ptaFileType)) {
      // A group the item is kept out of has no part of the name to mark.
      if (!TStringOperatorHelper::IsNegated(op)) AddFileGroupHighlightTerms(text->Value(), Terms);
      return;
    }
    Terms.push_back({column, op, text->Value(), text->WholeWordOnly()});
  }

  const IMetaDataFormatter& fItem;
  const TShellColumnId fColumn;
};

}  // namespace

TShellColumnId HighlightColumnOf(const TShellColumnId& pColumn) {
  using enum TPatternTarget;
  for (const TPatternTarget target : {ptaObjectName, ptaFolderName, ptaFileName, ptaFileType}) {
    if (pColumn == HighlightTargetColumn(target)) return HighlightViewColumn(TViewType::vt_Name);
  }
  // As a result an extension condition marks nothing when vt_Extension itself is the column asked
  // for.
  if (pColumn == HighlightViewColumn(TViewType::vt_Extension)) return HighlightViewColumn(TViewType::vt_Name);
  for (const TPatternTarget target : {ptaParentFolderName, ptaAnyParentFolderName}) {
    if (pColumn == HighlightTargetColumn(target)) return HighlightViewColumn(TViewType::vt_DisplayPathWithoutName);
  }
  if (pColumn == HighlightViewColumn(TViewType::vt_DisplayPath))
    return HighlightViewColumn(TViewType::vt_DisplayPathWithoutName);
  if (pColumn == HighlightTargetColumn(ptaFileContent)) return HighlightTargetColumn(ptaFileContentCaseInsensitive);
  return pColumn;
}

std::vector<THighlightTerm> CollectHighlightTerms(const TExpressionPtr& pExpression, const IMetaDataFormatter& pItem,
                                                  const TShellColumnId& pColumn) {
  if (!pExpression) return {};
  THighlightTermCollector collector(pItem, pColumn);
  collector.Visit(pExpression);
  // A member of a local object is not moved implicitly on return, hence std::move.
  return std::move(collector.Terms);
}

}  // namespace qel
