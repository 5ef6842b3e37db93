/*
 * Fills a grammar's property, operator and conjunction tables and supplies the builders that turn
 * one term into a filter expression. Registering a property stores a function; a value is looked
 * at when that function is called with the property, value and operator text. Each builder gives
 * an empty pointer for an empty value, and a refused regular expression, operator or size throws
 * EInvalidArgumentValue. The operator table carries just ignore characters, so what an operator
 * text means is decided by StringOperatorOf, TryReadTermComparison and the builders' own checks
 * for "!=". No state is kept here: the accent setting and file groups are read from the global
 * options while a term is built.
 */
#include "query/Syntax.h"

#include <memory>
#include <string>
#include <vector>

#include "columns/Attributes.h"
#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "core/text/UnicodeNormalization.h"
#include "filters/ContentExpressions.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/NumericExpressions.h"
#include "filters/RegExPattern.h"
#include "filters/StringExpression.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "query/TermValues.h"

namespace qel {
namespace {

constexpr TShellColumnId SyntaxViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The syntax characters that a value of a property keeps as its own.
constexpr const char* kSyntaxNoIgnoreChars = "";
// For values that may hold blanks but in which a comma or bracket still acts as syntax: paths,
// groups, attributes and numbers such as "1 GB".
constexpr const char* kSyntaxBlank = " ";
// For free text and dates, where a comma followed by a blank can belong to the value.
constexpr const char* kSyntaxBlankAndComma = " ,";
// Used by the two regular expression operators rather than by a property, because brackets, commas
// and blanks are ordinary parts of a pattern.
constexpr const char* kSyntaxAllChars = " ,()";

// A regular expression that PCRE2 refuses is reported while parsing, as a
// refused operator is, rather than searched as one that matches nothing.
// What counts is the pattern built from the value, which the search
// compiles; the reason speaks of the value as typed where that fails too.
void SyntaxCheckRegEx(const std::string& typed, const std::string& pattern, TStringOperator op) {
  // Callers pass their operator unconditionally; plain matches leave here without a pattern being
  // compiled.
  if (!TStringOperatorHelper::IsRegEx(op)) return;
  const auto built = New<TRegExPattern>(pattern, TPatternType::ptyInclude);
  if (built->IsValid()) return;
  const auto own = New<TRegExPattern>(typed, TPatternType::ptyInclude);
  // With typed "(" wrapped to ".*(.*" both fail, so the message quotes "(", which the user
  // recognises. If just the built pattern fails, that one is quoted with its own reason. Equal
  // texts need no second verdict.
  const bool typedFails = typed != pattern && !own->IsValid();
  throw EInvalidArgumentValue(FormatPlaceholders(Translate("The regular expression \"{0}\" is not valid: {1}."),
                                                 typedFails ? typed : pattern,
                                                 typedFails ? own->ErrorMessage() : built->ErrorMessage()));
}

// The first item is the result; each further one joins it with OR.
TExpressionPtr SyntaxOrWith(const TExpressionPtr& result, const TExpressionPtr& next) {
  // The builders' loops start with an empty pointer and assign the return value back, so a list
  // without usable items ends as an empty expression, meaning no term.
  if (!result) return next;
  return result->CombineOr(next);
}

// Common end of the text builders. Of its callers, only GetNameExpression passes wholeWord; the
// others rely on the default.
TExpressionPtr SyntaxStringTest(const std::string& value, TStringOperator op, const TShellColumnId& column,
                                bool wholeWord = false) {
  return New<TStringExpression>(TStringExpressionParameters::Create(value, op, column, false, wholeWord));
}

// The table trims and lower-cases the identifier to form its key, so two spellings that differ
// just in letter case collide and raise the duplicate-key error. The default property is set
// before that check.
void SyntaxAddProperty(const ILexerGrammar& grammar, const std::string& identifier, const TPropertyFunction& builder,
                       const char* ignoreChars, bool makeDefault) {
  grammar.GetProperties()->Add(identifier, builder, ignoreChars, makeDefault);
}

// The items of a name value: cut at ";" outside double quotes, so that a
// quoted name may hold one; each item keeps its quotes, is trimmed, and
// empty items are left out. An unclosed quote runs to the end.
std::vector<std::string> SyntaxNameItems(const std::string& value) {
  std::vector<std::string> items;
  bool quoted = false;
  std::size_t start = 0;
  // Runs one step past the last character so that the final item is cut by the same code as the
  // others. At that step the quote state is not consulted, which is how an item with an unclosed
  // quote still gets in. For example, a;"b;c" gives a and "b;c", the second with its quotes, which
  // GetNameExpression needs to see.
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size()) {
      if (value[i] == '"') quoted = !quoted;
      if (quoted || value[i] != ';') continue;
    }
    std::string item = Trim(std::string_view(value).substr(start, i - start));
    if (!item.empty()) items.push_back(std::move(item));
    // Moves past the separator even when the item was empty, so "a;;b" gives a and b.
    start = i + 1;
  }
  return items;
}

