#pragma once
// What the options keep of the anonymous usage statistics: the opt-in switch,
// the anonymous user identifier with its state, and the extended context
// text. The statistics service of the application layer works on the same
// values; the options read and write them without a copy of their own.

#include <string>
#include <string_view>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TUserIDState, Unassigned, Created, Completed);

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
};

}  // namespace qel
