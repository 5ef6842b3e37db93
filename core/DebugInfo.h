#pragma once
// Objects that describe themselves for error messages and debug lines (shell
// item ID lists): the shell's errors and the debug log append the description
// after " Internal data: ".

#include <memory>
#include <string>

#include "core/EnumTexts.h"
#include "core/Object.h"

namespace qel {

QEL_ENUM(TItemIdListInfoLevel, Normal, Verbose);

class IHasDebugInfo : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string GetInfo(TItemIdListInfoLevel level) const = 0;
};

// " Internal data: " and the object's description at the Normal level when the
// object has one; empty otherwise (no object, or one without a description).
[[nodiscard]] std::string DebugInfoSuffix(const std::shared_ptr<IInterface>& object);

}  // namespace qel
