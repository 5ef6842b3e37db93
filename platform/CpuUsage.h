#pragma once
// The machine's CPU usage, computed from two readings of the kernel's
// cumulative CPU times (/proc/stat).

#include <cstdint>
#include <optional>
#include <string_view>

namespace qel::platform {

// Cumulative times of all processors since boot, in clock ticks.
struct CpuTimes {
  std::uint64_t Idle = 0;   // idle and waiting for I/O
  std::uint64_t Total = 0;  // every kind of time, idle included
};

// The times of the summary "cpu" line of /proc/stat text; empty when the text
// has none or it cannot be read.
std::optional<CpuTimes> ParseProcStat(std::string_view procStatText);

// The current times; empty when /proc/stat cannot be read.
std::optional<CpuTimes> ReadSystemCpuTimes();

// The share of busy time between two readings in whole percent, 0 to 100;
// 100 when no time passed between them.
int CpuUsageBetween(const CpuTimes& earlier, const CpuTimes& later) noexcept;

}  // namespace qel::platform
