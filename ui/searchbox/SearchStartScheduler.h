#pragma once
// When the search box starts a search: the search-as-you-type delays, the
// one pending delayed start, forced starts and the start-button gate. The
// scheduler knows no widgets and no timer class: it arms a single-shot
// timer through ISearchStartTimer and reaches the engine, the filter labels
// and the options through function objects, so that its rules run headless.

#include <functional>
#include <optional>
#include <string_view>

namespace qel {

// A single-shot timer. Arm drops a pending shot and fires once, delayMs
// from now, by calling TSearchStartScheduler::OnTimer; Disarm drops it.
class ISearchStartTimer {
 public:
  virtual ~ISearchStartTimer() = default;
  virtual void Arm(int delayMs) = 0;
  virtual void Disarm() = 0;
};

struct TSearchStartHooks {
  // Stops the running search; typing calls it before it schedules.
  std::function<void()> StopSearch;
  // Rebuilds the filter labels and the bookmark state; runs before every
  // start, also one that the start-button gate holds back.
  std::function<void()> RefreshState;
  // Builds the search request and hands it to the engine.
  std::function<void()> BuildAndStartSearch;
  // The option ShowStartButton: on, only forced starts search.
  std::function<bool()> ShowStartButton;
  // While the application terminates no start is scheduled.
  std::function<bool()> IsTerminating;
};

// Delays of search-as-you-type, in milliseconds.
inline constexpr int kSearchDelayEmptyFields = 1;
inline constexpr int kSearchDelayQuery = 500;
inline constexpr int kSearchDelayContentOnly = 3500;

// What a key released in one of the two fields asks for.
enum class TSearchBoxKey { F3, Enter, Backspace, Other };
enum class TSearchKeyAction {
  None,                // left to the main window, or the text did not change
  AddToHistory,        // Enter alone: the main window starts the search
  StartNow,            // Enter with a modifier: start without delay
  ScheduleAsYouType,   // remember the text and schedule by the typing rules
};

// The key-up rule: fieldText is the field's text, rememberedText the trimmed
// text remembered before the key. A change that only adds or removes
// blanks at either end does not reschedule; Backspace always does.
[[nodiscard]] TSearchKeyAction ClassifySearchKey(TSearchBoxKey key, bool anyModifierHeld, std::string_view fieldText,
                                                 std::string_view rememberedText);

// The search-as-you-type delay for the two fields' texts (UTF-8, lengths
// taken untrimmed in UTF-16 code units as the edits count them); none when
// typing schedules nothing.
[[nodiscard]] std::optional<int> SearchAsYouTypeDelay(std::string_view queryText, std::string_view contentText);

class TSearchStartScheduler {
 public:
  TSearchStartScheduler(ISearchStartTimer& timer, TSearchStartHooks hooks);
  TSearchStartScheduler(const TSearchStartScheduler&) = delete;
  TSearchStartScheduler& operator=(const TSearchStartScheduler&) = delete;
  ~TSearchStartScheduler();

  // Typing: stops the running search at once, then schedules a start by
  // SearchAsYouTypeDelay, or none.
  void ScheduleSearchAsYouType(std::string_view queryText, std::string_view contentText);
  // A negative delay starts inside this call; otherwise a pending start is
  // replaced and the delay counts from now. A forced start stays forced
  // until a request is built, whatever unforced calls follow.
  void StartSearch(int delayMs, bool force);
  // Drops a pending delayed start, refreshes the labels, then builds the request when the start-button
  // option is off or a forced start is pending.
  void StartSearchNow();
  // The timer's shot.
  void OnTimer();
  // Stops the timer for good (the owner is going away).
  void Dispose();

  [[nodiscard]] bool IsForcePending() const noexcept { return fForceSearch; }

 private:
  ISearchStartTimer& fTimer;
  TSearchStartHooks fHooks;
  bool fForceSearch = false;
};

}  // namespace qel
