/*
 * Separates a picture address from its token by searching for the parameter name and accepting a
 * hit only when it is a whole parameter; the display form is the address half of that split.
 */
#include "columns/ThumbnailAddress.h"

namespace qel {

TThumbnailAddress SplitThumbnailAddress(const std::string_view pUrl) {
  const std::string_view parameter = kThumbnailTokenParameter;
  std::size_t from = 0;
  while ((from = pUrl.find(parameter, from)) != std::string_view::npos) {
    const std::size_t valueStart = from + parameter.size();
    // The test from > 0 keeps the look at the preceding character inside the text.
    const bool startsParameter = from > 0 && (pUrl[from - 1] == '?' || pUrl[from - 1] == '&');
    if (startsParameter && valueStart < pUrl.size() && pUrl[valueStart] == '=') {
      std::size_t valueEnd = pUrl.find_first_of("&#", valueStart + 1);
      if (valueEnd == std::string_view::npos) valueEnd = pUrl.size();
      TThumbnailAddress result;
      result.Token = std::string(pUrl.substr(valueStart + 1, valueEnd - valueStart - 1));
      // The parameter goes with one of its separators; a "?" stays when
      // other parameters follow it.
      std::string before(pUrl.substr(0, from - 1));
      std::string_view after = pUrl.substr(valueEnd);
      // "a?googletoken=t2&sz=64" leaves "a" and "&sz=64", which must become "a?sz=64".
      if (pUrl[from - 1] == '?' && after.starts_with('&')) {
        before += '?';
        after.remove_prefix(1);
      }
      result.Address = before + std::string(after);
      return result;
    }
    // Goes on behind the rejected name; from the same position find would return this hit forever.
    from = valueStart;
  }
  return {std::string(pUrl), {}};
}

std::string ThumbnailAddressWithoutToken(const std::string_view pUrl) { return SplitThumbnailAddress(pUrl).Address; }

}  // namespace qel
