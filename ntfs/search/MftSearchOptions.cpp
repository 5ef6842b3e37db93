/*
 * Holds a request whose filter trees are set once at construction, while its flags may change at
 * any time through atomic operations. The tree a search evaluates is made on demand: GetFilter
 * clones the query and joins the exclude filter to it, and MergeContentFilter then works the
 * content filter into a tree the caller passes. Because the query is cloned first, adding to the
 * result leaves the request's own query as it was.
 */
#include "ntfs/search/MftSearchOptions.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "core/containers/ConcurrentList.h"
#include "core/paths/Path.h"
#include "filters/ContentExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/StringExpression.h"

namespace qel {

namespace {

// Extensions longer than this are taken for part of the name.
constexpr int kSearchOptionsMaxExtensionLength = 32;

// An absent filter stays absent. An expression that offers no cloning throws instead of being
// shared, since a caller's additions to a shared tree would change the request.
TExpressionPtr SearchOptionsCloneOf(const TExpressionPtr& expression) {
  if (!expression) return nullptr;
  const auto cloneable = std::dynamic_pointer_cast<ICloneable<IExpression>>(expression);
  if (!cloneable) throw ENotSupportedException("The expression cannot be copied: " + expression->ToString());
  return cloneable->Clone();
}

// The test the node applies is a negative one: a negative operator or the
// node's own negation, not both.
bool SearchOptionsIsNegativeStringTest(const TStringExpression& expression) {
  return TStringOperatorHelper::IsNegated(expression.Operator()) != expression.Negated();
}

}  // namespace

TMftSearchOptions::TMftSearchOptions()
    : TMftSearchOptions(New<TExpressionAnd>(), nullptr, nullptr, TConcurrentList<std::string>::CreateList(), {}, {}) {}

TMftSearchOptions::TMftSearchOptions(TExpressionPtr pSearchFilter, TExpressionPtr pExcludeFilter,
                                     TExpressionPtr pContentFilter, TSearchPaths pSearchPaths, TSearchFlags pFlags,
                                     TSearchFilterFlags pFilterFlags)
    : fSearchFilter(std::move(pSearchFilter)),
      fExcludeFilter(std::move(pExcludeFilter)),
      fContentFilter(std::move(pContentFilter)),
      fSearchPaths(std::move(pSearchPaths)),
      fFlags(pFlags.Bits()),
      fFilterFlags(static_cast<std::uint32_t>(pFilterFlags.Bits())) {}

TExpressionPtr TMftSearchOptions::GetFilter(int pKind) const {
  // The cast is valid for any int, as the enum has a fixed underlying type; unknown kinds end in
  // the default branch.
  switch (static_cast<TMftSearchFilterKind>(pKind)) {
    case TMftSearchFilterKind::Search: return fSearchFilter;
    case TMftSearchFilterKind::Exclude: return fExcludeFilter;
    case TMftSearchFilterKind::Evaluated: break;
    default: return nullptr;
  }
  // Without a query the answer is empty even when there is an exclude filter.
  if (!fSearchFilter) return nullptr;
  TExpressionPtr filter = SearchOptionsCloneOf(fSearchFilter);
  if (fExcludeFilter) {
    const auto multi = std::dynamic_pointer_cast<IMultiExpression>(filter);
    // A query that is a single test becomes an AND of it and the exclude filter.
    if (multi)
      multi->Add(fExcludeFilter);
    else
      filter = filter->CombineAnd(fExcludeFilter);
  }
  return filter;
}

void TMftSearchOptions::IncludeFlag(TSearchFlag pFlag) {
  // One atomic OR, so flags added by two threads at once both survive; a GetFlags followed by a
  // SetFlags could lose one of them.
  fFlags.fetch_or(TSearchFlags{pFlag}.Bits());
}

void TMftSearchOptions::IncludeFilterFlag(TSearchFilterFlag pFlag) {
  fFilterFlags.fetch_or(static_cast<std::uint32_t>(TSearchFilterFlags{pFlag}.Bits()));
}

// Once a limiting node is found, the remaining visits return at once. A test for "report.txt"
// limits the type, one for "report" does not, and neither does a negated test for "report.txt",
// which excludes names instead of narrowing them to one type.
bool TMftSearchOptions::HasFileTypeLimitation(const TExpressionPtr& pExpression) {
  bool limited = false;
  TExpressionHelper::ForEachExpression(pExpression, [&limited](const TExpressionPtr& node) {
    if (limited || !node || !node->GetActive()) return;
    const IExpression& expression = *node;
    if (typeid(expression) == typeid(TStringExpression)) {
      const auto& text = dynamic_cast<const TStringExpression&>(expression);
      limited = !SearchOptionsIsNegativeStringTest(text) &&
                !TPath::ExtractFileExtension(text.Value(), kSearchOptionsMaxExtensionLength).empty();
    } else if (typeid(expression) == typeid(TFileTypeGroupExpression)) {
      limited = !SearchOptionsIsNegativeStringTest(dynamic_cast<const TFileTypeGroupExpression&>(expression));
    }
  });
  return limited;
}

// Without a content filter the tree is left entirely as it is, not even flattened. With one, it is
// flattened even when a file type limitation keeps the filter from being merged.
void TMftSearchOptions::MergeContentFilter(const std::shared_ptr<IMultiExpression>& pExpression) {
  if (!fContentFilter || !pExpression) return;
  if (!HasFileTypeLimitation(pExpression)) MergeInto(*pExpression);
  pExpression->Flatten(true);
}

// Works through nested groups in place: OR(name, content) becomes OR(name, content AND filter),
// and inactive content tests stay as they are.
void TMftSearchOptions::MergeInto(IMultiExpression& pExpression) const {
  auto* enumerable = dynamic_cast<IExpressionEnumerable*>(&pExpression);
  if (!enumerable) return;
  std::vector<TExpressionPtr> children;
  for (const TExpressionPtr& child : *enumerable) {
    if (!child) continue;
    const IExpression& node = *child;
    if (child->GetActive() && typeid(node) == typeid(TFileContentExpression)) {
      children.push_back(child->CombineAnd(fContentFilter));
      continue;
    }
    if (const auto multi = std::dynamic_pointer_cast<IMultiExpression>(child)) MergeInto(*multi);
    children.push_back(child);
  }
  // The children are gathered first and put back afterwards, because the list must not change
  // while it is iterated; the vector keeps them alive across Clear. Their order stays the same,
  // and null children are dropped.
  pExpression.Clear();
  for (const auto& child : children) pExpression.Add(child);
}

// A path added later through either request shows in both, while flags set later stay with the one
// they were set on.
std::shared_ptr<IMftSearchOptions> TMftSearchOptions::Clone() const {
  return New<TMftSearchOptions>(SearchOptionsCloneOf(fSearchFilter), SearchOptionsCloneOf(fExcludeFilter),
                                SearchOptionsCloneOf(fContentFilter), fSearchPaths, GetFlags(), GetFilterFlags());
}

bool HasSearchFilterFlag(TSearchFilterFlags pFlags, TSearchFilterFlag pFlag) noexcept {
  const auto ordinal = static_cast<unsigned>(pFlag);
  // The range test comes first so that the shift stays within the set's width. RegexSearch, for
  // example, is member 11 and is read from bit 11.
  return ordinal <= 31 && ((pFlags.Bits() >> ordinal) & 1U) != 0;
}

std::uint32_t SearchFilterFlagsToCardinal(TSearchFilterFlags pFlags) noexcept {
  // Covers the 18 members from FilesFilter at bit 0 to NoResults at bit 17; a member added to the
  // enum is masked out until this width grows with it.
  constexpr std::uint32_t kKnownFilterFlagBits = (1U << 18) - 1;
  return static_cast<std::uint32_t>(pFlags.Bits()) & kKnownFilterFlagBits;
}

}  // namespace qel
