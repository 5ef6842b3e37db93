/*
 * Turns rule configurations into rule objects and applies them to single names. CreateRule picks
 * the class; Apply in the base cuts a name down to the part the scope selects, hands that to the
 * rule's ApplyToWorkingPart and puts the name together again. GetConfiguration and Assign use the
 * same configuration type, so a rule can be described, rebuilt or copied through it. Apply does
 * not look at the active flag: leaving out inactive rules is up to the caller. Numbering rules
 * keep a counter between names and work only between BeginUpdate and EndUpdate.
 */
#include "fileops/rename/RenamingRules.h"

#include <charconv>
#include <exception>
#include <system_error>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/paths/ShellPaths.h"
#include "core/text/Placeholders.h"
#include "fileops/rename/RenamingText.h"
#include "platform/PathsEnvironment.h"

namespace qel {

namespace {

// The rule's start value: a decimal integer or EConvertError.
std::int32_t RenamingStartValue(const std::string& pText) {
  // The whole text must be used up: "12" gives 12 and "-3" gives -3, while "12a" stops before the
  // end and raises. An empty text, a leading space or plus sign and a value beyond 32 bits raise
  // as well.
  std::int32_t value = 0;
  const char* const end = pText.data() + pText.size();
  const auto [at, error] = std::from_chars(pText.data(), end, value);
  if (error != std::errc() || at != end || pText.empty())
    throw EConvertError(FormatPlaceholders(Translate("'{0}' is not a valid integer value"), pText));
  return value;
}

// With ExtensionOnly the texts stand for an extension: one leading dot goes.
std::string RenamingWithoutLeadingDot(std::string pText, const TRenamingScope pScope) {
  // Just one dot is removed, so ".txt" becomes "txt" but "..txt" becomes ".txt". Other scopes keep
  // the dot, as there it can be part of the name.
  if (pScope == TRenamingScope::ExtensionOnly && pText.starts_with('.')) pText.erase(0, 1);
  return pText;
}

// The text with its variables expanded; most texts have none, and a
// preview expands once per name.
std::string RenamingExpand(const std::string& pText, const std::tm& pNow) {
  // A text without either character is returned before ExpandPathVariables is called. A regular
  // expression replacement such as "$1" does contain one and so takes the full path.
  if (pText.find_first_of("%$") == std::string::npos) return pText;
  return ExpandPathVariables(pText, pNow);
}

}  // namespace

// Reads the clock on each call. A run over many names passes one fixed time to the other overload,
// so that time variables come out the same for all of them.
std::string IRenamingRule::Apply(const std::string_view pSource) { return Apply(pSource, platform::LocalTimeNow()); }

std::string RenamingScopeText(const TRenamingScope pScope) {
  switch (pScope) {
    case TRenamingScope::FileNameOnly:
      return Translate("Filename/Foldername only");
    case TRenamingScope::FileNameAndExtension:
      return Translate("Full name");
    case TRenamingScope::ExtensionOnly:
      return Translate("Extension only");
  }
  // Reached when the value is none of the named scopes, which a cast from stored data can produce.
  throw EUnknownEnumException::CreateFor(pScope);
}

// --- base ---------------------------------------------------------------------

void TBaseRenamingRule::Assign(const IRenamingRule& pSource) {
  // Reads the source through its configuration, not its fields, so the source may be a rule of
  // another kind. Derived rules call this first and then take their own values.
  const TRenamingConfiguration configuration = pSource.GetConfiguration();
  fActive = configuration.Active;
  fScope = configuration.Scope;
}

std::string TBaseRenamingRule::Apply(const std::string_view pSource, const std::tm& pNow) {
  const TRenamingNameParts parts = SplitNameByScope(pSource, fScope);
  const std::string working = ApplyToWorkingPart(parts.Working, pNow);
  // An unchanged part returns the source itself, so a rule that finds nothing to do leaves the
  // name exactly as it was, without a split and join.
  if (working == parts.Working) return std::string(pSource);
  return JoinNameByScope(parts, working, fScope);
}

std::string TBaseRenamingRule::ScopeSuffix() const { return " (" + RenamingScopeText(fScope) + ")"; }

// --- replace ------------------------------------------------------------------

TReplaceRule::TReplaceRule(std::string pReplaceSource, std::string pReplaceDest, const TRenamingScope pScope)
    : TBaseRenamingRule(pScope),
      fReplaceSource(RenamingWithoutLeadingDot(std::move(pReplaceSource), pScope)),
      fReplaceDest(RenamingWithoutLeadingDot(std::move(pReplaceDest), pScope)) {}

void TReplaceRule::Assign(const IRenamingRule& pSource) {
  TBaseRenamingRule::Assign(pSource);
  const TRenamingConfiguration configuration = pSource.GetConfiguration();
  fReplaceSource = configuration.RemoveString;
  fReplaceDest = configuration.InsertString;
}

std::string TReplaceRule::ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) {
  // There is nothing to search for with an empty text, so the name stays. The search text is taken
  // literally, ignoring case; variables are expanded in the replacement alone.
  if (fReplaceSource.empty()) return pWorking;
  return ReplaceTextIgnoringCase(pWorking, fReplaceSource, RenamingExpand(fReplaceDest, pNow));
}

