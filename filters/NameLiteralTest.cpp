#include "filters/NameLiteralTest.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/TextCompare.h"
#include "platform/Utf8.h"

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
// them, the dot of extensions above all; any other byte rarer than a letter.
int NameByteCommonness(char byte) noexcept {
  constexpr std::string_view kLettersRarestFirst = "zqjxkvbpygfwmucldrhsnioate";
  const auto c = static_cast<unsigned char>(byte);
  if (NameLiteralIsAsciiLetter(c)) return 1 + static_cast<int>(kLettersRarestFirst.find(static_cast<char>(c | 0x20)));
  if (c >= '0' && c <= '9') return 20;
  if (c == ' ' || c == '_' || c == '-') return 27;
  if (c == '.') return 28;
  return 0;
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
    std::string run;
    std::string longest;
    for (const char32_t c : fUpper) {
      if (c < 0x80 && c != U'I' && c != U'S') {
        run.push_back(static_cast<char>(c));
        if (run.size() > longest.size()) longest = run;
      } else {
        run.clear();
      }
    }
    if (!longest.empty()) fAsciiRun = std::make_unique<const TNameLiteralTest>(longest, TNameLiteralMode::lmContains);
    return;
  }
  for (const char32_t c : fUpper) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = NameLiteralIsAsciiLetter(byte);
    fLower.push_back(static_cast<char>(letter ? byte | 0x20 : byte));
    fOrMask.push_back(static_cast<char>(letter ? 0x20 : 0));
    if (byte == 'I' || byte == 'S') fHasNonAsciiTwins = true;
  }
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
  // A code point of the literal lies outside ASCII after upper-casing, and
  // ASCII upper-cases only into ASCII: a name of ASCII bytes cannot hold it.
  if (NameIsAscii(name)) return false;
  if (fAsciiRun && !fAsciiRun->MatchesAscii(name)) return false;
  return MatchesFolded(name);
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
  // Only names that hold the literal's ASCII run can hold the literal.
  if (!fAsciiRun) return false;
  fAsciiRun->SearchRun(run, *this, false, false, hits);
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
      hit = exact || decider.Matches(run.Name(name));
    } else if (twinLead && at + 1 < ends[name] &&
               static_cast<unsigned char>(data[at + 1]) ==
                   (static_cast<unsigned char>(data[at]) == 0xC4 ? 0xB1 : 0xBF)) {
      hit = decider.Matches(run.Name(name));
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