// Never returns, so callers can go on to use the comparison they tried to read without an else
// branch.
[[noreturn]] void SyntaxRaiseOperatorNotAllowed(const std::string& property, const std::string& operatorText) {
  throw EInvalidArgumentValue(
      FormatPlaceholders(Translate("The operator \"{0}\" cannot be used with \"{1}\"."), operatorText, property));
}

// Serves both the extension and the group property, which differ just in their ignore characters.
// An item may therefore be a group caption, a "*." mask or a bare extension under either keyword.
TExpressionPtr BuildFileTypeTerm(const std::string& value, const std::string& operatorText) {
  if (value.empty()) return {};
  // Quotes are removed here, after they have protected a ";" inside them: "a;b";c gives the items
  // a;b and c.
  const std::vector<std::string> items = SplitQuoted(value, ';', '"', sqfTrimAndUnquote | sqfSkipEmpty);
  const std::shared_ptr<IFileTypeGroups> groups = TQELDiskSpaceGlobalOptions::Instance().GetFileTypes();
  const auto isGroupCaption = [&](const std::string& item) {
    // The null test sits in the loop condition, so without file groups no item counts as a caption
    // and items are read as extensions.
    for (int i = 0; groups && i < groups->Count(); ++i)
      if (SameTextLocale(groups->GetItem(i)->GetCaption(), item)) return true;
    return false;
  };
  const TStringOperator op = operatorText == "!=" ? TStringOperator::NotEquals : TStringOperator::Equals;
  TExpressionPtr result;
  for (const std::string& item : items) {
    // Captions are checked first, since a leading dot would stop them from naming their group.
    // Otherwise "doc" becomes ".doc", while "*.txt" stays as it is.
    const bool keep = isGroupCaption(item) || item.starts_with("*.");
    result = SyntaxOrWith(result, New<TFileTypeGroupExpression>(keep ? item : EnsureLeadingChar(item, U'.'), op,
                                                                false));
  }
  return result;
}

TExpressionPtr BuildContentTerm(const std::string& value, const std::string& operatorText) {
  if (value.empty()) return {};
  // Only the two regular expression results of StringOperatorOf are kept. Any other operator is
  // replaced below, because file content is searched for a contained text and not matched as a
  // whole against a mask.
  TStringOperator op = TDSMParserSyntax::StringOperatorOf(operatorText);
  std::string searched = value;
  TStringOperatorOptions options;
  if (!TStringOperatorHelper::IsRegEx(op)) {
    op = operatorText == "!=" ? TStringOperator::NotContains : TStringOperator::Contains;
    // Quotes ask for whole words and are not part of the searched text. In a regular expression
    // they stay, as this branch is skipped.
    if (IsQuoted(searched, "\"")) {
      searched = UnquoteString(searched);
      options.Include(TStringOperatorOption::WholeWord);
    }
  }
  // No wildcards are added for content, so the typed text and the pattern are the same.
  SyntaxCheckRegEx(searched, searched, op);
  return New<TFileContentExpression>(TStringExpressionParameters::CreateForFileContent(searched, op, options, false));
}