std::string TReplaceRule::ToString() const {
  return FormatPlaceholders(Translate("Replace \"{0}\" with \"{1}\""), fReplaceSource, fReplaceDest) + ScopeSuffix();
}

TRenamingConfiguration TReplaceRule::GetConfiguration() const {
  // The false marks a plain text rule. CreateRule reads this flag to choose between TReplaceRule
  // and TReplaceRuleRegEx, so the override in the derived class must pass true.
  return TRenamingConfiguration::CreateReplaceRuleConfiguration(fReplaceSource, fReplaceDest, fScope, false,
                                                                IsActive());
}

TReplaceRuleRegEx::TReplaceRuleRegEx(std::string pReplaceSource, std::string pReplaceDest, const TRenamingScope pScope)
    : TReplaceRule(std::move(pReplaceSource), std::move(pReplaceDest), pScope), fRegEx(fReplaceSource) {}

void TReplaceRuleRegEx::Assign(const IRenamingRule& pSource) {
  TReplaceRule::Assign(pSource);
  // The base has only replaced the pattern's text. Without compiling again, the rule would go on
  // matching the old expression while ToString shows the new one.
  fRegEx = TRenamingRegEx(fReplaceSource);
}

std::string TReplaceRuleRegEx::ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) {
  std::string error;
  // Variables are expanded before PCRE2 reads the replacement, so PCRE2 interprets the group
  // references in the expanded text. An invalid expression or replacement is logged and leaves the
  // name unchanged instead of ending the run, and this happens for each name.
  if (auto replaced = fRegEx.ReplaceAll(pWorking, RenamingExpand(fReplaceDest, pNow), error))
    return std::move(*replaced);
  TDebug::DebugLog(Translate("Cannot apply RegEx replace Rule. Error: ") + error);
  return pWorking;
}

std::string TReplaceRuleRegEx::ToString() const {
  return FormatPlaceholders(Translate("Replace Regular Expression \"{0}\" with \"{1}\""), fReplaceSource,
                            fReplaceDest) +
         ScopeSuffix();
}

TRenamingConfiguration TReplaceRuleRegEx::GetConfiguration() const {
  return TRenamingConfiguration::CreateReplaceRuleConfiguration(fReplaceSource, fReplaceDest, fScope, true, IsActive());
}

// --- insert -------------------------------------------------------------------

TInsertRule::TInsertRule(std::string pInsertText, const std::int32_t pAtPosition, const bool pInsertFromLeft,
                         const TRenamingScope pScope)
    : TBaseRenamingRule(pScope),
      fInsertText(std::move(pInsertText)),
      fInsertFromLeft(pInsertFromLeft),
      fAtPosition(pAtPosition) {}

