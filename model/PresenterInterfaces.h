#pragma once
// The presenters: the views that show result objects (lists, trees, charts).
// Export requests carry the presenters whose views they export; the presenter
// manager gives them their operations.

#include "core/Object.h"

namespace qel {

template <class T>
class IPresenter : public virtual IInterface {};

}  // namespace qel
