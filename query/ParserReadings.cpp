// How the parser builds a term: date words of date properties become date
// texts, and in a grammar with language processing a bare value is also read
// as an extension, a file-type group, a size or a date, joined with OR.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/SizeFormatting.h"
#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "query/DateWords.h"
#include "query/LocaleCase.h"
#include "query/ParserRun.h"

namespace qel {
namespace {

// The properties whose values may be date words.
bool ReadingIsDateProperty(const std::string& property) {
  const std::string key = QueryLocaleLowerCase(property);
  return key == "modified:" || key == "accessed:" || key == "created:";
}

TExpressionPtr ReadingOr(const TExpressionPtr& left, const TExpressionPtr& right) {
  if (!right) return left;
  if (!left) return right;
  return left->CombineOr(right);
}

TExpressionPtr ReadingAnd(const TExpressionPtr& left, const TExpressionPtr& right) {
  if (!right) return left;
  if (!left) return right;
  return left->CombineAnd(right);
}

bool ReadingIsDateText(const std::string& text) {
  TDateTime value = 0;
  return IsDateTimeString(text, value);
}

}  // namespace

TExpressionPtr TQueryTextParser::BuildPlainTerm(const TExpressionToken& token) const {
  std::string value = token.TokenValue;
  if (ReadingIsDateProperty(token.TokenProperty)) {
    if (std::optional<std::string> date = QueryDateWordText(value)) value = std::move(*date);
  }
  const TPropertySettings settings = fGrammar->GetProperties()->GetSettings(token.TokenProperty);
  if (!settings.PropertyFunction) return {};
  return settings.PropertyFunction(token.TokenProperty, value, token.TokenOperator);
}

TExpressionPtr TQueryTextParser::BuildTerm(TQueryParseCursor& cursor, const TQueryTerm& term) const {
  TExpressionPtr result = BuildPlainTerm(term.Token);
  if (!term.DefaultProperty || !fGrammar->GetSettings().LanguageProcessing) return result;
  // A quoted value means exactly that text.
  if (!result || IsQuoted(term.Token.TokenValue, "\"")) return result;

  TExpressionToken second = term.Token;
  const std::optional<std::string> property = OtherReading(cursor, term.Token.TokenValue, result, second.TokenValue);
  if (!property) return result;
  second.TokenProperty = *property;
  return ReadingOr(result, BuildPlainTerm(second));
}

std::optional<std::string> TQueryTextParser::OtherReading(TQueryParseCursor& cursor, const std::string& value,
                                                          TExpressionPtr& result, std::string& otherValue) const {
  if (Knows("extension:") && value.starts_with('.')) return "extension:";
  if (Knows("filetype:") && ReadsAsFileGroup(cursor, value, result, otherValue)) return "filetype:";
  if (Knows("size:") && ReadsAsSize(value)) return "size:";
  if (Knows("modified:") && ReadsAsDate(cursor, value, otherValue)) return "modified:";
  return std::nullopt;
}

bool TQueryTextParser::ReadsAsFileGroup(TQueryParseCursor& cursor, const std::string& value, TExpressionPtr& result,
                                        std::string& caption) const {
  const std::shared_ptr<IFileTypeGroups> groups = fGrammar->GetSettings().AvailableFileGroups;
  if (!groups) return false;
  for (int i = 0; i < groups->Count(); ++i) {
    const std::string groupCaption = groups->GetItem(i)->GetCaption();
    // A caption of several words is gathered from the tokens that follow;
    // only the exact letter case of the whole caption counts.
    std::string candidate = value;
    int words = 0;
    for (int k = 0; StartsTextLocale(groupCaption, candidate); ++k) {
      if (groupCaption == candidate) {
        // The further words are terms of their own as well, joined with AND.
        for (int w = 0; w < words; ++w) {
          const std::optional<TQueryTerm> term = ReadTerm(cursor);
          if (!term) break;
          result = ReadingAnd(result, BuildPlainTerm(term->Token));
        }
        caption = candidate;
        return true;
      }
      const TLexerToken next = cursor.Peek(k);
      if (next.TokenType == TTokenType::EndOfFileToken) break;
      candidate += next.TokenRawString;
      if (next.TokenType == TTokenType::ValueToken) ++words;
    }
  }
  return false;
}

bool TQueryTextParser::ReadsAsSize(const std::string& value) {
  // Most bare values are no size: that is an answer, not an error, and the
  // query is read again on every key the user types.
  std::int64_t bytes = 0;
  return TryParseSizeWithUnit(value, true, bytes);
}

bool TQueryTextParser::ReadsAsDate(TQueryParseCursor& cursor, const std::string& value,
                                   std::string& dateValue) const {
  // Two words such as "last week": the second one is taken along.
  if (const TLexerToken next = cursor.Peek(1); next.TokenType == TTokenType::ValueToken) {
    const std::string twoWords = value + " " + UnquoteString(next.TokenString);
    if (QueryDateWordText(twoWords)) {
      (void)ReadTerm(cursor);
      dateValue = twoWords;
      return true;
    }
  }
  if (QueryDateWordText(value)) return true;
  if (ReadingIsDateText(value)) return true;
  const std::vector<std::string> parts = SplitAndTrim(value, "-", false);
  return parts.size() == 2 && ReadingIsDateText(parts[0]) && ReadingIsDateText(parts[1]);
}

bool TQueryTextParser::Knows(const char* property) const { return fGrammar->GetProperties()->Contains(property); }

}  // namespace qel
