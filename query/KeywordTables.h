#pragma once
// The three keyword tables of a grammar: property keywords with their
// builders, comparison operators and conjunctions. Each keeps its entries in a
// concurrent dictionary, so one grammar may be read from several threads.

#include <memory>
#include <string>

#include "core/Core.h"
#include "core/containers/ConcurrentDictionary.h"
#include "query/ParsingInterfaces.h"

namespace qel {

// Keys are stored trimmed and lower-cased in the user's locale; look-ups
// lower-case without trimming, so keywords match in any letter case.
class TProperties : public TInterfacedObject, public virtual IProperties {
 public:
  TProperties();

  void Add(const std::string& identifier, const TPropertyFunction& function, const std::string& ignoreChars,
           bool makeDefault) override;
  void Remove(const std::string& identifier) override;
  [[nodiscard]] TProperty GetDefaultProperty() const override { return fDefaultProperty; }
  [[nodiscard]] TPropertySettings GetSettings(const std::string& identifier) const override;
  [[nodiscard]] std::string GetIgnoreChars(const std::string& identifier) const override;
  [[nodiscard]] bool Contains(const std::string& identifier) const override;
  [[nodiscard]] bool IsMetaDataProperty(const std::string& identifier) const override;
  void SetSupportMetaData(bool value) override { fSupportMetaData = value; }
  [[nodiscard]] bool GetSupportMetaData() const override { return fSupportMetaData; }

 private:
  bool fSupportMetaData = false;
  TProperty fDefaultProperty;
  std::shared_ptr<TConcurrentDictionary<std::string, TPropertySettings>> fProperties;
};

// Keys are trimmed when added; look-ups are exact.
class TOperators : public TInterfacedObject, public virtual IOperators {
 public:
  TOperators();

  void Add(const std::string& identifier, const std::string& ignoreChars, bool makeDefault) override;
  [[nodiscard]] TLexerOperator GetDefaultOperator() const override { return fDefaultOperator; }
  [[nodiscard]] std::string GetIgnoreChars(const std::string& identifier) const override;
  [[nodiscard]] bool Contains(const std::string& identifier) const override;

 private:
  TLexerOperator fDefaultOperator;
  std::shared_ptr<TConcurrentDictionary<std::string, TOperatorSettings>> fOperators;
};

// Keys exactly as given: case-sensitive, not trimmed.
class TConjunctions : public TInterfacedObject, public virtual IConjunctions {
 public:
  TConjunctions();

  void Add(const std::string& identifier, const TConjunctionFunction& function, bool makeDefault) override;
  [[nodiscard]] TConjunction GetDefaultConjunction() const override { return fDefaultConjunction; }
  [[nodiscard]] TConjunctionFunction GetConjunctionFunction(const std::string& identifier) const override;
  [[nodiscard]] bool Contains(const std::string& identifier) const override;
  [[nodiscard]] bool IsDefaultConjunction(const std::string& identifier) const override;

 private:
  TConjunction fDefaultConjunction;
  std::shared_ptr<TConcurrentDictionary<std::string, TConjunctionFunction>> fConjunctions;
};

}  // namespace qel
