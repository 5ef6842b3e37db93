/*
 * Stores the property, operator and conjunction keywords of a grammar and answers the lexer's
 * questions about them. In each table an addition goes through the published key set, which runs
 * the dictionary change under its own lock and then publishes the new keys. Contains and
 * MayBeginKeyword read that set, while settings and functions come from the dictionary. The tables
 * differ in how they normalise keys, so a look-up has to follow the rule of its own table.
 */
#include "query/KeywordTables.h"

#include <algorithm>
#include <string>

#include "columns/MetaDataHelper.h"
#include "core/text/StringUtils.h"
#include "regfile/Utf8.h"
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
  // The dictionary is filled before the new key set appears, so a reader that finds the keyword in
  // the set can also find its settings.
  fKeys.Add(key, [&] { fProperties->Add(key, settings); });
}

void TProperties::Remove(const std::string& identifier) {
  if (fDefaultProperty.Identifier == identifier) fDefaultProperty = {};
  const std::string key = QueryLocaleLowerCase(identifier);
  fKeys.Remove(key, [&] { fProperties->Remove(key); });
}

// An exact entry wins over the metadata reading. With metadata support on, an identifier that
// parses as a column shares the settings registered under the metadata key, so one builder serves
// all such columns.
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

bool TProperties::Contains(std::string_view identifier) const {
  const TKeywordSet& keys = fKeys.Current();
  // The lexer asks most about single characters: an ASCII one lower-cases
  // on its own in most locales.
  if (identifier.size() == 1 && static_cast<unsigned char>(identifier.front()) < 0x80 &&
      QueryLocaleLowerCasesCharactersAlone()) {
    const char c = identifier.front();
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // The view points at a local variable, which is enough because the set does not keep it.
    if (keys.Contains(std::string_view(&lower, 1))) return true;
  } else if (keys.Contains(QueryLocaleLowerCase(identifier))) {
    return true;
  }
  // Reached when the keys do not hold the identifier. Column identifiers are not listed there, so
  // they have to be parsed, in the letter case they were given in.
  return fSupportMetaData && IsMetaDataProperty(std::string(identifier));
}

bool TProperties::MayBeginKeyword(std::string_view text) const {
  // One reference is used throughout, so the ASCII test and the final look-up see the same set
  // even if another thread publishes a new one in between.
  const TKeywordSet& keys = fKeys.Current();
  // True here means "cannot be ruled out". A metadata identifier need not be among the keys, and
  // the loop below may reject non-ASCII characters only if every key is ASCII.
  if (fSupportMetaData || !keys.AllKeysAscii() || !QueryLocaleLowerCasesCharactersAlone()) return true;
  // Characters lower-case each on their own here, so the text's lower case
  // begins that of every longer text; a character whose lower case is not
  // ASCII rules out every key.
  std::string lowered;
  // Lower-cases the text one character at a time. With the key "size:", the text "SI" becomes "si"
  // and gives true, while "sx" gives false unless another key begins that way.
  for (std::size_t p = 0; p < text.size();) {
    const char c = text[p];
    if (static_cast<unsigned char>(c) < 0x80) {
      lowered += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      ++p;
      continue;
    }
    // The whole UTF-8 character is passed on, since its single bytes have no lower case. The
    // Kelvin sign, three bytes long, lower-cases to a plain "k" and so may still begin a keyword,
    // while "é" stays outside ASCII and ends the search.
    const std::size_t next = Utf8Advance(text, p, 1);
    const std::string character = QueryLocaleLowerCase(text.substr(p, next - p));
    if (!IsAscii(character)) return false;
    lowered += character;
    p = next;
  }
  return keys.HasKeyStartingWith(lowered);
}

// Only the success of the parse counts; the column it yields is dropped.
bool TProperties::IsMetaDataProperty(const std::string& identifier) const {
  TShellColumnId column;
  return TMetaDataHelper::TryParse(identifier, column);
}

// --- TOperators ---

TOperators::TOperators() : fOperators(New<TConcurrentDictionary<std::string, TOperatorSettings>>()) {}

void TOperators::Add(const std::string& identifier, const std::string& ignoreChars, bool makeDefault) {
  // Trimmed but not lower-cased, so " >= " is stored as ">=" and look-ups must pass exactly that.
  const std::string key = Trim(identifier);
  const TOperatorSettings settings{ignoreChars};
  if (makeDefault) fDefaultOperator = {key, settings};
  fKeys.Add(key, [&] { fOperators->Add(key, settings); });
}

std::string TOperators::GetIgnoreChars(const std::string& identifier) const {
  TOperatorSettings settings;
  (void)fOperators->TryGetValue(identifier, settings);
  return settings.IgnoreChars;
}

bool TOperators::Contains(std::string_view identifier) const { return fKeys.Current().Contains(identifier); }

// With "!=" as a key, "!" gives true here although Contains may give false for it, which tells the
// lexer that the token can still grow into an operator.
bool TOperators::MayBeginKeyword(std::string_view text) const { return fKeys.Current().HasKeyStartingWith(text); }

// --- TConjunctions ---

TConjunctions::TConjunctions() : fConjunctions(New<TConcurrentDictionary<std::string, TConjunctionFunction>>()) {}

void TConjunctions::Add(const std::string& identifier, const TConjunctionFunction& function, bool makeDefault) {
  // Defaults add up: each one adds its identifier to the list, but the function is replaced. After
  // two default additions both identifiers count as default, and the second one's function is the
  // fallback.
  if (makeDefault) {
    fDefaultConjunction.ConjunctionFunction = function;
    fDefaultConjunction.Identifiers.push_back(identifier);
  }
  fKeys.Add(identifier, [&] { fConjunctions->Add(identifier, function); });
}

// An unknown identifier gets the default function, and the result does not show which case it was;
// call Contains first where that matters.
TConjunctionFunction TConjunctions::GetConjunctionFunction(const std::string& identifier) const {
  TConjunctionFunction function;
  if (fConjunctions->TryGetValue(identifier, function)) return function;
  return fDefaultConjunction.ConjunctionFunction;
}

bool TConjunctions::Contains(std::string_view identifier) const { return fKeys.Current().Contains(identifier); }

bool TConjunctions::MayBeginKeyword(std::string_view text) const { return fKeys.Current().HasKeyStartingWith(text); }

bool TConjunctions::IsDefaultConjunction(const std::string& identifier) const {
  const auto& identifiers = fDefaultConjunction.Identifiers;
  return std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end();
}

}  // namespace qel