TExpressionPtr BuildAttributeTerm(const std::string& value, const std::string& operatorText) {
  if (value.empty()) return {};
  TAttributes attributes;
  try {
    // Blanks can reach this point because the property is registered with blank as an ignore
    // character; "R H" is read as "RH".
    attributes = TAttributesHelper::FromString(RemoveChars(value, " "));
  } catch (const EConvertError&) {
    // A text that names no attributes does not stop the parse, unlike a wrong size. The term is
    // still built, on the invalid attribute value.
    attributes = TAttributesHelper::FromFileAttributes(TAttributesHelper::kInvalidFileAttributes);
  }
  return New<TAttributeExpression>(attributes, operatorText == "!=");
}

// Tests each ";" item against each column and joins all tests with OR: two items on two columns
// give four tests, grouped by item.
TExpressionPtr BuildStringTerm(const std::vector<TShellColumnId>& columns, const std::string& value,
                               const std::string& operatorText) {
  if (value.empty()) return {};
  const TStringOperator op =
      operatorText == "!=" ? TStringOperator::NotContains : TDSMParserSyntax::StringOperatorOf(operatorText);
  TExpressionPtr result;
  for (const std::string& item : SplitAndTrim(value, ";", true)) {
    // Forcing the wrap for items with wildcards means that every item ends up open at both ends:
    // "fin" and "fin*" both become "*fin*". GetNameExpression differs and leaves "fin*" alone.
    const std::string pattern = TDSMParserSyntax::WrapWithWildcards(item, op, ContainsAnyChar(item, "?*"));
    SyntaxCheckRegEx(item, pattern, op);
    for (const TShellColumnId& column : columns) result = SyntaxOrWith(result, SyntaxStringTest(pattern, op, column));
  }
  return result;
}

// Has the exact signature of TPropertyFunction and is registered by address. The property text is
// the column here, because a text naming a column is given the settings of "mdata:". If it cannot
// be parsed as a column, there is no term.
TExpressionPtr BuildMetaDataTerm(const std::string& property, const std::string& value,
                                 const std::string& operatorText) {
  TShellColumnId column;
  if (value.empty() || !TMetaDataHelper::TryParse(property, column)) return {};
  return SyntaxStringTest(value, operatorText == "!=" ? TStringOperator::NotContains : TStringOperator::Contains,
                          column);
}

// A value that is no size is refused: no stand-in bound serves every
// comparison ("!=" would let every item through).
std::int64_t SyntaxSizeValue(const std::string& property, const std::string& value) {
  // The form with a unit is tried first and a plain integer after it; a text that is neither is
  // refused with the property named in the message.
  std::int64_t bytes = 0;
  if (TryParseSizeWithUnit(value, true, bytes)) return bytes;
  if (const auto plain = TryReadTermInteger(value)) return *plain;
  throw EInvalidArgumentValue(
      FormatPlaceholders(Translate("The value \"{0}\" is not a size for \"{1}\"."), value, property));
}

// Builds one comparison, or two joined with AND for a range. Operators without an order or
// equality meaning, such as "~", are refused rather than mapped to a default as StringOperatorOf
// does.
TExpressionPtr BuildNumericTerm(const TShellColumnId& column, const std::string& property, const std::string& value,
                                const std::string& operatorText) {
  if (value.empty()) return {};
  TOperator comparison = TOperator::Equal;
  if (!TryReadTermComparison(operatorText, comparison)) SyntaxRaiseOperatorNotAllowed(property, operatorText);
  // Only equality can express a range. With another comparison, or when the split does not give
  // exactly two readable bounds, the whole text goes on to SyntaxSizeValue as a single value.
  if (comparison == TOperator::Equal && value.find('-') != std::string::npos) {
    const std::vector<std::string> bounds = SplitAndTrim(value, "-", true);
    // Without a unit both bounds are mebibytes: "size:1-2" is 1 MiB to 2 MiB.
    std::int64_t low = 0;
    std::int64_t high = 0;
    if (bounds.size() == 2 && TryParseSizeWithUnit(bounds[0], false, low) &&
        TryParseSizeWithUnit(bounds[1], false, high)) {
      // Both ends belong to the range: "1-2" gives at least 1048576 and at most 2097152 bytes.
      const TExpressionPtr lower = New<TNumericExpression>(column, TOperator::LargerOrEqual, low, false);
      return lower->CombineAnd(New<TNumericExpression>(column, TOperator::SmallerOrEqual, high, false));
    }
  }
  return New<TNumericExpression>(column, comparison, SyntaxSizeValue(property, value), false);
}

