/*
 * Exercises the operators, match results and AND/OR nodes of filter trees, with fake leaf
 * expressions standing in for real conditions. A fake is given its answer, texts and cost up front
 * and counts how often it is tested, so a test can check both what a node decides and which
 * children it asked to get there. Trees are built with Combine or Add, matched against fake items
 * that carry only a path, and compared by value, reason text or result address. An address shows
 * whether an AND reused the reason it keeps, which depends on the node's state from earlier
 * matches, so the order of calls within those tests matters. The last test sends trees through an
 * XML store and back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "columns/PatternTargets.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/ExpressionTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MatchResult.h"
#include "filters/MultiExpression.h"

namespace qel {

// Registered here so that stored trees of fakes can be read back.
using testing::TFakeExpression;
QEL_REGISTER_PERSISTENT_CLASS(TFakeExpression);

namespace {

using testing::FakeExpression;
constexpr auto kMatch = TMatchResultValue::Match;
constexpr auto kNoMatch = TMatchResultValue::NoMatch;
constexpr auto kNever = TMatchResultValue::NeverMatch;

// --- Operators ---

TEST(ExpressionOperators, NegationIsItsOwnInverse) {
  // Walks the enumerators by number, so it relies on NotEqual being the last one and on the values
  // running on from zero without gaps. An operator added after it would go untested until this
  // bound moves.
  for (int op = 0; op <= static_cast<int>(TOperator::NotEqual); ++op) {
    const auto value = static_cast<TOperator>(op);
    EXPECT_EQ(TOperatorHelper::Negate(TOperatorHelper::Negate(value)), value);
    // A Negate that returned its argument unchanged would pass the double negation above; this
    // line rules that out.
    EXPECT_NE(TOperatorHelper::Negate(value), value);
  }
  for (int op = 0; op <= static_cast<int>(TStringOperator::NotMatchesRegEx); ++op) {
    const auto value = static_cast<TStringOperator>(op);
    EXPECT_EQ(TStringOperatorHelper::Negate(TStringOperatorHelper::Negate(value)), value);
    // Of an operator and its negation exactly one counts as negated, so IsNegated has to agree
    // with the pairs Negate forms.
    EXPECT_NE(TStringOperatorHelper::IsNegated(value), TStringOperatorHelper::IsNegated(TStringOperatorHelper::Negate(value)));
  }
  EXPECT_EQ(TOperatorHelper::Negate(TOperator::Smaller), TOperator::LargerOrEqual);
  EXPECT_EQ(TStringOperatorHelper::Negate(TStringOperator::MatchesRegEx), TStringOperator::NotMatchesRegEx);
  // Values beyond the last enumerator raise an exception instead of coming back as some operator.
  EXPECT_THROW((void)TOperatorHelper::Negate(static_cast<TOperator>(9)), EUnknownEnumException);
  EXPECT_THROW((void)TStringOperatorHelper::Negate(static_cast<TStringOperator>(12)), EUnknownEnumException);
}

TEST(ExpressionOperators, SymbolsTextsAndOptions) {
  TOperator op = TOperator::Equal;
  // FromString writes through its second argument. Starting from Equal shows that a known symbol
  // really replaces the old value.
  TOperatorHelper::FromString("<=", op);
  EXPECT_EQ(op, TOperator::SmallerOrEqual);
  // An unknown text leaves the argument alone, so the SmallerOrEqual from the call before must
  // still be there.
  TOperatorHelper::FromString("\u2260", op);  // only the format template shows this sign
  EXPECT_EQ(op, TOperator::SmallerOrEqual);
  EXPECT_EQ(TOperatorHelper::ToSymbol(TOperator::NotEqual), "!=");
  EXPECT_EQ(TOperatorHelper::ToFormatString(TOperator::NotEqual), "{0} \u2260 {1}");
  std::string untouched = "kept";
  // This overload tolerates a value that is no operator: it keeps the caller's text, where Negate
  // throws for such a value.
  TOperatorHelper::ToSymbol(static_cast<TOperator>(7), untouched);
  EXPECT_EQ(untouched, "kept");
  EXPECT_EQ(TStringOperatorHelper::ToPlainString(TStringOperator::NotMatchesRegEx), "does not match Regular Expression");
  EXPECT_TRUE(TStringOperatorHelper::IsRegEx(TStringOperator::NotMatchesRegEx));
  EXPECT_FALSE(TStringOperatorHelper::IsRegEx(TStringOperator::Matches));
  // The two options together give 3, so they occupy the two lowest bits and do not overlap.
  EXPECT_EQ((TStringOperatorOptions{TStringOperatorOption::CaseSensitive, TStringOperatorOption::WholeWord}).Bits(), 3u);
}

// --- Results ---

TEST(MatchResults, NegativeAnswersAreSharedAndAndReasonsJoin) {
  // Comparing addresses, not texts, proves that one object serves every negative answer and
  // nothing is allocated for it.
  EXPECT_EQ(TMatchResult::NoMatch().get(), TMatchResult::NoMatch().get());
  EXPECT_EQ(TMatchResult::NeverMatch().get(), TMatchResult::NeverMatch().get());
  EXPECT_EQ(TMatchResult::NoMatch()->ToString(), "No match");
  // Both negative answers read the same to a user; only Value tells NeverMatch from NoMatch, which
  // is why it is checked separately below.
  EXPECT_EQ(TMatchResult::NeverMatch()->ToString(), "No match");
  EXPECT_EQ(TMatchResult::NeverMatch()->Value(), kNever);

  const auto reason = [](const std::string& text) { return TMatchResultPtr(New<TMatchResult>(text)); };
  EXPECT_EQ(New<TAndMatchResult>(TMatchResults{reason("A"), reason("B"), reason("C")})->ToString(), "A AND B AND C");
  // A single reason comes through without a conjunction, and its percent sign is kept as plain
  // text.
  EXPECT_EQ(New<TAndMatchResult>(TMatchResults{reason("100% A")})->ToString(), "100% A");
  EXPECT_EQ(New<TAndMatchResult>(TMatchResults{})->ToString(), "");
}

// --- AND and OR ---

struct TTreeCase {
  // Shown by SCOPED_TRACE when a case fails, as the expectations in the loop are shared by all
  // cases.
  const char* name;
  bool isAnd;
  std::vector<TMatchResultValue> answers;
  std::vector<bool> active;  // empty: all active
  std::vector<bool> empty;   // empty: none empty
  TMatchResultValue value;
  std::string reason;
  // Indexed like answers. A 0 after the deciding child proves the short circuit, which the result
  // alone could not show.
  std::vector<int> tests;  // how often each child was tested
};

TEST(MultiExpression, DecisionsShortCircuitAndPassNeverMatchUp) {
  // The two kinds differ when nothing is left to test: an AND without usable children answers
  // NoMatch, an OR without children NeverMatch. An OR passes NeverMatch up only if no child was
  // skipped: two NeverMatch children give NeverMatch, but with an inactive third one the answer
  // weakens to NoMatch, since that child never spoke.
  const TTreeCase cases[] = {
      {"AND without children", true, {}, {}, {}, kNoMatch, "No match", {}},
      {"AND of matches", true, {kMatch, kMatch}, {}, {}, kMatch, "c0 AND c1", {1, 1}},
      {"AND stops at NeverMatch", true, {kMatch, kNever, kMatch}, {}, {}, kNever, "No match", {1, 1, 0}},
      {"AND turns NoMatch into the shared answer", true, {kNoMatch, kMatch}, {}, {}, kNoMatch, "No match", {1, 0}},
      {"AND of inactive and empty only", true, {kMatch, kMatch}, {false, true}, {false, true}, kNoMatch, "No match",
       {0, 0}},
      {"AND skips inactive and empty", true, {kNoMatch, kNoMatch, kMatch}, {false, true, true}, {false, true, false},
       kMatch, "c2", {0, 0, 1}},
      {"OR takes the first match", false, {kNoMatch, kMatch, kMatch}, {}, {}, kMatch, "c1", {1, 1, 0}},
      {"OR of two NeverMatch", false, {kNever, kNever}, {}, {}, kNever, "No match", {1, 1}},
      {"OR with an inactive third child", false, {kNever, kNever, kNever}, {true, true, false}, {}, kNoMatch,
       "No match", {1, 1, 0}},
      {"OR with an empty child", false, {kNever, kNever}, {}, {false, true}, kNoMatch, "No match", {1, 0}},
      {"OR without children", false, {}, {}, {}, kNever, "No match", {}},
  };
  for (const TTreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cast gives the conditional one common type; pointers to the two node classes do not
    // convert to each other.
    const std::shared_ptr<TMultiExpression> node =
        c.isAnd ? std::shared_ptr<TMultiExpression>(New<TExpressionAnd>()) : New<TExpressionOr>();
    std::vector<std::shared_ptr<TFakeExpression>> children;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      auto child = FakeExpression("c" + std::to_string(i), c.answers[i]);
      // Flag and emptiness are set before Add, so the node meets the child in its final state when
      // it takes it in.
      if (!c.active.empty()) child->SetActive(c.active[i]);
      if (!c.empty.empty()) child->Empty = c.empty[i];
      children.push_back(child);
      node->Add(child);
    }
    const testing::TFakeFilterItem item("/d/a.txt");
    const TMatchResultPtr result = node->Matches(item);
    EXPECT_EQ(result->Value(), c.value);
    EXPECT_EQ(result->ToString(), c.reason);
    // For "AND stops at NeverMatch" the counts are 1, 1, 0: c0 matched, c1 ended the test and c2
    // was never asked.
    for (std::size_t i = 0; i < c.tests.size(); ++i) EXPECT_EQ(children[i]->Tests.load(), c.tests[i]) << i;
  }
}

TEST(MultiExpression, AndSharesOneReasonUnlessAnOrIsBelow) {
  const testing::TFakeFilterItem item("/d/a.txt");
  const auto shared = New<TExpressionAnd>();
  shared->Add(FakeExpression("name"));
  shared->Add(FakeExpression("size"));
  // Equal addresses mean the second match got the kept reason, not an equal copy.
  EXPECT_EQ(shared->Matches(item).get(), shared->Matches(item).get());
  // An edit drops the shared reason (results are lent: valid until the tree changes).
  EXPECT_EQ(shared->Matches(item)->ToString(), "name AND size");
  shared->Add(FakeExpression("date"));
  EXPECT_EQ(shared->Matches(item)->ToString(), "name AND size AND date");

  const auto withOr = New<TExpressionAnd>();
  withOr->Add(FakeExpression("name"));
  withOr->Add(TMultiExpression::Combine<TExpressionOr>({FakeExpression("a"), FakeExpression("b")}));
  // Both results live until the end of the statement, so a different address really means a second
  // object and cannot be hidden by reused memory.
  EXPECT_NE(withOr->Matches(item).get(), withOr->Matches(item).get());
  // The OR hands up the reason of its first matching child, hence "a" and no mention of "b".
  EXPECT_EQ(withOr->Matches(item)->ToString(), "name AND a");

  // An OR that reaches a child after the child joined the node counts too:
  // a term is often completed after it was joined.
  const auto outer = New<TExpressionAnd>();
  // Joined to outer while still empty. The OR added afterwards changes only inner, so outer is not
  // told; its first Matches must still find the OR, which works because whether a reason may be
  // shared is worked out only when first needed.
  const auto inner = New<TExpressionAnd>();
  outer->Add(FakeExpression("name"));
  outer->Add(inner);
  inner->Add(TMultiExpression::Combine<TExpressionOr>({FakeExpression("a"), FakeExpression("b")}));
  EXPECT_NE(outer->Matches(item).get(), outer->Matches(item).get());
}

// A child whose reason depends on the item, as a permission's does: the
// names in Kept get the reason the expression keeps (lent), every other name
// one made for it.
class TItemReasonExpression : public TFakeExpression {
 public:
  TItemReasonExpression(std::string text, std::vector<std::string> kept)
      : TFakeExpression(std::move(text)), fKept(std::move(kept)) {}
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& item) const override {
    const std::string name = item.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name));
    // Delegating returns the reason the base keeps, the kind an AND may share between items.
    if (std::find(fKept.begin(), fKept.end(), name) != fKept.end()) return TFakeExpression::Matches(item);
    // A fresh object for this item: "owner" tested on /d/b.txt gives "owner of b.txt". Sharing it
    // would show one item's name on another.
    return New<TMatchResult>(Text + " of " + name);
  }

 private:
  // File names, not paths. Left empty, every item gets a reason of its own.
  std::vector<std::string> fKept;
};

TEST(MultiExpression, AndReasonsFollowTheItemWhereAChildsReasonDoes) {
  const testing::TFakeFilterItem a("/d/a.txt");
  const testing::TFakeFilterItem b("/d/b.txt");
  const testing::TFakeFilterItem c("/d/c.txt");
  const struct {
    const char* label;
    std::vector<std::string> kept;
    std::vector<const testing::TFakeFilterItem*> items;
    std::vector<std::string> reasons;
  } cases[] = {
      {"every reason made per item", {}, {&a, &b, &a}, {"name AND owner of a.txt", "name AND owner of b.txt",
                                                        "name AND owner of a.txt"}},
      // The first item leaves a shared reason behind; the next one must not get it.
      {"kept reason first", {"a.txt"}, {&a, &b, &c, &a}, {"name AND owner", "name AND owner of b.txt",
                                                          "name AND owner of c.txt", "name AND owner"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    // A new node per case, because a reason kept from the previous case would decide the outcome
    // of this one.
    const auto node = New<TExpressionAnd>();
    node->Add(FakeExpression("name"));
    node->Add(New<TItemReasonExpression>("owner", test.kept));
    // All items go through the same node in the listed order. The final return to a.txt checks
    // that the items in between have not spoiled its answer.
    for (std::size_t i = 0; i < test.items.size(); ++i)
      EXPECT_EQ(node->Matches(*test.items[i])->ToString(), test.reasons[i]) << i;
  }
  // A nested AND passes its reasons made per item up.
  const auto outer = New<TExpressionAnd>();
  const auto inner = New<TExpressionAnd>();
  inner->Add(FakeExpression("size"));
  inner->Add(New<TItemReasonExpression>("owner", std::vector<std::string>{}));
  outer->Add(FakeExpression("name"));
  outer->Add(inner);
  EXPECT_EQ(outer->Matches(a)->ToString(), "name AND size AND owner of a.txt");
  // The second item through the same outer node shows that outer did not keep the joined reason of
  // the first, although its direct children are plain ANDs and fakes.
  EXPECT_EQ(outer->Matches(b)->ToString(), "name AND size AND owner of b.txt");
}

TEST(MultiExpression, ReasonsMadePerItemStayPerItemUnderManyThreads) {
  const auto node = New<TExpressionAnd>();
  node->Add(FakeExpression("name"));
  node->Add(New<TItemReasonExpression>("owner", std::vector<std::string>{"a.txt"}));
  const testing::TFakeFilterItem a("/d/a.txt");
  const testing::TFakeFilterItem b("/d/b.txt");
  const std::pair<const testing::TFakeFilterItem*, std::string> items[] = {{&a, "name AND owner"},
                                                                          {&b, "name AND owner of b.txt"}};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value, as the loop goes on changing it. The node and the
    // items are borrowed, which holds because the threads are joined before the test returns.
    threads.emplace_back([&node, &items, t] {
      for (int i = 0; i < 200; ++i) {
        // Neighbouring threads start on different items: thread 0 with a.txt, thread 1 with b.txt.
        // So the kept reason and the one made per item are asked for at the same time.
        const auto& [item, expected] = items[(i + t) % 2];
        const std::string reason = node->Matches(*item)->ToString();
        if (reason != expected) ADD_FAILURE() << reason;
      }
    });
  }
  // Needed before the vector goes away: destroying a thread that is still joinable ends the
  // program.
  for (auto& thread : threads) thread.join();
}

TEST(MultiExpression, SharedReasonIsBuiltOnceUnderManyThreads) {
  const auto node = New<TExpressionAnd>();
  for (const char* text : {"name", "size", "date"}) node->Add(FakeExpression(text));
  const testing::TFakeFilterItem item("/d/a.txt");
  // One slot per thread, sized beforehand, so the threads write without a lock and no slot moves.
  std::vector<const IMatchResult*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const TMatchResultPtr result = node->Matches(item);
        // Kept for its address only and never followed, as the result itself is released at the
        // end of the pass.
        seen[t] = result.get();
        if (result->ToString() != "name AND size AND date") ADD_FAILURE() << result->ToString();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Threads that race to build the first reason must all end up with the same object, whichever of
  // them came first.
  for (const IMatchResult* result : seen) EXPECT_EQ(result, seen.front());
}

TEST(MultiExpression, FlattenSplicesSameKindAndSortsByCost) {
  const auto a = FakeExpression("a");
  const auto b = FakeExpression("b");
  const auto c = FakeExpression("c");
  // An OR with a single child, to show that flattening an AND leaves a node of the other kind in
  // place and does not unwrap it.
  const auto innerOr = TMultiExpression::Combine<TExpressionOr>({c});
  const auto root = TMultiExpression::Combine<TExpressionAnd>(
      {TMultiExpression::Combine<TExpressionAnd>({a, b}), innerOr, New<TExpressionOr>()});
  root->Flatten(false);
  // The nested AND gives up a and b, the OR over c stays and the OR without children goes: three.
  // ASSERT stops the test here, before the indexing below could run past the end.
  ASSERT_EQ(root->Count(), 3);
  const auto children = std::dynamic_pointer_cast<TMultiExpression>(root);
  std::vector<TExpressionPtr> flat;
  for (const TExpressionPtr& child : *children) flat.push_back(child);
  EXPECT_EQ(flat[0], a);
  EXPECT_EQ(flat[1], b);
  EXPECT_EQ(flat[2], innerOr);

  const auto content = New<TFakeExpression>("content", kMatch, TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent));
  const auto name = FakeExpression("name");
  // The costly content test is put first on purpose, so that only sorting can bring the name to
  // the front.
  const auto sorted = TMultiExpression::Combine<TExpressionAnd>({content, name});
  sorted->Flatten(true);
  EXPECT_EQ(sorted->ToString(), "name AND content");
}

TEST(MultiExpression, CostsWeighPositions) {
  // The weight at position p follows 1 - 0.7 ln p for an AND, so the second child counts about
  // 0.51 and the fourth about 0.03, while the fifth would fall below zero. The sum is rounded, not
  // cut off: the OR below comes to 18.61 and gives 19.
  const auto fixed = [](int cost, bool active = true) {
    auto child = FakeExpression("x");
    child->FixedCost = cost;
    child->SetActive(active);
    return child;
  };
  // 10 + 10 * (1 - 0.7 ln 2) = 15.147...
  EXPECT_EQ(TMultiExpression::Combine<TExpressionAnd>({fixed(10), fixed(10)})->Cost(), 15);
  // From the fifth position on children weigh nothing; inactive ones count their position.
  EXPECT_EQ(TMultiExpression::Combine<TExpressionAnd>({fixed(10), fixed(0), fixed(0), fixed(0), fixed(1000)})->Cost(),
            10);
  EXPECT_EQ(TMultiExpression::Combine<TExpressionAnd>({fixed(1000, false), fixed(10)})->Cost(), 5);  // 5.147
  // OR: 10 + 10 * (1 - 0.2 ln 2) = 18.61...
  EXPECT_EQ(TMultiExpression::Combine<TExpressionOr>({fixed(10), fixed(10)})->Cost(), 19);
  // Children that cost nothing add nothing, whatever their position, so the first child's 5
  // remains, at full weight.
  EXPECT_EQ(TMultiExpression::Combine<TExpressionAnd>({fixed(5), fixed(0), fixed(0), fixed(0)})->Cost(), 5);
  EXPECT_EQ(New<TExpressionOr>()->Cost(), 0);
}

TEST(MultiExpression, TextForms) {
  // The texts are chosen so that stored order (b, a) differs from sorted order (a, b), which
  // separates ToString from ToCanonicalString.
  auto first = FakeExpression("b-name");
  first->Query = "name:b";
  first->Json = R"({ "name": "b" })";
  auto second = FakeExpression("a-size");
  // With no query text the child drops out of the joined query, yet it still appears in the other
  // forms.
  second->Query = "";
  second->Json = R"({ "size": 1 })";
  auto inactive = FakeExpression("inactive");
  inactive->SetActive(false);
  const auto node = TMultiExpression::Combine<TExpressionAnd>({first, second, inactive});
  EXPECT_EQ(node->ToString(), "b-name AND a-size");
  EXPECT_EQ(node->ToCanonicalString(), "canonical a-size AND canonical b-name");
  // One text is left after dropping the empty one; it is still bracketed, but without a
  // conjunction.
  EXPECT_EQ(node->ToSearchQuery(), "(name:b)");
  EXPECT_EQ(node->ToJSON(), R"({ "and": [ { "name": "b" },{ "size": 1 } ] })");
  // The comparison above pins the exact spelling; parsing shows in addition that the text is valid
  // JSON with the intended structure.
  EXPECT_EQ(nlohmann::json::parse(node->ToJSON()),
            nlohmann::json::parse(R"({"and": [{"name": "b"}, {"size": 1}]})"));

  const auto nested = TMultiExpression::Combine<TExpressionOr>({node, FakeExpression("z")});
  // The readable form has no brackets around the nested AND; only the canonical form marks where
  // it begins and ends.
  EXPECT_EQ(nested->ToString(), "b-name AND a-size OR z");
  EXPECT_EQ(nested->ToCanonicalString(), "(canonical a-size AND canonical b-name) OR canonical z");
  // A single child is passed on as it is, without an "or" array around it.
  EXPECT_EQ(TMultiExpression::Combine<TExpressionOr>({first})->ToJSON(), R"({ "name": "b" })");
  EXPECT_EQ(New<TExpressionOr>()->ToJSON(), "");
  EXPECT_EQ(New<TExpressionOr>()->ToSearchQuery(), "");
}

TEST(MultiExpression, CombiningAddingAndEquality) {
  const auto name = FakeExpression("name");
  // A missing argument is skipped, not refused, so the new AND holds only the name.
  const auto combined = name->CombineAnd(nullptr);
  EXPECT_EQ(combined->Count(), 1);
  const auto andNode = TMultiExpression::Combine<TExpressionAnd>({name});
  EXPECT_EQ(andNode->CombineAnd(FakeExpression("size")).get(), andNode.get()) << "an AND takes the child itself";
  EXPECT_EQ(andNode->Count(), 2);
  // An AND cannot take an alternative into itself: a new OR is made with the whole AND as its
  // first child and "x" as its second.
  const auto orOverAnd = andNode->CombineOr(FakeExpression("x"));
  EXPECT_NE(orOverAnd.get(), andNode.get());
  EXPECT_EQ(orOverAnd->Count(), 2);
  // Add refuses a missing child, whereas Combine passes over it.
  EXPECT_THROW(andNode->Add(nullptr), EInvalidArgumentValue);

  const auto copy = std::dynamic_pointer_cast<TExpressionAnd>(andNode)->Clone();
  EXPECT_TRUE(copy->Equals(andNode.get()));
  // Only the copy and its own children change; the flag alone is enough to make the two trees
  // unequal.
  copy->SetActive(false);
  EXPECT_FALSE(copy->Equals(andNode.get()));
  EXPECT_FALSE(FakeExpression("a")->Equals(New<TExpressionAnd>().get()));
  const auto inactiveTwin = FakeExpression("a");
  inactiveTwin->SetActive(false);
  EXPECT_FALSE(FakeExpression("a")->Equals(inactiveTwin.get()));
  EXPECT_FALSE(FakeExpression("a")->Equals(nullptr));
}

TEST(MultiExpression, SettingActivePassesToChildren) {
  const auto child = FakeExpression("a");
  const auto node = TMultiExpression::Combine<TExpressionAnd>({child});
  node->SetActive(false);
  EXPECT_FALSE(child->GetActive());
  // The node must renew its active list after passing the flag down, or it would go on counting
  // the child.
  EXPECT_EQ(node->ActiveCount(), 0);
  node->SetActive(true);
  EXPECT_EQ(node->ActiveCount(), 1);
}

TEST(MultiExpression, MetaInformationFollowsTheChildren) {
  const auto content = New<TFakeExpression>("content", kMatch, TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent));
  // Switching this node off also switches off content, which is why content has to be turned on
  // again on its own.
  const auto inactiveAnd = TMultiExpression::Combine<TExpressionAnd>({content});
  inactiveAnd->SetActive(false);
  content->SetActive(true);  // active itself, below an inactive node
  EXPECT_TRUE(TExpressionHelper::IsFileContentSearchActive(TMultiExpression::Combine<TExpressionOr>({inactiveAnd})));
  EXPECT_FALSE(TExpressionHelper::IsFileContentSearchActive(FakeExpression("name")));

  const auto size = New<TFakeExpression>("size", kMatch, TViewTypeHelper::ToMetaData(TViewType::vt_Size));
  const auto andNode = TMultiExpression::Combine<TExpressionAnd>({size, FakeExpression("name")});
  // A cross cast from one interface of the node to another. The pointer owns nothing; andNode
  // keeps the object alive.
  const auto* meta = dynamic_cast<const IExpressionMetaInformation*>(andNode.get());
  ASSERT_NE(meta, nullptr);
  // One child that needs folder values, here the size, is enough for the whole AND to need them.
  EXPECT_TRUE(meta->RequiresFolderValues());
  EXPECT_FALSE(meta->ExcludesFolders());
  const auto emptyOrNode = New<TExpressionOr>();
  const auto* emptyOr = dynamic_cast<const IExpressionMetaInformation*>(emptyOrNode.get());
  // With no children, a condition asked of all of them holds by default. This fits Matches, where
  // an OR without children answers NeverMatch.
  EXPECT_TRUE(emptyOr->ExcludesFolders());
  EXPECT_TRUE(emptyOr->ChecksParentPaths());
}

TEST(MultiExpression, StoresChildrenAndSkipsUnknownClasses) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  const auto tree = TMultiExpression::Combine<TExpressionAnd>(
      {FakeExpression("name"), TMultiExpression::Combine<TExpressionOr>({FakeExpression("a"), FakeExpression("b", kNoMatch)})});
  WriteObjectToWriter(tree, *store, "Filter");
  const auto read = New<TExpressionAnd>();
  // Reads into an existing node of the stored class; ASSERT, because comparing a node that was not
  // filled would only add misleading failures.
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
  EXPECT_TRUE(read->Equals(tree.get()));
  EXPECT_EQ(read->ToString(), tree->ToString());

  // Replaces the store's whole content with a hand-written tree whose first child names a class
  // that is not registered.
  store->Assign(R"(<Root><Filter Type="TExpressionOr">
      <Item Type="TNoSuchExpression"><Text>lost</Text></Item>
      <Item Type="TFakeExpression"><Text>kept</Text><Answer>1</Answer></Item>
    </Filter></Root>)");
  const auto partial = New<TExpressionOr>();
  // Losing one child does not fail the reading; the node keeps the children it could create.
  ASSERT_TRUE(ReadObjectFromReader(partial, *store, "Filter"));
  EXPECT_EQ(partial->Count(), 1);
  EXPECT_EQ(partial->ToString(), "kept");
}

}  // namespace
}  // namespace qel
