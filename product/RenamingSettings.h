#pragma once
// The settings of one bulk-renaming rule of any type, as the options keep
// the current rule list; the rules themselves come with the renaming.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EnumTexts.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

QEL_ENUM_TYPED(TRenamingType, std::uint8_t, ReplaceRule, InsertRule, SequenceRule, DeleteRule, UpperLowerCaseRule);
QEL_ENUM_TYPED(TRenamingScope, std::uint8_t, FileNameOnly, FileNameAndExtension, ExtensionOnly);
QEL_ENUM_TYPED(TCaseMode, std::uint8_t, ToUpper, ToLower, FirstLetterToUpper);

// A field that a rule type does not use carries no meaning. The Create...
// functions fill the fields their rule type uses and leave the others at
// their defaults.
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

  [[nodiscard]] static TRenamingConfiguration CreateReplaceRuleConfiguration(std::string pReplaceSource,
                                                                             std::string pReplaceDestination,
                                                                             TRenamingScope pScope, bool pUseRegex,
                                                                             bool pActive);
  [[nodiscard]] static TRenamingConfiguration CreateInsertRuleConfiguration(std::string pInsertText,
                                                                            std::int32_t pAtPosition,
                                                                            bool pInsertFromLeft, TRenamingScope pScope,
                                                                            bool pActive);
  // InsertString holds the start number as decimal text.
  [[nodiscard]] static TRenamingConfiguration CreateSequenceRuleConfiguration(std::int32_t pSequenceStart,
                                                                              std::int32_t pAtPosition,
                                                                              std::int32_t pPadLength,
                                                                              bool pInsertFromLeft,
                                                                              TRenamingScope pScope, bool pActive);
  // An empty pRemoveText makes a range deletion.
  [[nodiscard]] static TRenamingConfiguration CreateDeletionRuleConfiguration(
      std::string pRemoveText, std::int32_t pStartPosition, std::int32_t pDeleteLength, bool pDeleteFromLeft,
      TRenamingScope pScope, bool pUseRegEx, bool pActive);
  [[nodiscard]] static TRenamingConfiguration CreateUpperLowercaseRuleConfiguration(TCaseMode pMode,
                                                                                    TRenamingScope pScope,
                                                                                    bool pActive);

  friend bool operator==(const TRenamingConfiguration&, const TRenamingConfiguration&) = default;

  // Stored as one section with the ten fields in this order (the rule-set
  // files and the options' RenamingRules).
  QEL_PERSISTENT_RECORD(TRenamingConfiguration)
  static void DeclareProperties(TPropertyTable<TRenamingConfiguration>& table) {
    using C = TRenamingConfiguration;
    table.Add("RenamingType", &C::RenamingType);
    table.Add("Active", &C::Active);
    table.Add("Scope", &C::Scope);
    table.Add("RemoveString", &C::RemoveString);
    table.Add("InsertString", &C::InsertString);
    table.Add("Position", &C::Position);
    table.Add("Length", &C::Length);
    table.Add("UsePositionFromLeft", &C::UsePositionFromLeft);
    table.Add("UseRegex", &C::UseRegex);
    table.Add("Mode", &C::Mode);
  }
};

// In the order in which the rules apply.
using TRenamingConfigurations = std::vector<TRenamingConfiguration>;

}  // namespace qel