TExpressionPtr BuildDateTerm(const TShellColumnId& column, const std::string& property, const std::string& value,
                             const std::string& operatorText) {
  if (value.empty()) return {};
  TOperator comparison = TOperator::Equal;
  // A date term becomes one continuous span of time. "Not equal" would leave two spans, before and
  // after, so it is refused along with operators that are no comparison.
  if (!TryReadTermComparison(operatorText, comparison) || comparison == TOperator::NotEqual)
    SyntaxRaiseOperatorNotAllowed(property, operatorText);
  // The comparison is already worked into the span by ReadDateTermSpan, which is why the
  // expression receives no operator. Dates are read with the format settings in force at the time
  // of parsing.
  return New<TTimespanExpression>(ReadDateTermSpan(value, comparison, TFormatSettings::Current()), column, false);
}

}  // namespace

// --- operator texts and wildcards ---

TStringOperator TDSMParserSyntax::StringOperatorOf(const std::string& pOperatorText) {
  // Anything not listed, including "<" or an empty text, gives Matches, so text properties do not
  // refuse ordering operators. Builders that want NotContains for "!=" test the text themselves
  // before or after calling this.
  if (pOperatorText == "~") return TStringOperator::MatchesRegEx;
  if (pOperatorText == "!~") return TStringOperator::NotMatchesRegEx;
  if (pOperatorText == "!=") return TStringOperator::NotMatches;
  return TStringOperator::Matches;
}

std::string TDSMParserSyntax::WrapWithWildcards(const std::string& pValue, TStringOperator pOperator, bool pForce) {
  // Without pForce a "*" anywhere marks the value as a finished pattern. "?" does not: "rep?"
  // still becomes "*rep?*".
  if (pValue.empty() || (!pForce && ContainsChar(pValue, U'*'))) return pValue;
  std::string result = EnsureLeadingChar(pValue, U'*');
  // The order matters, because each step adds to the ends left by the one before. "abc" goes from
  // "*abc" to ".*abc" and ".*abc.", and the last line makes it ".*abc.*". A plain mask skips this
  // step and ends as "*abc*".
  if (TStringOperatorHelper::IsRegEx(pOperator)) result = EnsureTrailingChar(EnsureLeadingChar(result, U'.'), U'.');
  return EnsureTrailingChar(result, U'*');
}

// --- the name and path builders ---

