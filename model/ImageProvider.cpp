/*
 * Tests the edge limits in ascending order, so 33 gives si_ExtraLarge, 49 si_Jumbo, and zero or
 * negative si_Small.
 */
#include "model/ImageProvider.h"

namespace qel {

TQelImageListSize SystemImageListSizeOfEdge(int longestEdge) noexcept {
  if (longestEdge <= 16) return TQelImageListSize::si_Small;
  if (longestEdge <= 32) return TQelImageListSize::si_Large;
  if (longestEdge <= 48) return TQelImageListSize::si_ExtraLarge;
  return TQelImageListSize::si_Jumbo;
}

}  // namespace qel
