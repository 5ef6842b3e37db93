/*
 * Cuts, edits and rejoins file names for renaming rules, in functions that share no state and
 * return new strings. A name is split by scope into a working and a kept part, a text step changes
 * the working part, and the join, given the same scope, puts the two together again. Steps that
 * count or compare characters work on code points, while case mapping passes through UTF-16 for
 * ICU.
 */
#include "fileops/rename/RenamingText.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <optional>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"
#include "platform/PathsEnvironment.h"

namespace qel {

namespace {

// These six ASCII characters alone separate words; a no-break space, for example, stays inside its
// word.
bool RenamingIsBlank(const char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f';
}

std::u32string RenamingTrim(std::u32string_view pText) {
  std::size_t first = 0;
  std::size_t last = pText.size();
  while (first < last && RenamingIsBlank(pText[first])) ++first;
  while (last > first && RenamingIsBlank(pText[last - 1])) --last;
  return std::u32string(pText.substr(first, last - first));
}

// The text in ICU's case mapping with the locale; the escapes of bytes that
// are not UTF-8 travel as lone surrogates, which ICU leaves as they are.
std::string RenamingMapCase(std::string_view pText, const bool pUpper, const std::string& pLocale) {
  if (pText.empty()) return {};
  const std::u16string source = Utf8ToUtf16(pText);
  // Mapping can lengthen the text, as German sharp s becomes "SS" in upper case. Eight spare units
  // cover small growth; 20 such letters get a capacity of 28, need 40 and go round a second time.
  std::u16string target(source.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const auto capacity = static_cast<std::int32_t>(target.size());
    const auto length = static_cast<std::int32_t>(source.size());
    const char* const locale = pLocale.c_str();
    const std::int32_t written = pUpper ? u_strToUpper(target.data(), capacity, source.data(), length, locale, &status)
                                        : u_strToLower(target.data(), capacity, source.data(), length, locale, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the full length it needs, so the second attempt has exactly that
      // room; a missing terminator is just a warning to ICU, not a failure.
      target.assign(static_cast<std::size_t>(written), u'\0');
      continue;
    }
    // A failed mapping leaves the text as it was rather than losing it.
    if (U_FAILURE(status)) return std::string(pText);
    target.resize(static_cast<std::size_t>(written));
    return Utf16ToUtf8(target);
  }
  return std::string(pText);
}

// Collects the words first and then joins them with single blanks. Just the first code point of a
// word is mapped and the rest keeps its case, so "new FILE" becomes "New FILE".
std::string RenamingFirstLettersUp(std::string_view pText, const std::string& pLocale) {
  std::vector<std::u32string> words;
  std::u32string rest = Utf8ToUtf32(pText);
  for (;;) {
    const auto blank = std::ranges::find_if(rest, RenamingIsBlank);
    if (blank == rest.end()) {
      words.push_back(RenamingTrim(rest));
      break;
    }
    const auto at = static_cast<std::size_t>(blank - rest.begin());
    // A leading blank gives at = 0 and so an empty first word, which leaves one blank in front of
    // the result: "  a b" turns into " A B".
    words.push_back(RenamingTrim(std::u32string_view(rest).substr(0, at)));
    rest = RenamingTrim(std::u32string_view(rest).substr(at + 1));
  }
  // Trailing blanks leave an empty last word, which would add a blank in the join. The loop has
  // pushed at least one word, so back() is valid.
  if (words.back().empty()) words.pop_back();
  std::string result;
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (index > 0) result += ' ';
    const std::u32string& word = words[index];
    if (word.empty()) continue;
    result += RenamingMapCase(Utf32ToUtf8(word.substr(0, 1)), true, pLocale);
    result += Utf32ToUtf8(std::u32string_view(word).substr(1));
  }
  return result;
}

// The locale name of an environment value such as "tr_TR.UTF-8@euro".
std::string RenamingLocaleName(std::string value) {
  // The cut has to come before the comparison: "C.UTF-8" becomes "C" and then gives the empty
  // name.
  if (const auto at = value.find_first_of(".@"); at != std::string::npos) value.resize(at);
  if (value == "C" || value == "POSIX") return {};
  return value;
}

}  // namespace

std::string RenamingExtensionOf(const std::string_view pName) {
  // A leading dot counts as well: ".profile" has the extension "profile" and an empty stem.
  const auto dot = pName.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view extension = pName.substr(dot + 1);
  if (Utf8Length(extension) > kRenamingMaxExtensionLength) return {};
  return std::string(extension);
}

TRenamingNameParts SplitNameByScope(const std::string_view pName, const TRenamingScope pScope) {
  const std::string extension = RenamingExtensionOf(pName);
  // The name without "." and extension; the whole name without extension.
  const std::string stem =
      extension.empty() ? std::string(pName) : std::string(pName.substr(0, pName.size() - extension.size() - 1));
  switch (pScope) {
    case TRenamingScope::FileNameOnly:
      return {stem, extension};
    case TRenamingScope::FileNameAndExtension:
      return {std::string(pName), {}};
    case TRenamingScope::ExtensionOnly:
      // The parts change places here: of "a.txt" the rule works on "txt", and "a" is kept.
      return {extension, stem};
  }
  throw EUnknownEnumException::CreateFor(pScope);
}

