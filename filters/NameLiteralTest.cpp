#include "filters/NameLiteralTest.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/TextCompare.h"
#include "core/text/UpperCaseVariants.h"
#include "regfile/Utf8.h"

namespace qel {

namespace {

constexpr std::size_t kNameLiteralBlockBytes = sizeof(TNameLiteralBlock);

bool NameLiteralIsAsciiLetter(unsigned char c) noexcept { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

[[gnu::always_inline]] inline TNameLiteralBlock NameLiteralLoad(const char* at) noexcept {
  TNameLiteralBlock block;
  __builtin_memcpy(&block, at, sizeof block);
  return block;
}

// The `available` bytes from `at` (fewer than sixteen) followed by zeros,
// read through registers only: a copy to the stack read back as one block
// would stall on store forwarding, which costs more than the search. The
// halves go into the block as a vector of two, which the compiler builds in
// registers, where a copy through an array of two would go to the stack.
inline TNameLiteralBlock NameLiteralLoadPadded(const char* at, std::size_t available) noexcept {
  using TNameLiteralHalves = std::uint64_t __attribute__((vector_size(16)));
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  const auto load = [at](std::size_t from, std::size_t bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, at + from, bytes);
    return value;
  };
  if (available >= 8) {
    low = load(0, 8);
    if (available > 8) high = load(available - 8, 8) >> (8 * (16 - available));
  } else if (available >= 4) {
    low = load(0, 4) | ((load(available - 4, 4) >> (8 * (8 - available))) << 32);
  } else {
    for (std::size_t i = 0; i < available; ++i) low |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
  }
  return reinterpret_cast<TNameLiteralBlock>(TNameLiteralHalves{low, high});
}

// One bit per lane whose bytes are all set, lane 0 lowest.
[[gnu::always_inline]] inline std::uint32_t NameLiteralLaneBits(TNameLiteralBlock block) noexcept {
#if defined(__SSE2__)
  return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(block)));
#else
  std::uint32_t bits = 0;
  for (std::size_t lane = 0; lane < kNameLiteralBlockBytes; ++lane)
    if (block[lane] != 0) bits |= std::uint32_t{1} << lane;
  return bits;
#endif
}

// How common a byte is in file names, lower for rarer: letters (either
// case) by their frequency in English words, digits and separators above
// them, the dot of extensions above all. Beyond ASCII, the lead byte of a
// UTF-8 sequence is shared by the characters of a whole block (every
// Cyrillic name has many 0xD0 and 0xD1), so it ranks with the digits, while
// the last bytes, which tell the characters apart, rank below the rarest letter.
int NameByteCommonness(char byte) noexcept {
  constexpr std::string_view kLettersRarestFirst = "zqjxkvbpygfwmucldrhsnioate";
  const auto c = static_cast<unsigned char>(byte);
  if (NameLiteralIsAsciiLetter(c)) return 1 + static_cast<int>(kLettersRarestFirst.find(static_cast<char>(c | 0x20)));
  if (c >= '0' && c <= '9') return 20;
  if (c >= 0xC0) return 21;
  if (c == ' ' || c == '_' || c == '-') return 27;
  if (c == '.') return 28;
  return 0;
}

// One character's spellings of one UTF-8 length as a byte pattern: a byte b
// fits position i when (b | OrMask[i]) == Wanted[i].
struct TNameSpellingPattern {
  std::string Wanted;
  std::string OrMask;
};

// The spellings of the character `upper` (every code point that upper-cases
// to it), one pattern per UTF-8 length; undecodable set when one of them is
// an undecodable byte.
std::vector<TNameSpellingPattern> NameCharacterPatterns(char32_t upper, bool& undecodable) {
  std::vector<TNameSpellingPattern> patterns;
  for (const char32_t spelling : UpperCaseVariants(upper)) {
    if (IsUtf8Escape(spelling)) undecodable = true;
    const std::string bytes = Utf8Encode(spelling);
    const auto same = std::find_if(patterns.begin(), patterns.end(), [&](const TNameSpellingPattern& pattern) {
      return pattern.Wanted.size() == bytes.size();
    });
    if (same == patterns.end()) {
      patterns.push_back({bytes, std::string(bytes.size(), '\0')});
      continue;
    }
    // The bits in which the spellings differ are left open, the others kept.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      same->OrMask[i] = static_cast<char>(same->OrMask[i] | (same->Wanted[i] ^ bytes[i]));
      same->Wanted[i] = static_cast<char>(same->Wanted[i] | bytes[i]);
    }
  }
  return patterns;
}

