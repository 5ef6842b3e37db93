/*
 * Combines child expressions into AND and OR groups that test items, estimate cost, print
 * themselves as text, queries or JSON, and store and reload their children. The shared base keeps
 * two lists: all children, and the active ones, which matching and the texts use. Add, Remove and
 * Clear end in ChildrenChanged, where an AND drops its cached reason. Flatten merges nested groups
 * and can sort by cost, so that matching, which stops at the first decisive answer, asks cheap
 * children first. No lock guards the lists, so the tree must not change while threads match.
 */
#include "filters/MultiExpression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/text/TextCompare.h"
#include "filters/MatchResult.h"
#include "columns/PatternTargets.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TExpressionAnd);
QEL_REGISTER_PERSISTENT_CLASS(TExpressionOr);

namespace {

const IExpressionMetaInformation* MetaInformationOf(const TExpressionPtr& expression) {
  return dynamic_cast<const IExpressionMetaInformation*>(expression.get());
}

// A child without meta information counts as a no.
template <class Ask>
bool SomeChildSays(const TExpressions& children, Ask ask) {
  return std::any_of(children.begin(), children.end(), [&ask](const TExpressionPtr& child) {
    const IExpressionMetaInformation* meta = MetaInformationOf(child);
    return meta != nullptr && ask(*meta);
  });
}

// Here too a child without meta information counts as a no, so a single one makes the answer
// false. With no children the answer is true, as std::all_of gives it for an empty range.
template <class Ask>
bool EveryChildSays(const TExpressions& children, Ask ask) {
  return std::all_of(children.begin(), children.end(), [&ask](const TExpressionPtr& child) {
    const IExpressionMetaInformation* meta = MetaInformationOf(child);
    return meta != nullptr && ask(*meta);
  });
}

bool IsMultiWithChildren(const TExpressionPtr& expression) {
  const auto* multi = dynamic_cast<const IMultiExpression*>(expression.get());
  return multi != nullptr && multi->Count() > 0;
}

// Halves to even, as the cost sums are specified.
int RoundCost(double sum) { return static_cast<int>(std::nearbyint(sum)); }

}  // namespace

// --- TMultiExpression: children ---

void TMultiExpression::Add(const TExpressionPtr& pExpression) {
  // Tested before either list changes, so a rejected null leaves the group as it was. Duplicates
  // are not tested for: a child added twice is kept twice.
  if (!pExpression)
    throw EInvalidArgumentValue("pExpression", "Null", "You cannot add null values as subexpression.");
  fSubExpressions.push_back(pExpression);
  if (pExpression->GetActive()) fActiveSubExpressions.push_back(pExpression);
  ChildrenChanged();
}

// Compares pointers, not contents: each occurrence of this very object goes, while an equal
// expression in another object stays.
void TMultiExpression::Remove(const TExpressionPtr& pExpression) {
  std::erase_if(fSubExpressions, [&pExpression](const TExpressionPtr& child) { return child == pExpression; });
  RebuildActiveList();
  ChildrenChanged();
}

void TMultiExpression::Clear() {
  fSubExpressions.clear();
  RebuildActiveList();
  ChildrenChanged();
}

// Takes the flags as they are at this moment and keeps the order of fSubExpressions. It has to run
// after a change to the list or the flags, because matching looks only at the active list.
void TMultiExpression::RebuildActiveList() {
  fActiveSubExpressions.clear();
  for (const TExpressionPtr& child : fSubExpressions) {
    if (child && child->GetActive()) fActiveSubExpressions.push_back(child);
  }
}

// Hands the value down to each child, overwriting flags that were set one by one. If the group
// already has the value, it returns at once and the children keep their flags, even where they
// differ.
void TMultiExpression::SetActive(bool Value) {
  if (Value == GetActive()) return;
  TBaseExpression::SetActive(Value);
  for (const TExpressionPtr& child : fSubExpressions) child->SetActive(Value);
  RebuildActiveList();
}

