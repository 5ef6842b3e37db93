/*
 * Turns key releases, typed text and direct calls into search starts, the delayed ones waiting on
 * a single timer. Immediate calls and timer shots both end in StartSearchNow, where the
 * start-button option may hold the start back. fForceSearch carries a forced request across the
 * delay to that point. The destructor disarms the timer, which is held by reference and so must
 * outlive the scheduler.
 */
#include "ui/searchbox/SearchStartScheduler.h"

#include <cstddef>
#include <utility>

#include "core/text/StringUtils.h"

namespace qel {

namespace {

// The length in UTF-16 code units of a UTF-8 text: one unit per code point,
// two for those above U+FFFF (lead bytes from 0xF0).
std::size_t SearchStartUtf16Length(std::string_view text) noexcept {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes add nothing: a four-byte character counts 2, both from its lead byte, and
    // "ä" counts 1.
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

}  // namespace

TSearchKeyAction ClassifySearchKey(TSearchBoxKey key, bool anyModifierHeld, std::string_view fieldText,
                                   std::string_view rememberedText) {
  switch (key) {
    case TSearchBoxKey::F3:
      return TSearchKeyAction::None;
    case TSearchBoxKey::Enter:
      return anyModifierHeld ? TSearchKeyAction::StartNow : TSearchKeyAction::AddToHistory;
    case TSearchBoxKey::Backspace:
      return TSearchKeyAction::ScheduleAsYouType;
    case TSearchBoxKey::Other:
      break;
  }
  // Only the field's text is trimmed here, so rememberedText must come trimmed: "ab " against "ab"
  // gives None.
  return Trim(fieldText) != rememberedText ? TSearchKeyAction::ScheduleAsYouType : TSearchKeyAction::None;
}

std::optional<int> SearchAsYouTypeDelay(std::string_view queryText, std::string_view contentText) {
  if (queryText.empty() && contentText.empty()) return kSearchDelayEmptyFields;
  if (SearchStartUtf16Length(queryText) > 2 || queryText == "*") return kSearchDelayQuery;
  // Reached with a short query: "ab" beside "invoice" waits 3500 ms.
  if (SearchStartUtf16Length(contentText) > 2) return kSearchDelayContentOnly;
  return std::nullopt;
}

TSearchStartScheduler::TSearchStartScheduler(ISearchStartTimer& timer, TSearchStartHooks hooks)
    : fTimer(timer), fHooks(std::move(hooks)) {}

TSearchStartScheduler::~TSearchStartScheduler() { Dispose(); }

void TSearchStartScheduler::Dispose() { fTimer.Disarm(); }

void TSearchStartScheduler::ScheduleSearchAsYouType(std::string_view queryText, std::string_view contentText) {
  if (fHooks.StopSearch) fHooks.StopSearch();
  if (const auto delay = SearchAsYouTypeDelay(queryText, contentText)) StartSearch(*delay, false);
}

void TSearchStartScheduler::StartSearch(int delayMs, bool force) {
  if (fHooks.IsTerminating && fHooks.IsTerminating()) return;
  // Only raised here, never lowered, so an unforced call that replaces the pending start keeps the
  // earlier force.
  if (force) fForceSearch = true;
  if (delayMs < 0) {
    StartSearchNow();
    return;
  }
  fTimer.Disarm();
  fTimer.Arm(delayMs);
}

void TSearchStartScheduler::OnTimer() { StartSearchNow(); }

void TSearchStartScheduler::StartSearchNow() {
  // A start now supersedes a pending delayed one: it would only run the
  // same search a second time and reset the results shown meanwhile.
  fTimer.Disarm();
  if (fHooks.RefreshState) fHooks.RefreshState();
  const bool startButtonShown = fHooks.ShowStartButton && fHooks.ShowStartButton();
  if (startButtonShown && !fForceSearch) return;
  // Cleared before the hook runs, so a forced start requested from inside it is kept.
  fForceSearch = false;
  if (fHooks.BuildAndStartSearch) fHooks.BuildAndStartSearch();
}

}  // namespace qel