// Dotless i (U+0131) or long s (U+017F): the only code points outside ASCII
// that upper-case into ASCII ("I", "S"), so the only ones that keep a byte
// search from answering as the code-point comparison does.
bool NameHasAsciiTwin(std::string_view name) noexcept {
  for (std::size_t at = 0; at + 1 < name.size(); ++at) {
    const auto lead = static_cast<unsigned char>(name[at]);
    if ((lead == 0xC4 && static_cast<unsigned char>(name[at + 1]) == 0xB1) ||
        (lead == 0xC5 && static_cast<unsigned char>(name[at + 1]) == 0xBF))
      return true;
  }
  return false;
}

bool NameIsAscii(std::string_view name) noexcept {
  std::size_t at = 0;
  unsigned char high = 0;
  // Eight bytes at a time: the high bits of all of them at once.
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, sizeof word);
    if ((word & 0x8080808080808080ull) != 0) return false;
  }
  for (; at < name.size(); ++at) high |= static_cast<unsigned char>(name[at]);
  return high < 0x80;
}

}  // namespace

TNameLiteralTest::TNameLiteralTest(std::string_view literal, TNameLiteralMode mode) : fMode(mode) {
  fAscii = true;
  for (std::size_t pos = 0; pos < literal.size();) {
    const char32_t upper = UpperCaseChar(Utf8Next(literal, pos));
    fUpper.push_back(upper);
    if (upper >= 0x80) fAscii = false;
  }
  if (!fAscii) {
    SetSpellings();
    return;
  }
  std::string lower;
  std::string orMask;
  for (const char32_t c : fUpper) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = NameLiteralIsAsciiLetter(byte);
    lower.push_back(static_cast<char>(letter ? byte | 0x20 : byte));
    orMask.push_back(static_cast<char>(letter ? 0x20 : 0));
    if (byte == 'I' || byte == 'S') fHasNonAsciiTwins = true;
  }
  SetBytes(std::move(lower), std::move(orMask));
}

TNameLiteralTest::TNameLiteralTest(std::string wanted, std::string orMask) : fMode(TNameLiteralMode::lmContains) {
  fAscii = true;
  SetBytes(std::move(wanted), std::move(orMask));
}

void TNameLiteralTest::SetSpellings() {
  std::vector<std::vector<TNameSpellingPattern>> characters;
  bool undecodable = false;
  bool oneSpellingEach = true;
  for (const char32_t upper : fUpper) {
    characters.push_back(NameCharacterPatterns(upper, undecodable));
    const auto& patterns = characters.back();
    if (patterns.size() != 1 || patterns.front().OrMask.find_first_not_of('\0') != std::string::npos)
      oneSpellingEach = false;
  }
  // The stretch searched for: one at least four bytes long (or the whole
  // literal), so that it is rare in names; then the one with the fewest
  // patterns, as each is a pass over the names; then the longest. A
  // character has one pattern unless its spellings differ in length (as
  // "S", "K" and long s, Kelvin sign do).
  constexpr std::size_t kMaxPatterns = 4;
  constexpr std::size_t kRareBytes = 4;
  std::size_t first = 0;
  std::size_t last = 0;
  std::tuple<std::size_t, std::size_t, std::size_t> bestKey{};
  for (std::size_t from = 0; from < characters.size(); ++from) {
    std::size_t patterns = 1;
    std::size_t bytes = 0;
    for (std::size_t to = from; to < characters.size(); ++to) {
      patterns *= characters[to].size();
      if (patterns > kMaxPatterns) break;
      std::size_t shortest = characters[to].front().Wanted.size();
      for (const auto& pattern : characters[to]) shortest = std::min(shortest, pattern.Wanted.size());
      bytes += shortest;
      const std::tuple<std::size_t, std::size_t, std::size_t> key{std::min(bytes, kRareBytes),
                                                                  kMaxPatterns + 1 - patterns, to - from + 1};
      if (key > bestKey) {
        bestKey = key;
        first = from;
        last = to;
      }
    }
  }
  // Every choice of one pattern per character of the stretch.
  std::vector<TNameSpellingPattern> stretch{{}};
  for (std::size_t at = first; at <= last; ++at) {
    std::vector<TNameSpellingPattern> longer;
    for (const auto& prefix : stretch) {
      for (const auto& pattern : characters[at])
        longer.push_back({prefix.Wanted + pattern.Wanted, prefix.OrMask + pattern.OrMask});
    }
    stretch = std::move(longer);
  }
  for (auto& pattern : stretch)
    fSpellings.push_back(TNameLiteralTest(std::move(pattern.Wanted), std::move(pattern.OrMask)));
  fSpellingsExact = oneSpellingEach && !undecodable && first == 0 && last + 1 == characters.size();
}

