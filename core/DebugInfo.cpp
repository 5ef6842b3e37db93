#include "core/DebugInfo.h"

namespace qel {

std::string DebugInfoSuffix(const std::shared_ptr<IInterface>& object) {
  const auto info = Supports<IHasDebugInfo>(object);
  return info ? " Internal data: " + info->GetInfo(TItemIdListInfoLevel::Normal) : std::string();
}

}  // namespace qel
