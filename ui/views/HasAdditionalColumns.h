#pragma once
// A list whose user may pick further columns in a dialog.

#include "core/Core.h"

namespace qel {

class IHasAdditionalColumns : public virtual IInterface {
 public:
  // Opens the column dialog and applies what the user chose.
  virtual void ShowColumnSelection() = 0;
};

}  // namespace qel
