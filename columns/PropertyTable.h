#pragma once
// The property table: every property the program knows by canonical name,
// with its key, display name, display type, group and default column width.
//
// It holds the keys of the Windows property system that the program's
// columns, saved settings and queries use (so that stored names and keys
// keep their meaning), and the program's own keys that need a name.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "columns/ShellColumnId.h"

namespace qel {

struct TPropertyDescription {
  std::string_view CanonicalName;
  TShellColumnId Key;
  // English; TShellColumnId::DisplayName translates it.
  std::string_view DisplayName;
  TPropertyDisplayType DisplayType = TPropertyDisplayType::PDDT_STRING;
  // One of TShellColumnGroups.
  TShellColumnId Group;
  // In average characters, as list columns are sized.
  std::uint16_t DefaultWidth = 20;
};

// All entries; names and keys are unique.
[[nodiscard]] std::span<const TPropertyDescription> PropertyDescriptions() noexcept;

// The entry of a key; nullptr when the table does not describe it.
[[nodiscard]] const TPropertyDescription* FindPropertyDescription(const TShellColumnId& key);

// The key of a canonical name written exactly as in the table.
[[nodiscard]] std::optional<TShellColumnId> FindPropertyKeyExact(std::string_view canonicalName);
// The key of a canonical name in any case of A to Z. The index behind it is
// built on first use, once, whatever the number of threads asking.
[[nodiscard]] std::optional<TShellColumnId> FindPropertyKeyIgnoringCase(std::string_view canonicalName);

}  // namespace qel
