#pragma once
// The vocabulary of the query language's lexer, grammars and parsers: token
// kinds and records, the keyword-table entries with their builder functions,
// and the interfaces of the keyword tables, the grammar, the lexer and the
// parser.
//
// A grammar is data: every keyword, what it does to the lexer (the syntax
// characters it switches off) and, for a property, the function that turns a
// value into a filter expression come from the tables, never from code that
// names a keyword.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"
#include "core/Object.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/FileTypeGroups.h"

namespace qel {

// Ordinals matter: colouring and parser test sets of them.
QEL_ENUM(TTokenType, PropertyToken, OperatorToken, ConjunctionToken, ValueToken, StartMarkerToken, EndMarkerToken,
         InvalidToken, EndOfFileToken);

// The kind of each ASCII character by itself, indexed by its code.
using TAsciiTokenKinds = std::array<TTokenType, 128>;

struct TLexerToken {
  TTokenType TokenType = TTokenType::InvalidToken;
  // The token's own characters; a quoted value keeps its quotes.
  std::string TokenString;
  // The blanks skipped before the token, then its own characters. Over a
  // whole text the raw strings of all tokens, end token included, rejoin to
  // the text.
  std::string TokenRawString;

  void Initialize();
  // Both strings become the text.
  void Set_(std::string_view pString);
  // The text is appended to both strings.
  void Add(std::string_view pString);
};

// One term as the parser gathers it.
struct TExpressionToken {
  std::string TokenProperty;
  std::string TokenOperator;
  std::string TokenValue;
  std::string TokenConjunction;

  void Initialize();
};

struct TGrammarSettings {
  // A bare value may also be read as an extension, file group, size or date.
  bool LanguageProcessing = false;
  // "(" and ")" are bracket markers.
  bool SupportBrackets = true;
  // The groups that language processing recognises by caption; may be empty.
  std::shared_ptr<IFileTypeGroups> AvailableFileGroups;

