#pragma once
// A root whose items the preview shows by their web address (cloud
// targets): the preview pane asks the item's root for this marker.

#include "core/Object.h"

namespace qel {

class ISupportsURLPreview : public virtual IInterface {};

}  // namespace qel
