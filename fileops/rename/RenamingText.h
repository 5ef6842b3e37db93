#pragma once
// The text steps of the renaming rules. Names are bytes: they need not be
// UTF-8. Positions and lengths count characters (code points); a byte that
// is not part of a well-formed UTF-8 sequence counts as one character and
// comes out as the same byte, so no step ever changes what it does not mean
// to change.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "product/RenamingSettings.h"

namespace qel {

// Texts after the last dot longer than this are no extension.
inline constexpr std::size_t kRenamingMaxExtensionLength = 32;

// The text after the last ".", without the dot, when there is a dot and that
// text has at most 32 characters; else empty.
[[nodiscard]] std::string RenamingExtensionOf(std::string_view pName);

// A name split by a rule's scope: the part the rule works on and the part it
// leaves alone.
struct TRenamingNameParts {
  std::string Working;
  std::string Kept;
};

// EUnknownEnumException for a scope outside the enumeration.
[[nodiscard]] TRenamingNameParts SplitNameByScope(std::string_view pName, TRenamingScope pScope);
// The name again with the new working part.
[[nodiscard]] std::string JoinNameByScope(const TRenamingNameParts& pParts, std::string_view pNewWorking,
                                          TRenamingScope pScope);

// Every occurrence of pSearch, found from left to right without overlap and
// compared without regard to case, replaced by pReplacement. An empty search
// text changes nothing.
[[nodiscard]] std::string ReplaceTextIgnoringCase(std::string_view pText, std::string_view pSearch,
                                                  std::string_view pReplacement);
// pInsert placed so that it begins at character pPosition (1-based) counted
// from the left, or so that pPosition - 1 characters follow it counted from
// the right; positions below 1 or beyond the text clamp to its ends.
[[nodiscard]] std::string InsertTextAt(std::string_view pText, std::string_view pInsert, std::int32_t pPosition,
                                       bool pFromLeft);
// pLength characters from character pStart (1-based) removed, counted from
// the left or from the right; characters beyond the end are ignored, a start
// outside the text or a length below 1 changes nothing.
[[nodiscard]] std::string DeleteTextRange(std::string_view pText, std::int32_t pStart, std::int32_t pLength,
                                          bool pFromLeft);
// The items of a delete text separated by ";": an item that begins with a
// double quote may hold ";" and stands for its text without the quotes, a
// doubled quote inside it for one quote. Empty items are kept.
[[nodiscard]] std::vector<std::string> SplitDeleteItems(std::string_view pText);

// The locale of the user's character handling for ICU ("tr_TR"): LC_ALL,
// LC_CTYPE or LANG without codeset and modifier; empty (ICU's root) for
// none, "C" and "POSIX".
[[nodiscard]] std::string UserCasingLocale();
// Upper or lower case with the locale's linguistic rules, or the first
// letter of every blank-separated word in upper case (runs of blanks become
// one, trailing blanks go).
[[nodiscard]] std::string ChangeTextCase(std::string_view pText, TCaseMode pMode, const std::string& pLocale);

}  // namespace qel
