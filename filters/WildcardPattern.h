#pragma once
// Patterns whose text is a wildcard mask (the everyday pattern) and patterns
// that compare the whole string.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/MaskMatch.h"
#include "core/text/TextFinder.h"
#include "filters/CustomPattern.h"

namespace qel {

class TNameMatcherCompiler;

// A word becomes "*word*"; a text without wildcards on the path target gets
// a "*" after it (and before it when it is not rooted); %DATE% and
// environment variables are replaced. A mask that is one literal framed by
// "*" is tested by a plain contains, starts-with or ends-with test.
class TWildcardPattern : public TCustomPattern {
  QEL_PERSISTENT_CLASS(TWildcardPattern, TCustomPattern)

 public:
  static void DeclareProperties(TPropertyTable<TWildcardPattern>&) {}

  TWildcardPattern() = default;
  TWildcardPattern(const std::string& pPattern, TPatternType pPatternType);
  TWildcardPattern(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType);

  [[nodiscard]] TPatternClass PatternClass() const override { return TPatternClass::pcWildcard; }
  [[nodiscard]] std::string GetConvertedPattern() const override { return fConvertedPattern; }
  // Also: a converted text ending in "*.*" gets ".*" appended.
  void SetPattern(const std::string& pString) override;
  [[nodiscard]] bool MatchesString(std::string_view pString) const override;
  [[nodiscard]] bool MatchesAll() const override;
  [[nodiscard]] std::string ToString() const override;

 protected:
  void UpdateMembers() override;
  // The converted text becomes the mask text given, matched as a mask list
  // (for a text that stands for masks kept elsewhere).
  void UseConvertedMasks(std::string masks);

 private:
  // Takes over the matcher chosen here for a test of bare names.
  friend class TNameMatcherCompiler;

  enum class TMatcherKind : std::uint8_t { mkMask, mkStartsWith, mkEndsWith, mkContains };

  [[nodiscard]] bool ApplyMatcher(std::string_view text) const;
  [[nodiscard]] bool MatchesWithoutExtension(std::string_view text) const;
  void UseMask(std::string converted);

  std::string fConvertedPattern;
  TMatcherKind fMatcher = TMatcherKind::mkMask;
  TMaskList fMask;
  TUpperCaseFinder fLiteral;  // the text between the stars of the literal matchers
  bool fEndsWithNoExtensionPattern = false;
};

// The whole string equals the text, ASCII letters compared without case.
class TExactPattern : public TCustomPattern {
  QEL_PERSISTENT_CLASS(TExactPattern, TCustomPattern)

 public:
  static void DeclareProperties(TPropertyTable<TExactPattern>&) {}

  TExactPattern() = default;
  TExactPattern(const std::string& pPattern, TPatternType pPatternType);
  TExactPattern(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType);

  [[nodiscard]] TPatternClass PatternClass() const override { return TPatternClass::pcExact; }
  [[nodiscard]] std::string GetConvertedPattern() const override { return fConvertedPattern; }
  // Any text, the empty one included.
  void SetPattern(const std::string& pString) override { StorePattern(pString); }
  [[nodiscard]] bool MatchesString(std::string_view pString) const override;
  [[nodiscard]] std::string ToString() const override;

 protected:
  void UpdateMembers() override;
  [[nodiscard]] bool MatchesAnyParentFolder(std::string_view pPath) const override;

 private:
  std::string fConvertedPattern;
};

// %NAME% replaced by the environment variable's value (unset ones stay as
// written), after %DATE% (any case) became today's date in the short date form.
[[nodiscard]] std::string ExpandPatternVariables(std::string_view text, bool replaceDate);

}  // namespace qel
