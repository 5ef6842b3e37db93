#pragma once
// A literal tested against bare names without regard to case, answering as
// TUpperCaseFinder does (each code point through its simple upper-case
// mapping), but built for a scan over a million names: the literal is folded
// once; an ASCII literal is searched over the name's bytes sixteen positions
// at a time. A literal in any other script is searched the same way through
// its spellings: each of its characters may be written as any code point
// that upper-cases to it, and the spellings of one UTF-8 length merge into
// one byte pattern (each byte with the bits in which they differ left open),
// so a stretch of the literal becomes one or a few patterns, a caseless one
// (such as CJK) its plain bytes. Only names that hold a pattern are folded
// and compared, once each, in a buffer of this thread that is reused from
// name to name, so that a test allocates nothing once the buffer has grown
// to the longest name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filters/NameRun.h"

namespace qel {

// Sixteen bytes compared lane by lane (GCC and Clang vectors).
using TNameLiteralBlock = std::uint8_t __attribute__((vector_size(16)));

enum class TNameLiteralMode : std::uint8_t { lmContains, lmStartsWith, lmEndsWith };

class TNameLiteralTest {
 public:
  // An empty literal matches no name, as the finder's empty literal finds nothing.
  TNameLiteralTest(std::string_view literal, TNameLiteralMode mode);

  [[nodiscard]] bool Matches(std::string_view name) const noexcept;
  // Appends to hits, ascending, the index of each name of the run that
  // Matches, searching the run's bytes as one buffer; false (adding
  // nothing) when the literal is empty or no substring, and the names must
  // be tested one by one.
  bool MatchesRun(const TNameRun& run, std::vector<std::uint32_t>& hits) const;

 private:
  // A byte pattern searched as an ASCII literal is: a name byte b fits
  // position i when (b | orMask[i]) == wanted[i].
  TNameLiteralTest(std::string wanted, std::string orMask);
  void SetBytes(std::string wanted, std::string orMask);
  // The byte patterns of a literal beyond ASCII; see fSpellings.
  void SetSpellings();
  // Whether a name this literal's byte search found is a hit.
  [[nodiscard]] bool Confirm(std::string_view name) const noexcept;
  [[nodiscard]] bool HoldsSpelling(std::string_view name) const noexcept;
  // The literal's candidate positions over the run's bytes. A position
  // where this ASCII literal (or byte pattern) lies inside one name: a hit
  // when exact, else a name for decider's Confirm. With twins, a name
  // holding dotless i or long s also goes to decider. Each name is decided
  // at most once.
  void SearchRun(const TNameRun& run, const TNameLiteralTest& decider, bool exact, bool twins,
                 std::vector<std::uint32_t>& hits) const;
  [[nodiscard]] bool MatchesAscii(std::string_view name) const noexcept;
  [[nodiscard]] bool ContainsAscii(std::string_view name) const noexcept;
  [[nodiscard]] bool AsciiEqualAt(const char* at) const noexcept;
  // The lanes whose bytes fit the literal's two probe bytes, given the
  // bytes at the first and at the second probe offset of sixteen positions.
  [[nodiscard]] std::uint32_t ProbeLanes(TNameLiteralBlock firstProbe, TNameLiteralBlock secondProbe) const noexcept;
  [[nodiscard]] bool MatchesFolded(std::string_view name) const noexcept;

  std::u32string fUpper;  // the literal's upper-case code points
  // An ASCII literal byte by byte: a name byte b fits when (b | fOrMask[i]) == fLower[i]
  // (letters in lower case with 0x20, every other byte as itself with 0;
  // any bytes for a byte pattern).
  std::string fLower;
  std::string fOrMask;
  // The two bytes of an ASCII literal that candidate positions are found
  // by (the rarest in names, at fProbeAt[0] <= fProbeAt[1] in the literal),
  // each in every lane, prepared once rather than at each name.
  std::array<std::size_t, 2> fProbeAt{};
  std::array<TNameLiteralBlock, 2> fProbeOr{};
  std::array<TNameLiteralBlock, 2> fProbeWanted{};
  TNameLiteralMode fMode;
  bool fAscii = false;
  // The ASCII literal holds "I" or "S", which dotless i and long s upper-case to.
  bool fHasNonAsciiTwins = false;
  // For a literal beyond ASCII: byte patterns of a stretch of it, one per
  // choice of UTF-8 lengths of its characters' spellings (most stretches
  // have one). Every name that holds the literal, however spelled, holds
  // one of them, so a name that holds none is turned away unfolded.
  std::vector<TNameLiteralTest> fSpellings;
  // The one pattern is the whole literal with one spelling per character
  // and no undecodable byte: a name holding it holds the literal.
  bool fSpellingsExact = false;
};

}  // namespace qel
