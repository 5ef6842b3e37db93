/*
 * Gives tests leaf conditions with preset results, from which they can build trees and then check
 * the texts and see which leaves were evaluated. A test sets the public fields directly; Matches
 * ignores the item it is given and answers from them. Only the call counter is atomic, so the
 * other fields must be set before several threads test the tree.
 */
#pragma once
// A column expression for filter tests whose answer, texts, emptiness and
// cost the test sets, and which counts how often it was tested.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/Expressions.h"
#include "filters/MatchResult.h"

namespace qel::testing {

class TFakeExpression : public TMetaDataExpression {
  QEL_PERSISTENT_CLASS(TFakeExpression, TMetaDataExpression)

 public:
  // Only Text and Answer are declared as properties here; the remaining fields are plain test
  // settings.
  static void DeclareProperties(TPropertyTable<TFakeExpression>& table) {
    table.Add("Text", &TFakeExpression::Text);
    table.Add("Answer", &TFakeExpression::Answer);
  }

  TFakeExpression() = default;
  explicit TFakeExpression(std::string text, TMatchResultValue answer = TMatchResultValue::Match,
                           const TShellColumnId& column = TViewTypeHelper::ToMetaData(TViewType::vt_Name))
      : TMetaDataExpression(column, false), Text(std::move(text)), Answer(answer) {}

  [[nodiscard]] std::string GetDisplayText() const override { return Text; }
  // The prefix keeps this text apart from the display text, so a test notices when a parent node
  // uses the wrong one: "a" gives "canonical a".
  [[nodiscard]] std::string ToCanonicalString() const override { return "canonical " + Text; }
  [[nodiscard]] std::string ToSearchQuery() const override { return Query; }
  [[nodiscard]] std::string ToJSON() const override { return Json; }
  [[nodiscard]] bool IsEmpty() const override { return Empty; }
  // Zero counts as a fixed cost; only a negative value falls back to the base class. Fixed costs
  // let a test decide which child AND and OR try first.
  [[nodiscard]] int Cost() const override { return FixedCost >= 0 ? FixedCost : TMetaDataExpression::Cost(); }
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter&) const override {
    // Counted before the answer is chosen, so every call counts, whatever the result. A child that
    // its parent skipped stays at 0.
    Tests.fetch_add(1);
    switch (Answer) {
      case TMatchResultValue::Match: return MatchResult();
      case TMatchResultValue::NeverMatch: return TMatchResult::NeverMatch();
      case TMatchResultValue::NoMatch: break;
    }
    return TMatchResult::NoMatch();
  }
  [[nodiscard]] TExpressionPtr Clone() const override {
    // The new object starts with its own counter at 0 and with default Query, Json, Empty and
    // FixedCost; the active flag is not a constructor argument and is copied separately.
    auto clone = New<TFakeExpression>(Text, Answer, MetaData());
    clone->SetActive(GetActive());
    return clone;
  }
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override {
    const auto* other = dynamic_cast<const TFakeExpression*>(pExpression);
    // The cast yields null for a null argument as well as for another class, so the null test must
    // come before the fields are read.
    return TMetaDataExpression::Equals(pExpression) && other != nullptr && other->Text == Text &&
           other->Answer == Answer;
  }

  std::string Text;
  TMatchResultValue Answer = TMatchResultValue::Match;
  std::string Query;
  std::string Json;
  bool Empty = false;
  int FixedCost = -1;  // the column's cost when negative
  // Mutable because Matches is const, atomic because many threads may test one tree.
  mutable std::atomic<int> Tests{0};
};

// Helps building trees in tests: an active fake with the answer.
inline std::shared_ptr<TFakeExpression> FakeExpression(const std::string& text,
                                                       TMatchResultValue answer = TMatchResultValue::Match) {
  return New<TFakeExpression>(text, answer);
}

// The four text forms of an expression; the JSON must parse and equal the
// expected object.
inline void ExpectExpressionTexts(const IExpression& expression, std::string_view display, std::string_view canonical,
                                  std::string_view query, const nlohmann::json& json) {
  EXPECT_EQ(expression.ToString(), display);
  EXPECT_EQ(expression.ToCanonicalString(), canonical);
  EXPECT_EQ(expression.ToSearchQuery(), query);
  // The last argument turns parse exceptions off: malformed text yields a discarded value, which
  // the next check reports together with the raw text. Parsed values are compared, so whitespace
  // and the order of keys do not matter.
  const auto parsed = nlohmann::json::parse(expression.ToJSON(), nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << expression.ToJSON();
  EXPECT_EQ(parsed, json) << expression.ToJSON();
}

}  // namespace qel::testing
