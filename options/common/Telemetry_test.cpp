#include "options/common/Telemetry.h"

#include <gtest/gtest.h>

#include "core/xml/Guid.h"

namespace qel {
namespace {

TEST(TelemetryTest, UserIDIsCreatedOnceAndKeptAsGUIDText) {
  TTelemetry::SetUserID("");
  const std::string created = TTelemetry::GetUserID();
  ASSERT_TRUE(TryStringToGUID(created).has_value()) << created;
  EXPECT_EQ(TTelemetry::GetUserID(), created);

  TTelemetry::SetUserID("");
  EXPECT_NE(TTelemetry::GetUserID(), created);
}

TEST(TelemetryTest, SetUserIDTakesGUIDTextAndClearsForAnythingElse) {
  struct Case {
    const char* text;
    const char* stored;  // empty: cleared, so a new identifier is made
  };
  const Case cases[] = {
      {"{0f8fad5b-d9cb-469f-a165-70867728950e}", "{0F8FAD5B-D9CB-469F-A165-70867728950E}"},
      {"{0F8FAD5B-D9CB-469F-A165-70867728950E}", "{0F8FAD5B-D9CB-469F-A165-70867728950E}"},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", ""},
      {"{0F8FAD5B-D9CB-469F-A165-70867728950}", ""},
      {"not a guid", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    TTelemetry::SetUserID("{11111111-2222-3333-4444-555555555555}");
    TTelemetry::SetUserID(c.text);
    const std::string now = TTelemetry::GetUserID();
    if (*c.stored)
      EXPECT_EQ(now, c.stored) << c.text;
    else
      EXPECT_TRUE(now != "{11111111-2222-3333-4444-555555555555}" &&
                  now != "{0F8FAD5B-D9CB-469F-A165-70867728950E}")
          << c.text << " gave " << now;
  }
}

TEST(TelemetryTest, StateAndContextKeepWhatIsSet) {
  const TUserIDState previous = TTelemetry::GetUserIDState();
  TTelemetry::SetUserIDState(TUserIDState::Completed);
  EXPECT_EQ(TTelemetry::GetUserIDState(), TUserIDState::Completed);
  TTelemetry::SetUserIDState(previous);

  TTelemetry::SetExtendedContext("campaign=a");
  EXPECT_EQ(TTelemetry::GetExtendedContext(), "campaign=a");
  TTelemetry::SetExtendedContext("");
}

TEST(TelemetryTest, EventsAreQueuedInOrderOnlyWhileStatisticsMayBeSent) {
  static_cast<void>(TTelemetry::TakeEvents());
  TTelemetry::SetOptIn(true);
  TTelemetry::AddEvent("First", 1);
  TTelemetry::SetOptIn(false);
  TTelemetry::AddEvent("Dropped", 2);
  TTelemetry::SetOptIn(true);
  TTelemetry::AddEvent("Second", -3);

  const auto events = TTelemetry::TakeEvents();
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[0].Name, "First");
  EXPECT_EQ(events[0].Value, 1);
  EXPECT_EQ(events[1].Name, "Second");
  EXPECT_EQ(events[1].Value, -3);
  EXPECT_LE(events[0].Time, events[1].Time);
  EXPECT_TRUE(TTelemetry::TakeEvents().empty());
}

}  // namespace
}  // namespace qel
