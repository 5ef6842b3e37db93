#pragma once
// The bulk-renaming rules: each turns a name (the last element of a path,
// never a path) into a new name. Five types behind one interface, each
// rebuilt from and described by a TRenamingConfiguration record.
//
//   const auto rule = CreateRule(TRenamingConfiguration::CreateReplaceRuleConfiguration(
//       "photo", "img_", TRenamingScope::FileNameOnly, false, true));
//   rule->Apply("photo 1.jpg");  // "img_ 1.jpg"
//
// Every Apply splits the name by the rule's scope, changes the working part
// and puts the kept part back; a rule that leaves the working part as it was
// leaves the name as it was. The kept part lives in the call, not in the
// rule; only a numbering rule counts between BeginUpdate and EndUpdate, so a
// rule object is still applied by one thread at a time (a preview applies
// copies made by CreateRule from the rules' configurations).

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/Interfaces.h"
#include "fileops/rename/RenamingRegEx.h"
#include "product/RenamingSettings.h"

namespace qel {

class IRenamingRule : public virtual IInterface {
 public:
  // Takes over the settings of another rule of the same type, from its configuration.
  virtual void Assign(const IRenamingRule& pSource) = 0;
  // The new name for a name; %DATE% and %TIME% in inserted texts read pNow.
  [[nodiscard]] virtual std::string Apply(std::string_view pSource, const std::tm& pNow) = 0;
  // The same at the current local time.
  [[nodiscard]] std::string Apply(std::string_view pSource);
  // The rule as the rule list shows it.
  [[nodiscard]] virtual std::string ToString() const = 0;
  virtual void SetActive(bool pActive) = 0;
  // Only active rules are applied.
  [[nodiscard]] virtual bool IsActive() const = 0;
  [[nodiscard]] virtual TRenamingConfiguration GetConfiguration() const = 0;
};

// "Filename/Foldername only", "Full name", "Extension only".
[[nodiscard]] std::string RenamingScopeText(TRenamingScope pScope);

class TBaseRenamingRule : public TInterfacedObject, public virtual IRenamingRule {
 public:
  using IRenamingRule::Apply;

  // Copies Active and Scope from the source's configuration.
  void Assign(const IRenamingRule& pSource) override;
  // Split by scope, change the working part, put the kept part back.
  [[nodiscard]] std::string Apply(std::string_view pSource, const std::tm& pNow) final;
  void SetActive(bool pActive) override { fActive = pActive; }
  [[nodiscard]] bool IsActive() const override { return fActive; }

 protected:
  explicit TBaseRenamingRule(TRenamingScope pScope) : fScope(pScope) {}
  // The new working part.
  [[nodiscard]] virtual std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) = 0;
  // " (" + scope text + ")".
  [[nodiscard]] std::string ScopeSuffix() const;

  bool fActive = true;
  TRenamingScope fScope;
};

class TReplaceRule : public TBaseRenamingRule {
 public:
  // With ExtensionOnly one leading "." goes from the search text and from the replacement.
  TReplaceRule(std::string pReplaceSource, std::string pReplaceDest, TRenamingScope pScope);

  void Assign(const IRenamingRule& pSource) override;
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] TRenamingConfiguration GetConfiguration() const override;

 protected:
  // Every occurrence, ignoring case, by the expanded replacement.
  [[nodiscard]] std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) override;

  std::string fReplaceSource;
  std::string fReplaceDest;
};

class TReplaceRuleRegEx : public TReplaceRule {
 public:
  TReplaceRuleRegEx(std::string pReplaceSource, std::string pReplaceDest, TRenamingScope pScope);

  void Assign(const IRenamingRule& pSource) override;
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] TRenamingConfiguration GetConfiguration() const override;

 protected:
  // Every match by the expanded replacement; an invalid expression is
  // written to the debug log and changes nothing.
  [[nodiscard]] std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) override;

 private:
  TRenamingRegEx fRegEx;
};

class TInsertRule : public TBaseRenamingRule {
 public:
  TInsertRule(std::string pInsertText, std::int32_t pAtPosition, bool pInsertFromLeft, TRenamingScope pScope);

  void Assign(const IRenamingRule& pSource) override;
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] TRenamingConfiguration GetConfiguration() const override;

 protected:
  [[nodiscard]] std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) override;
  // "as prefix", "as suffix", "at position {0}", "at position {0} from the right".
  [[nodiscard]] std::string PositionText() const;

  std::string fInsertText;
  bool fInsertFromLeft;
  std::int32_t fAtPosition;
};

// Numbers the names of one run: the n-th name (from 0) between BeginUpdate
// and EndUpdate gets start value + n, padded with zeros on the left.
class TSequencerRule : public TInsertRule, public virtual IUpdatable {
 public:
  TSequencerRule(std::int32_t pStartValue, std::int32_t pAtPosition, std::int32_t pPadLength, bool pInsertFromLeft,
                 TRenamingScope pScope);

  // EConvertError for a start value that is not a decimal integer.
  void Assign(const IRenamingRule& pSource) override;
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] TRenamingConfiguration GetConfiguration() const override;

  void BeginUpdate() override { fCurrentCounter = 0; }
  void EndUpdate() override { fCurrentCounter = -1; }
  [[nodiscard]] bool IsUpdating() const override { return fCurrentCounter >= 0; }

  // The number's text padded on the left with zeros to pPadLength (a minus
  // sign counts as a character and the zeros go before it).
  [[nodiscard]] static std::string PaddedNumber(std::int64_t pNumber, std::int32_t pPadLength);

 protected:
  // Outside a run: EInvalidOperation.
  [[nodiscard]] std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) override;

 private:
  std::int32_t fStartValue;
  std::int32_t fPadLength;
  std::int32_t fCurrentCounter = -1;
};

class TDeleteRule : public TBaseRenamingRule {
 public:
  // Text deletion: every item of the text (";"-separated, quotes for items
  // holding ";"), ignoring case, or every match of the expression.
  TDeleteRule(std::string pRemoveText, bool pUseRegEx, TRenamingScope pScope);
  // Range deletion.
  TDeleteRule(std::int32_t pStartPosition, std::int32_t pDeleteLength, bool pDeleteFromLeft, TRenamingScope pScope);

  void Assign(const IRenamingRule& pSource) override;
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] TRenamingConfiguration GetConfiguration() const override;

 protected:
  [[nodiscard]] std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) override;

 private:
  bool fUseRegEx = false;
  std::string fRemoveText;
  std::int32_t fStartPosition = 0;
  std::int32_t fDeleteLength = 0;
  bool fDeleteFromLeft = false;
  TRenamingRegEx fRegEx;
};

class TUpperLowercaseRule : public TBaseRenamingRule {
 public:
  // The user's casing locale is read here, once.
  TUpperLowercaseRule(TCaseMode pMode, TRenamingScope pScope);

  void Assign(const IRenamingRule& pSource) override;
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] TRenamingConfiguration GetConfiguration() const override;

 protected:
  [[nodiscard]] std::string ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) override;

 private:
  TCaseMode fMode;
  std::string fLocale;
};

// The rule the configuration describes, with its Active flag.
// EUnknownEnumException for an unknown rule type, EConvertError for a
// numbering start that is not a decimal integer.
[[nodiscard]] std::shared_ptr<IRenamingRule> CreateRule(const TRenamingConfiguration& pConfiguration);

}  // namespace qel
