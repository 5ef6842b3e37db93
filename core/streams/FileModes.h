#pragma once
// Open modes of file streams: the low byte says the access and the sharing,
// the create bits 0xFF00 create the file (emptying an existing one). Linux
// has no share modes: the sharing bits are accepted and have no effect.

#include <cstdint>

namespace qel {

struct TFileMode {
  std::uint16_t Value = 0;

  [[nodiscard]] constexpr std::uint16_t Access() const noexcept { return Value & 0x3; }
  [[nodiscard]] constexpr bool Creates() const noexcept { return (Value & 0xFF00) == 0xFF00; }
  friend constexpr TFileMode operator|(TFileMode a, TFileMode b) noexcept {
    return TFileMode{static_cast<std::uint16_t>(a.Value | b.Value)};
  }
  friend constexpr bool operator==(TFileMode, TFileMode) noexcept = default;
};

inline constexpr TFileMode fmOpenRead{0x0000};
inline constexpr TFileMode fmOpenWrite{0x0001};
inline constexpr TFileMode fmOpenReadWrite{0x0002};
inline constexpr TFileMode fmShareExclusive{0x0010};
inline constexpr TFileMode fmShareDenyWrite{0x0020};
inline constexpr TFileMode fmShareDenyNone{0x0040};
// Alone it opens for reading and writing; with fmOpenWrite for writing only.
inline constexpr TFileMode fmCreate{0xFF00};

}  // namespace qel