void TInsertRule::Assign(const IRenamingRule& pSource) {
  TBaseRenamingRule::Assign(pSource);
  const TRenamingConfiguration configuration = pSource.GetConfiguration();
  fInsertText = configuration.InsertString;
  fInsertFromLeft = configuration.UsePositionFromLeft;
  fAtPosition = configuration.Position;
}

std::string TInsertRule::ApplyToWorkingPart(const std::string& pWorking, const std::tm& pNow) {
  return InsertTextAt(pWorking, RenamingExpand(fInsertText, pNow), fAtPosition, fInsertFromLeft);
}

std::string TInsertRule::PositionText() const {
  // Positions count from 1 at the chosen end, so 1 means the very start or the very end and gets
  // its own wording. Position 3 counted from the right reads "at position 3 from the right".
  if (fAtPosition == 1) return fInsertFromLeft ? Translate("as prefix") : Translate("as suffix");
  return FormatPlaceholders(
      fInsertFromLeft ? Translate("at position {0}") : Translate("at position {0} from the right"),
      std::int64_t{fAtPosition});
}

std::string TInsertRule::ToString() const {
  return FormatPlaceholders(Translate("Insert \"{0}\" {1}"), fInsertText, PositionText()) + ScopeSuffix();
}

TRenamingConfiguration TInsertRule::GetConfiguration() const {
  return TRenamingConfiguration::CreateInsertRuleConfiguration(fInsertText, fAtPosition, fInsertFromLeft, fScope,
                                                               IsActive());
}

// --- numbering ----------------------------------------------------------------

TSequencerRule::TSequencerRule(const std::int32_t pStartValue, const std::int32_t pAtPosition,
                               const std::int32_t pPadLength, const bool pInsertFromLeft, const TRenamingScope pScope)
    : TInsertRule(std::to_string(pStartValue), pAtPosition, pInsertFromLeft, pScope),
      fStartValue(pStartValue),
      fPadLength(pPadLength) {}

void TSequencerRule::Assign(const IRenamingRule& pSource) {
  TInsertRule::Assign(pSource);
  const TRenamingConfiguration configuration = pSource.GetConfiguration();
  // A sequence configuration carries its start value as text in InsertString. Assigning from a
  // rule whose text is not a number therefore raises EConvertError.
  fStartValue = RenamingStartValue(configuration.InsertString);
  fPadLength = configuration.Length;
}

std::string TSequencerRule::PaddedNumber(const std::int64_t pNumber, const std::int32_t pPadLength) {
  std::string text = std::to_string(pNumber);
  // The sign is tested before the cast, since a negative length would turn into a huge unsigned
  // one. Number 7 with length 3 gives "007"; 1234 with length 3 stays "1234", as digits are never
  // cut.
  if (pPadLength > 0 && static_cast<std::size_t>(pPadLength) > text.size())
    text.insert(0, static_cast<std::size_t>(pPadLength) - text.size(), '0');
  return text;
}

std::string TSequencerRule::ApplyToWorkingPart(const std::string& pWorking, const std::tm&) {
  // Without a marked run there is no telling which name is the first, so a single Apply outside of
  // one raises. ComputeNewNames opens the run on its updatable rules before the first name and
  // closes it even when an exception passes through.
  if (!IsUpdating())
    throw EInvalidOperation(Translate(
        "TSequencerRules have to be marked via \"BeginUpdate/EndUpdate\", so that the start and the end of the "
        "sequencing can be determined."));
  // 64 bits: a start near the largest 32-bit value still counts on.
  const std::int64_t number = std::int64_t{fStartValue} + fCurrentCounter;
  // Each call uses up one number, so numbers follow the order in which names are passed in. With a
  // start value of 10, counter values 0, 1 and 2 give 10, 11 and 12.
  ++fCurrentCounter;
  return InsertTextAt(pWorking, PaddedNumber(number, fPadLength), fAtPosition, fInsertFromLeft);
}

