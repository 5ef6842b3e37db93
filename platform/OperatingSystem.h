#pragma once
// What the running system says about itself: the kernel (uname), the
// distribution (os-release), the machine's firmware tables (DMI) and the
// kernel's boot parameters. The readers of files take a root folder that
// stands in for "/" so that tests can hand them a prepared tree.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qel::platform {

struct TKernelVersion {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Patch = 0;
  std::string Release;  // as uname gives it, e.g. "6.1.0-18-amd64"
  std::string Machine;  // e.g. "x86_64", "aarch64"
  std::string Name;     // e.g. "Linux"
};

// The numbers that lead the release text ("6.1.0-18-amd64" gives 6, 1, 0;
// "5.15" gives 5, 15, 0); missing numbers stay 0.
[[nodiscard]] TKernelVersion ParseKernelRelease(std::string_view release);
// The running kernel (uname).
[[nodiscard]] TKernelVersion RunningKernel();

// The assignments of an os-release file (quotes and backslash escapes
// removed; comments and malformed lines skipped).
[[nodiscard]] std::map<std::string, std::string> ParseOsRelease(std::string_view text);
// The assignments of a file in the os-release form (also locale.conf and
// /etc/default/locale); empty when it cannot be read.
[[nodiscard]] std::map<std::string, std::string> ReadAssignmentFile(const std::string& path);
// <root>/etc/os-release, else <root>/usr/lib/os-release; empty when neither
// can be read.
[[nodiscard]] std::map<std::string, std::string> ReadOsRelease(const std::string& root = {});

// One value of <root>/sys/class/dmi/id (e.g. "sys_vendor", "product_name"),
// without trailing white space; nullopt when the file cannot be read (no DMI
// tables, or readable only by root).
[[nodiscard]] std::optional<std::string> ReadDmiValue(std::string_view name, const std::string& root = {});

// The kernel's boot parameters (<root>/proc/cmdline); empty when unreadable.
[[nodiscard]] std::string ReadKernelCommandLine(const std::string& root = {});

// The working-set size (resident set) of this process in bytes; nullopt when
// /proc/self/statm cannot be read.
[[nodiscard]] std::optional<std::int64_t> ResidentSetSize();
// The granularity of memory mappings (the page size) in bytes.
[[nodiscard]] std::uint32_t MappingGranularity() noexcept;

}  // namespace qel::platform
