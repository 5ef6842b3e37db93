/*
 * Plays short step strings against the search telemetry on a clock moved by hand and compares the
 * events that were reported, then tries the QTimer-based timer with real delays. Events are
 * collected in TTelemetry, which the cases share, so what one case reported has to be taken out
 * before the next one runs.
 */
#include "app/window/SearchTelemetry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "options/common/Telemetry.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// A timer on a clock the test moves.
class TFakeTelemetryTimer final : public ITelemetryTimer {
 public:
  void Start(int pMilliseconds, std::function<void()> pOnTimeout) override {
    // Starting again replaces both the due time and the handler, so at most one timeout is
    // pending.
    fDue = fNow + pMilliseconds;
    fOnTimeout = std::move(pOnTimeout);
    fActive = true;
  }
  void Stop() override { fActive = false; }
  [[nodiscard]] bool IsActive() const override { return fActive; }

  // Fires at most once per start, and also when the clock lands exactly on the due time. After a
  // start at 0 with 3000 ms, "2m" reaches 2999 and stays silent; one more second fires. The timer
  // is inactive before its handler runs, like a single-shot QTimer.
  void Advance(int pMilliseconds) {
    fNow += pMilliseconds;
    if (fActive && fNow >= fDue) {
      fActive = false;
      fOnTimeout();
    }
  }

 private:
  long fNow = 0;
  long fDue = 0;
  bool fActive = false;
  std::function<void()> fOnTimeout;
};

struct TTelemetryEventSeen {
  std::string Name;
  std::int32_t Value;
  friend bool operator==(const TTelemetryEventSeen&, const TTelemetryEventSeen&) = default;
};

std::vector<TTelemetryEventSeen> TelemetryEventsSeen() {
  std::vector<TTelemetryEventSeen> seen;
  for (const auto& event : TTelemetry::TakeEvents()) seen.push_back({event.Name, event.Value});
  return seen;
}

// Steps: N new search, E empty search ended (timer), C click into the list,
// D dispose; the clock moves a digit's seconds, or 999 ms for m.
TEST(SearchTelemetry, EachSearchIsReportedOnceByClickOrByTheTimer) {
  struct Case {
    const char* steps;
    std::vector<std::string> events;
  };
  // In "NE2N9" the second N stops the running timer and no E follows, so nine seconds pass without
  // a report; the added C then reports that second search. "C" and "E9" have no search waiting, so
  // they report nothing.
  const Case cases[] = {
      {"NE2m", {}},
      {"NE2m1", {"Search_Done_Timer"}},
      {"NE3", {"Search_Done_Timer"}},
      {"NE29", {"Search_Done_Timer"}},
      {"NE2C9", {"Search_Done"}},
      {"NE3C", {"Search_Done_Timer"}},
      {"NCC", {"Search_Done"}},
      {"C", {}},
      {"E9", {}},
      // A new search stops the timer of the one before.
      {"NE2N9", {}},
      {"NE2N9C", {"Search_Done"}},
      {"NE3NE3", {"Search_Done_Timer", "Search_Done_Timer"}},
      {"NCNC", {"Search_Done", "Search_Done"}},
      {"NE2D9", {}},
      {"NDC", {}},
  };
  TTelemetry::SetOptIn(true);
  // Drops events that earlier tests may have left, so the first case starts from none.
  static_cast<void>(TTelemetry::TakeEvents());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    auto timer = std::make_unique<TFakeTelemetryTimer>();
    // Taken before the move: the telemetry then owns the timer, and the reference stays valid as
    // long as the telemetry lives.
    TFakeTelemetryTimer& clock = *timer;
    const auto telemetry = New<TSearchTelemetry>([] { return 0x20001U; }, std::move(timer));
    for (const char* step = c.steps; *step != '\0'; ++step) {
      switch (*step) {
        case 'N': telemetry->NewSearch(); break;
        case 'E': telemetry->StartTelemetryTimer(); break;
        case 'C': telemetry->SearchDone(); break;
        case 'D': telemetry->Dispose(); break;
        case 'm': clock.Advance(999); break;
        // A digit counts as seconds: '2' moves the clock by 2000 ms.
        default: clock.Advance((*step - '0') * 1000); break;
      }
    }
    std::vector<TTelemetryEventSeen> expected;
    // The mask has to arrive unchanged as the event's signed value.
    for (const auto& name : c.events) expected.push_back({name, 0x20001});
    EXPECT_EQ(TelemetryEventsSeen(), expected);
  }
}

TEST(SearchTelemetry, TheProgramTimerFiresOnceAndCanBeStopped) {
  TQtTelemetryTimer timer;
  int fired = 0;
  timer.Start(10, [&] { ++fired; });
  EXPECT_TRUE(timer.IsActive());
  // A QTimer fires only while events are processed.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fired == 1; }));
  EXPECT_FALSE(timer.IsActive());

  timer.Start(10, [&] { ++fired; });
  timer.Stop();
  // Waits ten times the delay, so a timer that had not been stopped would have fired by then.
  EXPECT_FALSE(testing::ProcessEventsUntil([&] { return fired > 1; }, std::chrono::milliseconds(100)));
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace qel