void TNameLiteralTest::SetBytes(std::string wanted, std::string orMask) {
  fLower = std::move(wanted);
  fOrMask = std::move(orMask);
  if (fLower.empty()) return;
  // The rarest byte, then the rarest at another offset; the first of equals.
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < fLower.size(); ++i)
    if (NameByteCommonness(fLower[i]) < NameByteCommonness(fLower[rarest])) rarest = i;
  std::size_t second = rarest;
  for (std::size_t i = 0; i < fLower.size(); ++i) {
    if (i != rarest && (second == rarest || NameByteCommonness(fLower[i]) < NameByteCommonness(fLower[second])))
      second = i;
  }
  fProbeAt[0] = std::min(rarest, second);
  fProbeAt[1] = std::max(rarest, second);
  for (std::size_t probe = 0; probe < fProbeAt.size(); ++probe) {
    fProbeOr[probe] += static_cast<std::uint8_t>(fOrMask[fProbeAt[probe]]);
    fProbeWanted[probe] += static_cast<std::uint8_t>(fLower[fProbeAt[probe]]);
  }
}

std::uint32_t TNameLiteralTest::ProbeLanes(TNameLiteralBlock firstProbe, TNameLiteralBlock secondProbe) const noexcept {
  return NameLiteralLaneBits(reinterpret_cast<TNameLiteralBlock>(((firstProbe | fProbeOr[0]) == fProbeWanted[0]) &
                                                                 ((secondProbe | fProbeOr[1]) == fProbeWanted[1])));
}

bool TNameLiteralTest::Matches(std::string_view name) const noexcept {
  if (fUpper.empty()) return false;
  if (fAscii) {
    if (!fHasNonAsciiTwins || NameIsAscii(name) || !NameHasAsciiTwin(name)) return MatchesAscii(name);
    return MatchesFolded(name);
  }
  // Most names are ASCII, which Confirm turns away before any search.
  return !NameIsAscii(name) && HoldsSpelling(name) && Confirm(name);
}

bool TNameLiteralTest::HoldsSpelling(std::string_view name) const noexcept {
  return std::any_of(fSpellings.begin(), fSpellings.end(),
                     [name](const TNameLiteralTest& spelling) { return spelling.MatchesAscii(name); });
}

bool TNameLiteralTest::Confirm(std::string_view name) const noexcept {
  if (fAscii) return Matches(name);
  // A code point of the literal lies outside ASCII after upper-casing, and
  // ASCII upper-cases only into ASCII: a name of ASCII bytes cannot hold it
  // (the stretch searched for may be an ASCII one).
  if (NameIsAscii(name)) return false;
  return (fSpellingsExact && fMode == TNameLiteralMode::lmContains) || MatchesFolded(name);
}

bool TNameLiteralTest::AsciiEqualAt(const char* at) const noexcept {
  for (std::size_t i = 0; i < fLower.size(); ++i) {
    if ((static_cast<unsigned char>(at[i]) | static_cast<unsigned char>(fOrMask[i])) !=
        static_cast<unsigned char>(fLower[i]))
      return false;
  }
  return true;
}

bool TNameLiteralTest::MatchesAscii(std::string_view name) const noexcept {
  const std::size_t length = fLower.size();
  if (name.size() < length) return false;
  switch (fMode) {
    case TNameLiteralMode::lmStartsWith: return AsciiEqualAt(name.data());
    case TNameLiteralMode::lmEndsWith: return AsciiEqualAt(name.data() + name.size() - length);
    case TNameLiteralMode::lmContains: return ContainsAscii(name);
  }
  return false;
}

