#pragma once
// The base of enumerators whose items show system icons: a folder shows the
// folder icon, any other item the icon of its extension, chosen without
// touching the disk.

#include "enumerators/HierarchicalEnumeratorBase.h"
#include "model/ImageProvider.h"

namespace qel {

class TBaseVisualHierarchicalEnumerator : public TBaseHierarchicalEnumerator, public virtual IImageProvider {
 public:
  using TBaseHierarchicalEnumerator::TBaseHierarchicalEnumerator;

  // The index in the system image list; -1 until the user interface installs the list.
  [[nodiscard]] virtual int GetImageIndex() const;
  // The current entry's icon (GetImageIndex) as normal and selected icon.
  [[nodiscard]] TProvidedImage GetImage(TImageKind kind, int size) const override;
};

}  // namespace qel
