#pragma once
// Queries with the tokens that the lexer cuts them into, for the tests of the
// lexer and of everything that walks the same tokens (the colouring): one
// table per grammar. Tokens as DescribeQueryToken writes them.

#include <memory>
#include <vector>

#include "core/Core.h"
#include "query/LexerGrammar.h"
#include "query/ParsingInterfaces.h"

namespace qel::testing {

// The search box's grammar with language processing, the grammar of the
// first table (with brackets) and the second (without).
inline std::shared_ptr<ILexerGrammar> SearchBoxTestGrammar(bool brackets = true) {
  TGrammarSettings settings;
  settings.LanguageProcessing = true;
  settings.SupportBrackets = brackets;
  return New<TDSMLexerGrammar>(settings);
}

struct TLexCase {
  const char* text;
  const char* tokens;
};

// The search box with language processing and brackets.
inline const std::vector<TLexCase>& SearchBoxLexCases() {
  static const std::vector<TLexCase> cases = {
      {"", "$()"},
      {"   ", "$()[   ]"},
      {"a b", "V(a) C( ) V(b) $()"},
      {"a   b", "V(a) C( )[   ] V(b) $()"},
      {"a b ", "V(a) C( ) V(b) $()[ ]"},
      {"a OR b", "V(a) C(OR)[ OR] V(b)[ b] $()"},
      {"a AND b", "V(a) C(AND)[ AND] V(b)[ b] $()"},
      // Conjunctions keep their case: "and" is a value; keywords turn up inside words.
      {"a and b", "V(a) C( ) V(and) C( ) V(b) $()"},
      {"ORANGE", "C(OR) V(ANGE) $()"},
      {"orange", "V(orange) $()"},
      // Property keywords match in any case and keep the typed one.
      {"NAME:x", "P(NAME:) V(x) $()"},
      {"Name:x", "P(Name:) V(x) $()"},
      // The Kelvin sign lower-cases to "k"; a text that no keyword begins with stays one value.
      {"\xE2\x84\xAA" "eyword:x", "P(\xE2\x84\xAA" "eyword:) V(x) $()"},
      {"xname:a", "V(xname:a) $()"},
      {"\xC3\x9Cname:a", "V(\xC3\x9Cname:a) $()"},
      {"name: b", "P(name:) V(b)[ b] $()"},
      {"size:5MB", "P(size:) V(5MB) $()"},
      {"a,b", "V(a) C(,) V(b) $()"},
      {"owner:a,b", "P(owner:) V(a) V(,) V(b) $()"},
      {"x<=5", "V(x) O(<=) V(5) $()"},
      {"name:!=x", "P(name:) O(!=) V(x) $()"},
      {"name:==x", "P(name:) O(=) O(=) V(x) $()"},
      {"size:>=2GB", "P(size:) O(>=) V(2GB) $()"},
      // After a regular-expression operator brackets, commas and blanks are value characters,
      // but a bracket by itself still ends a value.
      {"name:~(a|b) c", "P(name:) O(~) V((a|b) V()) V(c)[ c] $()"},
      {"(a)", "S(() V(a) E()) $()"},
      {"x (a OR b)", "V(x) S(()[ (] V(a) C(OR)[ OR] V(b)[ b] E()) $()"},
      {"\"a b\"", "V(\"a b\") $()"},
      {"x \"a b\"", "V(x) C( ) V(\"a b\") $()"},
      {"\"a b", "V(\"a) C( ) V(b) $()"},
      {"path:/home/me/My Files", "P(path:) V(/home/me/My) V(Files)[ Files] $()"},
      {"modified:1.2.2024 10:30", "P(modified:) V(1.2.2024) V(10:30)[ 10:30] $()"},
      {"modified:today, b", "P(modified:) V(today) V(,) V(b)[ b] $()"},
      // A conjunction gives the default property's syntax characters back.
      {"path:a b OR c d", "P(path:) V(a) V(b)[ b] C(OR)[ OR] V(c)[ c] C( ) V(d) $()"},
      {"a\tb", "V(a\tb) $()"},
      {"café b", "V(café) C( ) V(b) $()"},
  };
  return cases;
}

// The search box without bracket support.
inline const std::vector<TLexCase>& NoBracketLexCases() {
  static const std::vector<TLexCase> cases = {
      {"(a)", "V((a)) $()"},
      {"x (a b)", "V(x) C( ) V((a) C( ) V(b)) $()"},
  };
  return cases;
}

// The content field.
inline const std::vector<TLexCase>& ContentFieldLexCases() {
  static const std::vector<TLexCase> cases = {
      {"foo bar", "V(foo) C( ) V(bar) $()"},
      {"cont:x", "P(cont:) V(x) $()"},
      {"name:x", "V(name:x) $()"},
      {"a<b", "V(a<b) $()"},
      {"content:~a.b", "P(content:) O(~) V(a.b) $()"},
      {"(a OR b)", "S(() V(a) C(OR)[ OR] V(b)[ b] E()) $()"},
  };
  return cases;
}

}  // namespace qel::testing
