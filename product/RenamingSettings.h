#pragma once
// The settings of one bulk-renaming rule of any type, as the options keep
// the current rule list; the rules themselves come with the renaming.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM_TYPED(TRenamingType, std::uint8_t, ReplaceRule, InsertRule, SequenceRule, DeleteRule, UpperLowerCaseRule);
QEL_ENUM_TYPED(TRenamingScope, std::uint8_t, FileNameOnly, FileNameAndExtension, ExtensionOnly);

// A field that a rule type does not use carries no meaning.
struct TRenamingConfiguration {
  TRenamingType RenamingType = TRenamingType::ReplaceRule;
  bool Active = false;
  TRenamingScope Scope = TRenamingScope::FileNameOnly;
  std::string RemoveString;
  std::string InsertString;
  std::int32_t Position = 0;
  std::int32_t Length = 0;
  bool UsePositionFromLeft = false;
  bool UseRegex = false;
  std::int32_t Mode = 0;

  friend bool operator==(const TRenamingConfiguration&, const TRenamingConfiguration&) = default;
};

// In the order in which the rules apply.
using TRenamingConfigurations = std::vector<TRenamingConfiguration>;

}  // namespace qel
