#pragma once
// Names compared without accents: Unicode normalisation form D with the
// combining marks dropped, so that "é" and "e" match.

#include <string>
#include <string_view>

namespace qel {

// True when the text is in normalisation form D already (every ASCII text
// is); false for a text that is not well-formed UTF-8.
[[nodiscard]] bool IsNormalizedString(std::string_view text);

// The text in normalisation form D without its non-spacing and spacing
// combining marks (categories Mn and Mc) in any script: "Crème" and its
// decomposed form both give "Creme". A text that is not well-formed UTF-8
// raises EConvertError "Invalid Unicode (\xNN) in string at position <n>"
// with the first byte that starts no character and its position counted in
// characters from 1; a failure of the normalisation itself raises
// EConvertError with NormalizeStringErrorText.
[[nodiscard]] std::string NormalizeString(std::string_view text);

// The one form in which names and query values meet when accents are
// ignored: NormalizeString of the text, whatever form it came in (composed,
// decomposed, or a script whose text is always decomposed), so that both
// sides drop the same marks. A text that cannot be normalised, or of which
// nothing but marks would remain, is compared as it is.
[[nodiscard]] std::string AccentFreeForm(std::string_view text);

// The text of a failed normalisation by ICU's error code (UErrorCode): an
// invalid argument, a buffer too small, or an unknown error with its code.
[[nodiscard]] std::string NormalizeStringErrorText(int icuError, std::string_view text);

}  // namespace qel
