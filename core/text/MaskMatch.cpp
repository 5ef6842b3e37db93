#include "core/text/MaskMatch.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {
namespace mask_detail {

constexpr std::size_t kNoStar = std::numeric_limits<std::size_t>::max();

constexpr bool IsAsciiByte(char c) noexcept { return static_cast<unsigned char>(c) < 0x80; }

constexpr char AsciiFoldByte(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The folded code point at pos, moving pos behind it.
inline char32_t NextFolded(std::string_view text, std::size_t& pos) noexcept {
  const char c = text[pos];
  if (IsAsciiByte(c)) {
    ++pos;
    return static_cast<char32_t>(AsciiFoldByte(c));
  }
  return FoldCaseChar(Utf8Next(text, pos));
}

inline char32_t NextRaw(std::string_view text, std::size_t& pos) noexcept {
  const char c = text[pos];
  if (IsAsciiByte(c)) {
    ++pos;
    return static_cast<char32_t>(static_cast<unsigned char>(c));
  }
  return Utf8Next(text, pos);
}

inline void SkipChar(std::string_view text, std::size_t& pos) noexcept {
  if (IsAsciiByte(text[pos]))
    ++pos;
  else
    static_cast<void>(Utf8Next(text, pos));
}

// What is left of the mask matches the end of a name: "*"s, and "." that
// only "*"s follow.
inline bool RestMatchesEnd(std::string_view mask, std::size_t pos) noexcept {
  while (pos < mask.size()) {
    if (mask[pos] == '*')
      ++pos;
    else if (mask[pos] == '.' && pos + 1 < mask.size() && mask[pos + 1] == '*')
      pos += 2;
    else
      return false;
  }
  return true;
}

// One mask against the name. Greedy with a return to the last "*": each "*"
// first takes nothing and takes one character more whenever the rest fails,
// so no recursion and no allocation.
template <bool kMaskFolded>
bool MatchOne(std::string_view name, std::string_view mask) noexcept {
  std::size_t n = 0;
  std::size_t m = 0;
  std::size_t afterStar = kNoStar;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (m < mask.size()) {
      const char mc = mask[m];
      if (mc == '*') {
        afterStar = ++m;
        starName = n;
        continue;
      }
      std::size_t nextN = n;
      const char32_t c = NextFolded(name, nextN);
      if (mc == '?') {
        n = nextN;
        ++m;
        continue;
      }
      std::size_t nextM = m;
      const char32_t d = kMaskFolded ? NextRaw(mask, nextM) : NextFolded(mask, nextM);
      if (c == d) {
        n = nextN;
        m = nextM;
        continue;
      }
    }
    if (afterStar == kNoStar) return false;
    SkipChar(name, starName);
    n = starName;
    m = afterStar;
  }
  return RestMatchesEnd(mask, m);
}

// The last path component has no ".".
inline bool LastComponentHasNoDot(std::string_view name) noexcept {
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return last.find('.') == std::string_view::npos;
}

// "*" followed by ASCII characters without wildcards: the name ends with them.
inline bool IsAsciiSuffixMask(std::string_view mask) noexcept {
  if (mask.size() < 2 || mask[0] != '*') return false;
  for (const char c : mask.substr(1))
    if (!IsAsciiByte(c) || c == '*' || c == '?') return false;
  return true;
}

// The name ends with the folded ASCII suffix. Only when the name's last bytes
// are ASCII too can the answer be given byte by byte; else -1.
inline int EndsWithAsciiSuffix(std::string_view name, std::string_view suffix) noexcept {
  if (name.size() < suffix.size()) {
    for (const char c : name)
      if (!IsAsciiByte(c)) return -1;  // fewer bytes may still be enough characters
    return 0;
  }
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (!IsAsciiByte(tail[i])) return -1;
    if (AsciiFoldByte(tail[i]) != suffix[i]) return 0;
  }
  return 1;
}

// Calls visit for each non-empty mask of a ";"-separated text until it
// returns true; whether one did.
template <typename TVisit>
bool AnyMaskPart(std::string_view masks, TVisit&& visit) {
  std::size_t start = 0;
  while (start <= masks.size()) {
    const std::size_t end = std::min(masks.find(';', start), masks.size());
    const std::string_view part = masks.substr(start, end - start);
    start = end + 1;
    if (!part.empty() && visit(part)) return true;
  }
  return false;
}

inline bool MatchesNoDotMask(std::string_view name, std::string_view mask) noexcept {
  return LastComponentHasNoDot(name) || MatchOne<true>(name, mask);
}

}  // namespace mask_detail

TMaskList::TMaskList(std::string_view masks) {
  using namespace mask_detail;
  if (masks.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("mask text too long");
  fFolded.reserve(masks.size());
  AnyMaskPart(masks, [this](std::string_view part) {
    const std::size_t offset = fFolded.size();
    for (std::size_t pos = 0; pos < part.size();) Utf8Append(fFolded, NextFolded(part, pos));
    const std::string_view folded = std::string_view(fFolded).substr(offset);
    if (folded[0] == '*' && RestMatchesEnd(folded, 1)) {
      // The list matches everything: the other masks need not be kept.
      fMatchesAll = true;
      fMasks.clear();
      fFolded.clear();
      return true;
    }
    const TMaskKind kind = folded == "*."                ? TMaskKind::mkNoDot
                           : IsAsciiSuffixMask(folded) ? TMaskKind::mkAsciiSuffix
                                                         : TMaskKind::mkGeneral;
    fMasks.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(folded.size()), kind});
    return false;
  });
}

bool TMaskList::Matches(std::string_view name) const noexcept {
  using namespace mask_detail;
  if (fMatchesAll) return true;
  const std::string_view all(fFolded);
  for (const TMask& mask : fMasks) {
    const std::string_view text = all.substr(mask.Offset, mask.Length);
    switch (mask.Kind) {
      case TMaskKind::mkNoDot:
        if (MatchesNoDotMask(name, text)) return true;
        break;
      case TMaskKind::mkAsciiSuffix: {
        const int ends = EndsWithAsciiSuffix(name, text.substr(1));
        if (ends > 0 || (ends < 0 && MatchOne<true>(name, text))) return true;
        break;
      }
      case TMaskKind::mkGeneral:
        if (MatchOne<true>(name, text)) return true;
        break;
    }
  }
  return false;
}

bool MatchesMask(std::string_view name, std::string_view masks) noexcept {
  using namespace mask_detail;
  return AnyMaskPart(masks, [name](std::string_view part) {
    return part == "*." ? MatchesNoDotMask(name, part) : MatchOne<false>(name, part);
  });
}

}  // namespace qel