std::string TSequencerRule::ToString() const {
  std::string text = FormatPlaceholders(Translate("Insert consecutive number {0}, starting with {1}"), PositionText(),
                                        std::to_string(fStartValue));
  // A pad length of zero or less means no padding, matching PaddedNumber, and is not mentioned in
  // the text.
  if (fPadLength > 0) text += ". " + FormatPlaceholders(Translate("Pad to length {0}"), std::int64_t{fPadLength});
  return text + ScopeSuffix();
}

TRenamingConfiguration TSequencerRule::GetConfiguration() const {
  return TRenamingConfiguration::CreateSequenceRuleConfiguration(fStartValue, fAtPosition, fPadLength, fInsertFromLeft,
                                                                 fScope, IsActive());
}

// --- delete -------------------------------------------------------------------

TDeleteRule::TDeleteRule(std::string pRemoveText, const bool pUseRegEx, const TRenamingScope pScope)
    : TBaseRenamingRule(pScope), fUseRegEx(pUseRegEx), fRemoveText(std::move(pRemoveText)), fRegEx(fRemoveText) {}

// Deletes by position. The remove text stays empty, which is what sends ApplyToWorkingPart to the
// range branch; the expression is a placeholder that branch does not touch.
TDeleteRule::TDeleteRule(const std::int32_t pStartPosition, const std::int32_t pDeleteLength,
                         const bool pDeleteFromLeft, const TRenamingScope pScope)
    : TBaseRenamingRule(pScope),
      fStartPosition(pStartPosition),
      fDeleteLength(pDeleteLength),
      fDeleteFromLeft(pDeleteFromLeft),
      fRegEx({}) {}

void TDeleteRule::Assign(const IRenamingRule& pSource) {
  TBaseRenamingRule::Assign(pSource);
  const TRenamingConfiguration configuration = pSource.GetConfiguration();
  fRemoveText = configuration.RemoveString;
  fStartPosition = configuration.Position;
  fDeleteLength = configuration.Length;
  fDeleteFromLeft = configuration.UsePositionFromLeft;
  fUseRegEx = configuration.UseRegex;
  // Compiled even when the rule uses plain text. That does no harm: a text such as "a(" is invalid
  // as an expression, but the constructor just stores the error, and only the regular expression
  // branch would report it.
  fRegEx = TRenamingRegEx(fRemoveText);
}

std::string TDeleteRule::ApplyToWorkingPart(const std::string& pWorking, const std::tm&) {
  // The remove text decides first: when it is empty the rule deletes by position, whatever
  // fUseRegEx says. CreateRule picks the constructor by the same test, so the two must stay in
  // step.
  if (fRemoveText.empty()) return DeleteTextRange(pWorking, fStartPosition, fDeleteLength, fDeleteFromLeft);
  if (fUseRegEx) {
    std::string error;
    // Deleting is replacing each match with an empty text.
    if (auto removed = fRegEx.ReplaceAll(pWorking, {}, error)) return std::move(*removed);
    TDebug::DebugLog(Translate("Cannot apply RegEx delete Rule. Error: ") + error);
    return pWorking;
  }
  std::string working = pWorking;
  // Each item is searched in what the previous one left, so order matters: removing "b" and then
  // "ac" from "abc" gives "ac" and then nothing, while the reverse order gives "ac".
  for (const std::string& item : SplitDeleteItems(fRemoveText)) working = ReplaceTextIgnoringCase(working, item, {});
  return working;
}

std::string TDeleteRule::ToString() const {
  const std::string scope = RenamingScopeText(fScope);
  // Chooses by the same test as ApplyToWorkingPart, so the description names the kind of deletion
  // that is really carried out.
  if (!fRemoveText.empty())
    return FormatPlaceholders(
        fUseRegEx ? Translate("Delete Regular Expression \"{0}\" ({1})") : Translate("Delete text \"{0}\" ({1})"),
        fRemoveText, scope);
  return FormatPlaceholders(fDeleteFromLeft
                                ? Translate("Delete {0} characters, starting from position {1} ({2})")
                                : Translate("Delete {0} characters, starting from position {1} from the right ({2})"),
                            std::to_string(fDeleteLength), std::to_string(fStartPosition), scope);
}