// Works from the bottom up and drops groups without children. For example, AND(a, AND(b, OR(c,
// OR(d)))) becomes AND(a, b, OR(c, d)). The list is replaced without a call to ChildrenChanged, so
// TExpressionAnd looks after its cache permission in its own Flatten.
void TMultiExpression::Flatten(bool pSort) {
  TExpressions flattened;
  for (const TExpressionPtr& child : fSubExpressions) {
    auto* multi = dynamic_cast<TMultiExpression*>(child.get());
    if (multi == nullptr) {
      flattened.push_back(child);
      continue;
    }
    if (multi->Count() == 0) continue;
    multi->Flatten(pSort);
    // The child is already flattened, so its list can be taken over as it stands. A group of the
    // other type must stay a unit, or the logic would change.
    if (HaveSameType(this, child.get()))
      flattened.insert(flattened.end(), multi->fSubExpressions.begin(), multi->fSubExpressions.end());
    else
      flattened.push_back(child);
  }
  if (pSort) {
    // Cheapest first. The sort is stable, so children of equal cost keep their order.
    std::stable_sort(flattened.begin(), flattened.end(), [](const TExpressionPtr& left, const TExpressionPtr& right) {
      return TExpressionComparer::Compare(left, right) < 0;
    });
  }
  fSubExpressions = std::move(flattened);
  RebuildActiveList();
}

// Looks at inactive and childless groups as well. The type of a child is tested before its
// children, because HasOrBelow of an OR tells only about what lies under it.
bool TMultiExpression::HasOrBelow() const {
  return std::any_of(fSubExpressions.begin(), fSubExpressions.end(), [](const TExpressionPtr& child) {
    if (dynamic_cast<const TExpressionOr*>(child.get()) != nullptr) return true;
    const auto* multi = dynamic_cast<const TMultiExpression*>(child.get());
    return multi != nullptr && multi->HasOrBelow();
  });
}

// One empty child makes the whole group empty, and Matches of a surrounding group then skips it. A
// group without children is not empty in this sense.
bool TMultiExpression::IsEmpty() const {
  return std::any_of(fSubExpressions.begin(), fSubExpressions.end(),
                     [](const TExpressionPtr& child) { return child->IsEmpty(); });
}

// Compares all children, active or not, position by position, so AND(a, b) differs from AND(b, a).
// ToCanonicalString is the form that ignores order.
bool TMultiExpression::Equals(const IExpression* pExpression) const {
  if (!TBaseExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const TMultiExpression*>(pExpression);
  if (other == nullptr || other->Count() != Count()) return false;
  for (std::size_t i = 0; i < fSubExpressions.size(); ++i) {
    if (!fSubExpressions[i]->Equals(other->fSubExpressions[i].get())) return false;
  }
  return true;
}

TExpressionPtr TMultiExpression::CloneNode() const {
  const auto clone = std::dynamic_pointer_cast<TMultiExpression>(GetClassInfo().CreateInstance());
  // The qualified call sets the flag of the clone alone. The children bring their own flags, and
  // Add sorts them into the active list by these.
  clone->TBaseExpression::SetActive(GetActive());
  for (const TExpressionPtr& child : fSubExpressions) {
    const auto* cloneable = dynamic_cast<const ICloneable<IExpression>*>(child.get());
    // A child that cannot be cloned is shared between the original and the clone.
    clone->Add(cloneable != nullptr ? cloneable->Clone() : child);
  }
  return clone->Self();
}

// --- TMultiExpression: texts ---

std::string TMultiExpression::ToString() const {
  // Text for display: the conjunction is translated, and nested groups get no parentheses.
  const std::string separator = " " + UpperCaseText(Translate(ConjunctionWord())) + " ";
  std::string text;
  for (std::size_t i = 0; i < fActiveSubExpressions.size(); ++i) {
    if (i > 0) text += separator;
    text += fActiveSubExpressions[i]->ToString();
  }
  return text;
}

// Gives the same text for the same active children in any order: the conjunction stays
// untranslated and the parts are sorted. Nested groups are put in parentheses before the sort,
// which therefore compares the finished parts.
std::string TMultiExpression::ToCanonicalString() const {
  std::vector<std::string> texts;
  for (const TExpressionPtr& child : fActiveSubExpressions) {
    const std::string text = child->ToCanonicalString();
    texts.push_back(IsMultiWithChildren(child) ? "(" + text + ")" : text);
  }
  std::sort(texts.begin(), texts.end(),
            [](const std::string& left, const std::string& right) { return CompareTextLocale(left, right) < 0; });
  const std::string separator = " " + std::string(Conjunction()) + " ";
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i == 0 ? "" : separator) + texts[i];
  return joined;
}

// Children with an empty query are left out together with their separator: "a", "" and "b" give
// "(a", one separator and "b)". If nothing remains, the result is empty without parentheses, so a
// surrounding group leaves this one out in turn.
std::string TMultiExpression::JoinChildQueries(std::string (IExpression::*query)() const) const {
  const std::string separator = " " + std::string(Conjunction()) + " ";
  std::string joined;
  for (const TExpressionPtr& child : fActiveSubExpressions) {
    const std::string text = (child.get()->*query)();
    if (text.empty()) continue;
    joined += (joined.empty() ? "" : separator) + text;
  }
  return joined.empty() ? joined : "(" + joined + ")";
}

