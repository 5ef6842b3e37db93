#pragma once
// A set of values of one enumeration (up to 64 values), as compact as a bit mask.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace qel {

template <class E>
  requires std::is_enum_v<E>
class EnumSet {
 public:
  constexpr EnumSet() noexcept = default;
  constexpr EnumSet(std::initializer_list<E> values) noexcept {
    for (auto value : values) Include(value);
  }
  static constexpr EnumSet FromBits(std::uint64_t bits) noexcept {
    EnumSet set;
    set.fBits = bits;
    return set;
  }

  [[nodiscard]] constexpr bool Contains(E value) const noexcept { return (fBits & Bit(value)) != 0; }
  [[nodiscard]] constexpr bool Empty() const noexcept { return fBits == 0; }
  [[nodiscard]] constexpr std::uint64_t Bits() const noexcept { return fBits; }
  constexpr EnumSet& Include(E value) noexcept {
    fBits |= Bit(value);
    return *this;
  }
  constexpr EnumSet& Exclude(E value) noexcept {
    fBits &= ~Bit(value);
    return *this;
  }

  friend constexpr EnumSet operator|(EnumSet a, EnumSet b) noexcept { return FromBits(a.fBits | b.fBits); }
  friend constexpr EnumSet operator&(EnumSet a, EnumSet b) noexcept { return FromBits(a.fBits & b.fBits); }
  friend constexpr EnumSet operator-(EnumSet a, EnumSet b) noexcept { return FromBits(a.fBits & ~b.fBits); }
  friend constexpr bool operator==(EnumSet a, EnumSet b) noexcept = default;

 private:
  static constexpr std::uint64_t Bit(E value) noexcept {
    return std::uint64_t{1} << static_cast<unsigned>(value);
  }
  std::uint64_t fBits = 0;
};

}  // namespace qel
