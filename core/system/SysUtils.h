#pragma once
// Facts about the running process that file, path, registry and account code
// need: the program's own file, the access-denied test of error numbers, the
// computer's name, the millisecond tick count; and TConvert (Convert.h).

#include <cstdint>
#include <string>

#include "core/system/ComputerName.h"
#include "core/system/Convert.h"

namespace qel {

struct TSystem {
  // The absolute path of the running program's file; empty when unknown.
  [[nodiscard]] static std::string GetExecutingFile();
  // Its folder, ending in "/"; empty when the file is unknown.
  [[nodiscard]] static std::string GetExecutingDir();

  // True for the error numbers that mean the caller may not access the
  // object: access denied, network path not found, network name deleted,
  // network access denied, logon failure, file cannot be accessed.
  [[nodiscard]] static bool IsAccessDeniedError(std::uint32_t errorCode) noexcept;

  // File descriptors are valid from 0 on; -1 and below mark none.
  [[nodiscard]] static constexpr bool IsValidHandle(int handle) noexcept { return handle >= 0; }

  // The computer's name in the format, asked once per format for the life of
  // the process; empty when the format has no answer (asked again next time).
  [[nodiscard]] static std::string GetComputerName(COMPUTER_NAME_FORMAT format);

  // Milliseconds of a monotonic clock, 64 bits wide (no wrap-around).
  [[nodiscard]] static std::uint64_t TickCount() noexcept;
  // TickCount minus the start, taken unsigned, is at least the span: a start
  // that lies ahead of the clock counts as long elapsed.
  [[nodiscard]] static bool IsTimeElapsed(std::uint64_t startTickCount, std::uint64_t timeSpan) noexcept;
};

}  // namespace qel
