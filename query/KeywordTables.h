#pragma once
// The three keyword tables of a grammar: property keywords with their
// builders, comparison operators and conjunctions. Each keeps its entries in a
// concurrent dictionary, so one grammar may be read from several threads, and
// its keys in a published keyword set, which the lexer's look-ups at every
// character read without a lock.

#include <memory>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "query/KeywordSet.h"
#include "query/ParsingInterfaces.h"

namespace qel {

// Keys are stored trimmed and lower-cased in the user's locale; look-ups
// lower-case without trimming, so keywords match in any letter case.
class TProperties final : public TInterfacedObject, public virtual IProperties {
 public:
  TProperties();

  void Add(const std::string& identifier, const TPropertyFunction& function, const std::string& ignoreChars,
           bool makeDefault) override;
  void Remove(const std::string& identifier) override;
  [[nodiscard]] TProperty GetDefaultProperty() const override { return fDefaultProperty; }
  [[nodiscard]] TPropertySettings GetSettings(const std::string& identifier) const override;
  [[nodiscard]] std::string GetIgnoreChars(const std::string& identifier) const override;
  [[nodiscard]] bool Contains(std::string_view identifier) const override;
  [[nodiscard]] bool IsMetaDataProperty(const std::string& identifier) const override;
  void SetSupportMetaData(bool value) override { fSupportMetaData = value; }
  [[nodiscard]] bool GetSupportMetaData() const override { return fSupportMetaData; }

  // False when no text that begins with this one is a property keyword in any
  // letter case; true whenever that cannot be told from the keys alone (with
  // metadata support, or in a locale that lower-cases by context).
  [[nodiscard]] bool MayBeginKeyword(std::string_view text) const;
  [[nodiscard]] const TKeywordSet& Keys() const noexcept { return fKeys.Current(); }

 private:
  bool fSupportMetaData = false;
  TProperty fDefaultProperty;
  std::shared_ptr<TConcurrentDictionary<std::string, TPropertySettings>> fProperties;
  TPublishedKeywordSet fKeys;
};

// Keys are trimmed when added; look-ups are exact.
class TOperators final : public TInterfacedObject, public virtual IOperators {
 public:
  TOperators();

  void Add(const std::string& identifier, const std::string& ignoreChars, bool makeDefault) override;
  [[nodiscard]] TLexerOperator GetDefaultOperator() const override { return fDefaultOperator; }
  [[nodiscard]] std::string GetIgnoreChars(const std::string& identifier) const override;
  [[nodiscard]] bool Contains(std::string_view identifier) const override;
  // False when no operator begins with the text.
  [[nodiscard]] bool MayBeginKeyword(std::string_view text) const;
  [[nodiscard]] const TKeywordSet& Keys() const noexcept { return fKeys.Current(); }

 private:
  TLexerOperator fDefaultOperator;
  std::shared_ptr<TConcurrentDictionary<std::string, TOperatorSettings>> fOperators;
  TPublishedKeywordSet fKeys;
};

// Keys exactly as given: case-sensitive, not trimmed.
class TConjunctions final : public TInterfacedObject, public virtual IConjunctions {
 public:
  TConjunctions();

  void Add(const std::string& identifier, const TConjunctionFunction& function, bool makeDefault) override;
  [[nodiscard]] TConjunction GetDefaultConjunction() const override { return fDefaultConjunction; }
  [[nodiscard]] TConjunctionFunction GetConjunctionFunction(const std::string& identifier) const override;
  [[nodiscard]] bool Contains(std::string_view identifier) const override;
  [[nodiscard]] bool IsDefaultConjunction(const std::string& identifier) const override;
  // False when no conjunction begins with the text.
  [[nodiscard]] bool MayBeginKeyword(std::string_view text) const;
  [[nodiscard]] const TKeywordSet& Keys() const noexcept { return fKeys.Current(); }

 private:
  TConjunction fDefaultConjunction;
  std::shared_ptr<TConcurrentDictionary<std::string, TConjunctionFunction>> fConjunctions;
  TPublishedKeywordSet fKeys;
};

}  // namespace qel