TExpressionPtr TDSMParserSyntax::GetNameExpression(const std::string& pPropertyValue, TStringOperator pOperator,
                                                   const TShellColumnId& pMetaData) {
  // Regular expressions are handled first and whole, since ";" and quotes are ordinary characters
  // in them. Other values are cut into items, and each item chooses its own column and whole-word
  // setting, so "a;b/c" tests the name for one and the display path for the other.
  if (pPropertyValue.empty()) return {};
  // The index hands out names in the same form when accents are ignored.
  const std::string value = TQELDiskSpaceGlobalOptions::Instance().GetMatchNormalizedText()
                                ? AccentFreeForm(pPropertyValue)
                                : pPropertyValue;
  if (TStringOperatorHelper::IsRegEx(pOperator)) {
    // "/" only occurs in paths, so such an expression looks at the full path.
    const TShellColumnId column =
        TPath::ContainsPathDelimiter(value) ? SyntaxViewColumn(TViewType::vt_FullPath) : pMetaData;
    // The pattern is used without added wildcards, so it differs from the typed text only when
    // accents were removed. Passing both lets the message show what the user typed.
    SyntaxCheckRegEx(pPropertyValue, value, pOperator);
    return SyntaxStringTest(value, pOperator, column);
  }
  const TShellColumnId nameColumn = SyntaxViewColumn(TViewType::vt_Name);
  TExpressionPtr result;
  // Taken by value because the item is unquoted and wrapped in place below.
  for (std::string item : SyntaxNameItems(value)) {
    const TShellColumnId column =
        TPath::ContainsPathDelimiter(item) ? SyntaxViewColumn(TViewType::vt_DisplayPath) : pMetaData;
    bool wholeWord = false;
    if (IsQuoted(item, "\"")) {
      item = UnquoteString(item);
      // Whole words apply just to the name column. A quoted item with a path delimiter, or one
      // meant for another column, merely loses its quotes and is then wrapped like an unquoted
      // one.
      wholeWord = column == nameColumn;
    }
    // A quoted ";" is part of the name, while a pattern would read it as
    // the separator of two masks: a name without wildcards is looked for as
    // the text it is.
    if (item.find(';') != std::string::npos && !ContainsAnyChar(item, "?*")) {
      // Regular expressions have returned above, so the operator is Matches or NotMatches here and
      // each has its plain-text counterpart.
      const TStringOperator literal =
          pOperator == TStringOperator::NotMatches ? TStringOperator::NotContains : TStringOperator::Contains;
      result = SyntaxOrWith(result, SyntaxStringTest(item, literal, column, wholeWord));
      continue;
    }
    // An item that already holds "*" is the user's own pattern.
    if (!wholeWord)
      item = WrapWithWildcards(item, pOperator, false);
    else if (ContainsAnyChar(item, "?*"))
      item = WrapWithWildcards(item, pOperator, true);
    // The outcomes for a name are: rep becomes "*rep*", rep* stays "rep*", "rep" in quotes stays
    // rep with whole words, and "rep*" in quotes becomes "*rep*" with whole words.
    result = SyntaxOrWith(result, SyntaxStringTest(item, pOperator, column, wholeWord));
  }
  return result;
}

TExpressionPtr TDSMParserSyntax::GetPathExpression(const std::string& pPropertyValue, TStringOperator pOperator) {
  // The value is one pattern: it is not cut at ";" and quotes have no special role here, unlike in
  // GetNameExpression.
  if (pPropertyValue.empty()) return {};
  const std::string pattern = WrapWithWildcards(pPropertyValue, pOperator, false);
  SyntaxCheckRegEx(pPropertyValue, pattern, pOperator);
  // Wrapping adds just "*" and ".", so it cannot change this decision. "a/b" is matched as "*a/b*"
  // against the full path, while "docs" is matched as "*docs*" against folder names.
  if (TPath::ContainsPathDelimiter(pattern))
    return SyntaxStringTest(pattern, pOperator, SyntaxViewColumn(TViewType::vt_FullPath));
  return New<TParentFolderNameExpression>(pattern, pOperator, true, false);
}

// --- property registrations ---

void TDSMParserSyntax::RegisterNameProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                            bool pMakeDefault) {
  // The function captures nothing and fixes the name column as the one for items without a path
  // delimiter. With no ignore characters, a blank ends a bare name.
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [](const std::string&, const std::string& value, const std::string& operatorText) {
        return GetNameExpression(value, StringOperatorOf(operatorText), SyntaxViewColumn(TViewType::vt_Name));
      },
      kSyntaxNoIgnoreChars, pMakeDefault);
}

// Blank belongs to the value, so a folder name with blanks needs no quotes. Commas and brackets
// still act as syntax.
void TDSMParserSyntax::RegisterPathProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                            bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [](const std::string&, const std::string& value, const std::string& operatorText) {
        return GetPathExpression(value, StringOperatorOf(operatorText));
      },
      kSyntaxBlank, pMakeDefault);
}

// An extension ends at a blank, which is the sole difference from RegisterGroupProperty.
void TDSMParserSyntax::RegisterExtensionProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                 bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [](const std::string&, const std::string& value, const std::string& operatorText) {
        return BuildFileTypeTerm(value, operatorText);
      },
      kSyntaxNoIgnoreChars, pMakeDefault);
}

// Group captions may hold blanks, so blank is kept as part of the value; with the extension
// settings a caption of two words would be cut after the first.
void TDSMParserSyntax::RegisterGroupProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                             bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [](const std::string&, const std::string& value, const std::string& operatorText) {
        return BuildFileTypeTerm(value, operatorText);
      },
      kSyntaxBlank, pMakeDefault);
}

