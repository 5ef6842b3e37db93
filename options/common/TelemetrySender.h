#pragma once
// Sends the queued usage events to the maker's statistics server in
// batches, after a one-time description of the installation (the new-user
// report), and single events to the web-analytics server. Posts run on the
// pool, except when forced or while the program ends; network failures
// drop what was being sent and never reach the user.

#include <string>
#include <string_view>

#include "options/common/Telemetry.h"

namespace qel {

// From now on TTelemetry::AddEvent and TTelemetry::Flush report. The start
// of the program installs it; without it events are only queued.
void InstallTelemetrySender();
// Back to queueing only, with the sender's memory cleared (tests).
void UninstallTelemetrySender();

// The event batch and the new-user report as posted (JSON, every character
// below 32 and above 127 as a \u escape).
[[nodiscard]] std::string TelemetryEventsToJSON(const std::vector<TTelemetryEvent>& pEvents,
                                                std::string_view pProduct);
[[nodiscard]] std::string TelemetryNewUserToJSON();

class TMatomo final {
 public:
  TMatomo() = delete;
  // Queues one tracking request of the event on the pool while statistics
  // may be sent.
  static void Log(std::string_view pActionName, std::string_view pEventCategory, std::string_view pEventName);
  // The request's address.
  [[nodiscard]] static std::string TrackingAddress(std::string_view pActionName, std::string_view pEventCategory,
                                                   std::string_view pEventName, int pRandom);
};

namespace telemetry_internal {
// Called by TTelemetry after it queued an event and after the state was set.
void EventAdded();
void UserIDStateSet(TUserIDState pState);
}  // namespace telemetry_internal

}  // namespace qel