std::string TMultiExpression::ToSearchQuery() const { return JoinChildQueries(&IExpression::ToSearchQuery); }

std::string TMultiExpression::ToKeywordQuery() const { return JoinChildQueries(&IExpression::ToKeywordQuery); }

std::string TMultiExpression::ToJSON() const {
  if (fActiveSubExpressions.empty()) return {};
  // A single active child needs no conjunction around it and stands for the group.
  if (fActiveSubExpressions.size() == 1) return fActiveSubExpressions.front()->ToJSON();
  std::string joined;
  for (const TExpressionPtr& child : fActiveSubExpressions) {
    const std::string json = child->ToJSON();
    if (json.empty()) continue;
    joined += (joined.empty() ? "" : ",") + json;
  }
  return "{ \"" + LowerCaseText(Conjunction()) + "\": [ " + joined + " ] }";
}

// --- TMultiExpression: cancellation, enumeration, storing ---

bool TMultiExpression::IsCancellationRequested() const {
  return std::any_of(fSubExpressions.begin(), fSubExpressions.end(), [](const TExpressionPtr& child) {
    const auto* token = dynamic_cast<const ICancellationIndicator*>(child.get());
    return token != nullptr && token->IsCancellationRequested();
  });
}

void TMultiExpression::Cancel() {
  for (const TExpressionPtr& child : fSubExpressions) {
    if (auto* token = dynamic_cast<ICancellationToken*>(child.get())) token->Cancel();
  }
}

// Walks all children, inactive ones included, so callers that care must test GetActive themselves.
std::shared_ptr<IEnumerator<TExpressionPtr>> TMultiExpression::GetEnumerator() {
  return New<TDeletionSafeEnumerator<TExpressionPtr>>(fSubExpressions);
}

void TMultiExpression::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  const TSectionScope section(pWriter, pPrefix, TCreationOption::coIfNotExists);
  // Without this, items from an earlier, longer list would survive and be read back as children.
  // The object type has to be written afterwards, or it would be erased too.
  pWriter.EraseCurrentSection();
  pWriter.WriteObjectType(GetClassInfo().Name());
  for (const TExpressionPtr& child : fSubExpressions) {
    const TSectionScope item(pWriter, "Item", TCreationOption::coAlways);
    if (auto* serializable = dynamic_cast<IQELSerializable*>(child.get())) serializable->WriteProperties(pWriter, {});
  }
}

bool TMultiExpression::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const TSectionScope section(pReader, pPrefix, TCreationOption::coNever);
  if (!section.Entered()) return false;
  // Reached only when the section exists: if it is missing, the present children stay, but a
  // section without items leaves the group empty.
  Clear();
  if (!pReader.MoveToFirstChild()) return false;
  bool read = false;
  do {
    // In a do-while loop, continue goes on to the condition, so a skipped entry still moves the
    // reader to the next sibling. Unknown classes and items that fail to read are passed over in
    // the same way.
    if (!pReader.ReadCurrentName().starts_with("Item")) continue;
    const TClassInfo* classInfo = FindPersitentClass(pReader.ReadObjectType());
    if (classInfo == nullptr || !classInfo->HasParameterlessConstructor()) continue;
    const std::shared_ptr<IInterface> instance = classInfo->CreateInstance();
    const auto child = std::dynamic_pointer_cast<IExpression>(instance);
    const auto serializable = std::dynamic_pointer_cast<IQELSerializable>(instance);
    if (!child || !serializable || !serializable->ReadProperties(pReader, {})) continue;
    // Added only after it has been read, since Add looks at the active flag at that moment. One
    // child read this way is enough for the result true.
    Add(child);
    read = true;
  } while (pReader.MoveToNextSibling());
  pReader.MoveToParentSection();
  return read;
}

// --- TExpressionAnd ---