std::string JoinNameByScope(const TRenamingNameParts& pParts, const std::string_view pNewWorking,
                            const TRenamingScope pScope) {
  switch (pScope) {
    case TRenamingScope::FileNameOnly:
      return pParts.Kept.empty() ? std::string(pNewWorking) : std::string(pNewWorking) + "." + pParts.Kept;
    case TRenamingScope::FileNameAndExtension:
      return std::string(pNewWorking);
    case TRenamingScope::ExtensionOnly:
      if (pNewWorking.empty()) return pParts.Kept;
      // A new extension that brings its own dot gets no second one: "a" with ".md" or with "md"
      // gives "a.md".
      if (pNewWorking.starts_with('.')) return pParts.Kept + std::string(pNewWorking);
      return pParts.Kept + "." + std::string(pNewWorking);
  }
  throw EUnknownEnumException::CreateFor(pScope);
}

std::string ReplaceTextIgnoringCase(const std::string_view pText, const std::string_view pSearch,
                                    const std::string_view pReplacement) {
  if (pSearch.empty() || pText.empty()) return std::string(pText);
  const std::u32string text = Utf8ToUtf32(pText);
  std::u32string search = Utf8ToUtf32(pSearch);
  // The search runs on this folded copy and the result is cut from text. Folding maps one code
  // point to one, so an index is valid in both.
  std::u32string folded(text.size(), U'\0');
  std::ranges::transform(text, folded.begin(), FoldCaseChar);
  std::ranges::transform(search, search.begin(), FoldCaseChar);
  const std::u32string replacement = Utf8ToUtf32(pReplacement);
  std::u32string result;
  std::size_t from = 0;
  for (std::size_t found = folded.find(search); found != std::u32string::npos; found = folded.find(search, from)) {
    result.append(text, from, found - from);
    result += replacement;
    from = found + search.size();
  }
  // Each match moves from to at least 1, because the search text is not empty; 0 therefore means
  // that nothing was found.
  if (from == 0) return std::string(pText);
  result.append(text, from);
  return Utf32ToUtf8(result);
}

std::string InsertTextAt(const std::string_view pText, const std::string_view pInsert, const std::int32_t pPosition,
                         const bool pFromLeft) {
  if (pInsert.empty()) return std::string(pText);
  const std::size_t length = Utf8Length(pText);
  // The test comes before the cast, which would turn a negative position into a huge one. In
  // "abcd" position 2 gives 1: from the left the text goes in after "a", from the right after 4 -
  // 1 = 3 characters, before "d".
  const std::size_t position =
      pPosition <= 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(pPosition) - 1, length);
  // From the right: position - 1 characters follow the inserted text.
  const std::size_t before = pFromLeft ? position : length - position;
  const std::size_t at = Utf8Advance(pText, 0, before);
  std::string result(pText.substr(0, at));
  result += pInsert;
  result += pText.substr(at);
  return result;
}

std::string DeleteTextRange(const std::string_view pText, const std::int32_t pStart, const std::int32_t pLength,
                            const bool pFromLeft) {
  const std::size_t length = Utf8Length(pText);
  if (pLength < 1 || pStart < 1 || static_cast<std::size_t>(pStart) > length) return std::string(pText);
  const std::size_t first = static_cast<std::size_t>(pStart) - 1;
  // With "abcdef", start 2 and length 3, first is 1 and count 3. From the left "bcd" goes; from
  // the right begin is 6 - 1 - 3 = 2, so "cde" goes and "abf" stays.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(pLength), length - first);
  // From the right the range ends first characters before the end.
  const std::size_t begin = pFromLeft ? first : length - first - count;
  const std::size_t from = Utf8Advance(pText, 0, begin);
  const std::size_t to = Utf8Advance(pText, from, count);
  return std::string(pText.substr(0, from)) + std::string(pText.substr(to));
}

// Walks the text bytewise, which works because quote and semicolon are ASCII and never occur
// inside a longer UTF-8 sequence. An opening quote without a closing one takes the whole rest as
// its item, and an empty text gives one empty item.
std::vector<std::string> SplitDeleteItems(const std::string_view pText) {
  std::vector<std::string> items;
  std::size_t at = 0;
  for (;;) {
    std::string item;
    if (at < pText.size() && pText[at] == '"') {
      ++at;
      while (at < pText.size()) {
        if (pText[at] == '"') {
          if (at + 1 < pText.size() && pText[at + 1] == '"') {
            item += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        item += pText[at++];
      }
      // Whatever follows the closing quote up to the separator belongs to the item.
      while (at < pText.size() && pText[at] != ';') item += pText[at++];
    } else {
      while (at < pText.size() && pText[at] != ';') item += pText[at++];
    }
    items.push_back(std::move(item));
    // The end is tested before the separator is skipped, so "a;" goes round once more and gives
    // "a" and an empty item.
    if (at >= pText.size()) break;
    ++at;  // the separator
  }
  return items;
}

std::string UserCasingLocale() {
  // The first variable that is set and not empty decides, even when it says "C": LANG is then not
  // looked at.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const std::optional<std::string> value = platform::GetEnvironmentValue(variable); value && !value->empty())
      return RenamingLocaleName(*value);
  return {};
}

std::string ChangeTextCase(const std::string_view pText, const TCaseMode pMode, const std::string& pLocale) {
  switch (pMode) {
    case TCaseMode::ToUpper:
      return RenamingMapCase(pText, true, pLocale);
    case TCaseMode::ToLower:
      return RenamingMapCase(pText, false, pLocale);
    case TCaseMode::FirstLetterToUpper:
      return RenamingFirstLettersUp(pText, pLocale);
  }
  throw EUnknownEnumException::CreateFor(pMode);
}

}  // namespace qel
