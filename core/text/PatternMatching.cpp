/*
 * Answers whether a name fits a mask text by handing both to MatchesMask, and separately splits
 * typed mask text by turning its separators into one character and cutting masks off the front.
 */
#include "core/text/PatternMatching.h"

#include "core/text/FormatSettings.h"
#include "core/text/MaskMatch.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"

namespace qel {

bool MatchesFileSpec(std::string_view name, std::string_view masks) noexcept { return MatchesMask(name, masks); }

std::vector<std::string> SplitMaskText(std::string_view text) {
  const char separator = TFormatSettings::Current().ListSeparator;
  std::string unified(text);
  for (char& c : unified)
    if (c == ',' || c == ';' || c == '\t') c = separator;
  if (unified.find(separator) == std::string::npos)
    for (char& c : unified)
      if (c == ' ') c = separator;
  // The added separator closes the last mask; blank text becomes a lone separator, whose empty
  // part is skipped.
  std::string rest = Trim(unified) + separator;
  std::vector<std::string> masks;
  while (!rest.empty()) {
    const std::size_t end = rest.find(separator);
    if (end == std::string::npos) {  // the cut took the last separator
      masks.push_back(rest);
      break;
    }
    if (end > 0) masks.push_back(rest.substr(0, end));
    rest = TrimLeft(std::string_view(rest).substr(end + 1));
    rest.resize(Utf8Advance(rest, 0, kMaxPatternTextRest));
  }
  return masks;
}

}  // namespace qel