bool TNameLiteralTest::ContainsAscii(std::string_view name) const noexcept {
  // Candidates are the positions where the literal's two probe bytes fit,
  // tested sixteen positions per step; the full comparison runs only there.
  // Names are short, so the step count matters more than the step: a name
  // takes one or two steps and no byte-by-byte tail.
  const std::size_t length = fLower.size();
  const std::size_t positions = name.size() - length + 1;
  const std::size_t span = length - 1 + kNameLiteralBlockBytes;  // bytes one step may read
  // The candidate lanes of one step: lanes below `skip` and from `limit` on left out.
  const auto lanesOf = [&](TNameLiteralBlock firstProbe, TNameLiteralBlock secondProbe, std::size_t skip,
                           std::size_t limit) {
    std::uint32_t lanes = ProbeLanes(firstProbe, secondProbe) & ~((std::uint32_t{1} << skip) - 1);
    if (limit < kNameLiteralBlockBytes) lanes &= (std::uint32_t{1} << limit) - 1;
    return lanes;
  };
  const auto verify = [&](std::size_t at, std::uint32_t lanes) {
    for (; lanes != 0; lanes &= lanes - 1) {
      if (AsciiEqualAt(name.data() + at + static_cast<std::size_t>(__builtin_ctz(lanes)))) return true;
    }
    return false;
  };
  const auto step = [&](std::size_t at, std::size_t skip) {
    const std::uint32_t lanes = lanesOf(NameLiteralLoad(name.data() + at + fProbeAt[0]),
                                        NameLiteralLoad(name.data() + at + fProbeAt[1]), skip, kNameLiteralBlockBytes);
    return verify(at, lanes);
  };
  if (name.size() < span) {
    // Too short for one step over its own bytes (fewer than sixteen
    // positions): what a read would find beyond the name is zeros.
    const auto probeBytes = [&](std::size_t offset) {
      return offset + kNameLiteralBlockBytes <= name.size() ? NameLiteralLoad(name.data() + offset)
                                                            : NameLiteralLoadPadded(name.data() + offset, positions);
    };
    return verify(0, lanesOf(probeBytes(fProbeAt[0]), probeBytes(fProbeAt[1]), 0, positions));
  }
  std::size_t at = 0;
  for (; at + span <= name.size(); at += kNameLiteralBlockBytes) {
    if (step(at, 0)) return true;
  }
  if (at >= positions) return false;
  // The last step ends at the name's end and leaves out the positions already tested.
  const std::size_t lastAt = name.size() - span;
  return step(lastAt, at - lastAt);
}

bool TNameLiteralTest::MatchesRun(const TNameRun& run, std::vector<std::uint32_t>& hits) const {
  if (fUpper.empty() || fMode != TNameLiteralMode::lmContains) return false;
  if (fAscii) {
    SearchRun(run, *this, true, fHasNonAsciiTwins, hits);
    return true;
  }
  // Only names that hold one of the patterns can hold the literal; with
  // several, a name may hold more than one and is found once per pattern.
  const std::size_t before = hits.size();
  for (const TNameLiteralTest& spelling : fSpellings) spelling.SearchRun(run, *this, fSpellingsExact, false, hits);
  if (fSpellings.size() > 1) {
    const auto from = hits.begin() + static_cast<std::ptrdiff_t>(before);
    std::sort(from, hits.end());
    hits.erase(std::unique(from, hits.end()), hits.end());
  }
  return true;
}