TRenamingConfiguration TDeleteRule::GetConfiguration() const {
  return TRenamingConfiguration::CreateDeletionRuleConfiguration(fRemoveText, fStartPosition, fDeleteLength,
                                                                 fDeleteFromLeft, fScope, fUseRegEx, IsActive());
}

// --- case ---------------------------------------------------------------------

TUpperLowercaseRule::TUpperLowercaseRule(const TCaseMode pMode, const TRenamingScope pScope)
    : TBaseRenamingRule(pScope), fMode(pMode), fLocale(UserCasingLocale()) {}

void TUpperLowercaseRule::Assign(const IRenamingRule& pSource) {
  TBaseRenamingRule::Assign(pSource);
  // Only the low byte holds the case mode; higher bits are dropped, so 0x0102 is read as 2.
  // CreateRule masks in the same way. The locale is not part of the configuration and stays as the
  // constructor set it.
  fMode = static_cast<TCaseMode>(pSource.GetConfiguration().Mode & 0xFF);
}

std::string TUpperLowercaseRule::ApplyToWorkingPart(const std::string& pWorking, const std::tm&) {
  return ChangeTextCase(pWorking, fMode, fLocale);
}

std::string TUpperLowercaseRule::ToString() const {
  const std::string scope = RenamingScopeText(fScope);
  switch (fMode) {
    case TCaseMode::ToUpper:
      return FormatPlaceholders(Translate("Convert to Uppercase ({0})"), scope);
    case TCaseMode::ToLower:
      return FormatPlaceholders(Translate("Convert to Lowercase ({0})"), scope);
    case TCaseMode::FirstLetterToUpper:
      return FormatPlaceholders(Translate("Convert first letters to uppercase ({0})"), scope);
  }
  // The cast from the stored mode does not check the value, so an unknown one shows up here.
  throw EUnknownEnumException::CreateFor(fMode);
}

TRenamingConfiguration TUpperLowercaseRule::GetConfiguration() const {
  return TRenamingConfiguration::CreateUpperLowercaseRuleConfiguration(fMode, fScope, IsActive());
}

// --- from a configuration -------------------------------------------------------

std::shared_ptr<IRenamingRule> CreateRule(const TRenamingConfiguration& pConfiguration) {
  const TRenamingConfiguration& c = pConfiguration;
  std::shared_ptr<IRenamingRule> rule;
  switch (c.RenamingType) {
    case TRenamingType::ReplaceRule:
      if (c.UseRegex)
        rule = New<TReplaceRuleRegEx>(c.RemoveString, c.InsertString, c.Scope);
      else
        rule = New<TReplaceRule>(c.RemoveString, c.InsertString, c.Scope);
      break;
    case TRenamingType::InsertRule:
      rule = New<TInsertRule>(c.InsertString, c.Position, c.UsePositionFromLeft, c.Scope);
      break;
    case TRenamingType::SequenceRule:
      // The start value is parsed before the rule exists, so a text that is not a number raises
      // EConvertError out of CreateRule and no rule is returned.
      rule =
          New<TSequencerRule>(RenamingStartValue(c.InsertString), c.Position, c.Length, c.UsePositionFromLeft, c.Scope);
      break;
    case TRenamingType::DeleteRule:
      // An empty remove text means deletion by position and length; otherwise those two values are
      // not passed on.
      if (!c.RemoveString.empty())
        rule = New<TDeleteRule>(c.RemoveString, c.UseRegex, c.Scope);
      else
        rule = New<TDeleteRule>(c.Position, c.Length, c.UsePositionFromLeft, c.Scope);
      break;
    case TRenamingType::UpperLowerCaseRule:
      rule = New<TUpperLowercaseRule>(static_cast<TCaseMode>(c.Mode & 0xFF), c.Scope);
      break;
    default:
      throw EUnknownEnumException::CreateFor(c.RenamingType);
  }
  // The constructors take no active flag, so it is set here for each kind of rule. Without this,
  // GetConfiguration on the new rule could differ from the configuration it was made from.
  rule->SetActive(c.Active);
  return rule;
}

}  // namespace qel
