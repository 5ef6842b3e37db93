#pragma once
// What the options keep of the anonymous usage statistics: the opt-in switch,
// the anonymous user identifier with its state, and the extended context
// text. The statistics service of the application layer works on the same
// values; the options read and write them without a copy of their own.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TUserIDState, Unassigned, Created, Completed);

// One usage event waiting to be reported.
struct TTelemetryEvent {
  std::string Name;
  std::int32_t Value = 0;
  std::chrono::system_clock::time_point Time;
};

class TTelemetry final {
 public:
  TTelemetry() = delete;

  // Whether anonymous usage statistics may be sent; true at start.
  [[nodiscard]] static bool GetOptIn() noexcept;
  static void SetOptIn(bool value) noexcept;

  // The identifier as braced upper-case GUID text; a new one is made when
  // none is stored.
  [[nodiscard]] static std::string GetUserID();
  // A braced GUID text sets the identifier; any other text clears it.
  static void SetUserID(std::string_view pText);
  // Unassigned at start.
  [[nodiscard]] static TUserIDState GetUserIDState() noexcept;
  static void SetUserIDState(TUserIDState pState) noexcept;

  [[nodiscard]] static std::string GetExtendedContext();
  static void SetExtendedContext(std::string_view pText);

  // Queues a usage event with the time while statistics may be sent;
  // nothing otherwise. Any thread.
  static void AddEvent(std::string_view pEventName, std::int32_t pValue);
  // The queued events, oldest first; the queue is empty afterwards. The
  // statistics service takes them to report them.
  [[nodiscard]] static std::vector<TTelemetryEvent> TakeEvents();
};

}  // namespace qel
