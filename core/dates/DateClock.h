#pragma once
// The clock behind every "now" of the date utilities (the current file time,
// relative date spans, "x minutes ago"). It is replaceable so that tests can
// pin the moment instead of depending on today.

#include <cstdint>

namespace qel {

// File-time ticks (100 ns since 1601-01-01 UTC) at 1970-01-01 UTC.
inline constexpr std::uint64_t kUnixEpochFileTimeTicks = 116444736000000000ULL;

// Gives the current moment as file-time ticks: 100 ns since 1601-01-01 UTC.
using TFileTimeClock = std::uint64_t (*)() noexcept;

// The system clock's current moment, to the millisecond.
[[nodiscard]] std::uint64_t SystemFileTimeTicks() noexcept;

// The moment of the clock in force.
[[nodiscard]] std::uint64_t CurrentFileTimeTicks() noexcept;

// Puts a clock in force (nullptr: the system clock) and returns the one before.
TFileTimeClock SetFileTimeClock(TFileTimeClock clock) noexcept;

}  // namespace qel
