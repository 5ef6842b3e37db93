#include "options/global/IdentifierMask.h"

#include "core/text/TextCompare.h"

namespace qel {

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative "*"/"?" match with the last star as the back-tracking point.
bool MatchesOne(std::string_view text, std::string_view mask) {
  std::size_t t = 0;
  std::size_t m = 0;
  std::size_t starMask = std::string_view::npos;
  std::size_t starText = 0;
  while (t < text.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(text[t]))) {
      ++t;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starText = t;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}
}  // namespace

bool MatchesIdentifierMask(std::string_view identifier, std::string_view masks) {
  while (true) {
    const auto separator = masks.find(';');
    std::string_view mask = masks.substr(0, separator);
    if (mask.size() > 1 && mask.back() == '.') {
      if (identifier.find('.') == std::string_view::npos && MatchesOne(identifier, mask.substr(0, mask.size() - 1)))
        return true;
    } else if (!mask.empty() && MatchesOne(identifier, mask)) {
      return true;
    } else if (mask.empty() && identifier.empty()) {
      return true;
    }
    if (separator == std::string_view::npos) return false;
    masks.remove_prefix(separator + 1);
  }
}

}  // namespace qel
