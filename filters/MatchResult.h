#pragma once
// The answers of expression tests: a value and, for a match, the reason that
// the result list shows.
//
// Results are shared: the two negative answers are single objects for the
// whole program, and expressions keep their match results. The negative
// answers are handed out without a reference count (they live as long as the
// program), so that the many threads that reject items never write to one
// shared counter.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/Core.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

class TMatchResult : public TInterfacedObject, public virtual IMatchResult {
 public:
  // A Match with the given reason.
  explicit TMatchResult(std::string pMessage) : TMatchResult(TMatchResultValue::Match, std::move(pMessage)) {}

  // A result that its owner keeps, handed out without a reference count:
  // valid while the owner (an expression of the tree) lives and keeps it.
  [[nodiscard]] static TMatchResultPtr Lend(const IMatchResult& result) { return TMatchResultPtr(TMatchResultPtr(), &result); }
  // The same object every time; its reason is "No match", translated at first use.
  [[nodiscard]] static TMatchResultPtr NoMatch();
  [[nodiscard]] static TMatchResultPtr NeverMatch();

  [[nodiscard]] std::string ToString() const override { return fMessage; }
  [[nodiscard]] TMatchResultValue Value() const override { return fValue; }

 protected:
  TMatchResult(TMatchResultValue pValue, std::string pMessage) : fValue(pValue), fMessage(std::move(pMessage)) {}

 private:
  TMatchResultValue fValue;
  std::string fMessage;
};

// The Match of an AND: its reason joins the reasons of the children with
// "{0} AND {1}", built once, on first request.
class TAndMatchResult : public TMatchResult {
 public:
  explicit TAndMatchResult(TMatchResults pSubResults) : TMatchResult(std::string()), fSubResults(std::move(pSubResults)) {}

  [[nodiscard]] std::string ToString() const override;

 private:
  TMatchResults fSubResults;
  mutable std::once_flag fJoined;
  mutable std::string fJoinedMessage;
};

}  // namespace qel
