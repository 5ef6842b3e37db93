#include "columns/ShellColumnId.h"

#include <fmt/format.h>

#include "columns/PropertyTable.h"
#include "columns/ShellColumns.h"
#include "core/Translate.h"

namespace qel {

std::string TShellColumnId::ToString() const {
  const auto* description = FindPropertyDescription(*this);
  return description != nullptr ? std::string(description->CanonicalName) : std::string();
}

TShellColumnId TShellColumnId::FromString(std::string_view canonicalName) {
  if (auto key = FindPropertyKeyExact(canonicalName)) return *key;
  if (auto key = FindPropertyKeyIgnoringCase(canonicalName)) return *key;
  return TShellColumns::Invalid();
}

std::string TShellColumnId::DisplayName() const {
  const auto* description = FindPropertyDescription(*this);
  return description != nullptr ? Translate(description->DisplayName) : std::string();
}

std::uint8_t TShellColumnId::GetDisplayType() const {
  if (*this == TShellColumns::Invalid()) return kNoPropertyDisplayType;
  const auto* description = FindPropertyDescription(*this);
  return description != nullptr ? static_cast<std::uint8_t>(description->DisplayType) : kNoPropertyDisplayType;
}

std::string ShellColumnIdToDebugText(const TShellColumnId& id) {
  return fmt::format("{} {}", GUIDToString(id.Fmtid()), id.GetPid());
}

}  // namespace qel