  // No language processing, brackets, no file groups.
  [[nodiscard]] static TGrammarSettings Default() { return {}; }
};

// Builds one term: (property as typed, value text, operator text) to a filter
// expression, empty when the term tests nothing.
using TPropertyFunction =
    std::function<TExpressionPtr(const std::string& Property, const std::string& Value, const std::string& Operator)>;
// Joins two terms.
using TConjunctionFunction = std::function<TExpressionPtr(const TExpressionPtr& Left, const TExpressionPtr& Right)>;

struct TPropertySettings {
  TPropertyFunction PropertyFunction;
  // Of blank, ",", "(" and ")": those that stop acting as syntax while a
  // value of this property is read.
  std::string IgnoreChars;
};

struct TProperty {
  std::string Identifier;
  TPropertySettings Settings;
};

struct TOperatorSettings {
  // Added to the syntax characters switched off when the operator is read.
  std::string IgnoreChars;
};

// A comparison keyword of a grammar ("<="); not the comparison enumeration
// TOperator of the filters, whose name it would otherwise share.
struct TLexerOperator {
  std::string Identifier;
  TOperatorSettings Settings;
};

struct TConjunction {
  // Every identifier registered as default conjunction, in registration order.
  std::vector<std::string> Identifiers;
  TConjunctionFunction ConjunctionFunction;
};

class IProperties : public virtual IInterface {
 public:
  // The key is the identifier trimmed and lower-cased in the user's locale;
  // with makeDefault it becomes the default property first. A key that is
  // already there raises the dictionary's duplicate-key error.
  virtual void Add(const std::string& identifier, const TPropertyFunction& function, const std::string& ignoreChars,
                   bool makeDefault) = 0;
  // Clears the default when its identifier equals this one exactly.
  virtual void Remove(const std::string& identifier) = 0;
  [[nodiscard]] virtual TProperty GetDefaultProperty() const = 0;
  // Empty settings for an unknown identifier; with metadata support, a text
  // naming a column gets the settings of "mdata:".
  [[nodiscard]] virtual TPropertySettings GetSettings(const std::string& identifier) const = 0;
  [[nodiscard]] virtual std::string GetIgnoreChars(const std::string& identifier) const = 0;
  // In any letter case.
  [[nodiscard]] virtual bool Contains(std::string_view identifier) const = 0;
  // The text names a column.
  [[nodiscard]] virtual bool IsMetaDataProperty(const std::string& identifier) const = 0;
  virtual void SetSupportMetaData(bool value) = 0;
  [[nodiscard]] virtual bool GetSupportMetaData() const = 0;
};

class IOperators : public virtual IInterface {
 public:
  // The key is the identifier trimmed; duplicates raise.
  virtual void Add(const std::string& identifier, const std::string& ignoreChars, bool makeDefault) = 0;
  [[nodiscard]] virtual TLexerOperator GetDefaultOperator() const = 0;
  // Looked up exactly as given; empty when unknown.
  [[nodiscard]] virtual std::string GetIgnoreChars(const std::string& identifier) const = 0;
  [[nodiscard]] virtual bool Contains(std::string_view identifier) const = 0;
};

class IConjunctions : public virtual IInterface {
 public:
  // Taken exactly as given (" " is a valid key, "and" is not "AND"); a
  // default conjunction's function replaces the previous default function.
  virtual void Add(const std::string& identifier, const TConjunctionFunction& function, bool makeDefault) = 0;
  [[nodiscard]] virtual TConjunction GetDefaultConjunction() const = 0;
  // The default conjunction's function for an identifier that is not registered.
  [[nodiscard]] virtual TConjunctionFunction GetConjunctionFunction(const std::string& identifier) const = 0;
  [[nodiscard]] virtual bool Contains(std::string_view identifier) const = 0;
  [[nodiscard]] virtual bool IsDefaultConjunction(const std::string& identifier) const = 0;
};

class ILexerGrammar : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IProperties> GetProperties() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IOperators> GetOperators() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IConjunctions> GetConjunctions() const = 0;
  // Only the character 0.
  [[nodiscard]] virtual bool IsEndOfInput(char32_t c) const = 0;
  // Only the blank; tabs and line breaks are ordinary characters.
  [[nodiscard]] virtual bool IsWhitespace(char32_t c) const = 0;
  // Only "(" and ")".
  [[nodiscard]] virtual bool IsSyntaxChar(char32_t c) const = 0;
  // Property, operator, conjunction, then the bracket markers (when
  // supported), then a value; the empty text is the end of the text.
  [[nodiscard]] virtual TTokenType GetTokenType(std::string_view text) const = 0;
  // False when no keyword of the grammar begins with the text, so that no
  // token beginning with it can turn into one; may be true for texts that
  // only look like the start of a keyword.
  [[nodiscard]] virtual bool MayBeginKeyword(std::string_view text) const = 0;
  // GetTokenType of every ASCII character alone, as the tables are now, for
  // a lexer to look up while it reads one token; empty when the grammar
  // cannot tell them ahead.
  [[nodiscard]] virtual const TAsciiTokenKinds* GetAsciiTokenKinds() const = 0;
  [[nodiscard]] virtual TGrammarSettings GetSettings() const = 0;
};

class IExpressionLexer : public virtual IInterface {
 public:
  // The new current token is not the end token.
  virtual bool NextToken() = 0;
  // 0: the current token; n: the n-th token after it. Nothing moves, but the
  // syntax characters in force follow the tokens read.
  [[nodiscard]] virtual TLexerToken PeekToken(int n) = 0;
  [[nodiscard]] virtual TLexerToken GetCurrentToken() const = 0;
  [[nodiscard]] virtual TLexerToken GetLastToken() const = 0;
  // Starts over on the text.
  virtual void SetText(const std::string& text) = 0;
  // Reads on from the 1-based byte position; the result as NextToken's.
  virtual bool SetPosition(int position) = 0;
};

class IExpressionParser : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<ILexerGrammar> GetLexerGrammar() const = 0;
  // Empty when the text holds no term.
  [[nodiscard]] virtual TExpressionPtr Parse(const std::string& text) = 0;
};

}  // namespace qel
