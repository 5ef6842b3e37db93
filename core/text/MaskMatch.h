#pragma once
// Wildcard masks for file names and paths, the one matcher of the program.
//
// A mask text holds one or more masks separated by ";". A name matches the
// text when it matches any of its masks. In a mask:
//   "*"   any run of characters, "/" included, so "*.txt" matches paths too;
//   "?"   exactly one character;
//   other characters stand for themselves, case ignored (Unicode simple case
//         folding: "ÄRGER.TXT" matches "*ärger*"); spaces count like any
//         other character, also at the start and end of a mask;
//   "."   followed only by "*"s at the end of a mask also matches the end of
//         the name, so "*.*" matches every name and "readme.*" matches
//         "readme";
//   "*."  (the whole mask) matches a name whose last component has no ".",
//         and, as written, a name that ends with ".".
// Empty masks ("a;;b", a trailing ";") are skipped; a text without any mask
// matches no name.
//
// Matching allocates nothing. Non-ASCII characters are folded through ICU
// only where they occur; ASCII is compared through a table.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// A mask text compiled once for matching many names: the masks are split,
// case-folded and classified, so that the common forms ("*", "*.*", "*.jpg")
// take a short path. Immutable after construction, so one list may be used by
// many threads at once.
class TMaskList {
 public:
  TMaskList() = default;  // no masks: matches no name
  explicit TMaskList(std::string_view masks);

  [[nodiscard]] bool Matches(std::string_view name) const noexcept;
  // True when there is no mask at all.
  [[nodiscard]] bool Empty() const noexcept { return fMasks.empty() && !fMatchesAll; }
  // True when one of the masks matches every name ("*", "*.*").
  [[nodiscard]] bool MatchesAll() const noexcept { return fMatchesAll; }

 private:
  enum class TMaskKind : std::uint8_t { mkGeneral, mkNoDot, mkAsciiSuffix };
  struct TMask {
    std::uint32_t Offset;
    std::uint32_t Length;
    TMaskKind Kind;
  };

  std::string fFolded;  // the folded masks back to back
  std::vector<TMask> fMasks;
  bool fMatchesAll = false;
};

// The name against a mask text without compiling it first (for a text used
// once; a text tested against many names is faster as a TMaskList).
[[nodiscard]] bool MatchesMask(std::string_view name, std::string_view masks) noexcept;

}  // namespace qel
