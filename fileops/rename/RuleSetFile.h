#pragma once
// Rule-set files: a list of renaming rules as the one XML element
// "RenamingConfigurations" the options' object writer gives, one "Item" per
// rule with its ten fields, no declaration, no indentation, UTF-8 with a
// byte-order mark. A file that is not such a list is refused as a whole, so
// a foreign file never replaces the rules half-way.

#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "product/RenamingSettings.h"

namespace qel {

QEL_EXCEPTION_CLASS(ERuleSetFileError, Exception);

// The list's element as text.
[[nodiscard]] std::string GetRulesAsXML(const TRenamingConfigurations& pRules);
// The rules of the text; ERuleSetFileError when the text does not parse, is
// no rule list, or holds a value that is not one of its field (an unknown
// rule type or scope, a number that is none).
[[nodiscard]] TRenamingConfigurations GetConfigurationsFromXML(std::string_view pXML);

// Writes the file anew; raises the system's error.
void SaveRuleSetFile(const std::string& pFileName, const TRenamingConfigurations& pRules);
// Reads it (encoding by its byte-order mark); the system's error, or ERuleSetFileError.
[[nodiscard]] TRenamingConfigurations LoadRuleSetFile(const std::string& pFileName);

}  // namespace qel
