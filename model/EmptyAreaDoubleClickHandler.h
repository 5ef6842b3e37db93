#pragma once
// A view's owner that acts when the user double-clicks the empty space of a
// result list (below the last row), for example to go up one folder.

#include "core/Object.h"

namespace qel {

class IEmptyAreaDoubleClickHandler : public virtual IInterface {
 public:
  virtual void EmptyAreaDoubleClick() = 0;
};

}  // namespace qel
