#pragma once
// The candidate positions of a substring search over 8- or 16-bit units: the
// positions where the unit at one offset is one of up to four values and the
// unit at a second offset is one of up to four values. Sixteen bytes of
// positions are tested at once, so that a search compares the term only at
// the few positions where both units fit: a fast filter for exact and for
// case-insensitive searches alike (the values at an offset are then the case
// forms of the term's unit there).

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

namespace qel {

namespace unit_pair_detail {
// Sixteen bytes of units, compared lane by lane (GCC and Clang vectors).
template <class Unit>
struct TBlockOf;
template <>
struct TBlockOf<std::uint8_t> {
  using Type = std::uint8_t __attribute__((vector_size(16)));
};
template <>
struct TBlockOf<std::uint16_t> {
  using Type = std::uint16_t __attribute__((vector_size(16)));
};
}  // namespace unit_pair_detail

template <class Unit>
class TUnitPairFilter {
  static_assert(std::is_same_v<Unit, std::uint8_t> || std::is_same_v<Unit, std::uint16_t>);

 public:
  static constexpr std::size_t kMaxValues = 4;

  // Absent when a value set is empty or holds more than kMaxValues values.
  [[nodiscard]] static std::optional<TUnitPairFilter> Create(std::size_t firstOffset, std::span<const Unit> firstValues,
                                                             std::size_t secondOffset,
                                                             std::span<const Unit> secondValues) {
    TUnitPairFilter filter;
    filter.fOffsets = {firstOffset, secondOffset};
    const std::array<std::span<const Unit>, 2> sets{firstValues, secondValues};
    for (std::size_t i = 0; i < 2; ++i) {
      if (sets[i].empty() || sets[i].size() > kMaxValues) return std::nullopt;
      // Unused slots repeat the first value, so every slot may be compared.
      filter.fValues[i].fill(sets[i][0]);
      std::copy(sets[i].begin(), sets[i].end(), filter.fValues[i].begin());
      filter.fWays = std::max(filter.fWays, sets[i].size());
    }
    return filter;
  }

  // Calls candidate(s) for each position s in [from, to) where both units
  // fit, in increasing order, until it returns true; returns that position,
  // or nullopt. `units` (in the machine's byte order, without alignment)
  // must hold the units up to to - 1 plus the larger offset.
  template <class Candidate>
  [[nodiscard]] std::optional<std::size_t> Find(const void* units, std::size_t from, std::size_t to,
                                                Candidate&& candidate) const {
    switch (fWays) {
      case 1: return FindWays<1>(units, from, to, candidate);
      case 2: return FindWays<2>(units, from, to, candidate);
      case 3: return FindWays<3>(units, from, to, candidate);
      default: return FindWays<4>(units, from, to, candidate);
    }
  }

 private:
  using TBlock = typename unit_pair_detail::TBlockOf<Unit>::Type;
  static constexpr std::size_t kBlockUnits = 16 / sizeof(Unit);
  static constexpr std::size_t kUnitsPerWord = 8 / sizeof(Unit);
  // The highest bit of each unit of a 64-bit word.
  static constexpr std::uint64_t kLaneBits =
      sizeof(Unit) == 1 ? 0x8080808080808080ull : 0x8000800080008000ull;

  TUnitPairFilter() = default;

  // True when the units at both offsets from position s fit.
  [[nodiscard]] bool Fits(const void* units, std::size_t s) const noexcept {
    const auto contains = [](const std::array<Unit, kMaxValues>& values, Unit unit) {
      return std::find(values.begin(), values.end(), unit) != values.end();
    };
    return contains(fValues[0], LoadUnit(units, s + fOffsets[0])) &&
           contains(fValues[1], LoadUnit(units, s + fOffsets[1]));
  }

  static Unit LoadUnit(const void* units, std::size_t index) noexcept {
    Unit unit;
    std::memcpy(&unit, static_cast<const unsigned char*>(units) + index * sizeof(Unit), sizeof unit);
    return unit;
  }

  // Inlined even in unoptimised builds, which would otherwise spend most
  // of a scan calling these.
  [[gnu::always_inline]] static TBlock LoadUnitBlock(const unsigned char* at) noexcept {
    TBlock block;
    __builtin_memcpy(&block, at, sizeof block);
    return block;
  }

  // All bits of a unit set where that unit is one of the values.
  template <std::size_t Ways>
  [[gnu::always_inline]] static TBlock MatchUnitBlock(TBlock block, const TBlock* values) noexcept {
    auto match = block == values[0];
    if constexpr (Ways > 1) match |= block == values[1];
    if constexpr (Ways > 2) match |= block == values[2];
    if constexpr (Ways > 3) match |= block == values[3];
    return reinterpret_cast<TBlock>(match);
  }

  template <std::size_t Ways, class Candidate>
  std::optional<std::size_t> FindWays(const void* units, std::size_t from, std::size_t to,
                                      Candidate& candidate) const {
    std::size_t s = from;
    // The lanes of a block map to bits in this order only on little-endian
    // machines; others test one position at a time.
    if constexpr (std::endian::native == std::endian::little) {
      using TWords = std::uint64_t __attribute__((vector_size(16)));
      TBlock firstValues[kMaxValues];
      TBlock secondValues[kMaxValues];
      for (std::size_t k = 0; k < kMaxValues; ++k) {
        firstValues[k] = TBlock{} + fValues[0][k];
        secondValues[k] = TBlock{} + fValues[1][k];
      }
      const auto* first = static_cast<const unsigned char*>(units) + fOffsets[0] * sizeof(Unit);
      const auto* second = static_cast<const unsigned char*>(units) + fOffsets[1] * sizeof(Unit);
      for (; s < to && to - s >= kBlockUnits; s += kBlockUnits) {
        const TWords match =
            reinterpret_cast<TWords>(MatchUnitBlock<Ways>(LoadUnitBlock(first + s * sizeof(Unit)), firstValues) &
                                     MatchUnitBlock<Ways>(LoadUnitBlock(second + s * sizeof(Unit)), secondValues));
        if ((match[0] | match[1]) == 0) continue;
        for (std::size_t half = 0; half < 2; ++half) {
          for (std::uint64_t bits = match[half] & kLaneBits; bits != 0; bits &= bits - 1) {
            const std::size_t position =
                s + half * kUnitsPerWord + static_cast<std::size_t>(std::countr_zero(bits)) / (8 * sizeof(Unit));
            if (candidate(position)) return position;
          }
        }
      }
    }
    for (; s < to; ++s) {
      if (Fits(units, s) && candidate(s)) return s;
    }
    return std::nullopt;
  }

  std::array<std::size_t, 2> fOffsets{};
  std::array<std::array<Unit, kMaxValues>, 2> fValues{};
  std::size_t fWays = 1;
};

}  // namespace qel
