#include "query/KeywordTables.h"

#include <algorithm>
#include <string>

#include "columns/MetaDataHelper.h"
#include "core/text/StringUtils.h"
#include "query/LocaleCase.h"

namespace qel {

namespace {
// The key under which the builder of metadata properties is registered.
constexpr const char* kMetaDataPropertyKey = "mdata:";
}  // namespace

// --- TProperties ---

TProperties::TProperties() : fProperties(New<TConcurrentDictionary<std::string, TPropertySettings>>()) {}

void TProperties::Add(const std::string& identifier, const TPropertyFunction& function,
                      const std::string& ignoreChars, bool makeDefault) {
  const std::string key = QueryLocaleLowerCase(Trim(identifier));
  const TPropertySettings settings{function, ignoreChars};
  if (makeDefault) fDefaultProperty = {key, settings};
  fProperties->Add(key, settings);
}

void TProperties::Remove(const std::string& identifier) {
  if (fDefaultProperty.Identifier == identifier) fDefaultProperty = {};
  fProperties->Remove(QueryLocaleLowerCase(identifier));
}

TPropertySettings TProperties::GetSettings(const std::string& identifier) const {
  TPropertySettings settings;
  if (fProperties->TryGetValue(QueryLocaleLowerCase(identifier), settings)) return settings;
  if (fSupportMetaData && IsMetaDataProperty(identifier)) {
    (void)fProperties->TryGetValue(kMetaDataPropertyKey, settings);
    return settings;
  }
  return {};
}

std::string TProperties::GetIgnoreChars(const std::string& identifier) const {
  return GetSettings(identifier).IgnoreChars;
}

bool TProperties::Contains(const std::string& identifier) const {
  if (fProperties->ContainsKey(QueryLocaleLowerCase(identifier))) return true;
  return fSupportMetaData && IsMetaDataProperty(identifier);
}

bool TProperties::IsMetaDataProperty(const std::string& identifier) const {
  TShellColumnId column;
  return TMetaDataHelper::TryParse(identifier, column);
}

// --- TOperators ---

TOperators::TOperators() : fOperators(New<TConcurrentDictionary<std::string, TOperatorSettings>>()) {}

void TOperators::Add(const std::string& identifier, const std::string& ignoreChars, bool makeDefault) {
  const std::string key = Trim(identifier);
  const TOperatorSettings settings{ignoreChars};
  if (makeDefault) fDefaultOperator = {key, settings};
  fOperators->Add(key, settings);
}

std::string TOperators::GetIgnoreChars(const std::string& identifier) const {
  TOperatorSettings settings;
  (void)fOperators->TryGetValue(identifier, settings);
  return settings.IgnoreChars;
}

bool TOperators::Contains(const std::string& identifier) const { return fOperators->ContainsKey(identifier); }

// --- TConjunctions ---

TConjunctions::TConjunctions() : fConjunctions(New<TConcurrentDictionary<std::string, TConjunctionFunction>>()) {}

void TConjunctions::Add(const std::string& identifier, const TConjunctionFunction& function, bool makeDefault) {
  if (makeDefault) {
    fDefaultConjunction.ConjunctionFunction = function;
    fDefaultConjunction.Identifiers.push_back(identifier);
  }
  fConjunctions->Add(identifier, function);
}

TConjunctionFunction TConjunctions::GetConjunctionFunction(const std::string& identifier) const {
  TConjunctionFunction function;
  if (fConjunctions->TryGetValue(identifier, function)) return function;
  return fDefaultConjunction.ConjunctionFunction;
}

bool TConjunctions::Contains(const std::string& identifier) const { return fConjunctions->ContainsKey(identifier); }

bool TConjunctions::IsDefaultConjunction(const std::string& identifier) const {
  const auto& identifiers = fDefaultConjunction.Identifiers;
  return std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end();
}

}  // namespace qel