void TNameLiteralTest::SearchRun(const TNameRun& run, const TNameLiteralTest& decider, bool exact, bool twins,
                                 std::vector<std::uint32_t>& hits) const {
  const char* const data = run.Data;
  const std::size_t size = run.Size();
  const std::size_t length = fLower.size();
  const std::size_t count = run.Count();
  const auto* const ends = run.Ends.data();
  // The name a position lies in is looked up only at candidates; they come
  // in ascending order, so the look-up goes on from the last one, in steps
  // that double: a candidate a few names on (as with a frequent literal)
  // costs a compare or two, one far on a few more than a binary search.
  std::size_t name = 0;
  std::size_t decided = count;
  const auto nameHolding = [&](std::uint32_t at) {
    if (name >= count || ends[name] > at) return name;
    // ends[low] <= at, and the answer lies after low, at most at high.
    std::size_t low = name;
    std::size_t high = low + 1;
    for (std::size_t step = 1; high < count && ends[high] <= at; step <<= 1) {
      low = high;
      high = low + step * 2;
    }
    return static_cast<std::size_t>(std::upper_bound(ends + low + 1, ends + std::min(high, count), at) - ends);
  };
  // A candidate position: a lane where the literal's probe bytes fit, or
  // with twins the lead byte of dotless i or long s (0xC4 or 0xC5).
  const auto candidate = [&](std::size_t at, bool literalFits, bool twinLead) {
    name = nameHolding(static_cast<std::uint32_t>(at));
    if (name >= count || name == decided || at < run.Starts[name]) return;
    bool hit = false;
    if (literalFits && at + length <= ends[name] && AsciiEqualAt(data + at)) {
      hit = exact || decider.Confirm(run.Name(name));
    } else if (twinLead && at + 1 < ends[name] &&
               static_cast<unsigned char>(data[at + 1]) ==
                   (static_cast<unsigned char>(data[at]) == 0xC4 ? 0xB1 : 0xBF)) {
      hit = decider.Confirm(run.Name(name));
    } else {
      return;
    }
    decided = name;
    if (hit) hits.push_back(static_cast<std::uint32_t>(name));
  };
  const TNameLiteralBlock twinLeadWanted = TNameLiteralBlock{} + 0xC5;
  // The probes in locals: read through `this` they would be loaded again at
  // every step, as the compiler cannot tell that the candidates leave them be.
  const TNameLiteralBlock firstOr = fProbeOr[0];
  const TNameLiteralBlock firstWanted = fProbeWanted[0];
  const TNameLiteralBlock secondOr = fProbeOr[1];
  const TNameLiteralBlock secondWanted = fProbeWanted[1];
  const char* const firstProbe = data + fProbeAt[0];
  const char* const secondProbe = data + fProbeAt[1];
  // Sixteen positions a step while both of the step's reads stay inside the
  // run: the steps from stepsEnd on would read past it.
  const std::size_t stepsEnd =
      size >= length - 1 + kNameLiteralBlockBytes ? size - length + 2 - kNameLiteralBlockBytes : 0;
  std::size_t at = 0;
  while (at < stepsEnd) {
    std::uint32_t fits = 0;
    std::uint32_t leads = 0;
    // The tight part, on to the next step that holds a candidate.
    for (; at < stepsEnd; at += kNameLiteralBlockBytes) {
      fits = NameLiteralLaneBits(
          reinterpret_cast<TNameLiteralBlock>(((NameLiteralLoad(firstProbe + at) | firstOr) == firstWanted) &
                                              ((NameLiteralLoad(secondProbe + at) | secondOr) == secondWanted)));
      if (twins) {
        leads = NameLiteralLaneBits(
            reinterpret_cast<TNameLiteralBlock>((NameLiteralLoad(data + at) | 1) == twinLeadWanted));
      }
      if ((fits | leads) != 0) break;
    }
    if (at >= stepsEnd) break;
    for (std::uint32_t lanes = fits | leads; lanes != 0; lanes &= lanes - 1) {
      const auto lane = static_cast<std::uint32_t>(__builtin_ctz(lanes));
      candidate(at + lane, (fits >> lane & 1) != 0, (leads >> lane & 1) != 0);
    }
    at += kNameLiteralBlockBytes;
  }
  // The last positions, fewer than a step, one by one.
  for (; at < size; ++at) {
    const auto byte = static_cast<unsigned char>(data[at]);
    candidate(at, at + length <= size, twins && (byte | 1) == 0xC5);
  }
}

bool TNameLiteralTest::MatchesFolded(std::string_view name) const noexcept {
  // A name has at most as many code points as bytes. The buffer only grows,
  // so it stops allocating once it fits the longest name this thread met.
  thread_local std::u32string folded;
  if (folded.size() < name.size()) {
    try {
      folded.resize(name.size());
    } catch (...) {
      return false;  // out of memory: no room to compare in
    }
  }
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < name.size();) {
    const auto byte = static_cast<unsigned char>(name[pos]);
    if (byte < 0x80) {
      // ASCII upper-cases to ASCII: no look-up for most of a name's characters.
      folded[count++] = byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte;
      ++pos;
    } else {
      folded[count++] = UpperCaseChar(Utf8Next(name, pos));
    }
  }
  const std::u32string_view text(folded.data(), count);
  switch (fMode) {
    case TNameLiteralMode::lmStartsWith: return text.starts_with(fUpper);
    case TNameLiteralMode::lmEndsWith: return text.ends_with(fUpper);
    case TNameLiteralMode::lmContains: return text.find(fUpper) != std::u32string_view::npos;
  }
  return false;
}

}  // namespace qel
