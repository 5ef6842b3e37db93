#pragma once
// A validator of one value: set the value, then ask IValidate whether it is
// valid and, when it is not, why.

#include "core/xml/Component.h"

namespace qel {

template <class T>
class IValueValidator : public virtual IValidate {
 public:
  virtual void SetValue(const T& value) = 0;
  [[nodiscard]] virtual T GetValue() const = 0;
};

}  // namespace qel
