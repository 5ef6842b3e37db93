// Patterns and pattern lists as filter expressions: the trees that searches
// run decide as the lists themselves do.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "columns/PatternTargets.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/ContentExpressions.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/PatternMatchingEx.h"
#include "filters/RegExPattern.h"
#include "filters/StringExpression.h"
#include "filters/WildcardPattern.h"

namespace qel {

namespace {

bool PatternExpressionTargetIs(const IPattern& pattern, TPatternTarget target) {
  return pattern.GetTarget() == TPatternTargetHelper::ToMetaData(target);
}

// An exclude is carried by the complement operator: its test is true for the items that may stay,
// so it can be joined to other conditions with a plain AND.
TStringOperator PatternExpressionOperator(TStringOperator include, bool exclude) {
  return exclude ? TStringOperatorHelper::Negate(include) : include;
}

// The operator of a pattern class for the string expression.
TStringOperator PatternClassOperator(const IPattern& pattern) {
  switch (pattern.PatternClass()) {
    case TPatternClass::pcExact: return TStringOperator::Equals;
    case TPatternClass::pcRegEx: return TStringOperator::MatchesRegEx;
    case TPatternClass::pcWildcard: break;
  }
  // Wildcards end here, as would any class value without a case above.
  return TStringOperator::Matches;
}

// The test of the pattern's text, with the negated operator for an exclude.
TExpressionPtr PatternTextExpression(const IPattern& pattern, bool exclude) {
  using enum TPatternTarget;
  const std::string& value = pattern.GetPattern();
  // Content tests use Contains whatever the pattern class; the two content targets differ only in
  // the case option.
  if (PatternExpressionTargetIs(pattern, ptaFileContent) ||
      PatternExpressionTargetIs(pattern, ptaFileContentCaseInsensitive)) {
    const TStringOperatorOptions options = PatternExpressionTargetIs(pattern, ptaFileContent)
                                               ? TStringOperatorOptions{TStringOperatorOption::CaseSensitive}
                                               : TStringOperatorOptions{};
    return New<TFileContentExpression>(TStringExpressionParameters::CreateForFileContent(
        value, PatternExpressionOperator(TStringOperator::Contains, exclude), options, false));
  }
  if (PatternExpressionTargetIs(pattern, ptaFileType))
    return New<TFileTypeGroupExpression>(value, PatternExpressionOperator(TStringOperator::Equals, exclude), false);
  if (PatternExpressionTargetIs(pattern, ptaParentFolderName) ||
      PatternExpressionTargetIs(pattern, ptaAnyParentFolderName)) {
    return New<TParentFolderNameExpression>(value, PatternExpressionOperator(TStringOperator::Matches, exclude),
                                            PatternExpressionTargetIs(pattern, ptaAnyParentFolderName), false);
  }
  // File, folder and object names all test the same name column. What keeps a file name pattern
  // off folders is the kind test that ToExpression adds, not this one.
  const bool nameTarget = PatternExpressionTargetIs(pattern, ptaFolderName) ||
                          PatternExpressionTargetIs(pattern, ptaObjectName) ||
                          PatternExpressionTargetIs(pattern, ptaFileName);
  const TShellColumnId column = nameTarget ? TViewTypeHelper::ToMetaData(TViewType::vt_Name) : pattern.GetTarget();
  return New<TStringExpression>(TStringExpressionParameters::Create(
      value, PatternExpressionOperator(PatternClassOperator(pattern), exclude), column));
}

TExpressionPtr PatternItemKind(TFilesFolders kind) { return New<TFilesAndFoldersExpression>(kind); }

// The kinds of item a pattern's test applies to in a list: file and folder
// names only to their kind; excludes of content, file type and other columns
// only to files.
enum class TPatternItemScope { psAll, psFiles, psFolders };

// The name checks come first because they hold for includes and excludes alike. Past them an
// include applies to every item, while an exclude on, say, the file type is limited to files, so
// that folders are not rejected by it.
TPatternItemScope PatternScope(const IPattern& pattern, bool exclude) {
  using enum TPatternTarget;
  if (PatternExpressionTargetIs(pattern, ptaFileName)) return TPatternItemScope::psFiles;
  if (PatternExpressionTargetIs(pattern, ptaFolderName)) return TPatternItemScope::psFolders;
  if (!exclude) return TPatternItemScope::psAll;
  const bool everyKind = PatternExpressionTargetIs(pattern, ptaObjectName) ||
                         PatternExpressionTargetIs(pattern, ptaFullPath) || PatternExpressionTargetIs(pattern, ptaOwner) ||
                         PatternExpressionTargetIs(pattern, ptaParentFolderName) ||
                         PatternExpressionTargetIs(pattern, ptaAnyParentFolderName);
  return everyKind ? TPatternItemScope::psAll : TPatternItemScope::psFiles;
}

// The group of an include pattern: names and paths are one, every other target its own.
TShellColumnId PatternExpressionGroup(const IPattern& pattern) {
  using enum TPatternTarget;
  for (const TPatternTarget target :
       {ptaFileName, ptaFullPath, ptaParentFolderName, ptaAnyParentFolderName, ptaFolderName, ptaObjectName}) {
    // The file name's column serves as the shared key, which makes a name include and a path
    // include alternatives to each other.
    if (PatternExpressionTargetIs(pattern, target)) return TPatternTargetHelper::ToMetaData(ptaFileName);
  }
  return pattern.GetTarget();
}

}  // namespace

// Adds the item kind to the text test. An include of file name "*.txt" becomes "is a file AND name
// matches"; an exclude of "*.tmp" becomes "is a folder OR name does not match", where the test
// already carries the negated operator.
TExpressionPtr TCustomPattern::ToExpression() const {
  const bool exclude = GetPatternType() == TPatternType::ptyExclude;
  const TExpressionPtr test = PatternTextExpression(*this, exclude);
  const TPatternItemScope scope = PatternScope(*this, exclude);
  if (scope == TPatternItemScope::psAll) return test;
  const TFilesFolders kind =
      scope == TPatternItemScope::psFiles ? TFilesFolders::ffFilesOnly : TFilesFolders::ffFoldersOnly;
  if (!exclude) return TMultiExpression::Combine<TExpressionAnd>({PatternItemKind(kind), test});
  // An exclude rejects only items of its kind: the others pass.
  const TFilesFolders others =
      kind == TFilesFolders::ffFilesOnly ? TFilesFolders::ffFoldersOnly : TFilesFolders::ffFilesOnly;
  return TMultiExpression::Combine<TExpressionOr>({PatternItemKind(others), test});
}

// Includes of one group are alternatives (OR), while the groups and all excludes must hold
// together (AND). Includes "*.txt" and "*.doc" with an exclude "*.tmp" give: the exclude's test
// AND (txt OR doc). Inactive patterns are skipped, and a list without active ones yields an empty
// AND.
TExpressionPtr TPatternList::ToExpression() const {
  const auto result = New<TExpressionAnd>();
  // The map sorts by column id, so this list keeps the order in which the groups first appeared.
  std::vector<TShellColumnId> groupOrder;
  std::map<TShellColumnId, TExpressionPtr> groups;
  bool hasExcludes = false;
  for (const std::shared_ptr<IPattern>& pattern : GetPatterns()) {
    if (!pattern->GetActive()) continue;
    const TExpressionPtr expression = pattern->ToExpression();
    if (pattern->GetPatternType() == TPatternType::ptyExclude) {
      // Excludes go straight into the result, so this flag must block the single-group shortcut
      // below, which returns without them.
      hasExcludes = true;
      (void)result->CombineAnd(expression);
      continue;
    }
    const TShellColumnId key = PatternExpressionGroup(*pattern);
    const auto found = groups.find(key);
    if (found == groups.end()) {
      groups.emplace(key, expression);
      groupOrder.push_back(key);
    } else {
      // The combined expression is stored back, since a single test cannot turn into an OR in
      // place.
      found->second = found->second->CombineOr(expression);
    }
  }
  // One group and no excludes need no surrounding AND. A plain text test has no operands to
  // flatten, hence the cast.
  if (groups.size() == 1 && !hasExcludes) {
    const TExpressionPtr single = groups.begin()->second;
    if (const auto multi = std::dynamic_pointer_cast<IMultiExpression>(single)) multi->Flatten(false);
    return single;
  }
  // Each key was recorded together with its map entry, so the lookup finds an existing group and
  // adds no empty one. Groups follow the excludes in the AND.
  for (const TShellColumnId& key : groupOrder) (void)result->CombineAnd(groups[key]);
  result->Flatten(false);
  return result;
}

}  // namespace qel
