/*
 * Keeps the two negative answers as function-local statics, which C++ builds once even when
 * several threads make the first call, and puts together the text of an AND only when it is asked
 * for.
 */
#include "filters/MatchResult.h"

#include "core/Translate.h"
#include "core/text/Placeholders.h"

namespace qel {

namespace {

// A result that lives as long as the program, lent without a reference count.
class TLastingMatchResult final : public TMatchResult {
 public:
  explicit TLastingMatchResult(TMatchResultValue value) : TMatchResult(value, Translate("No match")) {}
};

}  // namespace

TMatchResultPtr TMatchResult::NoMatch() {
  static const TLastingMatchResult result(TMatchResultValue::NoMatch);
  return Lend(result);
}

TMatchResultPtr TMatchResult::NeverMatch() {
  static const TLastingMatchResult result(TMatchResultValue::NeverMatch);
  return Lend(result);
}

std::string TAndMatchResult::ToString() const {
  std::call_once(fJoined, [this] {
    // Built in a local, so that an exception leaves fJoinedMessage untouched and call_once runs
    // again on the next request.
    std::string message;
    bool first = true;
    for (const TMatchResultPtr& result : fSubResults) {
      message = first ? result->ToString() : FormatPlaceholders(Translate("{0} AND {1}"), message, result->ToString());
      first = false;
    }
    fJoinedMessage = std::move(message);
  });
  return fJoinedMessage;
}

}  // namespace qel
