#include "model/results/HighlightPositions.h"

#include <vector>

namespace qel {

void THighlightPositions::Combine(const THighlightPositions& pHighlightPositions) {
  if (&pHighlightPositions == this) {
    // Inserting a vector's own elements into it is not allowed.
    const std::vector<THighlightRange> own = Positions;
    Positions.insert(Positions.end(), own.begin(), own.end());
    return;
  }
  Positions.insert(Positions.end(), pHighlightPositions.Positions.begin(), pHighlightPositions.Positions.end());
}

}  // namespace qel
