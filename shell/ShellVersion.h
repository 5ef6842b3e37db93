#pragma once
// The system version that the shell layer branches on. Its features were
// written against a version numbering of major, minor and build; here the
// numbers come from a facts object that describes a current system (every
// feature on), and tests replace it to reach the older branches.

#include <cstdint>

namespace qel {

struct TShellVersionFacts {
  std::uint32_t Major = 10;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 22631;
};

// The version flags of a set of facts.
struct TShellVersionFlags {
  bool Windows8OrLater = false;   // 6.2 or later
  bool Windows10OrLater = false;  // 10.0 or later
  bool Windows11OrLater = false;  // 10.0 or later, build 22000 or later
  bool DarkModeAvailable = false;  // 10.0 or later, build above 17134
};
[[nodiscard]] TShellVersionFlags ComputeShellVersionFlags(const TShellVersionFacts& facts) noexcept;

// The flags of the facts in force.
[[nodiscard]] bool IsWindows8OrLater() noexcept;
[[nodiscard]] bool IsWindows10OrLater() noexcept;
[[nodiscard]] bool IsWindows11OrLater() noexcept;
[[nodiscard]] bool IsDarkModeAvailable() noexcept;

// Makes `facts` the facts in force until the object ends (tests).
class TScopedShellVersionFacts {
 public:
  explicit TScopedShellVersionFacts(const TShellVersionFacts& facts);
  ~TScopedShellVersionFacts();
  TScopedShellVersionFacts(const TScopedShellVersionFacts&) = delete;
  TScopedShellVersionFacts& operator=(const TScopedShellVersionFacts&) = delete;

 private:
  TShellVersionFacts fPrevious;
};

}  // namespace qel