TMatchResultPtr TExpressionAnd::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  const TExpressions& children = ActiveSubExpressions();
  // Once the shared reason exists, matching children need not be collected.
  const bool allowCache = CacheAllowed();
  const bool collect = !allowCache || !fCachedMatchResult.IsInstalled();
  TMatchResults results;
  bool tested = false;
  bool reasonOfTheItem = false;
  for (const TExpressionPtr& child : children) {
    // An empty child neither matches nor rejects.
    if (child->IsEmpty()) continue;
    TMatchResultPtr result = child->Matches(pHierarchicalBase);
    // The first child that does not match decides. NeverMatch is passed on as it is, and other
    // negative answers become the shared NoMatch.
    if (result->Value() != TMatchResultValue::Match)
      return result->Value() == TMatchResultValue::NeverMatch ? result : TMatchResult::NoMatch();
    tested = true;
    // A result that its expression keeps is lent (no owner); one made for
    // this item is owned, and its reason may differ from item to item (a
    // permission names the group that granted it). Then no reason is shared.
    if (result.use_count() != 0 && !reasonOfTheItem) {
      reasonOfTheItem = true;
      fAllowCache.store(0, std::memory_order_relaxed);
      // The reasons of the children before were not collected: test again,
      // now collecting. This happens once, for the item that shows it.
      if (!collect) return TExpressionAnd::Matches(pHierarchicalBase);
    }
    if (collect) results.push_back(std::move(result));
  }
  // No child was tested, because none is active or all are empty. That counts as no match, not as
  // a match of nothing.
  if (!tested) return TMatchResult::NoMatch();
  if (!allowCache || reasonOfTheItem) return CreateMatchResult(std::move(results));
  // If collect was false, results is empty here, but then the shared reason was already installed.
  // The lent pointer depends on this expression keeping that reason.
  return TMatchResult::Lend(*fCachedMatchResult.GetOrInstallPointer([&] { return CreateMatchResult(std::move(results)); }));
}

// The joined result keeps owned child results alive. Lent ones still depend on the child
// expressions that keep them.
TMatchResultPtr TExpressionAnd::CreateMatchResult(TMatchResults pSubResults) const {
  return New<TAndMatchResult>(std::move(pSubResults));
}

std::shared_ptr<IMultiExpression> TExpressionAnd::CombineAnd(const TExpressionPtr& pExpression) {
  Add(pExpression);
  return std::dynamic_pointer_cast<IMultiExpression>(Self());
}

// Later children weigh less, as they are asked only if the earlier ones matched: the factors are
// 1, 0.51, 0.23 and 0.03, then 0 from the fifth position on. Three children of cost 10 give 10 +
// 5.15 + 2.31, rounded to 17. Inactive children add nothing but still take up a position.
int TExpressionAnd::Cost() const {
  const bool checksParentPaths = ChecksParentPaths();
  double sum = 0;
  int position = 0;
  for (const TExpressionPtr& child : SubExpressions()) {
    ++position;
    if (!child->GetActive()) continue;
    sum += child->Cost() * std::max(0.0, 1.0 - 0.7 * std::log(position));
    // Applied to the running sum after each active child, so early children are reduced several
    // times. The three children of cost 10 then give 10 instead of 17.
    if (checksParentPaths) sum *= 0.8;
  }
  return RoundCost(sum);
}

void TExpressionAnd::Flatten(bool pSort) {
  // Flattening without sorting keeps the permission that the children had
  // before (an empty OR that it drops still counts).
  if (!pSort) (void)CacheAllowed();
  TMultiExpression::Flatten(pSort);
  // The list may have lost an empty OR, so the permission is worked out afresh from the flattened
  // tree when next needed.
  if (pSort) fAllowCache.store(kCacheUnknown, std::memory_order_relaxed);
}

// Both belong to the old set of children. Results lent from the cached reason must no longer be in
// use when this runs.
void TExpressionAnd::ChildrenChanged() {
  fCachedMatchResult.Reset();
  fAllowCache.store(kCacheUnknown, std::memory_order_relaxed);
}

// The reason of an OR is that of whichever child matched, so it can change from item to item and
// must not be shared.
bool TExpressionAnd::CheckIfCacheAllowed() const { return !HasOrBelow(); }

// Has three states: unknown, 0 and 1. Threads that meet the unknown state together each work out
// the answer from the same children. Matches can later set it to 0 when a child returns an owned
// result.
bool TExpressionAnd::CacheAllowed() const {
  std::int8_t allowed = fAllowCache.load(std::memory_order_relaxed);
  if (allowed == kCacheUnknown) {
    allowed = CheckIfCacheAllowed() ? 1 : 0;
    fAllowCache.store(allowed, std::memory_order_relaxed);
  }
  return allowed == 1;
}

// One child is enough, since an item has to pass all of them.
bool TExpressionAnd::ExcludesFolders() const {
  return SomeChildSays(ActiveSubExpressions(), [](const IExpressionMetaInformation& meta) { return meta.ExcludesFolders(); });
}

bool TExpressionAnd::RequiresFolderValues() const {
  // If folders are excluded anyway, their values are not needed, whatever the other children ask
  // for.
  return !ExcludesFolders() && SomeChildSays(ActiveSubExpressions(), [](const IExpressionMetaInformation& meta) {
    return meta.RequiresFolderValues();
  });
}

