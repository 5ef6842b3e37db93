/*
 * Turns a filter's text into a matcher and tests strings with it. UpdateMembers derives
 * fConvertedPattern from the stored text and, for wildcards, also picks the kind of test;
 * MatchesString only reads that state, so a new text must pass through UpdateMembers before the
 * next match. Wildcard conversion starts with a mask list and narrows it to a plain literal test
 * where the mask allows it. ToString works from the stored text, so variables show there as typed.
 */
#include "filters/WildcardPattern.h"

#include "core/dates/DateFormatter.h"
#include "core/dates/FileTime.h"
#include "core/paths/Path.h"
#include "core/text/FormatSettings.h"
#include "core/text/TextCompare.h"
#include "core/text/TextFinder.h"
#include "platform/PathsEnvironment.h"

namespace qel {

namespace {

// Today in the user's short date form; the clock is the program's own, which
// tests can set.
std::string TodayAsShortDate() {
  const TFormatSettings settings = TFormatSettings::Current();
  return FormatDateTime(settings.ShortDateFormat, TQelFileTime::Now().ToLocal(), settings);
}

bool PatternTextHasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool IsWhiteSpaceOnly(std::string_view text) {
  return !text.empty() && text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

std::string ExpandPatternVariables(std::string_view text, bool replaceDate) {
  std::string dated(text);
  if (replaceDate) {
    constexpr std::string_view kDate = "%DATE%";
    std::size_t length = 0;
    for (std::size_t at = FindTextUpper(dated, kDate, 0, &length); at != std::string::npos;
         at = FindTextUpper(dated, kDate, at, &length)) {
      const std::string today = TodayAsShortDate();
      dated.replace(at, length, today);
      at += today.size();
    }
  }
  std::string expanded;
  std::size_t position = 0;
  // Values put in here are not scanned again, while dates put in above are. With no variable "a",
  // the text "50%a%TEMP%" first fails on "%a%", copies "50%a" and resumes at the second "%", which
  // then opens "%TEMP%". An empty name, as in "%%", is not looked up.
  while (position < dated.size()) {
    const std::size_t open = dated.find('%', position);
    const std::size_t close = open == std::string::npos ? std::string::npos : dated.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::optional<std::string> value =
        close > open + 1 ? platform::GetEnvironmentValue(std::string_view(dated).substr(open + 1, close - open - 1))
                         : std::nullopt;
    if (value) {
      expanded.append(dated, position, open - position).append(*value);
      position = close + 1;
    } else {
      expanded.append(dated, position, close - position);
      position = close;  // the closing "%" may open the next name
    }
  }
  return expanded.append(dated, position);
}

// --- TWildcardPattern ---------------------------------------------------------

TWildcardPattern::TWildcardPattern(const std::string& pPattern, TPatternType pPatternType)
    : TWildcardPattern(pPattern, GuessTarget(pPattern), pPatternType) {}

TWildcardPattern::TWildcardPattern(const std::string& pPattern, const TShellColumnId& pPatternTarget,
                                   TPatternType pPatternType) {
  Initialize(pPattern, pPatternTarget, pPatternType);
}

void TWildcardPattern::SetPattern(const std::string& pString) {
  TCustomPattern::SetPattern(pString);
  // This sees the converted text, not the typed one: "*.*" has by now shrunk to the literal "."
  // and is left alone, while "abc*.*" is still a mask and becomes "abc*.*.*".
  if (fConvertedPattern.size() >= 3 && fConvertedPattern.ends_with("*.*")) UseMask(fConvertedPattern + ".*");
}

void TWildcardPattern::UseMask(std::string converted) {
  fConvertedPattern = std::move(converted);
  fMatcher = TMatcherKind::mkMask;
  fMask = TMaskList(fConvertedPattern);
}

void TWildcardPattern::UseConvertedMasks(std::string masks) {
  // MatchesString looks at this flag first; left set, it would bypass the new mask list and cut
  // the last character off its text.
  fEndsWithNoExtensionPattern = false;
  UseMask(std::move(masks));
}

void TWildcardPattern::UpdateMembers() {
  std::string text = GetPattern();
  fEndsWithNoExtensionPattern = text.ends_with("*.");
  if (fEndsWithNoExtensionPattern) {
    UseMask(text);
    return;
  }
  // Quotes ask for the whole string: "abc" typed with them gives the mask abc, with no stars added
  // and no variables replaced.
  if (text.size() >= 3 && text.front() == '"' && text.back() == '"') {
    UseMask(text.substr(1, text.size() - 2));
    return;
  }
  if (IsWhiteSpaceOnly(text)) text = "*" + text + "*";
  std::string converted;
  if (TargetIs(TPatternTarget::ptaFullPath)) {
    converted = ExpandPatternVariables(text, true);
    if (!converted.empty() && converted.front() != '*' && converted.front() != '?') {
      // "/projects" becomes "/projects*" and the unrooted "docs" becomes "*docs*". A ";" at either
      // end keeps the star away from that end, because a star beside it would be a mask of its own
      // that matches everything.
      const bool rooted = TPath::IsRooted(converted);
      if (!converted.ends_with(';') && !PatternTextHasWildcard(converted)) converted += '*';
      if (!rooted && !converted.starts_with(';') && !converted.starts_with('*')) converted.insert(0, 1, '*');
    }
  } else if (TargetIs(TPatternTarget::ptaFileType)) {
    UseMask(text);
    return;
  } else {
    converted = ExpandPatternVariables(text, true);
    // The typed text decides, not the expanded one, so a wildcard that comes out of a variable's
    // value does not stop the framing.
    if (!PatternTextHasWildcard(text)) {
      if (!text.starts_with(';')) converted.insert(0, 1, '*');
      if (!text.ends_with(';')) converted += '*';
    }
  }
  // Passed as a copy, because literal views converted below. From here on, an early return leaves
  // the mask list in charge.
  UseMask(converted);
  if (converted.find(';') != std::string::npos) return;
  std::string_view literal = converted;
  const bool leadingStar = literal.starts_with('*');
  // The size test keeps a lone "*" from counting as both leading and trailing star, which would
  // remove two characters from one.
  const bool trailingStar = literal.size() > 1 && literal.ends_with('*');
  if (leadingStar) literal.remove_prefix(1);
  if (trailingStar) literal.remove_suffix(1);
  if (literal.empty() || PatternTextHasWildcard(literal) || (!leadingStar && !trailingStar)) return;
  fMatcher = leadingStar && trailingStar ? TMatcherKind::mkContains
             : leadingStar               ? TMatcherKind::mkEndsWith
                                         : TMatcherKind::mkStartsWith;
  fConvertedPattern = std::string(literal);
  fLiteral = TUpperCaseFinder(fConvertedPattern);
}

bool TWildcardPattern::ApplyMatcher(std::string_view text) const {
  switch (fMatcher) {
    case TMatcherKind::mkMask: return fMask.Matches(text);
    case TMatcherKind::mkStartsWith: return fLiteral.StartsWith(text);
    case TMatcherKind::mkEndsWith: return fLiteral.EndsWith(text);
    case TMatcherKind::mkContains: return fLiteral.Find(text) != std::string_view::npos;
  }
  return false;
}

bool TWildcardPattern::MatchesWithoutExtension(std::string_view text) const {
  // Drops the final dot, so "*." leaves the mask "*". The text cannot be empty here, since the
  // flag is set only for texts that end in "*.".
  const std::string_view mask = std::string_view(fConvertedPattern).substr(0, fConvertedPattern.size() - 1);
  if (text.find('.') == std::string_view::npos) return MatchesMask(text, mask);
  if (!TPath::ContainsPathDelimiter(text)) return false;
  if (TargetIs(TPatternTarget::ptaFullPath) && !MatchesMask(text, mask)) return false;
  // Only the last part must be free of dots: "/a.b/readme" passes although its folder has one. An
  // empty last part is refused.
  const std::string last = TPath::ExtractFileName(text);
  return !last.empty() && last.find('.') == std::string::npos;
}

bool TWildcardPattern::MatchesString(std::string_view pString) const {
  if (fEndsWithNoExtensionPattern) return MatchesWithoutExtension(pString);
  if (ApplyMatcher(pString)) return true;
  // On a path column, "/etc/conf.d/" fails "*.d" as it stands and passes once its last delimiter
  // is dropped.
  return TargetIsPathColumn() && TPath::EndsWithPathDelimiter(pString) &&
         ApplyMatcher(pString.substr(0, pString.size() - 1));
}

bool TWildcardPattern::MatchesAll() const {
  return TCustomPattern::MatchesAll() || (GetPatternType() == TPatternType::ptyInclude && GetPattern() == "*");
}

std::string TWildcardPattern::ToString() const {
  const std::string& text = GetPattern();
  if (text.find('*') != std::string::npos) return text;
  if (TargetIs(TPatternTarget::ptaFullPath) && TPath::IsRooted(text)) return text + "*";
  return "*" + text + "*";
}

// --- TExactPattern --------------------------------------------------------------

TExactPattern::TExactPattern(const std::string& pPattern, TPatternType pPatternType)
    : TExactPattern(pPattern, GuessTarget(pPattern), pPatternType) {}

TExactPattern::TExactPattern(const std::string& pPattern, const TShellColumnId& pPatternTarget,
                             TPatternType pPatternType) {
  Initialize(pPattern, pPatternTarget, pPatternType);
}

void TExactPattern::UpdateMembers() {
  const bool contentTarget =
      TargetIs(TPatternTarget::ptaFileContent) || TargetIs(TPatternTarget::ptaFileContentCaseInsensitive);
  // Content text is taken as written, so that a "%" in it does not start a variable. For other
  // targets %DATE% is looked up like any other name, as the date step is switched off.
  fConvertedPattern = contentTarget ? GetPattern() : ExpandPatternVariables(GetPattern(), false);
}

bool TExactPattern::MatchesString(std::string_view pString) const {
  if (SameTextAscii(fConvertedPattern, pString)) return true;
  return TargetIsPathColumn() && TPath::EndsWithPathDelimiter(pString) &&
         SameTextAscii(fConvertedPattern, pString.substr(0, pString.size() - 1));
}

bool TExactPattern::MatchesAnyParentFolder(std::string_view pPath) const {
  const std::size_t lastDelimiter = pPath.find_last_of("\\/");
  // The last delimiter is kept so that the direct parent, too, has one on both sides, which the
  // search for a whole folder name below needs. A path without delimiters gives an empty folder
  // part.
  const std::string_view folder = pPath.substr(0, lastDelimiter == std::string_view::npos ? 0 : lastDelimiter + 1);
  if (FindTextUpper(folder, fConvertedPattern) == std::string_view::npos) return false;
  return FindTextUpper(folder, "\\" + fConvertedPattern + "\\") != std::string_view::npos ||
         FindTextUpper(folder, "/" + fConvertedPattern + "/") != std::string_view::npos;
}

std::string TExactPattern::ToString() const {
  const std::string& text = GetPattern();
  if (text.size() >= 3 && text.front() == '"' && text.back() == '"') return text;
  return "\"" + text + "\"";
}

QEL_REGISTER_PERSISTENT_CLASS(TWildcardPattern);
QEL_REGISTER_PERSISTENT_CLASS(TExactPattern);

}  // namespace qel
