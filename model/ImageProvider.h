#pragma once
// The icon of a result item or an enumerator entry, without any image list:
// the answer names the icon's index in the system image list and the size of
// the list to draw it from; the views own the lists themselves.

#include "columns/SystemImageList.h"
#include "core/Interfaces.h"
#include "core/Object.h"

namespace qel {

struct TProvidedImage {
  // -1: no icon.
  int Index = -1;
  TQelImageListSize ImageList = TQelImageListSize::si_Small;

  friend bool operator==(const TProvidedImage&, const TProvidedImage&) = default;
};

class IImageProvider : public virtual IInterface {
 public:
  // The icon of that kind for a longest edge of size pixels; the normal and
  // the selected icon are the same, other kinds have none.
  [[nodiscard]] virtual TProvidedImage GetImage(TImageKind kind, int size) const = 0;
};

// The system image list whose icons fit a longest edge: 16 pixels and less
// the small list, up to 32 the large, up to 48 the extra large, above the jumbo.
[[nodiscard]] TQelImageListSize SystemImageListSizeOfEdge(int longestEdge) noexcept;

}  // namespace qel