bool TExpressionAnd::RequiresLinkAndStreamData() const {
  return SomeChildSays(ActiveSubExpressions(),
                       [](const IExpressionMetaInformation& meta) { return meta.RequiresLinkAndStreamData(); });
}

bool TExpressionAnd::ChecksParentPaths() const {
  return SomeChildSays(SubExpressions(), [](const IExpressionMetaInformation& meta) { return meta.ChecksParentPaths(); });
}

// --- TExpressionOr ---

TMatchResultPtr TExpressionOr::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  int neverMatches = 0;
  for (const TExpressionPtr& child : ActiveSubExpressions()) {
    if (child->IsEmpty()) continue;
    TMatchResultPtr result = child->Matches(pHierarchicalBase);
    // The result of the child is returned itself, lent or owned, and so carries the reason of the
    // first child that matched.
    if (result->Value() == TMatchResultValue::Match) return result;
    if (result->Value() == TMatchResultValue::NeverMatch) ++neverMatches;
  }
  // NeverMatch takes as many such answers as Count() gives, so one plain NoMatch weakens the
  // answer to NoMatch.
  return neverMatches == Count() ? TMatchResult::NeverMatch() : TMatchResult::NoMatch();
}

std::shared_ptr<IMultiExpression> TExpressionOr::CombineOr(const TExpressionPtr& pExpression) {
  Add(pExpression);
  return std::dynamic_pointer_cast<IMultiExpression>(Self());
}

// The discount is milder than for an AND, with factors of 1, 0.86 and 0.78: three children of cost
// 10 give 26. Positions count active children only.
int TExpressionOr::Cost() const {
  double sum = 0;
  int position = 0;
  for (const TExpressionPtr& child : ActiveSubExpressions()) {
    ++position;
    sum += child->Cost() * (1.0 - 0.2 * std::log(position));
  }
  return RoundCost(sum);
}

bool TExpressionOr::ExcludesFolders() const {
  // An item needs only one matching child, so folders are ruled out only if each active child
  // rules them out.
  return EveryChildSays(ActiveSubExpressions(), [](const IExpressionMetaInformation& meta) { return meta.ExcludesFolders(); });
}

bool TExpressionOr::RequiresFolderValues() const {
  return SomeChildSays(ActiveSubExpressions(),
                       [](const IExpressionMetaInformation& meta) { return meta.RequiresFolderValues(); });
}

bool TExpressionOr::RequiresLinkAndStreamData() const {
  return SomeChildSays(ActiveSubExpressions(),
                       [](const IExpressionMetaInformation& meta) { return meta.RequiresLinkAndStreamData(); });
}

bool TExpressionOr::ChecksParentPaths() const {
  return EveryChildSays(ActiveSubExpressions(),
                        [](const IExpressionMetaInformation& meta) { return meta.ChecksParentPaths(); });
}

// --- TExpressionComparer, TExpressionHelper ---

int TExpressionComparer::Compare(const TExpressionPtr& Left, const TExpressionPtr& Right) {
  // Compared rather than subtracted, which could overflow. Groups compute their cost from their
  // children again on each call.
  const int left = Left->Cost();
  const int right = Right->Cost();
  return left < right ? -1 : left > right ? 1 : 0;
}

// Visits a node before its children, depth first, and includes inactive nodes. A null expression
// is ignored.
void TExpressionHelper::ForEachExpression(const TExpressionPtr& pExpression,
                                          const std::function<void(const TExpressionPtr&)>& pProc) {
  if (!pExpression) return;
  pProc(pExpression);
  const auto children = std::dynamic_pointer_cast<IExpressionEnumerable>(pExpression);
  if (!children) return;
  for (const TExpressionPtr& child : *children) ForEachExpression(child, pProc);
}

bool TExpressionHelper::IsFileContentSearchActive(const TExpressionPtr& pExpression) {
  const TShellColumnId content = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent);
  const TShellColumnId contentIgnoringCase = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContentCaseInsensitive);
  bool active = false;
  // The walk has no early exit, so the flag is only ever set, never cleared. The active flag is
  // tested on the node itself, not on the groups above it.
  ForEachExpression(pExpression, [&](const TExpressionPtr& node) {
    const auto* column = dynamic_cast<const IMetaDataExpression*>(node.get());
    if (node->GetActive() && column != nullptr &&
        (column->MetaData() == content || column->MetaData() == contentIgnoringCase))
      active = true;
  });
  return active;
}

}  // namespace qel
