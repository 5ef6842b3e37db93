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

  // A start by an installer or for the context-menu package
  // ("INSTALL", "UNINSTALL", "REGISTERPACKAGE", "UNREGISTERPACKAGE",
  // "REMOVECONTEXTMENU"): no events are queued. False at start.
  [[nodiscard]] static bool GetInstallMode() noexcept;
  static void SetInstallMode(bool value) noexcept;

  // Queues a usage event with the time while statistics may be sent and
  // the start is no installer's; nothing otherwise. With the sender
  // installed (options/common/TelemetrySender.h) it then reports: the first
  // event at once, later ones by fifty. Any thread.
  static void AddEvent(std::string_view pEventName, std::int32_t pValue);
  // Reports the queued events now; with force on the calling thread, else
  // on the pool (on the calling thread too while the program ends). Nothing
  // without the sender.
  static void Flush(bool force);
  // The queued events, oldest first; the queue is empty afterwards. The
  // statistics service takes them to report them.
  [[nodiscard]] static std::vector<TTelemetryEvent> TakeEvents();
  [[nodiscard]] static std::size_t QueuedEventCount();
};

}  // namespace qel
