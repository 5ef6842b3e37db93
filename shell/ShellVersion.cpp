#include "shell/ShellVersion.h"

#include <atomic>
#include <cstdint>

namespace qel {

namespace {

// The flags are read from any thread; the facts change only in tests, as a
// whole, so one atomic word of the computed flags is enough.
std::uint8_t PackShellVersionFlags(const TShellVersionFlags& flags) noexcept {
  return static_cast<std::uint8_t>((flags.Windows8OrLater ? 1 : 0) | (flags.Windows10OrLater ? 2 : 0) |
                                   (flags.Windows11OrLater ? 4 : 0) | (flags.DarkModeAvailable ? 8 : 0));
}

struct TShellVersionState {
  TShellVersionFacts Facts;
  std::atomic<std::uint8_t> Flags{PackShellVersionFlags(ComputeShellVersionFlags(TShellVersionFacts{}))};
};

TShellVersionState& ShellVersionState() {
  static TShellVersionState state;
  return state;
}

TShellVersionFlags CurrentShellVersionFlags() noexcept {
  const std::uint8_t bits = ShellVersionState().Flags.load(std::memory_order_acquire);
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

}  // namespace

TShellVersionFlags ComputeShellVersionFlags(const TShellVersionFacts& facts) noexcept {
  TShellVersionFlags flags;
  flags.Windows8OrLater = facts.Major > 6 || (facts.Major == 6 && facts.Minor >= 2);
  flags.Windows10OrLater = facts.Major >= 10;  // any minor of 10 (10.0 on)
  flags.Windows11OrLater = flags.Windows10OrLater && facts.Build >= 22000;
  flags.DarkModeAvailable = flags.Windows10OrLater && facts.Build > 17134;
  return flags;
}

bool IsWindows8OrLater() noexcept { return CurrentShellVersionFlags().Windows8OrLater; }
bool IsWindows10OrLater() noexcept { return CurrentShellVersionFlags().Windows10OrLater; }
bool IsWindows11OrLater() noexcept { return CurrentShellVersionFlags().Windows11OrLater; }
bool IsDarkModeAvailable() noexcept { return CurrentShellVersionFlags().DarkModeAvailable; }

TScopedShellVersionFacts::TScopedShellVersionFacts(const TShellVersionFacts& facts)
    : fPrevious(ShellVersionState().Facts) {
  ShellVersionState().Facts = facts;
  ShellVersionState().Flags.store(PackShellVersionFlags(ComputeShellVersionFlags(facts)), std::memory_order_release);
}

TScopedShellVersionFacts::~TScopedShellVersionFacts() {
  ShellVersionState().Facts = fPrevious;
  ShellVersionState().Flags.store(PackShellVersionFlags(ComputeShellVersionFlags(fPrevious)),
                                  std::memory_order_release);
}

}  // namespace qel