// A blank ends the searched text unless the regular expression operator, which brings its own
// ignore characters, was read before it.
void TDSMParserSyntax::RegisterContentProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                               bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [](const std::string&, const std::string& value, const std::string& operatorText) {
        return BuildContentTerm(value, operatorText);
      },
      kSyntaxNoIgnoreChars, pMakeDefault);
}

// Blank is kept so that attribute letters may be typed apart; BuildAttributeTerm removes the
// blanks again.
void TDSMParserSyntax::RegisterAttributesProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                  bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [](const std::string&, const std::string& value, const std::string& operatorText) {
        return BuildAttributeTerm(value, operatorText);
      },
      kSyntaxBlank, pMakeDefault);
}

void TDSMParserSyntax::RegisterSizeProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                            bool pMakeDefault) {
  RegisterNumericProperty(pGrammar, pIdentifier, SyntaxViewColumn(TViewType::vt_Size), pMakeDefault);
}

void TDSMParserSyntax::RegisterAllocatedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                 bool pMakeDefault) {
  RegisterNumericProperty(pGrammar, pIdentifier, SyntaxViewColumn(TViewType::vt_Allocated), pMakeDefault);
}

void TDSMParserSyntax::RegisterAccessedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                bool pMakeDefault) {
  RegisterDateProperty(pGrammar, pIdentifier, SyntaxViewColumn(TViewType::vt_LastAccess), pMakeDefault);
}

void TDSMParserSyntax::RegisterCreatedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                               bool pMakeDefault) {
  RegisterDateProperty(pGrammar, pIdentifier, SyntaxViewColumn(TViewType::vt_CreationDate), pMakeDefault);
}

void TDSMParserSyntax::RegisterModifiedProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                bool pMakeDefault) {
  RegisterDateProperty(pGrammar, pIdentifier, SyntaxViewColumn(TViewType::vt_LastChange), pMakeDefault);
}

// The column comes straight from the shell columns instead of a view type, but the value is read
// just like the other dates.
void TDSMParserSyntax::RegisterDateTakenProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                 bool pMakeDefault) {
  RegisterDateProperty(pGrammar, pIdentifier, TShellColumns::Photo_DateTaken(), pMakeDefault);
}

void TDSMParserSyntax::RegisterOwnerProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                             bool pMakeDefault) {
  RegisterStringProperty(pGrammar, SyntaxViewColumn(TViewType::vt_Owner), pIdentifier, pMakeDefault);
}

// Looks in the Office author and in the owner; a hit in either is enough, as BuildStringTerm joins
// the columns with OR.
void TDSMParserSyntax::RegisterCreatorProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                               bool pMakeDefault) {
  RegisterStringProperties(pGrammar,
                           {SyntaxViewColumn(TViewType::vt_OfficeAuthor), SyntaxViewColumn(TViewType::vt_Owner)},
                           pIdentifier, pMakeDefault);
}

void TDSMParserSyntax::RegisterKeyWordsProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                                bool pMakeDefault) {
  RegisterStringProperty(pGrammar, TShellColumns::Keywords(), pIdentifier, pMakeDefault);
}

// Both steps are needed. The switch makes the table accept column names as properties, and the
// "mdata:" entry holds the settings which those names are given.
void TDSMParserSyntax::RegisterMetaDataProperties(const ILexerGrammar& pGrammar) {
  pGrammar.GetProperties()->SetSupportMetaData(true);
  SyntaxAddProperty(pGrammar, "mdata:", &BuildMetaDataTerm, kSyntaxNoIgnoreChars, false);
}

void TDSMParserSyntax::RegisterStringProperties(const ILexerGrammar& pGrammar,
                                                const std::vector<TShellColumnId>& pColumns,
                                                const std::string& pIdentifier, bool pMakeDefault) {
  // The columns are captured by copy because the function outlives this call, and
  // RegisterStringProperty passes a temporary list.
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [pColumns](const std::string&, const std::string& value, const std::string& operatorText) {
        return BuildStringTerm(pColumns, value, operatorText);
      },
      kSyntaxBlankAndComma, pMakeDefault);
}

