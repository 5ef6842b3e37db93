#include "platform/CpuUsage.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace qel::platform {
namespace {

// Fields of the "cpu" line in the kernel's order. Guest times are already
// counted in user and nice, so they stay out of the total.
enum Field { kUser, kNice, kSystem, kIdle, kIoWait, kIrq, kSoftIrq, kSteal, kFieldCount };

bool NextNumber(std::string_view& text, std::uint64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

}  // namespace

std::optional<CpuTimes> ParseProcStat(std::string_view procStatText) {
  constexpr std::string_view kSummary = "cpu ";
  if (!procStatText.starts_with(kSummary)) return std::nullopt;
  auto line = procStatText.substr(kSummary.size());
  line = line.substr(0, line.find('\n'));

  std::array<std::uint64_t, kFieldCount> fields{};
  // Kernels before 2.6.11 lack steal time; at least the first four are required.
  std::size_t read = 0;
  while (read < fields.size() && NextNumber(line, fields[read])) ++read;
  if (read <= kIdle) return std::nullopt;

  CpuTimes times;
  times.Idle = fields[kIdle] + fields[kIoWait];
  for (const auto value : fields) times.Total += value;
  return times;
}

std::optional<CpuTimes> ReadSystemCpuTimes() {
  std::ifstream file("/proc/stat");
  if (!file) return std::nullopt;
  std::string firstLine;
  if (!std::getline(file, firstLine)) return std::nullopt;
  return ParseProcStat(firstLine);
}

int CpuUsageBetween(const CpuTimes& earlier, const CpuTimes& later) noexcept {
  if (later.Total <= earlier.Total) return 100;
  const double total = static_cast<double>(later.Total - earlier.Total);
  const double idle =
      later.Idle >= earlier.Idle ? static_cast<double>(later.Idle - earlier.Idle) : 0.0;
  const double usage = (1.0 - idle / total) * 100.0;
  if (usage <= 0.0) return 0;
  if (usage >= 100.0) return 100;
  return static_cast<int>(std::lround(usage));
}

}  // namespace qel::platform
