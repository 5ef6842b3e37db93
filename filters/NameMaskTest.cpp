#include "filters/NameMaskTest.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

namespace qel {

namespace {

bool NameMaskIsAscii(char c) noexcept { return static_cast<unsigned char>(c) < 0x80; }

char NameMaskLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The text after the mask's last "*" when it is plain ASCII: the masks match
// a name only where its last characters fold to it. A list of masks, the
// no-extension mask and texts with "?" or bytes beyond ASCII give none.
std::string NameMaskSuffix(std::string_view masks) {
  if (masks.find(';') != std::string_view::npos || masks == "*.") return {};
  const std::size_t star = masks.rfind('*');
  const std::string_view tail = star == std::string_view::npos ? masks : masks.substr(star + 1);
  std::string suffix;
  for (const char c : tail) {
    if (c == '?' || !NameMaskIsAscii(c)) return {};
    suffix += NameMaskLower(c);
  }
  return suffix;
}

}  // namespace

TNameMaskTest::TNameMaskTest(TMaskList list, std::string_view masks)
    : fList(std::move(list)), fSuffix(NameMaskSuffix(masks)) {
  if (std::endian::native != std::endian::little || fSuffix.empty() || fSuffix.size() > sizeof(std::uint64_t)) return;
  const std::size_t skipped = sizeof(std::uint64_t) - fSuffix.size();
  for (std::size_t i = 0; i < fSuffix.size(); ++i) {
    const auto byte = static_cast<unsigned char>(fSuffix[i]);
    const unsigned shift = static_cast<unsigned>(8 * (skipped + i));
    fSuffixWanted |= std::uint64_t{byte} << shift;
    if (byte >= 'a' && byte <= 'z') fSuffixOr |= std::uint64_t{0x20} << shift;
    fSuffixLanes |= std::uint64_t{0xFF} << shift;
  }
}

bool TNameMaskTest::Matches(std::string_view name) const noexcept {
  if (fSuffixLanes != 0 && name.size() >= sizeof(std::uint64_t)) {
    // The name's last eight bytes at once: the same test as below, without a
    // loop over the suffix.
    std::uint64_t tail = 0;
    std::memcpy(&tail, name.data() + name.size() - sizeof tail, sizeof tail);
    tail &= fSuffixLanes;
    if ((tail & 0x8080808080808080ull) == 0 && (tail | fSuffixOr) != fSuffixWanted) return false;
    return fList.Matches(name);
  }
  if (!fSuffix.empty()) {
    // Only where the name's last bytes are ASCII are they its last
    // characters, folded byte by byte; otherwise the mask decides.
    if (name.size() < fSuffix.size()) {
      bool ascii = true;
      for (const char c : name) ascii = ascii && NameMaskIsAscii(c);
      if (ascii) return false;
    } else {
      const std::string_view tail = name.substr(name.size() - fSuffix.size());
      bool ascii = true;
      bool equal = true;
      for (std::size_t i = 0; i < tail.size(); ++i) {
        ascii = ascii && NameMaskIsAscii(tail[i]);
        equal = equal && NameMaskLower(tail[i]) == fSuffix[i];
      }
      if (ascii && !equal) return false;
    }
  }
  return fList.Matches(name);
}

}  // namespace qel