// The column comes before the identifier here; RegisterNumericProperty and RegisterDateProperty
// take them the other way round.
void TDSMParserSyntax::RegisterStringProperty(const ILexerGrammar& pGrammar, const TShellColumnId& pColumn,
                                              const std::string& pIdentifier, bool pMakeDefault) {
  RegisterStringProperties(pGrammar, {pColumn}, pIdentifier, pMakeDefault);
}

// Passes the property on as typed, so that the messages about a refused operator or size can name
// it. The column is copied into the function, which is called after this method has returned.
void TDSMParserSyntax::RegisterNumericProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                               const TShellColumnId& pColumn, bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [pColumn](const std::string& property, const std::string& value, const std::string& operatorText) {
        return BuildNumericTerm(pColumn, property, value, operatorText);
      },
      kSyntaxBlank, pMakeDefault);
}

// Comma and blank stay in the value, so a date written with a month name or followed by a time is
// read whole.
void TDSMParserSyntax::RegisterDateProperty(const ILexerGrammar& pGrammar, const std::string& pIdentifier,
                                            const TShellColumnId& pColumn, bool pMakeDefault) {
  SyntaxAddProperty(
      pGrammar, pIdentifier,
      [pColumn](const std::string& property, const std::string& value, const std::string& operatorText) {
        return BuildDateTerm(pColumn, property, value, operatorText);
      },
      kSyntaxBlankAndComma, pMakeDefault);
}

// --- conjunctions ---

void TDSMParserSyntax::RegisterANDConjunction(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  // Every identifier registered here becomes a default conjunction, and this function serves
  // unregistered identifiers too. It calls into left, which therefore must not be empty.
  pGrammar.GetConjunctions()->Add(
      pIdentifier, [](const TExpressionPtr& left, const TExpressionPtr& right) -> TExpressionPtr {
        return left->CombineAnd(right);
      },
      true);
}

// Never a default, so OR applies only where its identifier was typed. As with AND, left must not
// be empty.
void TDSMParserSyntax::RegisterORConjunction(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetConjunctions()->Add(
      pIdentifier, [](const TExpressionPtr& left, const TExpressionPtr& right) -> TExpressionPtr {
        return left->CombineOr(right);
      },
      false);
}

// --- operators ---

void TDSMParserSyntax::RegisterEqualsOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  // The default operator. The identifier is stored as a lexer keyword; it gets its meaning when a
  // builder receives it as operator text.
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxNoIgnoreChars, true);
}

// The builders compare with the literal "!=", so another identifier would be read by the lexer but
// not treated as a negation by them.
void TDSMParserSyntax::RegisterNotEqualsOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxNoIgnoreChars, false);
}

// Orders sizes and dates through TryReadTermComparison; for text properties StringOperatorOf turns
// it into a plain match.
void TDSMParserSyntax::RegisterLargerOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxNoIgnoreChars, false);
}

void TDSMParserSyntax::RegisterLargerOrEqualOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxNoIgnoreChars, false);
}

void TDSMParserSyntax::RegisterSmallerOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxNoIgnoreChars, false);
}

void TDSMParserSyntax::RegisterSmallerOrEqualOperator(const ILexerGrammar& pGrammar,
                                                      const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxNoIgnoreChars, false);
}

// The ignore characters are added to those of the property, so "name:~(a|b) c" keeps its brackets
// and blank in one pattern. StringOperatorOf recognises just "~", so the identifier has to be that
// text to give a regular expression.
void TDSMParserSyntax::RegisterRegExOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxAllChars, false);
}

// Needs the same ignore characters as its positive form, since the pattern is written alike; "!~"
// is the text that StringOperatorOf expects.
void TDSMParserSyntax::RegisterNotRegExOperator(const ILexerGrammar& pGrammar, const std::string& pIdentifier) {
  pGrammar.GetOperators()->Add(pIdentifier, kSyntaxAllChars, false);
}

}  // namespace qel
