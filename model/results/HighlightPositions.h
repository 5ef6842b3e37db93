#pragma once
// The character ranges of a result cell that made its item match the search:
// the record the highlighting provider computes per item and column and the
// views draw as boxes behind the cell text.

#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "product/DiskSpaceOptionTypes.h"

namespace qel {

// Objects that views may highlight; a marker without operations.
class IHighLightable : public virtual IInterface {};

// One marked range; both count characters (code points) of the cell text,
// Start from 0.
struct THighlightRange {
  std::int32_t Start = 0;
  std::int32_t Length = 0;

  friend bool operator==(const THighlightRange&, const THighlightRange&) = default;
};

struct THighlightPositions {
  std::vector<THighlightRange> Positions;

  void AddHighlight(std::int32_t pStart, std::int32_t pLength) { Positions.push_back({pStart, pLength}); }
  // Appends every range of the other value, in order.
  void Combine(const THighlightPositions& pHighlightPositions);
  [[nodiscard]] bool IsEmpty() const noexcept { return Positions.empty(); }
  void Empty() noexcept { Positions.clear(); }

  friend bool operator==(const THighlightPositions&, const THighlightPositions&) = default;
};

}  // namespace qel
