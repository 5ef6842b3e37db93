/*
 * Builds the flat record of a renaming rule, with one factory for each rule type. Each factory
 * starts from a default record, sets type, active flag and scope, and puts its own parameters into
 * fields that the rule types share. What RemoveString, InsertString, Position or Length mean
 * therefore depends on RenamingType. Values are stored as passed, without range or pattern checks.
 */
#include "product/RenamingSettings.h"

#include <utility>

namespace qel {

TRenamingConfiguration TRenamingConfiguration::CreateReplaceRuleConfiguration(std::string pReplaceSource,
                                                                              std::string pReplaceDestination,
                                                                              const TRenamingScope pScope,
                                                                              const bool pUseRegex,
                                                                              const bool pActive) {
  // Fields not set below keep their defaults. Equality compares every field, so two rules built
  // from the same arguments are equal.
  TRenamingConfiguration configuration;
  configuration.RenamingType = TRenamingType::ReplaceRule;
  configuration.Active = pActive;
  configuration.Scope = pScope;
  // The search text goes into RemoveString and its replacement into InsertString. Both parameters
  // are taken by value, so they can be moved.
  configuration.RemoveString = std::move(pReplaceSource);
  configuration.InsertString = std::move(pReplaceDestination);
  configuration.UseRegex = pUseRegex;
  return configuration;
}

TRenamingConfiguration TRenamingConfiguration::CreateInsertRuleConfiguration(std::string pInsertText,
                                                                             const std::int32_t pAtPosition,
                                                                             const bool pInsertFromLeft,
                                                                             const TRenamingScope pScope,
                                                                             const bool pActive) {
  TRenamingConfiguration configuration;
  configuration.RenamingType = TRenamingType::InsertRule;
  configuration.Active = pActive;
  configuration.Scope = pScope;
  configuration.InsertString = std::move(pInsertText);
  // Position is counted from the side that UsePositionFromLeft names, so the two must be set
  // together.
  configuration.Position = pAtPosition;
  configuration.UsePositionFromLeft = pInsertFromLeft;
  return configuration;
}

TRenamingConfiguration TRenamingConfiguration::CreateSequenceRuleConfiguration(
    const std::int32_t pSequenceStart, const std::int32_t pAtPosition, const std::int32_t pPadLength,
    const bool pInsertFromLeft, const TRenamingScope pScope, const bool pActive) {
  TRenamingConfiguration configuration;
  configuration.RenamingType = TRenamingType::SequenceRule;
  configuration.Active = pActive;
  configuration.Scope = pScope;
  // The record has no number field for the start, so 7 is kept as "7". No padding is applied here;
  // the width goes separately into Length.
  configuration.InsertString = std::to_string(pSequenceStart);
  configuration.Position = pAtPosition;
  configuration.Length = pPadLength;
  configuration.UsePositionFromLeft = pInsertFromLeft;
  return configuration;
}

TRenamingConfiguration TRenamingConfiguration::CreateDeletionRuleConfiguration(
    std::string pRemoveText, const std::int32_t pStartPosition, const std::int32_t pDeleteLength,
    const bool pDeleteFromLeft, const TRenamingScope pScope, const bool pUseRegEx, const bool pActive) {
  TRenamingConfiguration configuration;
  configuration.RenamingType = TRenamingType::DeleteRule;
  configuration.Active = pActive;
  configuration.Scope = pScope;
  // Text, position and length are all stored even if the text is not empty. An empty RemoveString
  // is what marks a range deletion.
  configuration.RemoveString = std::move(pRemoveText);
  configuration.Position = pStartPosition;
  configuration.Length = pDeleteLength;
  configuration.UsePositionFromLeft = pDeleteFromLeft;
  configuration.UseRegex = pUseRegEx;
  return configuration;
}

TRenamingConfiguration TRenamingConfiguration::CreateUpperLowercaseRuleConfiguration(const TCaseMode pMode,
                                                                                     const TRenamingScope pScope,
                                                                                     const bool pActive) {
  TRenamingConfiguration configuration;
  configuration.RenamingType = TRenamingType::UpperLowerCaseRule;
  configuration.Active = pActive;
  configuration.Scope = pScope;
  // Mode is a plain integer, so the enum's number is what gets saved. Reordering TCaseMode would
  // change the meaning of rules already stored.
  configuration.Mode = static_cast<std::int32_t>(pMode);
  return configuration;
}

}  // namespace qel
